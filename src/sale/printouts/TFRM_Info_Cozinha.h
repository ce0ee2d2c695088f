#pragma once
// The kitchen note (Ctrl+S): a memo the operator fills; the confirm image keeps
// the text, the cancel image empties it. The form only holds the text.
//
// Include as: #include "sale/printouts/TFRM_Info_Cozinha.h"

#include <QString>

#include "platform/ui/Form.h"

class QPlainTextEdit;
class QPushButton;

namespace morvela::sale::printouts {

class TFRM_Info_Cozinha : public ui::Form {
  Q_OBJECT

 public:
  explicit TFRM_Info_Cozinha(QWidget* parent = nullptr);

  QPlainTextEdit* Memo_Cozinha;
  QPushButton* ImgConfirma;
  QPushButton* ImgCancela;

  QString Texto() const;

 private:
  void ImgConfirmaClick();
  void ImgCancelaClick();
};

// Opens the note form with an empty memo and gives its text (empty after cancel): the new `Info_Cozinha`.
QString InformacoesCozinha(QWidget* parent = nullptr);

}  // namespace morvela::sale::printouts
