// Morvela PDV: wires the start-up order of the shell to the sale form and runs it.

#include "backoffice/ligacao/LigacaoRetaguarda.h"
#include "db/TerminalSchema.h"
#include "fiscal/services/webservices/TWebServices.h"
#include "platform/files/BaseFolder.h"
#include "sale/TfrmPDV.h"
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
        // "Emissão Online" when the tax authority answers 107 through the form's fiscal component.
        form->Ganchos.StatusServico = [nfe = &form->PdkNFe] { return morvela::fiscal::CStatStatusServico(*nfe); };
        // The back-office connection and the master-data load (start-up with USA_VOXA = 'S', Ctrl+Home).
        auto retaguarda =
            morvela::backoffice::LigaRetaguarda(*form, banco, morvela::shell::DataModule2->IBDatabase_VOXA);
        // Stock after a sale, for the sale completion: retaguarda->Banco() is the back-office database.
        const auto estoque = morvela::backoffice::GanchosEstoqueDoPDV(*form, banco, retaguarda);
        (void)estoque;
        return form;
    };
    return morvela::shell::ExecutaPrograma(opcoes);
}
