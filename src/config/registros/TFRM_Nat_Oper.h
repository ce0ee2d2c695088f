#pragma once
// The operation natures register ("Natureza Operação"): list, new, edit, save and delete the rows
// of NAT_OPER. The rules are ModeloNaturezaOperacao's; this form renders them.
//
// Include as: #include "config/registros/TFRM_Nat_Oper.h"

#include "config/registros/ControlesRegistro.h"
#include "config/registros/ModeloNaturezaOperacao.h"
#include "platform/ui/Form.h"

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace morvela::config {

class TFRM_Nat_Oper : public ui::Form {
  Q_OBJECT

 public:
  TFRM_Nat_Oper(db::Database& banco, LogRegistro log, QWidget* owner = nullptr);
  ~TFRM_Nat_Oper() override;

  ModeloNaturezaOperacao& Modelo() noexcept { return modelo_; }

  QTableWidget* DBGrid1;
  QLineEdit *DBEdit_Codigo, *DBEdit_Descricao;
  QPushButton *Btn_Novo, *Btn_Editar, *Btn_Excluir, *Btn_Gravar, *Btn_Cancelar, *Btn_Sair;

  void Btn_NovoClick();
  void Btn_EditarClick();
  void Btn_ExcluirClick();
  void Btn_GravarClick();
  void Btn_CancelarClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void exibe();

  ModeloNaturezaOperacao modelo_;
  LogRegistro log_;
  bool aberto_ = false;
  bool exibindo_ = false;
};

}  // namespace morvela::config
