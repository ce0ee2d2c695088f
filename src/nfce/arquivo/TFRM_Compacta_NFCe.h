#pragma once
// "Sistema PDV - Gera Arquivo XMLs para Contabilidade": the thin form over ApresentadorCompactaNFCe.
//
// Include as: #include "nfce/arquivo/TFRM_Compacta_NFCe.h"

#include "nfce/arquivo/ApresentadorCompactaNFCe.h"
#include "platform/ui/Form.h"

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace morvela::nfce::arquivo {

class TFRM_Compacta_NFCe : public ui::Form {
  Q_OBJECT

 public:
  // Empty dialogs in `ambiente` are the Qt file and folder dialogs.
  explicit TFRM_Compacta_NFCe(AmbienteCompacta ambiente, QWidget* parent = nullptr);

  QLabel* Label3;
  QLabel* Label1;
  QProgressBar* ProgressBar1;
  QLabel* Label2;
  QProgressBar* ProgressBar2;
  QPushButton* Compactar;
  QPushButton* BitBtn1;
  QListWidget* ListBox1;

  // "Compactar": the month's notes packed, the button off while it runs.
  void CompactarClick();

 private:
  void Renderiza();
  std::unique_ptr<ApresentadorCompactaNFCe> apresentador_;
};

}  // namespace morvela::nfce::arquivo
