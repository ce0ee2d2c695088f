#pragma once
// The additional addresses of one customer ("Sistema PDV - Endereços Adicionais Clientes"): browse,
// new, edit, save and delete that customer's addresses. The rules are ModeloEnderecosAdicionais';
// this form renders them.

#include <functional>
#include <string>

#include "customers/cadastro/ModeloEnderecosAdicionais.h"
#include "platform/ui/Form.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace morvela::customers {

class TFRM_End_Adic : public ui::Form {
  Q_OBJECT

 public:
  struct Opcoes {
    std::function<void(const std::string&)> log;  // the daily log
  };

  TFRM_End_Adic(db::Database& banco, int codCliente, const std::string& nomeCliente, Opcoes opcoes,
                QWidget* owner = nullptr);
  ~TFRM_End_Adic() override;

  ModeloEnderecosAdicionais& Modelo() noexcept { return modelo_; }

  QLineEdit *Edt_codigo, *Edt_Nome, *Edt_Endereco, *Edt_Bairro, *Edt_Numero, *Edt_Complemento;
  QComboBox* Cb_Cidade;
  QLineEdit *Edt_UF, *Edt_CodCidade, *Edt_CEP, *Edt_PontoRef;
  QTableWidget* DBGrid1;
  QPushButton *Btn_Novo, *Btn_Editar, *Btn_Gravar, *Btn_Cancelar, *Btn_Excluir, *Btn_Sair, *Btn_Primeiro, *Btn_Voltar,
      *Btn_Avancar, *Btn_Ultimo;

  void Btn_NovoClick();
  void Btn_EditarClick();
  void Btn_GravarClick();
  void Btn_CancelarClick();
  void Btn_ExcluirClick();
  // "Sair - Esc", by its button and its key: leaves while no address is being edited.
  void Btn_SairClick();

 protected:
  bool previewKey(QKeyEvent& e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* e) override;

 private:
  bool protegido(const char* erro, const std::function<void()>& passo);
  void move(void (ModeloEnderecosAdicionais::*passo)());
  void exibe();
  void coleta();

  ModeloEnderecosAdicionais modelo_;
  Opcoes opcoes_;
  bool aberto_ = false;
  bool exibindo_ = false;
};

}  // namespace morvela::customers
