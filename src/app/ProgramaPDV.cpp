#include "app/ProgramaPDV.h"

#include <QLabel>
#include <chrono>
#include <optional>

#include "app/LigacaoCancelamento.h"
#include "app/LigacaoCliente.h"
#include "app/LigacaoComandas.h"
#include "app/LigacaoConclusao.h"
#include "app/LigacaoDANFCe.h"
#include "app/LigacaoEmissao.h"
#include "app/LigacaoEmpresa.h"
#include "app/LigacaoEntrega.h"
#include "app/LigacaoImpressos.h"
#include "app/LigacaoItens.h"
#include "app/LigacaoMenuFiscal.h"
#include "app/LigacaoOrcamentos.h"
#include "app/LigacaoPainel.h"
#include "app/LigacaoPrazo.h"
#include "app/LigacaoReceber.h"
#include "app/LigacaoRegistros.h"
#include "app/LigacaoReimpressao.h"
#include "app/LigacaoRetaguarda.h"
#include "app/LigacaoTEF.h"
#include "app/LigacaoTabelas.h"
#include "config/ConfigIniFile.h"
#include "config/TefIniSettings.h"
#include "db/TerminalSchema.h"
#include "fiscal/services/PastaSchemas.h"
#include "fiscal/services/StatusServicoComPrazo.h"
#include "fiscal/services/ValidadeCertificado.h"
#include "fiscal/services/webservices/TWebServices.h"
#include "platform/ui/Dialogs.h"
#include "sale/VendaNaTela.h"
#include "shell/startup/Programa.h"
#include "shell/startup/ShellLog.h"

