#pragma once
// The delivery query ("Sistema PDV - Consulta Tele Entrega"): renders ConsultaTeleEntrega, asks
// before cancelling, and hands the order details and the reprint to the wiring. A lost connection met by any of its
// steps closes it; LevantaConexaoPerdida() raises it again for the sale form's notice (one met as it opens leaves the
// constructor as it is).
//
// Include as: #include "customers/entrega/TFRM_Consulta_Tele_Entrega.h"

#include <functional>
#include <optional>

#include "customers/entrega/ConsultaTeleEntrega.h"
#include "platform/db/ConexaoPerdida.h"
#include "platform/db/DatabaseError.h"
#include "platform/ui/Form.h"

class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace morvela::customers::entrega {

class TFRM_Consulta_Tele_Entrega : public ui::Form {
  Q_OBJECT

 public:
  explicit TFRM_Consulta_Tele_Entrega(ConsultaTeleEntrega& consulta, QWidget* owner = nullptr);

  // The order details window of an order ("Consulta Itens Detalhe Tele Entrega").
  std::function<void(std::int32_t pedido)> DetalhesPedido;
  // The delivery note of an order.
  std::function<void(std::int32_t pedido)> ImprimeTeleEntrega;

  // Raises the lost connection the query closed on (nothing when it closed otherwise).
  void LevantaConexaoPerdida() const { conexaoPerdida_.Levanta(); }

  QLineEdit* Edt_Pesquisa;
  QLineEdit* Edt_Data_Inicial;  // dd/mm/yyyy, empty: none
  QLineEdit* Edt_Data_Final;
  QRadioButton* Rb_Todas;
  QRadioButton* Rb_Validas;
  QRadioButton* Rb_Canceladas;
  QTableWidget* DBGrid_Tele;
  QPushButton* Btn_Pesquisar;
  QPushButton* Btn_Cancelar;
  QPushButton* Btn_Imprimir;
  QPushButton* Btn_Excluir;
  QPushButton* Btn_Sair;

  void Mostra();  // showing
  void PesquisarClick();
  void CancelarClick();
  void ExcluirClick();
  void ImprimirClick();
  void DetalhesClick();
  void Renderiza();

 private:
  void falha(const std::exception& e);
  // Runs a step of the query: a lost connection it meets closes the query, kept for LevantaConexaoPerdida.
  void executa(const std::function<void()>& passo);

  ConsultaTeleEntrega& consulta_;
  db::PerdaGuardada conexaoPerdida_;
};

}  // namespace morvela::customers::entrega
