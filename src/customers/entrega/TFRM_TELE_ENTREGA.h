#pragma once
// The delivery form ("Sistema PDV - Tele Entrega"): renders ModeloTeleEntrega and forwards its
// buttons, lookups and keys there: each button and its key through one command (TeclasTeleEntrega.h), Enter
// through the fields. The sale screen reads the model after the form closes. A lost connection met by any of its steps
// closes it; LevantaConexaoPerdida() raises it again for the sale form's notice.
//
// Include as: #include "customers/entrega/TFRM_TELE_ENTREGA.h"

#include <functional>
#include <optional>

#include "customers/entrega/ModeloTeleEntrega.h"
#include "customers/entrega/TeclasTeleEntrega.h"
#include "platform/db/ConexaoPerdida.h"
#include "platform/db/DatabaseError.h"
#include "platform/ui/Form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;

namespace morvela::customers::entrega {

class TFRM_TELE_ENTREGA : public ui::Form {
  Q_OBJECT

 public:
  explicit TFRM_TELE_ENTREGA(ModeloTeleEntrega& modelo, QWidget* owner = nullptr);

  // "Tele entreg" / F12: the delivery query, shown modally by the wiring.
  std::function<void()> ConsultaTeleEntrega;

  ModeloTeleEntrega& Modelo() noexcept { return modelo_; }
  // Raises the lost connection the form closed on (nothing when it closed otherwise).
  void LevantaConexaoPerdida() const { conexaoPerdida_.Levanta(); }

  QLineEdit* Edt_cod_tele;
  QLabel* Lb_Data;
  QLabel* Lb_Hora;
  QLineEdit* Edt_Cod_Cliente;
  QLineEdit* Edt_Cliente;
  QLineEdit* Edt_CPF_CNPJ;
  QLineEdit* Edt_fone;
  QLineEdit* Edt_celular;
  QLineEdit* Edt_endereco;
  QLineEdit* Edt_numero;
  QLineEdit* Edt_complemento;
  QLineEdit* Edt_bairro;
  QComboBox* Rxlookup_cidade;
  QLineEdit* Edt_Ponto_Ref;
  QLineEdit* Edt_Observacao;
  QComboBox* RxDB_Motoboy;
  QLineEdit* Edt_valor_tele;
  QComboBox* RxDB_Especie;
  QComboBox* RxDB_Regiao;
  QLineEdit* Edt_valor_dinheiro;
  QLineEdit* Edt_valor_total;  // "Sub Total Produtos"
  QLineEdit* Edt_Total_Geral;  // "Total c/ Tele Entrega"
  QLineEdit* Edt_Troco;
  QLineEdit* Edt_Pedido;
  QTableWidget* DBGrid_Enderecos;
  QTableWidget* DBGrid_Historico;
  QPushButton* Btn_Novo;
  QPushButton* Btn_Editar;
  QPushButton* Btn_Gravar;
  QPushButton* Btn_Cancelar;
  QPushButton* Btn_Excluir;
  QPushButton* Btn_Imprimir;
  QPushButton* Btn_Sair;
  QPushButton* Btn_Cliente;
  QPushButton* Btn_Consulta;
  QPushButton* Rxbtn_Cadastrar_Cliente;
  QTimer* Timer1;

  void NovoClick();
  void EditarClick();
  void GravarClick();
  void CancelarClick();
  void SairClick();
  void ClienteClick();
  void ConsultaClick();
  void CadastrarClienteClick();
  void EnderecoDoubleClick(int linha);
  // The command of an action, from its key or its button: nothing while its button is disabled.
  void Comando(ComandoTeleEntrega acao);

  // Redraws every control from the model.
  void Renderiza();

 protected:
  bool previewKey(QKeyEvent& e) override;

 private:
  // Runs a step of the form: a lost connection it meets closes the form, kept for LevantaConexaoPerdida.
  void executa(const std::function<void()>& passo);
  void ExecutaComando(ComandoTeleEntrega acao);
  void focaPedido();
  void ligaCampo(QLineEdit* e, std::string CamposTeleEntrega::*campo);

  ModeloTeleEntrega& modelo_;
  db::PerdaGuardada conexaoPerdida_;
};

}  // namespace morvela::customers::entrega