namespace morvela::app {

void LigaPrograma(shell::OpcoesPrograma& opcoes, ProgramaLigado& programa) {
  // An older terminal database is brought up to the program's schema on connecting.
  opcoes.migracao = [](morvela::db::Database& banco) {
    morvela::schema::UpgradeTerminalDatabase(
        banco, [](const std::string& linha) { morvela::shell::registrarLog(QString::fromStdString(linha)); });
  };
  opcoes.criaFormularioVenda = [&programa] {
    auto& banco = morvela::shell::DataModule2->IBDatabase1;
    // A settings save cut short by a crash is settled before anything reads the settings.
    morvela::app::ConcluiGravacaoInterrompida(banco);
    // First what the form is given: the terminal's settings and the fiscal component, and the services
    // built from them, the database and the wiring objects made before the form.
    programa.ajustes = std::make_unique<morvela::config::AjustesDoPDV>(banco);
    morvela::config::AjustesDoPDV& ajustes = *programa.ajustes;
    morvela::sale::ServicosDaVenda servicos;
    // The DANFCe: the report layout on the run's PdkNFe, the ESC/POS layout on the receipt printer.
    auto danfces =
        morvela::app::LigaDANFCe(ajustes.PdkNFe, ajustes.Configuracoes.configIni, servicos.PreparaImpressora);
    // "Emissão Online" when the tax authority answers 107 through the run's fiscal component, asked with the
    // short time-out of PDV.ini [WebService] TimeOutStatus: an authority that does not answer sends the sale
    // offline within seconds.
    servicos.StatusServico = [&ajustes] {
      return morvela::fiscal::CStatStatusServicoComPrazo(ajustes.PdkNFe, ajustes.Configuracoes.pdvIni.TimeOutStatus);
    };
    // The authority's reply time against this terminal's clock, at each status call.
    servicos.DesvioRelogio = [&ajustes] { return morvela::fiscal::DesvioRelogioDaSefaz(ajustes.PdkNFe); };
    // A schema folder that cannot serve the service calls is said once and never sends the notes offline.
    servicos.FalhaSchemas = [&ajustes] { return morvela::fiscal::FalhaPastaSchemas(ajustes.PdkNFe); };
    // A signing certificate expired or not valid yet is named at each status call, never taken for an
    // unreachable authority.
    servicos.FalhaCertificado = [&ajustes] { return morvela::fiscal::CertificadoForaDaValidade(ajustes.PdkNFe); };
    // The top bar's certificate expiry, from the certificate the run's fiscal component opens (PDV.ini).
    servicos.VencimentoCertificado = [&ajustes]() -> std::optional<std::chrono::sys_seconds> {
      return std::chrono::floor<std::chrono::seconds>(ajustes.PdkNFe.SSL().CertDataVenc());
    };
    // The TEF sections of Config.ini into the run's settings, once at start-up.
    servicos.LeConfiguracoesTEF = [&ajustes, &banco] {
      morvela::config::leitura_Arquivo_Config_TEF(
          banco, ajustes.Configuracoes.tef,
          [](const std::string& t) {
            morvela::shell::registrarLog(QString::fromStdString(t));
            morvela::ui::dialogs().message(QString::fromStdString(t));
          },
          morvela::config::CaminhoConfigIni());
    };
    // [F5]: the TEF transactions left in the TEF folder undone.
    servicos.CancelaTEF = morvela::app::CancelaTEFDaPasta(ajustes, banco);
    // Start-up with SmartTEF: the orders approved for sales a stop left unstored refunded.
    servicos.EstornaSmartTEF = morvela::app::EstornaSmartTEFNaPartida(banco);
    // Start-up: the cards of cancelled sales a stop left charged given back.
    servicos.DevolveCartoesCancelados = morvela::app::DevolveCartoesCanceladosNaPartida(banco);
    // The drawer, the order receipt, the ticket number and the kitchen note.
    auto impressos = morvela::app::CriaImpressos(banco);
    servicos = morvela::app::ServicosDosImpressos(impressos, std::move(servicos));
    // [F9]: the offline notes still to send, offered before the register closes.
    servicos.PendenciasOffline = morvela::app::PendenciasOfflineDoTerminal(banco);
    // A sale just opened rings the owed part of a tab paid in parts.
    servicos = morvela::app::ServicosDasComandas(banco, std::move(servicos));
    // A restored sale: its quotes, then its salesperson's and promoter's names, then its customer, read again.
    servicos = morvela::app::ServicosDosOrcamentos(banco, std::move(servicos));
    servicos = morvela::app::ServicosDaIdentificacao(banco, std::move(servicos));
    // The item entry (a discount given in advance onto the sale) and the touch panel's group buttons.
    servicos = morvela::app::ServicosDosItens(std::move(servicos));
    // [F4] and [F10]: the completion of the paid sale; [F10] rewrites the items before its hand-over.
    auto conclusao = morvela::app::CriaConclusao(banco);
    servicos = morvela::app::ServicosDaConclusao(conclusao, std::move(servicos));
    // The NFC-e emission: the fiscal component's set-up when the form is shown, and the start-up recovery of
    // interrupted emissions; the emitter itself is bound to the form once it is made.
    auto& emissao = programa.emissao;
    emissao = std::make_shared<morvela::app::LigacaoEmissao>();
    servicos = morvela::app::ServicosDaEmissao(emissao, std::move(servicos));
    // The back-office connection and the master-data load (start-up with USA_VOXA = 'S', Ctrl+Home).
    auto retaguarda =
        std::make_shared<morvela::backoffice::ConexaoRetaguarda>(morvela::shell::DataModule2->IBDatabase_VOXA);
    servicos = morvela::app::ServicosDaRetaguarda(ajustes.Configuracoes, banco, retaguarda, std::move(servicos));

    // Then the form, and what connects to it.
    auto form = morvela::sale::CriaTelaDeVenda(banco, ajustes, std::move(servicos));
    // [END] and Ctrl+S: the drawer and the kitchen note.
    morvela::app::LigaImpressos(*form, impressos);
    // [F8] quantity, Ctrl+D discount, [F6] line cancel, [F2] product search and the touch panel.
    morvela::app::LigaComandosItens(*form, banco);
    // [F4] and [F10]: the payment screen and the completion of the paid sale. The NFC-e emitter,
    // the stock routines and the back-office connection go into its Ganchos.
    morvela::app::LigaConclusao(*form, conclusao);
    // "Mesas/Comandas": the tables-and-tabs screen rings a table's items into the open sale.
    morvela::app::LigaComandas(*form, banco);
    // [F12] "Orçamentos" rings marked quotes into the sale; "Vendedor" sets its salesperson or promoter.
    morvela::app::LigaOrcamentos(*form, banco);
    // The NFC-e emitter of each paid sale, bound to the form.
    morvela::app::LigaEmissao(*form, banco, *emissao);
    conclusao->Ganchos.Emissao = emissao->emissaoDaVenda;
    emissao->imprimeCupom = [impressos, f = form.get()](std::int32_t pedido) {
      impressos->CupomAposNotaRecusada(*f, pedido);
    };
    // The screens the fiscal menu's entries open, filled by the routines below and given to the menu last.
    morvela::cash::GanchosMenuFiscal menuFiscal;
    // The card path: TEF settings, receipts before or after the NFC-e, the fiscal menu's TEF set-up.
    morvela::app::LigaTEF(*form, banco, *conclusao, menuFiscal);
    // [F3] and the payment screen's [F12]: the customer identification dialog.
    morvela::app::LigaIdentificacaoCliente(*form, banco, *conclusao);
    // The payment screen's [F3] "Crediário": the sale on account and its title, stored with the sale.
    morvela::app::LigaVendaPrazo(*form, banco, *conclusao);
    // "Tele-Entrega": the delivery form and query; the delivery row goes in with the sale's completion.
    morvela::app::LigaTeleEntrega(*form, banco, *conclusao, impressos);
    // Then the sale's tail: the order receipt of a sale without NFC-e, then the side printouts (ticket, debt
    // confirmation, cashback statement, delivery note).
    conclusao->AposConcluir = [impressos, f = form.get(), anterior = conclusao->AposConcluir](
                                  const morvela::sale::completion::VendaParaConcluir& v,
                                  const morvela::sale::completion::PagamentoConcluido& p) {
      if (anterior) anterior(v, p);
      impressos->ImprimeFimDeVenda(*f, {.numeroPedido = v.numeroPedido,
                                        .confirmaDivida = p.controleParcelado,
                                        .extratoCashback = v.extratoCashback,
                                        .teleEntrega = v.temTeleEntrega,
                                        .codCliente = p.cliente.codigo,
                                        .vlCashbackGerado = f->Venda.Valores.Vl_CashBack_Gerado,
                                        .reciboPagamento = p.reciboBaixa,
                                        .vlContasReceber = v.vlContasReceber,
                                        .recebido = morvela::sale::completion::Recebido(p),
                                        .troco = p.troco,
                                        .semNFCe = v.semCupomNFCE});
    };
    // The fiscal menu's [F7] and the register closing: the reprint and retransmission screen.
    morvela::app::LigaReimpressao(*form, banco, emissao, danfces, impressos, menuFiscal);
    // The settings panel's own hooks: "Cadastro da Empresa" and "Autorizados XML"; "Tabela Espécie" and
    // RXSB_Natope (the payment kinds and operation natures registers); then the tab "Tabelas"
    // (reference-table loads, fixed rebuilds, mass tax updates), whose RXSB_Natope opens that register.
    morvela::config::GanchosPainel painel;
    morvela::app::LigaEmpresa(banco, painel);
    morvela::app::LigaRegistros(banco, painel);
    morvela::app::LigaTabelas(banco, painel);
    // The menu's "[F8] - Configurações": the settings panel over the sale form, with those hooks.
    morvela::app::LigaPainel(*form, banco, menuFiscal, std::move(painel));
    // The menu's "Receber Clientes": a customer's receipt rung into the open sale.
    morvela::app::LigaReceber(*form, banco, menuFiscal);
    // What the stock routines read of the form.
    morvela::sale::VendaNaTela* pdv = form.get();
    const morvela::app::PdvDaRetaguarda daRetaguarda{
        pdv->Ajustes().Configuracoes, pdv->Venda.Operador,
        [pdv](const char* coluna) { return pdv->Ajustes().CampoConfiguracao(coluna); },
        [pdv](bool offline) { pdv->MostraRetaguardaOffline(offline); }};
    // Stock after a sale and the back-office database (when connected) for the completion.
    const auto estoque = morvela::app::GanchosEstoqueDoPDV(daRetaguarda, banco, retaguarda);
    conclusao->Ganchos.AtualizaSaldo_Deposito = estoque.AtualizaSaldo_Deposito;
    conclusao->Ganchos.AvisosRetidos = estoque.AvisosRetidos;
    conclusao->Ganchos.AtualizaSaldo_VOXA = estoque.AtualizaSaldo_VOXA;
    conclusao->Ganchos.Retaguarda = [retaguarda]() -> morvela::db::Database* {
      return retaguarda->Conectado() ? &retaguarda->Banco() : nullptr;
    };
    // The fiscal menu's NFC-e search and cancellation ([F9]) and the accountant's XML archive.
    morvela::app::LigaCancelamentoEArquivo(*form, banco, emissao, retaguarda, estoque, menuFiscal);
    // [F11]: the fiscal menu (cash entries, closing reports, number voiding) with the screens filled above.
    morvela::app::LigaMenuFiscal(*form, banco, std::move(menuFiscal));
    return form;
  };
}

}  // namespace morvela::app
