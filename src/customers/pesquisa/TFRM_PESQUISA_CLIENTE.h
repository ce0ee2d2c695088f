#pragma once
// The customer search of the delivery form and the receivables list ("Sistema PDV - Tele Entrega -
// Pesquisa Cliente"): the operator types a CNPJ, a CPF, a phone number or part of a name, picks the
// customer in the grid and selects it ([F5]), or registers a new one ("Cadastrar "). The rules are
// PesquisaDeClientes'; this form renders them. The caller reads Escolhido() after it closes. A lost connection met by
// any of its steps closes it with nothing chosen; LevantaConexaoPerdida() raises it again for the sale form's notice.

#include <functional>
#include <optional>

#include "customers/pesquisa/PesquisaDeClientes.h"
#include "platform/db/DatabaseError.h"
#include "platform/ui/Form.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace morvela::customers {

class TFRM_PESQUISA_CLIENTE : public ui::Form {
  Q_OBJECT

 public:
  struct Opcoes {
    std::function<void(const std::string&)> log;  // the daily log
    // The customer register: the code of the customer it saved (nullopt: closed without a save).
    // Empty: "Cadastrar " is disabled.
    std::function<std::optional<int>(QWidget* dono)> CadastroClientes;
  };

  TFRM_PESQUISA_CLIENTE(db::Database& banco, Opcoes opcoes, QWidget* owner = nullptr);
  ~TFRM_PESQUISA_CLIENTE() override;

  // The customer selected (nullopt: the search was left without one).
  const std::optional<ClienteEscolhido>& Escolhido() const noexcept { return modelo_.Escolhido(); }
  const PesquisaDeClientes& Modelo() const noexcept { return modelo_; }
  // Raises the lost connection the search closed on (nothing when it closed otherwise).
  void LevantaConexaoPerdida() const {
    if (conexaoPerdida_) throw *conexaoPerdida_;
  }

  QLabel* Label1;
  QLineEdit* Edt_cliente;
  QTableWidget* DBGrid1;
  QPushButton* Btn_Cadastrar;
  QPushButton* Btn_Selecionar;
  QPushButton* Btn_Cancelar;
  QPushButton* Btn_Sair;

  void Edt_clienteEnter();
  void Btn_CadastrarClick();
  void Btn_SelecionarClick();
  void Btn_CancelarClick();
  void Btn_SairClick();

 protected:
  bool previewKey(QKeyEvent& e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* e) override;

 private:
  // A database step: another failure is shown (registro::PassoProtegido); a lost connection closes the search, kept
  // for LevantaConexaoPerdida. False when the step failed.
  bool protegido(const char* erro, const std::function<void()>& passo);
  bool retemConexaoPerdida(const std::function<void()>& passo);
  void mostraLinhas();

  PesquisaDeClientes modelo_;
  Opcoes opcoes_;
  bool aberto_ = false;
  bool mostrando_ = false;  // inside showEvent: the modal loop has not started, so closing waits for it
  std::optional<db::DatabaseError> conexaoPerdida_;
};

// Shows the search modally over `dono` on the terminal database, with the customer register behind
// "Cadastrar " and failures written to the daily log: the customer selected, or nullopt. A lost connection the search
// closed on leaves as its db::DatabaseError.
std::optional<ClienteEscolhido> AbrePesquisaCliente(db::Database& banco, QWidget* dono);

}  // namespace morvela::customers
