#pragma once
// The payment kinds register ("Sistema PDV - Tabela Espécie"): the kinds of ESPECIE in NF-e
// payment-means order; new kinds, their names, the NF-e payment means each is reported as, and
// whether the payment screen offers it. The rules are ModeloTabelaEspecie's; this form renders them.
//
// Include as: #include "config/registros/TFrm_Especie.h"

#include "config/registros/ControlesRegistro.h"
#include "config/registros/ModeloTabelaEspecie.h"
#include "platform/ui/Form.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace morvela::config {

class TFrm_Especie : public ui::Form {
  Q_OBJECT

 public:
  TFrm_Especie(db::Database& banco, LogRegistro log, QWidget* owner = nullptr);
  ~TFrm_Especie() override;

  ModeloTabelaEspecie& Modelo() noexcept { return modelo_; }

  QTableWidget* DBGrid1;
  QLineEdit *DBEdit_Codigo, *DBEdit_Especie;
  QComboBox* DBLookupComboBox_Xml;
  QCheckBox* DBCheckBox_Ativa;
  QPushButton *Btn_Novo, *Btn_Editar, *Btn_Gravar, *Btn_Cancelar, *Btn_Excluir, *Btn_Sair, *Btn_Primeiro, *Btn_Voltar,
      *Btn_Avancar, *Btn_Ultimo;

  void Btn_NovoClick();
  void Btn_EditarClick();
  void Btn_GravarClick();
  void Btn_CancelarClick();

 protected:
  bool previewKey(QKeyEvent& e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void move(void (ModeloTabelaEspecie::*passo)());
  void exibe();

  ModeloTabelaEspecie modelo_;
  LogRegistro log_;
  bool aberto_ = false;
  bool exibindo_ = false;
};

}  // namespace morvela::config
