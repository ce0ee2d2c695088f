#pragma once
// The cash entry dialog "Sistema PDV - Lançamento Caixa": one new CAIXA row of one kind, stored with
// [F3] and printed on the entry receipt. The rules are in LancamentoCaixa.h; this form renders them.
// "[F3] - Gravar" stores at most once: it is refused while a store is running or the button is
// disabled.

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "cash/LancamentoCaixa.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/print/report/SaidaRelatorios.h"
#include "platform/ui/Form.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace morvela::cash {

// What the dialog needs of the sale screen and the settings.
struct ContextoLancamento {
  int operador = 0;      // EdtCod_Oper
  int terminal = 0;      // EdPDV ("001" -> 1)
  QString nomeOperador;  // EdtNomeOper
  std::string hostName;  // NomeComputador
  int codigoEmpresa = 1;
  std::string TipoImpressora;  // "1": the receipt is printed
  std::string EndImpressora;
  std::string Preview_LanCaixa;
  int copias = 5;                                   // PDV.ini [CONFIG] Copias
  std::function<db::DateTime()> relogio;            // default: the machine's local time
  print::report::SaidaRelatorios* saida = nullptr;  // default: the program's report output
};

class TfrmLanc_Caixa : public ui::Form {
  Q_OBJECT

 public:
  // Reads the payment kinds and the accounts of the kind's list; throws db::DatabaseError. A lost connection met by its
  // write closes it with nothing stored by it; one met by the receipt of an entry stored leaves it closing as stored.
  // Either is no box of its own: LevantaConexaoPerdida() raises it for its opener.
  TfrmLanc_Caixa(db::Database& banco, const TipoLancamento& tipo, char operacao, ContextoLancamento contexto,
                 QWidget* parent = nullptr);

  QLineEdit* DBDateEdit1;
  QLineEdit* DBEdit1;
  QComboBox* LcFormaPag;
  QLineEdit* Edt_valor;
  QLineEdit* EDT_opcao;
  QComboBox* Lcombo_conta;
  QPlainTextEdit* DBMemo1;
  QPushButton* BtFinaliza;
  QPushButton* BtCancelar;
  QPushButton* btn_fecha_operador;

  // The receipt fields of the entry just stored.
  QString especie, historico, tipo;
  Currency valor;
  // CODIGO of the stored row (0 until stored).
  int codigoGravado = 0;

  void BtFinalizaClick();
  void BtCancelarClick();
  void ImprimeComprovantes(int copias);
  static bool MensagemConfirmacao(const QString& pergunta);
  // Raises the lost connection the dialog met (nothing when it met none).
  void LevantaConexaoPerdida() const {
    if (conexaoPerdida_) throw *conexaoPerdida_;
  }

 protected:
  bool previewKey(QKeyEvent& e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* e) override;

 private:
  db::DateTime Agora() const;
  // True, the error kept for LevantaConexaoPerdida, when `e` is a lost connection.
  bool GuardaConexaoPerdida(const std::exception& e);

  db::Database& banco_;
  TipoLancamento tipo_;
  ContextoLancamento contexto_;
  std::vector<EspecieLista> especies_;
  std::vector<ContaLista> contas_;
  bool gravando_ = false;
  std::optional<db::DatabaseError> conexaoPerdida_;
};

}  // namespace morvela::cash
