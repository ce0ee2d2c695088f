#pragma once
// Puts the item commands behind the sale form's commands and services: [F8] the quantity of the next item, Ctrl+D
// the item discount (permission 108 or a supervisor), [F6] cancelling a line (permission 102 or a
// supervisor), [F2] the product search, and the touch panel in PanelVendaBotoes (built when
// Config.ini turns it on). The search and the panel ring the chosen product by its key.
//
// The totals and promotions of a finished sale for the completion: AplicaCalculaTotal and
// AplicaTesteDePromocao run items::CalculaTotal / items::TesteDePromocao on the open order and put
// their results into the form's fields.
//
// Include as: #include "app/LigacaoItens.h"

#include "platform/db/Database.h"
#include "sale/ServicosDaVenda.h"
#include "sale/items/Promocoes.h"

namespace morvela::sale {
class VendaNaTela;
}
namespace morvela::sale::touch {
class PainelTouch;
}

namespace morvela::app {

// `servicos` with EntradaItem (the one it has, then a discount given in advance onto the sale's flag) and
// CriaBotoesGrupo (the touch panel's group buttons from Config.ini, in the form's touch panel).
sale::ServicosDaVenda ServicosDosItens(sale::ServicosDaVenda servicos = {});
// Connects form.Comandos()'s AlteraQuantidade, DescontoItem, CancelaItem and PesquisaProduto, and has the
// form's touch panel (made in PanelVendaBotoes, owned by the form) ring the product chosen on it.
sale::touch::PainelTouch& LigaComandosItens(sale::VendaNaTela& form, db::Database& banco);

// The lines the tables-and-tabs screen handed over (form.Venda.Mesa) rung into the open sale, each
// with its product, description, quantity and unit price: all of them or none. False when one
// could not be rung (the failure was shown and logged): the lines rung leave the sale again and
// the table leaves it too (form.Venda.SoltaMesa()), open as it was.
bool LancaItensDaComanda(sale::VendaNaTela& form);
// The next part of a tab paid in parts that no open sale carries (the program stopped before it
// was rung, its ring failed, or its sale was cancelled) rung into the open sale when that sale is
// empty and has no table: its lines, the tab and the parts still owed, in one commit. False when
// there is none or it could not be rung (shown and logged; it stays owed for the next sale).
bool LancaParteDaMesa(sale::VendaNaTela& form, db::Database& banco);

// CalculaTotal of the open order: Valor_Controle_Cliente, Edt_Total_venda and Edt_Qtd.
sale::items::ResultadoTotal AplicaCalculaTotal(sale::VendaNaTela& form, db::Database& banco);
// Teste_de_Promocao of the open order: Promocao_OK and Origem_Promocao.
sale::items::ResultadoPromocao AplicaTesteDePromocao(sale::VendaNaTela& form, db::Database& banco);

}  // namespace morvela::app
