#pragma once
// The company and terminal data form ("Sistema PDV -  Cadastro Empresa"): the emitter companies, the company
// this terminal issues for (a click on its grid row), the shop's modules and the back-office link. The rules
// are ModeloCadastroEmpresa's; this form renders them.
#include "config/empresa/ModeloCadastroEmpresa.h"
#include "platform/ui/Form.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace morvela::config::empresa {

class TFRMempresa : public ui::Form {
  Q_OBJECT

 public:
  TFRMempresa(ModeloCadastroEmpresa& modelo, QWidget* owner = nullptr);

  ModeloCadastroEmpresa& Modelo() noexcept { return modelo_; }

  // "Empresa Selecionada"
  QLineEdit *Edt_Codigo, *Edt_Empresa, *Edt_CNPJ, *Edt_Inscricao;
  QTableWidget* DBGrid1;
  // the current row
  QLineEdit *EMPRESA, *CODIGO, *FANTASIA, *RUA, *BAIRRO, *NUMERO, *COMPL, *CIDADE, *ESTADO, *CEP, *CODCID, *TELEFONE,
      *FAX, *EMAIL, *CGC, *INSCRICAO;
  QGroupBox *RDG_CRT, *RDG_TIPO_CR;
  QButtonGroup *Itens_CRT, *Itens_TIPO_CR;
  QGroupBox* Painel_Modulos;
  QCheckBox *CHK_VOXA, *Chk_Cardapio, *Chk_Usa_Tele_Entrega, *Chk_Orcamentos;
  QGroupBox* Rdg_Usa_Tef;
  QButtonGroup* Itens_Usa_Tef;
  QGroupBox* Painel_Voxa;
  QLineEdit *Banco_VOXA, *Edt_Servidor_VOXA, *Edt_CodCTA_Vista, *Edt_CodCTA_Prazo, *Edt_Lista_Preco;
  QCheckBox* CheckBoxImportaClientesVoxa;
  QPushButton *Btn_Novo, *Btn_Editar, *Btn_Gravar, *Btn_Cancelar, *Btn_Excluir, *Btn_Sair;

  void Btn_NovoClick();
  void Btn_EditarClick();
  void Btn_GravarClick();
  void Btn_CancelarClick();
  void Btn_ExcluirClick();
  // "Sair - Esc", by its button and by Esc.
  void Btn_SairClick();
  void DBGrid1CellClick(int linha);

 protected:
  bool previewKey(QKeyEvent& e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void exibe();
  void exibeGrade();
  void coleta();
  void foca(CampoEmpresa campo);

  ModeloCadastroEmpresa& modelo_;
  bool aberto_ = false;
  bool exibindo_ = false;
};

}  // namespace morvela::config::empresa
