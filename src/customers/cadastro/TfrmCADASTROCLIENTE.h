#pragma once
// The customer register ("Sistema PDV - Módulo Reataguarda - Cadastro de Clientes"): browse, new,
// edit, save and delete customers, their additional addresses and their purchase history. It opens
// on a new, empty customer. The rules are ModeloCadastroCliente's; this form renders them. After it
// closes the opener reads codigo_cliente() (the customer saved last; empty: none).

#include <functional>
#include <string>

#include "customers/cadastro/ModeloCadastroCliente.h"
#include "platform/ui/Form.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTableWidget;

namespace morvela::customers {

class TfrmCADASTROCLIENTE : public ui::Form {
  Q_OBJECT

 public:
  struct Opcoes {
    std::function<void(const std::string&)> log;  // the daily log
    std::function<db::Date()> hoje;               // default: the machine's date
    // "End. Adic.": the additional addresses of this customer code (default: TFRM_End_Adic).
    std::function<void(int codigo, const std::string& nome, QWidget* dono)> EnderecosAdicionais;
  };

  TfrmCADASTROCLIENTE(db::Database& banco, Opcoes opcoes, QWidget* owner = nullptr);
  ~TfrmCADASTROCLIENTE() override;

  const std::string& codigo_cliente() const noexcept { return modelo_.codigo_cliente(); }
  ModeloCadastroCliente& Modelo() noexcept { return modelo_; }

  QScrollArea* ScrollBox1;
  QLineEdit *Edt_Codigo, *Edt_Nome, *Edt_Apelido, *Edt_Endereco, *Edt_Bairro, *Edt_Numero, *Edt_Compl;
  QComboBox* Cb_Cidade;
  QLineEdit *Edt_UF, *Edt_CodCidade, *Edt_CEP, *Edt_TipoCliente, *Edt_CNPJ, *Edt_CPF, *Edt_IE, *Edt_Email,
      *Edt_Telefone, *Edt_Celular, *Edt_DataCad;
  QLabel *Lb_CNPJ, *Lb_CPF;
  QDateEdit* Dt_Nascimento;
  QPlainTextEdit* Memo_Obs;
  QComboBox* Cb_Regiao;
  QLineEdit *Edt_TipoPessoa, *Edt_Status, *Edt_Limite;
  QPushButton *Lb_Ativo, *Lb_Inativo, *Lb_Fisica, *Lb_Juridica;  // the clickable labels
  QCheckBox* Chk_Bloqueado;
  QPushButton *Btn_Primeiro, *Btn_Voltar, *Btn_Avancar, *Btn_Ultimo, *Btn_Novo, *Btn_Editar, *Btn_Gravar, *Btn_Cancelar,
      *Btn_Excluir, *Btn_EndAdic, *Btn_Sair, *Btn_Historico, *Btn_Replicar;
  QTableWidget* DBGrid_Enderecos;
  QGroupBox* Gb_Historico;
  QDateEdit *Dt_Inicial, *Dt_Final;
  QPushButton *Img_Filtra, *Img_CancelaFiltro;
  QTableWidget* DBGrid_Historico;

  void Btn_NovoClick();
  void Btn_EditarClick();
  void Btn_GravarClick();
  void Btn_CancelarClick();
  void Btn_ExcluirClick();
  void Btn_EndAdicClick();
  void Btn_HistoricoClick();
  void Img_FiltraClick();
  void Img_CancelaFiltroClick();
  // "Sair - Esc", by its button and its key: leaves while the register is not being edited.
  void Btn_SairClick();
  // The person's type ("F" or "J") and the status ("A" or "I") by their buttons.
  void TipoPessoaClick(const char* tipo);
  void StatusClick(const char* status);

 protected:
  bool previewKey(QKeyEvent& e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* e) override;

 private:
  bool protegido(const char* erro, const std::function<void()>& passo);
  void move(void (ModeloCadastroCliente::*passo)());
  // The record and the state into the controls, and the controls' values into the record.
  void exibe();
  void coleta();
  void exibeEnderecos();
  void mostraHistorico(std::optional<db::Date> de, std::optional<db::Date> ate);
  void limpaHistorico();
  void responde(const RespostaCampo& r);
  QWidget* campo(CampoCadastro c) const;
  void saiTipoPessoa();
  db::Date hoje() const;

  db::Database& banco_;
  ModeloCadastroCliente modelo_;
  Opcoes opcoes_;
  bool aberto_ = false;
  bool exibindo_ = false;  // exibe() is writing the controls: their change signals are not the operator's
};

// Shows the register modally over `dono`, with the daily log and the additional addresses form: the
// code of the customer it saved last, or nullopt when it closed without a save.
std::optional<int> AbreCadastroCliente(db::Database& banco, QWidget* dono);

}  // namespace morvela::customers
