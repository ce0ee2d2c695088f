/*
 * Connects the sale form to the cancellation of NFC-e, the refund of the cancelled sales' cards
 * and the XML archive. One function installs two fiscal menu hooks, which build their screen's
 * environment each time they are called; another returns the start-up service that finishes work
 * left pending. Both refund cards through the same function and take the operator and settings
 * from the same reversal context. The closures hold the sale form and the database by reference,
 * so both must outlive them, while the emission and back-office links are kept alive by shared
 * pointers.
 */
#include "app/LigacaoCancelamento.h"

#include <QLabel>
#include <QLineEdit>

#include "cash/TfrmMenuFiscal.h"
#include "config/ConfigIniFile.h"
#include "fiscal/services/events/EventoNFe.h"
#include "nfce/arquivo/TFRM_Compacta_NFCe.h"
#include "nfce/cancelamento/CancelamentoRegistrado.h"
#include "nfce/cancelamento/RetaguardaCancelamento.h"
#include "nfce/cancelamento/TfrmLocalizaNFCe.h"
#include "nfce/danfce/DANFCeDoPDV.h"
#include "payment/screen/TFrm_Forma_pagamento_SmarTEF.h"
#include "payment/smarttef/DadosSmartTEF.h"
#include "payment/tef/CartoesDaVendaCancelada.h"
#include "platform/files/BaseFolder.h"
#include "platform/ui/Dialogs.h"
#include "sale/VendaNaTela.h"
#include "shell/login/SupervisorAuthorisation.h"
#include "shell/startup/ShellLog.h"
#include "shell/util/funx/Funx.h"

