/*
 * Connects the sale form's MenuFiscal command to the cash module's menu, built once at connection
 * from the form's sale, company code, settings, fiscal component and window.
 */
#include "app/LigacaoMenuFiscalPDV.h"

#include "cash/LigacaoMenuFiscal.h"
#include "sale/VendaNaTela.h"

namespace morvela::app {

void LigaMenuFiscal(sale::VendaNaTela& form, db::Database& banco) {
  QObject::connect(&form.Comandos(), &sale::ComandosDaVenda::MenuFiscal,
                   cash::MenuFiscalDaVenda(
                       cash::VendaDoMenuFiscal{form.Venda, form.Codigo_Empresa, form.Ajustes().Configuracoes.configIni,
                                               form.Ajustes().PdkNFe, form.Janela()},
                       banco));
}

}  // namespace morvela::app
