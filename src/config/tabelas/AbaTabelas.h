#pragma once
// The settings panel's tab "Tabelas": one button per CSV-loaded reference table, the fixed rebuilds of
// CST, operation natures and payment kinds, the two mass tax updates with their small panels, and the
// progress panel Panel20 ("Aguarde...", title Label85, counter Label86, bar progress_efetivo). The
// work itself is in CargaCsv.h and Reconstrucoes.h; messages go through the dialogs interface.
//
// Include as: #include "config/tabelas/AbaTabelas.h"

#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>

#include "config/ConfigFeedback.h"
#include "platform/db/Database.h"

class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace morvela::config::tabelas {

class AbaTabelas : public QWidget {
  Q_OBJECT
 public:
  struct Opcoes {
    std::function<std::filesystem::path()> pasta;         // the program's folder; default files::BaseFolder()
    std::function<void(QWidget* dono)> naturezaOperacao;  // the hidden RXSB_Natope
    ConfigFeedback* retorno = nullptr;                    // default: the dialogs and the daily log
  };
  AbaTabelas(db::Database& banco, Opcoes opcoes, QWidget* parent = nullptr);
  ~AbaTabelas() override;

  // Controls by their names.
  QFrame* Panel20 = nullptr;
  QLabel* Label85 = nullptr;
  QLabel* Label86 = nullptr;
  QProgressBar* progress_efetivo = nullptr;
  QPushButton* btn_CST = nullptr;
  QPushButton* btn_NatOpe = nullptr;
  QPushButton* Rxbtn_especie = nullptr;
  QPushButton* RxSpeedButton2 = nullptr;     // "Alterar NCM"
  QPushButton* Rxbtn_Altera_ICMS = nullptr;  // "Alterar ICMS"
  QPushButton* btn_Efetivo = nullptr;        // "ICMS Efetivo", disabled
  QPushButton* RXSB_Natope = nullptr;        // hidden
  QFrame* Painel_Troca_NCM = nullptr;
  QLineEdit* Edt_NCM_Antigo = nullptr;
  QLineEdit* Edt_NCM_Novo = nullptr;
  QToolButton* Img_Aplicar_NCM = nullptr;
  QToolButton* Img_Cancelar_NCM = nullptr;
  QFrame* P_Troca_ICMS = nullptr;
  QLineEdit* EdtCurr_ICMS_Ant = nullptr;
  QLineEdit* EdtCurr_ICMS_Novo = nullptr;
  QToolButton* Img_Aplicar = nullptr;
  QToolButton* Img_Cancelar = nullptr;

  // The button of a CSV-loaded table by its name ("btn_ICMS", "Rxbtn_NCM", ...).
  QPushButton* BotaoCarga(const QString& nome) const;

  // The handlers.
  void CarregaClick(int membro);
  void btn_CSTClick();
  void btn_NatOpeClick();
  void Rxbtn_especieClick();
  void RxSpeedButton2Click();
  void Img_Aplicar_NCMClick();
  void Img_Cancelar_NCMClick();
  void Rxbtn_Altera_ICMSClick();
  void Img_AplicarClick();
  void Img_CancelarClick();
  void RXSB_NatopeClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class ProgressoDaAba;
  class RetornoPadrao;
  // A swap panel: the old and the new value with their labels, apply and cancel; hidden.
  struct NomesDaTroca {
    const char *painel, *rotuloAntigo, *antigo, *rotuloNovo, *novo, *aplicar, *cancelar;
  };
  QFrame* PainelDeTroca(const NomesDaTroca& nomes, QLineEdit*& antigo, QLineEdit*& novo, QToolButton*& aplicar,
                        QToolButton*& cancelar);
  void Trabalhando(bool sim);
  void NoTrabalho(const std::function<void()>& fn);
  void ZeraICMS();

  db::Database& banco_;
  Opcoes opcoes_;
  std::unique_ptr<ProgressoDaAba> progresso_;
  std::unique_ptr<RetornoPadrao> retornoPadrao_;
  QWidget* botoes_ = nullptr;
};

}  // namespace morvela::config::tabelas
