// The customer search as other screens open it: the terminal database, the daily log and the
// customer register behind "Cadastrar ".
#include "customers/pesquisa/TFRM_PESQUISA_CLIENTE.h"

#include "customers/cadastro/TfrmCADASTROCLIENTE.h"
#include "platform/db/DatabaseError.h"
#include "platform/ui/Dialogs.h"
#include "shell/util/log/DailyLog.h"

namespace morvela::customers {

std::optional<ClienteEscolhido> AbrePesquisaCliente(db::Database& banco, QWidget* dono) {
  try {
    TFRM_PESQUISA_CLIENTE::Opcoes opcoes;
    opcoes.log = [](const std::string& t) { shell::GeraLog(t); };
    opcoes.CadastroClientes = [&banco](QWidget* pesquisa) { return AbreCadastroCliente(banco, pesquisa); };
    TFRM_PESQUISA_CLIENTE pesquisa(banco, std::move(opcoes), dono);
    pesquisa.showModal();
    return pesquisa.Escolhido();
  } catch (const db::DatabaseError& e) {
    if (e.IsConnectionLost()) throw;
    const std::string texto =
        std::string("Erro PDV 22004 - Pesquisa de clientes - Falha ao abrir a pesquisa de clientes! ") + e.what();
    shell::GeraLog(texto);
    ui::dialogs().message(QString::fromStdString(texto), {}, ui::MessageKind::Error);
    return std::nullopt;
  }
}

}  // namespace morvela::customers
