#pragma once
// "Sistema PDV - Consulta NFC-e Emitidas": the thin form over ApresentadorLocalizaNFCe. It renders
// the presenter's list and state and hands it every key and click. A lost connection met by any of its actions closes
// it; LevantaConexaoPerdida() raises it again for the sale form's notice.
//
// Include as: #include "nfce/cancelamento/TfrmLocalizaNFCe.h"

#include <functional>
#include <optional>

#include "nfce/cancelamento/ApresentadorLocalizaNFCe.h"
#include "platform/db/ConexaoPerdida.h"
#include "platform/db/DatabaseError.h"
#include "platform/ui/Form.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace morvela::nfce::cancelamento {

class TfrmLocalizaNFCe : public ui::Form {
  Q_OBJECT

 public:
  explicit TfrmLocalizaNFCe(AmbienteLocaliza ambiente, QWidget* parent = nullptr);

  QLabel* Label1;
  QLineEdit* EdtCupom;
  QDateEdit* Data1;
  QDateEdit* Data2;
  QPushButton* spDatas;
  QPushButton* SpReimpressao;
  QPushButton* SpeedButton2;
  QPushButton* SpeedButton1;
  QTableWidget* DBGrid1;
  QWidget* plMenEvento;
  QLabel* LMotivo;
  QPlainTextEdit* MemEve;
  QPushButton* btnCancel;
  QPushButton* btnSair;

  ApresentadorLocalizaNFCe& Apresentador() { return apresentador_; }
  // Raises the lost connection the screen closed on (nothing when it closed otherwise).
  void LevantaConexaoPerdida() const { conexaoPerdida_.Levanta(); }

  // The buttons' actions; each key clicks its button, so both take these.
  void spDatasClick();        // [F10]
  void SpReimpressaoClick();  // [F11]: the reason panel of the chosen note
  void SpeedButton2Click();   // [F12]: the order without a note cancelled
  void btnCancelClick();      // [F2]: the note cancelled at the authority
  void btnSairClick();        // [F3]: the reason panel closed

 protected:
  bool previewKey(QKeyEvent& e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Renderiza();
  void RenderizaLista();
  // Runs an action: a lost connection it meets closes the screen, kept for LevantaConexaoPerdida.
  void executa(const std::function<void()>& acao);
  ApresentadorLocalizaNFCe apresentador_;
  bool renderizando_ = false;
  db::PerdaGuardada conexaoPerdida_;
};

}  // namespace morvela::nfce::cancelamento
