// Morvela PDV: wires the start-up order of the shell to the sale form and runs it.

#include "backoffice/ligacao/LigacaoRetaguarda.h"
#include "db/TerminalSchema.h"
#include "fiscal/services/webservices/TWebServices.h"
#include "platform/files/BaseFolder.h"
#include "sale/TfrmPDV.h"
#include "sale/completion/ligacao/LigacaoConclusao.h"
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
    opcoes.criaFormularioVenda = [] {
        auto& banco = morvela::shell::DataModule2->IBDatabase1;
        auto form = std::make_unique<morvela::sale::TfrmPDV>(banco);
        // The drawer, the order receipt, the ticket number and the kitchen note behind the form's hooks.
        morvela::sale::printouts::LigaImpressos(*form, banco);
        // [F4] and [F10]: the payment screen and the completion of the paid sale. The NFC-e emitter,
        // the stock routines and the back-office connection go into its Ganchos.
        auto conclusao = morvela::sale::completion::LigaConclusao(*form, banco);
        // "Emissão Online" when the tax authority answers 107 through the form's fiscal component.
        form->Ganchos.StatusServico = [nfe = &form->PdkNFe] { return morvela::fiscal::CStatStatusServico(*nfe); };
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
