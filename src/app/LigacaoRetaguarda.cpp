/*
 * Builds the callbacks through which the sale form and the sale's completion reach the back
 * office. Nothing connects or reads while they are being built: settings, operator and Config.ini
 * are read when a callback runs, so later changes take effect. The callbacks share ownership of
 * the connection object, while the terminal database and the settings are held by reference and
 * must outlive them.
 */
#include "app/LigacaoRetaguarda.h"

#include "backoffice/TFRM_Carga_tabelas.h"
#include "config/ConfigIniFile.h"
#include "config/SaleFormSettings.h"
#include "platform/db/Location.h"
#include "platform/ui/Dialogs.h"
#include "sale/VendaNaTela.h"
#include "sale/lifecycle/VendaAberta.h"
#include "shell/connection/TDataModule2.h"
#include "shell/util/funx/Funx.h"
#include "stock/Estoque.h"

namespace morvela::app {

using namespace backoffice;

namespace {

stock::RelatoFalha MostraNaTela() {
  return [](const std::string& m) { ui::dialogs().message(QString::fromStdString(m), {}, ui::MessageKind::Error); };
}

}  // namespace

sale::ServicosDaVenda ServicosDaRetaguarda(const config::SaleFormSettings& configuracoes, db::Database& terminal,
                                           std::shared_ptr<ConexaoRetaguarda> conexao, sale::ServicosDaVenda servicos) {
  // Writes over only its own two entries of the services received; the others are returned
  // unchanged.
  servicos.ConectaBancoRetaguarda = [&configuracoes, conexao] {
    const auto& c = configuracoes.configIni;
    const std::string local = db::BuildLocation(c.SERVIDOR_VOXA, c.Porta_PDV, c.BANCO_DADOS_VOXA);
    db::ConnectionParams params;
    // With the data module present, the parameters come from it for this location; otherwise only
    // the location is filled in.
    if (shell::DataModule2)
      params = shell::DataModule2->parametrosPara(QString::fromStdString(local));
    else
      params.location = local;
    conexao->Conecta(params);
  };
  servicos.CarregaTabelasPDV = [&terminal, conexao](sale::VendaNaTela& form) {
    OpcoesCarga opcoes;
    const std::string lista = funx::SomenteNumeros(form.Ajustes().CampoConfiguracao("LISTA_PRECO"));
    // Keeps std::stoi within range: at most 9 digits always fit an int. "12" gives 12, while an
    // empty text or 10 digits give list 0.
    opcoes.listaPreco = lista.empty() || lista.size() > 9 ? 0 : std::stoi(lista);
    opcoes.importaClientes = form.Ajustes().CampoConfiguracao("IMPORTA_CLI_VOXA") == "1";
    opcoes.filial = FilialRetaguarda(config::CaminhoConfigIni());
    opcoes.hoje = Hoje();
    TFRM_Carga_tabelas carga(terminal, conexao->Banco(), opcoes, form.Janela());
    carga.showModal();
  };
  return servicos;
}

GanchosEstoque GanchosEstoqueDoPDV(const PdvDaRetaguarda& pdv, db::Database& terminal,
                                   std::shared_ptr<ConexaoRetaguarda> conexao) {
  GanchosEstoque g;
  // The stock's failures during a completion are held back: no box is shown while its unit of work
  // holds the rows; the completion shows them once it has ended.
  auto retidos = std::make_shared<std::vector<std::string>>();
  // Swapping empties the shared list as it is read, so each failure is handed over once; a second
  // call returns an empty list.
  g.AvisosRetidos = [retidos] {
    std::vector<std::string> v;
    v.swap(*retidos);
    return v;
  };
  // pdv is copied, but its members are references, so the operator read here is the one at the
  // time of the call.
  g.AtualizaSaldo_Deposito = [pdv, &terminal, retidos](std::int32_t pedido) {
    stock::ContextoEstoque c;
    c.usuario = pdv.operador.login;
    c.codigoUsuario = pdv.operador.codigoUsuario;
    c.computador = funx::NomeComputador();
    c.usaVoxa = pdv.campoConfiguracao("USA_VOXA") == "S";
    c.insumosNoCupom = pdv.configuracoes.tabela.Chk_lanca_insumos_cupom;
    // The list is shared with AvisosRetidos, and stays alive while either callback exists.
    c.relato = [retidos](const std::string& m) { retidos->push_back(m); };
    stock::AtualizaSaldo_Deposito(terminal, pedido, c);
  };
  g.AtualizaSaldo_VOXA = [pdv, &terminal, conexao](std::int32_t) {
    const stock::DestinoSaldo destino{FilialRetaguarda(config::CaminhoConfigIni()), 0};
    // Failures are shown at once here, unlike those of AtualizaSaldo_Deposito, because this runs
    // after the commit.
    const auto r = stock::AtualizaSaldo_VOXA(terminal, conexao->Banco(), destino, MostraNaTela());
    // Updated after every push, so the notice also goes away once a connection succeeds; an empty
    // callback is skipped.
    if (pdv.servidorOffline) pdv.servidorOffline(!r.conectado);
  };
  return g;
}

}  // namespace morvela::app
