// Morvela PDV: wires the start-up order of the shell to the sale form and runs it.

#include "app/LigacaoEmissao.h"
#include "config/ConfigIniFile.h"
#include "config/TefIniSettings.h"
#include "cash/LigacaoMenuFiscal.h"
#include "backoffice/ligacao/LigacaoRetaguarda.h"
#include "db/TerminalSchema.h"
#include "fiscal/services/webservices/TWebServices.h"
#include "nfce/danfce/ligacao/LigacaoDANFCe.h"
#include "platform/files/BaseFolder.h"
#include "platform/ui/Dialogs.h"
#include "sale/TfrmPDV.h"
#include "sale/completion/ligacao/LigacaoConclusao.h"
#include "sale/comandos/LigacaoItens.h"
#include "sale/printouts/ligacao/LigacaoImpressos.h"
#include "shell/startup/Programa.h"
#include "shell/startup/ShellLog.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Morvela PDV");
    QApplication::setApplicationVersion(morvela::shell::versaoSistema());

    morvela::shell::OpcoesPrograma opcoes;
    opcoes.pastaBase = morvela::files::BaseFolder();
    // An older terminal database is brought up to the program's schema on connecting.
    opcoes.migracao = [](morvela::db::Database& banco) {
        morvela::schema::UpgradeTerminalDatabase(banco, [](const std::string& linha) {
            morvela::shell::registrarLog(QString::fromStdString(linha));
        });
    };
    // Lives as long as the sale form it is bound to (the form is freed when the program ends).
    std::shared_ptr<morvela::app::LigacaoEmissao> emissao;
    opcoes.criaFormularioVenda = [&emissao] {
        auto& banco = morvela::shell::DataModule2->IBDatabase1;
        auto form = std::make_unique<morvela::sale::TfrmPDV>(banco);
        // The drawer, the order receipt, the ticket number and the kitchen note behind the form's hooks.
        auto impressos = morvela::sale::printouts::LigaImpressos(*form, banco);
        // The DANFCe: the report layout on the form's PdkNFe, the ESC/POS layout on the receipt printer.
        morvela::nfce::danfce::LigaDANFCe(*form);
        // [F8] quantity, Ctrl+D discount, [F6] line cancel, [F2] product search and the touch panel.
        morvela::sale::LigaComandosItens(*form, banco);
        // [F4] and [F10]: the payment screen and the completion of the paid sale. The NFC-e emitter,
        // the stock routines and the back-office connection go into its Ganchos.
        auto conclusao = morvela::sale::completion::LigaConclusao(*form, banco);
        // The card path of the payment screen takes the TEF settings read at start-up; after a
        // completed sale its TEF receipts are printed and the TEF library is stopped.
        auto telaAtual = std::make_shared<morvela::payment::TFrmFormaPagamento_API*>(nullptr);
        conclusao->PreparaPagamento = [f = form.get(), telaAtual](morvela::payment::TFrmFormaPagamento_API& tela) {
            tela.ConfiguracoesTEF = f->Configuracoes.tef;
            *telaAtual = &tela;
        };
        // Then the side printouts of the sale's tail, before the screen is let go.
        conclusao->AposConcluir = [telaAtual, impressos, f = form.get(), anterior = conclusao->AposConcluir](
                                      const morvela::sale::completion::VendaParaConcluir& v,
                                      const morvela::sale::completion::PagamentoConcluido& p) {
            if (anterior)
                anterior(v, p);
            morvela::payment::TFrmFormaPagamento_API* tela = *telaAtual;
            *telaAtual = nullptr;
            if (tela && tela->TransacaoTEF() && tela->Dados.TipoTEF == 2)
                tela->ImprimirTodosComprovantes();
            impressos->ImprimeFimDeVenda({.numeroPedido = v.numeroPedido,
                                          .confirmaDivida = p.controleParcelado,
                                          .extratoCashback = v.extratoCashback,
                                          .teleEntrega = v.temTeleEntrega,
                                          .codCliente = p.cliente.Codigo_Cliente,
                                          .vlCashbackGerado = f->Vl_CashBack_Gerado});
            if (tela)
                tela->Desativar();
        };
        // "Emissão Online" when the tax authority answers 107 through the form's fiscal component.
        form->Ganchos.StatusServico = [nfe = &form->PdkNFe] { return morvela::fiscal::CStatStatusServico(*nfe); };
        // The TEF sections of Config.ini into the form's settings, once at start-up.
        form->Ganchos.LeConfiguracoesTEF = [f = form.get(), &banco] {
            morvela::config::leitura_Arquivo_Config_TEF(
                banco, f->Configuracoes.tef,
                [](const std::string& t) {
                    morvela::shell::registrarLog(QString::fromStdString(t));
                    morvela::ui::dialogs().message(QString::fromStdString(t));
                },
                morvela::config::CaminhoConfigIni());
        };
        // The NFC-e emitter of each paid sale and the start-up recovery of interrupted emissions.
        emissao = morvela::app::LigaEmissao(*form, banco);
        conclusao->Ganchos.Emissao = emissao->emissor;
        // [F11]: the fiscal menu (cash entries, closing reports, number voiding).
        morvela::cash::LigaMenuFiscal(*form, banco);
        // The back-office connection and the master-data load (start-up with USA_VOXA = 'S', Ctrl+Home).
        auto retaguarda =
            morvela::backoffice::LigaRetaguarda(*form, banco, morvela::shell::DataModule2->IBDatabase_VOXA);
        // Stock after a sale and the back-office database (when connected) for the completion.
        const auto estoque = morvela::backoffice::GanchosEstoqueDoPDV(*form, banco, retaguarda);
        conclusao->Ganchos.AtualizaSaldo_Deposito = estoque.AtualizaSaldo_Deposito;
        conclusao->Ganchos.AtualizaSaldo_VOXA = estoque.AtualizaSaldo_VOXA;
        conclusao->Ganchos.Retaguarda = [retaguarda]() -> morvela::db::Database* {
            return retaguarda->Conectado() ? &retaguarda->Banco() : nullptr;
        };
        return form;
    };
    return morvela::shell::ExecutaPrograma(opcoes);
}
