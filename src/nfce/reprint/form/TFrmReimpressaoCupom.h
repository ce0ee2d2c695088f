#pragma once
// "Sistema PDV - Reimpressão do Cupom": renders ApresentadorReimpressao and
// forwards its keys, clicks and typing. No rule lives here.
//
// Include as: #include "nfce/reprint/form/TFrmReimpressaoCupom.h"

#include "nfce/reprint/ApresentadorReimpressao.h"

#include <utility>
#include <vector>
#include "platform/ui/Form.h"

class QButtonGroup;
class QDateEdit;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace morvela::nfce::reprint {

class TFrmReimpressaoCupom : public ui::Form {
  Q_OBJECT

 public:
  explicit TFrmReimpressaoCupom(ApresentadorReimpressao& apresentador, QWidget* parent = nullptr);

  QLineEdit* EdtCupom;
  QDateEdit* Data1;
  QDateEdit* Data2;
  QTableWidget* DBGrid1;
  QProgressBar* Gauge1;
  QPushButton* SpReimpressao;
  QPushButton* Btn_EnviarNFCe;
  QPushButton* Btn_Offline;
  QPushButton* Btn_NaoEnviadas;
  QPushButton* SpeedButton4;
  QPushButton* btn_Detalhes;
  QPushButton* btn_adicionar_CPF;
  QPushButton* spDatas;
  QPushButton* Rxbtn_Sair;

  // Draws the presenter's state: the list, the order box, and every button enabled as its action is.
  void Renderiza();
  ApresentadorReimpressao& Apresentador() noexcept { return a_; }

 protected:
  bool previewKey(QKeyEvent& e) override;

 private:
  void LeDatas();
  ApresentadorReimpressao& a_;
  std::vector<std::pair<QPushButton*, AcaoReimpressao>> botoes_;  // each button and its action
  QButtonGroup* filtro_;
  bool renderizando_ = false;
};

}  // namespace morvela::nfce::reprint