namespace morvela::app {

namespace {

// The whole trimmed text has to be a number that fits an int: " 3 " gives 3, while an empty text,
// "3a" or an overflow gives the default. A typed 0 is a valid number and is returned as 0.
int Numero(const QString& texto, int padrao) {
  bool ok = false;
  const int n = texto.trimmed().toInt(&ok);
  return ok ? n : padrao;
}

// The operator and settings the reversal of a cancelled sale records and follows.
nfce::cancelamento::ContextoEstorno ContextoDoEstorno(sale::VendaNaTela& form) {
  // A copy of the state at the moment of the call: a later change of operator or settings does not
  // reach a context already built.
  nfce::cancelamento::ContextoEstorno c;
  c.usuario = form.Venda.Operador.login;
  c.codigoUsuario = form.Venda.Operador.codigoUsuario;
  c.computador = funx::NomeComputador();
  // Only the exact value 'S' turns this and the cashback flag on; an empty or different value
  // leaves them off.
  c.usaVoxa = form.Ajustes().CampoConfiguracao("USA_VOXA") == "S";
  c.usaCashback = form.Ajustes().CampoConfiguracao("USA_CASHBACK") == "S";
  c.insumosNoCupom = form.Ajustes().Configuracoes.tabela.Chk_lanca_insumos_cupom;
  return c;
}

}  // namespace

// The cancelled sale's cards back to the customer: a library card through the TEF settings read at start-up,
// a SmartTEF card through the service of Config.ini's [SMARTTEF].
std::function<std::vector<nfce::cancelamento::CartaoDevolvido>(std::int32_t pedido)> DevolucaoDosCartoes(
    sale::VendaNaTela& form, db::Database& banco, int pdv) {
  // The providers are built inside the closure, on each call, so a refund uses the TEF settings,
  // service address and operator in force when it runs. Only the terminal number is fixed when the
  // closure is made.
  return [&form, &banco, pdv](std::int32_t pedido) {
    payment::ProvedoresDoEstorno provedores;
    provedores.biblioteca = payment::CancelamentoNaBibliotecaTEF(
        form.Ajustes().Configuracoes.tef, (files::BaseFolder() / "TEF" / "Troca").string(),
        [](const std::string& linha) { shell::registrarLog(QString::fromStdString(linha)); });
    payment::ContextoSmartTEF smart;
    smart.endereco = payment::LerEnderecoSmartTEF(config::CaminhoConfigIni());
    smart.usuario = form.Venda.Operador.login;
    smart.pdv = pdv;
    provedores.smartTEF = payment::EstornoSmartTEF(banco, smart);
    std::vector<nfce::cancelamento::CartaoDevolvido> devolvidos;
    // Each result is translated field by field into the cancellation's own type. The braces fill
    // it by position, so their order must follow that type: description, amount, whether refunded,
    // reason, withdrawal. A refund that failed is also returned, with its reason.
    for (const payment::EstornoDoCartao& e : payment::EstornaCartoesDoPedido(banco, pedido, provedores))
      devolvidos.push_back(
          {payment::DescricaoDoCartao(e.cartao), e.cartao.valor, e.estornado, e.motivo, e.cartao.saque});
    return devolvidos;
  };
}

// Returns the service without running it. When called, it completes the pending reversals first
// and refunds cards second, since the first step can add cards to the list the second one reads.
std::function<void(sale::VendaNaTela&)> DevolveCartoesCanceladosNaPartida(db::Database& banco) {
  return [&banco](sale::VendaNaTela& form) {
    const int pdv = Numero(QString::fromStdString(form.Venda.Terminal.pdv), 1);
    // First the books of the notes cancelled at the authority whose reversal a failure or a stop left undone: their
    // cards are marked to give back with them, and given back below.
    try {
      // The call is evaluated once, before the first message appears, and each note then gets its
      // own message: information when concluded, an error otherwise.
      for (const auto& e :
           nfce::cancelamento::ConcluiCancelamentosDoTerminal(banco, pdv, ContextoDoEstorno(form), db::AgoraLocal()))
        ui::dialogs().message(QString::fromStdString(e.texto), QString::fromUtf8("Cancelamento NFCe"),
                              e.concluido ? ui::MessageKind::Information : ui::MessageKind::Error);
    } catch (const std::exception& e) {
      // There is no return here: failing to read the pending notes does not hold back cards that
      // were already marked for refund.
      const std::string t =
          std::string(
              "Erro PDV 21145 - Cancelamento NFCe - Falha ao ler as NFC-e canceladas no SEFAZ com estorno "
              "pendente: ") +
          e.what();
      shell::registrarLog(QString::fromStdString(t));
      ui::dialogs().message(QString::fromStdString(t), {}, ui::MessageKind::Error);
    }
    // Read only now, so that orders marked by the step above are included.
    std::vector<std::int32_t> pedidos;
    try {
      pedidos = payment::PedidosComCartoesAEstornar(banco, pdv);
    } catch (const std::exception& e) {
      const std::string t =
          std::string("Erro PDV 21126 - Cancelamento - Falha ao ler os cartões de vendas canceladas a estornar: ") +
          e.what() + ". Confira na Consulta TEF.";
      shell::registrarLog(QString::fromStdString(t));
      ui::dialogs().message(QString::fromStdString(t), {}, ui::MessageKind::Error);
      // Without the list there is no order to refund, so the service ends here; the message sends
      // the operator to the TEF query.
      return;
    }
    const auto devolve = DevolucaoDosCartoes(form, banco, pdv);
    for (const std::int32_t pedido : pedidos) {
      // Logged before the refund is attempted, so the log names the order even if the attempt is
      // interrupted.
      shell::registrarLog(
          QString::fromStdString("21127 - Cancelamento - Estorno dos cartões retomado na abertura - "
                                 "Pedido: " +
                                 std::to_string(pedido)));
      nfce::cancelamento::DevolveCartoesDoPedido(pedido, "Cartões de venda cancelada", devolve);
    }
  };
}

void LigaCancelamentoEArquivo(sale::VendaNaTela& form, db::Database& banco, std::shared_ptr<LigacaoEmissao> emissao,
                              std::shared_ptr<backoffice::ConexaoRetaguarda> retaguarda, GanchosEstoque estoque,
                              cash::GanchosMenuFiscal& ganchos) {
  // The hook keeps its own copies of the shared pointers and of the stock hooks, because it runs
  // long after this function has returned.
  ganchos.CancelarVendas = [&form, &banco, emissao, retaguarda, estoque] {
    nfce::cancelamento::AmbienteLocaliza a;
    a.banco = &banco;
    a.pdk = &form.Ajustes().PdkNFe;
    a.pathNFe = form.Ajustes().PdkNFe.Configuracoes().Arquivos().PathNFe();
    // Company and terminal fall back to 1 when their text is not a number. The terminal number
    // found here also serves the card refund and the back-office sweep below, so all of them act
    // on the same terminal.
    a.filtro.codigoEmpresa = Numero(form.Codigo_Empresa, 1);
    a.filtro.pdv = Numero(QString::fromStdString(form.Venda.Terminal.pdv), 1);
    a.estorno = ContextoDoEstorno(form);
    a.EdtNomeOper = form.Venda.Operador.login;
    a.administrador = form.Venda.Operador.administrador == "S";
    a.tipoImpressao = form.Ajustes().CampoConfiguracao("TIPO_IMPRESSAO") == "S";
    // Taken from the reversal context rather than read again, so the screen and the reversal
    // cannot disagree on it.
    a.usaVoxa = a.estorno.usaVoxa;
    // The screen receives both answers separately: whether the login succeeded and whether that
    // user is an administrator.
    a.loginSupervisor = [&form, &banco] {
      const shell::LoginSupervisor l = shell::PedeLoginSupervisor(banco, form.Janela());
      return nfce::cancelamento::LoginAdministrador{l.LOGSUCESSO, l.ADMINISTRADOR};
    };
    // The event printout goes through the report receipt, with the cancelled sale's note.
    a.imprimeEvento = [&form, emissao](const std::string& evento, const std::string& nota) {
      // This is the same component the sale form holds, not a copy, so what is loaded here for the
      // printout is cleared again at the end.
      fiscal::TPdkNFe& pdk = form.Ajustes().PdkNFe;
      // Readied from the settings as a sale's DANFCe is (printer, preview, layout).
      emissao->preparaDANFCe(emissao->danfces);
      nfce::danfce::VincularDANFCe(emissao->danfces, nfce::DanfeDaEmissao::Relatorio, pdk);
      // Notes already loaded are dropped first, so the event is printed beside its own sale's note
      // only. With an empty path no note is loaded and the event is printed from its XML alone.
      pdk.NotasFiscais().Clear();
      if (!nota.empty()) pdk.NotasFiscais().LoadFromFile(nota, false);
      pdk.EventoNFe()->LerXML(evento);
      pdk.ImprimirEvento();
      // Leaves neither the event nor the cancelled note in the shared component for its next use.
      pdk.EventoNFe()->Evento.Clear();
      pdk.NotasFiscais().Clear();
    };
    a.devolveCartoes = DevolucaoDosCartoes(form, banco, a.filtro.pdv);
    // Copied out because the environment is moved into the screen below, and the sweep must not
    // depend on it afterwards.
    const int terminal = a.filtro.pdv;
    a.varreRetaguarda = [&form, &banco, retaguarda, estoque, terminal](std::int32_t pedido) {
      // A missing back-office link counts as disconnected; the null test has to come before the
      // call.
      const bool conectado = retaguarda && retaguarda->Conectado();
      // Set both ways, so the offline notice also disappears once the connection is back.
      form.MostraRetaguardaOffline(!conectado);
      // False tells the screen that the sweep did not take place; neither database is touched.
      if (!conectado) return false;
      nfce::cancelamento::Apagarcaixa_VOXA(banco, retaguarda->Banco(), terminal, pedido, [](const std::string& t) {
        ui::dialogs().message(QString::fromStdString(t), {}, ui::MessageKind::Error);
      });
      // The stock hook is optional. It runs after the sweep, so the balances are refreshed from
      // what the sweep left.
      if (estoque.AtualizaSaldo_VOXA) estoque.AtualizaSaldo_VOXA(0);
      // True means the back office was reached and the sweep was called; an error text from the
      // sweep is shown to the operator but does not change this result.
      return true;
    };
    // The environment is handed over whole here and must not be read after this line.
    nfce::cancelamento::TfrmLocalizaNFCe tela(std::move(a), form.Janela());
    tela.showModal();
    // Out of the screen's loop, into the fiscal menu's: the menu closes and hands it on to the sale form's notice.
    tela.LevantaConexaoPerdida();
  };
  ganchos.GerarXml = [&form] {
    // The archive screen needs only the XML folder, the same one the cancellation screen searches;
    // it is read at each opening, so a changed setting applies the next time.
    nfce::arquivo::AmbienteCompacta a;
    a.pathNFe = form.Ajustes().PdkNFe.Configuracoes().Arquivos().PathNFe();
    nfce::arquivo::TFRM_Compacta_NFCe tela(std::move(a), form.Janela());
    tela.showModal();
  };
}

}  // namespace morvela::app
