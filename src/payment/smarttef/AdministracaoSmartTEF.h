#pragma once
// The rules of the SmartTEF administration form: the credentials of CONFIG_SMARTEF (the six edit
// fields, used by every call whether saved or not), the store's SmartPOS terminals, the service's
// terminals, users and store registration, the cancel of an order and the refund of a stored
// transaction, whose TEF row is marked "EST" once the service reports it refunded.
//
// Include as: #include "payment/smarttef/AdministracaoSmartTEF.h"

#include <functional>
#include <string>
#include <vector>

#include "payment/smarttef/AcompanhamentoSmartTEF.h"
#include "payment/smarttef/DadosSmartTEF.h"
#include "platform/db/Database.h"

namespace morvela::ini {
class SecretBox;
}

namespace morvela::payment {

// The TEF row chosen in the transaction query for a refund (empty identifier: none chosen).
struct EscolhaEstorno {
  std::string Identificador, NSU;
  int Sequencia = 0;
};

// The message line once a followed order ends: "Estorno Executado" only for a refunded order;
// otherwise "Estorno Não Executado", followed in refund mode by what the service said.
std::string MensagemFimAdministracao(bool modoEstorno, const TResultadoPagamento& r);

class AdministracaoSmartTEF : public AcompanhamentoSmartTEF {
 public:
  AdministracaoSmartTEF(db::Database& banco, const ini::SecretBox& cofre, TSmartTEFIntegracao& integracao,
                        AvisosSmartTEF avisos, std::function<EscolhaEstorno()> escolhe = {});

  ParametrosSmartTEF Campos;  // the six edit fields

  // Creation: opens CONFIG_SMARTEF and SMART_POS (each failure in a box), then loads the fields.
  void Abrir();
  void CarregarParametros();  // "Carregar Parâmetros"
  void SalvarParametros();    // "Salvar Parâmetros"
  void ListarTerminais();
  void ListarUsuarios();
  void ConsultarLoja();
  void Estornar();  // F7
  void Cancelar();  // ESC

  // "Cadastro Smart POS": the terminals and what its buttons allow.
  std::vector<SmartPOS> Terminais;
  bool Novo = true, Gravar = false, Editar = true;
  bool EditandoPOS() const noexcept { return Gravar; }
  void LerTerminais();
  void NovoPOS();
  // Edits terminal `id` as the table holds it now (read again); a terminal gone meanwhile is
  // refused with the edit error.
  void EditarPOS(int id);
  void GravarPOS(const SmartPOS& pos);  // key 0: a new terminal
  void CancelarPOS();                   // the terminals read again, the pending changes dropped
  void ExcluirPOS(int id);

  // The refund's row (kept for marking it refunded).
  std::string NSU, Sequencia, Identificador;

 protected:
  void AplicaConfiguracao() override;
  void AoRegistrar(const TResultadoPagamento& r) override;
  void Termina(const TResultadoPagamento& r) override;

 private:
  void Falha(const std::string& texto, const std::exception& e);
  void Lista(const char* titulo, const TResultadoConsulta& c);
  void BotoesPOS(bool novo, bool gravar, bool editar);

  db::Database& banco_;
  const ini::SecretBox& cofre_;
  std::function<EscolhaEstorno()> escolhe_;
};

}  // namespace morvela::payment
