#pragma once
// The current-account receipt screen "Sistema PDV - Módulo Retaguarda - Contas Receber Conta
// Corrente" (no border, full screen): the customer search, the customer list, the account's
// figures and debits, and the ways out. It renders ContaCorrenteCliente; the caller reads
// Vl_Receber() and Cliente() after it closes. A lost connection met by any of its steps closes it;
// LevantaConexaoPerdida() raises it again for the sale form's notice (one met as it opens leaves the constructor as it
// is).

#include <functional>
#include <optional>

#include "customers/receber/ContaCorrenteCliente.h"
#include "platform/db/ConexaoPerdida.h"
#include "platform/db/DatabaseError.h"
#include "platform/ui/Form.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace morvela::customers::receber {

class TFRM_Contas_Receber : public ui::Form {
  Q_OBJECT

 public:
  TFRM_Contas_Receber(ContaCorrenteCliente& modelo, QWidget* owner = nullptr);

  // What the caller reads after it closes: the amount (0: nothing to receive) and its customer.
  Currency Vl_Receber() const { return modelo_.Vl_Receber; }
  const std::optional<ClienteRecebimento>& Cliente() const { return modelo_.ClienteEntregue(); }
  // Raises the lost connection the screen closed on (nothing when it closed otherwise).
  void LevantaConexaoPerdida() const { conexaoPerdida_.Levanta(); }

  QLineEdit* EdtCpfCnpj;
  QLabel* LbBloqueado;
  QPushButton* Rxbtn_primeiro;
  QPushButton* Rxbtn_voltar;
  QPushButton* Rxbtn_avancar;
  QPushButton* Rxbtn_ultimo;
  QPushButton* Rxbtn_Juros;
  QPushButton* Rxbtn_Parcial;
  QPushButton* Rxbtn_receber;
  QPushButton* btn_Cancelar;
  QPushButton* Rxbtn_sair;
  QTableWidget* DBGrid2;  // customers
  QTableWidget* DBGrid3;  // debits
  QLabel* LbCompras;
  QLabel* LbJuros;
  QLabel* LbPago;
  QLabel* LbAberto;

  void Rxbtn_receberClick();
  void Rxbtn_ParcialClick();
  void Rxbtn_sairClick();
  void Rxbtn_JurosClick();
  // The list's moves and "Cancelar" (no key of their own).
  void Rxbtn_primeiroClick();
  void Rxbtn_voltarClick();
  void Rxbtn_avancarClick();
  void Rxbtn_ultimoClick();
  void btn_CancelarClick();

 protected:
  bool previewKey(QKeyEvent& e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void renderiza();
  // Runs a step of the screen: a lost connection it meets closes the screen, kept for LevantaConexaoPerdida.
  void executa(const std::function<void()>& passo);

  ContaCorrenteCliente& modelo_;
  db::PerdaGuardada conexaoPerdida_;
};

}  // namespace morvela::customers::receber
