#pragma once
// The customer identification dialog (no border, centred): the operator types a CPF, a CNPJ, a
// customer code, a phone number or part of a name, picks the customer in the grid or registers a
// new one quickly, and confirms with [F5]. The caller reads Cliente() and Documento() after it
// closes. The rules are IdentificacaoCliente's; this form renders them.

#include <functional>
#include <optional>
#include <string>

#include "customers/identificacao/IdentificacaoCliente.h"
#include "platform/db/Database.h"
#include "platform/ui/Form.h"

class QButtonGroup;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace morvela::customers {

class TFRM_entracpfcnpj : public ui::Form {
  Q_OBJECT

 public:
  struct Opcoes {
    bool usaVoxa = true;                          // TBCONFIGURACOES USA_VOXA anything but 'N'
    std::function<void(const std::string&)> log;  // the daily log
    // The customer register, opened when a name is not found and the operator wants to register
    // it: the code of the customer it closed on (nullopt: none). Empty: the quick registration
    // opens with the typed name.
    std::function<std::optional<int>()> CadastroClientes;
    std::function<db::Date()> hoje;  // default: the machine's date
  };

  TFRM_entracpfcnpj(db::Database& banco, Opcoes opcoes, QWidget* owner = nullptr);
  ~TFRM_entracpfcnpj() override;

  // What the caller reads: the chosen customer (Codigo empty: none) and the edit's text.
  const ClienteEscolhido& Cliente() const noexcept { return modelo_.Escolhido; }
  std::string Documento() const { return modelo_.Texto(); }
  const IdentificacaoCliente& Modelo() const noexcept { return modelo_; }

  QLabel* Label1;
  QLineEdit* EdtCPFCNPJ;
  QTableWidget* DBGrid1;
  QPushButton* BTN_confirma;
  QPushButton* BTN_cancela;
  QPushButton* btn_cadastro_rapido;
  QFrame* painel_cadastro_rapido;
  QLineEdit* DBEdit1;  // NOME
  QLineEdit* DBEdit2;  // CELULAR
  QButtonGroup* Rdg_Tipo;
  QLineEdit* Edt_CPF_CNPJ;
  QDateEdit* dt_nascimento;
  QPushButton* Image9;   // save
  QPushButton* Image10;  // cancel

  void Pesquisa();  // Enter in EdtCPFCNPJ
  void BTN_confirmaClick();
  void BTN_cancelaClick();
  void btn_cadastro_rapidoClick();
  void Image9Click();
  void Image10Click();

 protected:
  bool previewKey(QKeyEvent& e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* e) override;

 private:
  // Runs a step that reads or writes the database; a failure is shown and logged as `erro`.
  bool protegido(const char* erro, const std::function<void()>& passo);
  void mostraLinhas();
  void mostraTexto();
  void perguntaCadastro();
  void abreCadastroRapido(const QString& nome);
  void fechaPainel();

  IdentificacaoCliente modelo_;
  Opcoes opcoes_;
};

}  // namespace morvela::customers
