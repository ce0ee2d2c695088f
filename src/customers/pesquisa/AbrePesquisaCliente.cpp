// The customer search as other screens open it: the terminal database, the daily log and the
// customer register behind "Cadastrar ".
#include "customers/pesquisa/TFRM_PESQUISA_CLIENTE.h"

#include "customers/cadastro/TfrmCADASTROCLIENTE.h"
#include "platform/registro/PassoProtegido.h"
#include "shell/util/log/DailyLog.h"

namespace morvela::customers {

std::optional<ClienteEscolhido> AbrePesquisaCliente(db::Database& banco, QWidget* dono) {
  const auto log = [](const std::string& t) { shell::GeraLog(t); };
  std::optional<ClienteEscolhido> escolhido;
  registro::PassoProtegido(log, "Erro PDV 22004 - Pesquisa de clientes - Falha ao abrir a pesquisa de clientes! ", [&] {
    TFRM_PESQUISA_CLIENTE::Opcoes opcoes;
    opcoes.log = log;
    opcoes.CadastroClientes = [&banco](QWidget* pesquisa) { return AbreCadastroCliente(banco, pesquisa); };
    TFRM_PESQUISA_CLIENTE pesquisa(banco, std::move(opcoes), dono);
    pesquisa.showModal();
    pesquisa.LevantaConexaoPerdida();
    escolhido = pesquisa.Escolhido();
  });
  return escolhido;
}

}  // namespace morvela::customers
