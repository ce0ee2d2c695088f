/*
 * Runs the table load from a window that opens, works and closes by itself. The first show queues
 * one callback, which checks both connections, runs the load and ends the dialog with a code taken
 * from resultado_. CarregaTabelas runs inside that callback on the window's own thread, so
 * AcompanhamentoTela writes its progress to the gauge and labels and pumps the event queue by
 * hand. Refused rows and stage failures are logged and shown only after the load has returned.
 */
#include "backoffice/TFRM_Carga_tabelas.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/QtText.h"
#include "shell/util/log/DailyLog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace morvela::backoffice {

namespace {

// The gauge and labels follow the load; the window repaints now and then, not at every row.
class AcompanhamentoTela : public AcompanhamentoCarga {
 public:
  explicit AcompanhamentoTela(TFRM_Carga_tabelas& f) : f_(f) { relogio_.start(); }

  void InicioEtapa(const std::string& rotulo, std::int64_t total) override {
    // The match is case-sensitive and on the label text, so rewording the products stage's label
    // would switch off its row counter.
    produtos_ = rotulo.find("Produtos") != std::string::npos;
    // The gauge takes int, so larger totals are capped. A total of 0 gives the range 0 to 0, which
    // Qt shows as a busy indicator.
    f_.Gauge1->setRange(0, static_cast<int>(std::min<std::int64_t>(total, INT32_MAX)));
    f_.Gauge1->setValue(0);
    f_.Label72->setText(ui::toQString(rotulo));
    f_.Label72->setVisible(true);
    f_.LabelStatus->clear();
    QApplication::processEvents();
  }
  void Linha(std::int64_t feitas, std::int64_t total) override {
    // At most one repaint per 50 ms; the last row is exempt, so row 500 of 500 is painted even 3
    // ms after the previous repaint.
    if (relogio_.elapsed() < 50 && feitas != total) return;
    relogio_.restart();
    f_.Gauge1->setValue(static_cast<int>(std::min<std::int64_t>(feitas, INT32_MAX)));
    if (produtos_) f_.LabelStatus->setText(QString::number(feitas) + " de " + QString::number(total));
    QApplication::processEvents();
  }
  void FimEtapa() override {
    // Fills the gauge even when the stage reported fewer rows than its total.
    f_.Gauge1->setValue(f_.Gauge1->maximum());
    f_.LabelStatus->clear();
    QApplication::processEvents();
  }

 private:
  TFRM_Carga_tabelas& f_;
  QElapsedTimer relogio_;
  bool produtos_ = false;
};

// Shown rows of one stage's refusals; the rest are in the daily log.
constexpr int kLinhasMostradas = 15;

}  // namespace

TFRM_Carga_tabelas::TFRM_Carga_tabelas(db::Database& terminal, db::Database& retaguarda, OpcoesCarga opcoes,
                                       QWidget* parent)
    : ui::Form(parent), terminal_(terminal), retaguarda_(retaguarda), opcoes_(std::move(opcoes)) {
  setObjectName("FRM_Carga_tabelas");
  setWindowTitle("Sistema PDV - Carga de Tabelas");
  setWindowFlag(Qt::Tool, true);
  auto* layout = new QVBoxLayout(this);
  Label72 = new QLabel("Aguarde, Carregando tabela Produtos", this);
  Label72->setObjectName("Label72");
  QFont fonte = Label72->font();
  fonte.setPointSize(12);
  fonte.setBold(true);
  Label72->setFont(fonte);
  Gauge1 = new QProgressBar(this);
  Gauge1->setObjectName("Gauge1");
  Gauge1->setMinimumWidth(420);
  LabelStatus = new QLabel(this);
  LabelStatus->setObjectName("LabelStatus");
  layout->addWidget(Label72);
  layout->addWidget(Gauge1);
  layout->addWidget(LabelStatus);
  Label72->setVisible(false);
}

bool TFRM_Carga_tabelas::FormShow() {
  const QString inicio = QString::fromUtf8("Falha na função: \"Carregar Arquivos - \"");
  // Both connections are tested before returning, so with both down the operator gets two
  // messages.
  bool ok = true;
  if (!terminal_.Connected()) {
    ui::dialogs().message(inicio + QString::fromUtf8(" Banco de Dados Local não Conectado "), {},
                          ui::MessageKind::Error);
    ok = false;
  }
  if (!retaguarda_.Connected()) {
    ui::dialogs().message(inicio + QString::fromUtf8(" Favor Verificar Conexão Servidor"), {}, ui::MessageKind::Error);
    ok = false;
  }
  return ok;
}

void TFRM_Carga_tabelas::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  // Qt sends this event again whenever a hidden window is shown; setting the flag before the timer
  // is queued keeps a second load from being scheduled.
  if (executada_) return;
  executada_ = true;
  // Once the window is on screen: check, load, close.
  QTimer::singleShot(0, this, [this] {
    if (FormShow()) Gravar_Produtos();
    done(resultado_.Falhou() ? QDialog::Rejected : QDialog::Accepted);
  });
}

void TFRM_Carga_tabelas::Gravar_Produtos() {
  AcompanhamentoTela acompanhamento(*this);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  resultado_ = CarregaTabelas(terminal_, retaguarda_, opcoes_, acompanhamento);
  QApplication::restoreOverrideCursor();

  for (const ResultadoEtapa& etapa : resultado_.etapas) {
    for (const std::string& linha : etapa.errosLinha) shell::GeraLog("TFRM_Carga_tabelas.Gravar_Produtos / " + linha);
    // The log gets every refused row, the box only the first ones: 40 refusals show 15 lines and
    // "mais 25".
    if (!etapa.errosLinha.empty()) {
      QString texto;
      for (int i = 0; i < static_cast<int>(etapa.errosLinha.size()) && i < kLinhasMostradas; ++i)
        texto += ui::toQString(etapa.errosLinha[static_cast<std::size_t>(i)]) + "\n";
      if (etapa.errosLinha.size() > kLinhasMostradas)
        texto += QString::fromUtf8("... e mais %1 registros recusados (ver o log do dia).")
                     .arg(etapa.errosLinha.size() - kLinhasMostradas);
      ui::dialogs().message(texto, {}, ui::MessageKind::Warning);
    }
    // A stage can have both refused rows and a failure; the warning box then comes before the
    // error box.
    if (etapa.falha) {
      shell::GeraLog("TFRM_Carga_tabelas.Gravar_Produtos / " + *etapa.falha);
      ui::dialogs().message(ui::toQString(*etapa.falha), {}, ui::MessageKind::Error);
    }
  }
}

}  // namespace morvela::backoffice
