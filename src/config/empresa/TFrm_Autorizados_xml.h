#pragma once
// The authorised XML recipients register ("Sistema PDV -  Autorizados para XML"). The rules are
// ModeloAutorizadosXml's; this form renders them.
#include <functional>

#include "config/empresa/ModeloAutorizadosXml.h"
#include "platform/ui/Form.h"

class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace morvela::config::empresa {

class TFrm_Autorizados_xml : public ui::Form {
  Q_OBJECT

 public:
  // `hoje`: the date of a new row (default: the machine's).
  TFrm_Autorizados_xml(ModeloAutorizadosXml& modelo, std::function<db::Date()> hoje = {}, QWidget* owner = nullptr);

  ModeloAutorizadosXml& Modelo() noexcept { return modelo_; }

  QTableWidget* DBGrid1;
  QWidget* P_Autorizados_XML;
  QLineEdit *Edt_Nome, *Edt_Fone, *Edt_CNPJCPF;
  QPushButton *Btn_Novo, *Btn_Editar, *Btn_Gravar, *Btn_Cancelar, *Btn_Excluir, *Btn_Sair;
  QPushButton *Btn_Primeiro, *Btn_Voltar, *Btn_Avancar, *Btn_Ultimo;

  void Btn_NovoClick();
  void Btn_EditarClick();
  void Btn_GravarClick();
  void Btn_CancelarClick();
  void Btn_ExcluirClick();
  // "&Sair", by its button and by Esc: what is being edited is dropped.
  void Btn_SairClick();

 protected:
  bool previewKey(QKeyEvent& e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void exibe();
  void move(void (ModeloAutorizadosXml::*passo)());

  ModeloAutorizadosXml& modelo_;
  std::function<db::Date()> hoje_;
  bool aberto_ = false;
  bool exibindo_ = false;
};

}  // namespace morvela::config::empresa
