/*
 * Builds the search form and keeps its widgets in step with the presenter, which holds the list,
 * the chosen row, the coupon text and the reason. User actions go to the presenter first, and the
 * form is then redrawn from its state by RenderizaLista for the rows and Renderiza for the rest.
 * While either one writes to the widgets, renderizando_ is set so that the signals this causes are
 * not taken for user input. Actions run through executa end the dialog when the database
 * connection is lost.
 */
#include "nfce/cancelamento/TfrmLocalizaNFCe.h"
#include "platform/ui/DatasQt.h"
#include "platform/ui/QtText.h"
#include "platform/ui/TextRule.h"
#include "platform/ui/WidgetHelpers.h"

#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace morvela::nfce::cancelamento {

using ui::DeQDate;
using ui::ParaQDate;

// Widgets are created and connected before the presenter is opened. The date fields have no signal
// connected, so a changed date has no effect until spDatas is pressed.
TfrmLocalizaNFCe::TfrmLocalizaNFCe(AmbienteLocaliza ambiente, QWidget* parent)
    : ui::Form(parent), apresentador_(std::move(ambiente)) {
  setObjectName("frmLocalizaNFCe");
  setWindowTitle(QString::fromUtf8("Sistema PDV - Consulta NFC-e Emitidas"));
  resize(900, 560);
  auto* raiz = new QVBoxLayout(this);
  auto* topo = new QHBoxLayout;
  auto* cupom = new QVBoxLayout;
  Label1 = new QLabel(QString::fromUtf8("Informe o Código do Cupom para Cancelamento"), this);
  EdtCupom = new QLineEdit(this);
  cupom->addWidget(Label1);
  cupom->addWidget(EdtCupom);
  topo->addLayout(cupom);
  auto* grupo = new QGroupBox(QString::fromUtf8("Filtrar por Data"), this);
  auto* datas = new QHBoxLayout(grupo);
  Data1 = new QDateEdit(grupo);
  Data2 = new QDateEdit(grupo);
  for (QDateEdit* d : {Data1, Data2}) {
    d->setDisplayFormat("dd/MM/yyyy");
    d->setCalendarPopup(true);
  }
  datas->addWidget(new QLabel(QString::fromUtf8("Data Inicial:"), grupo));
  datas->addWidget(Data1);
  datas->addWidget(new QLabel(QString::fromUtf8("Data Final:"), grupo));
  datas->addWidget(Data2);
  topo->addWidget(grupo);
  raiz->addLayout(topo);

  DBGrid1 = new QTableWidget(this);
  DBGrid1->setColumnCount(7);
  DBGrid1->setHorizontalHeaderLabels({QString::fromUtf8("Código"), "Data", "Hora", QString::fromUtf8("Nº NFCe"),
                                      "Valor Total", "Status do Envio", "Protocolo"});
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid1->horizontalHeader()->setStretchLastSection(true);
  ui::titlesWhole(DBGrid1);
  raiz->addWidget(DBGrid1, 1);

  plMenEvento = new QWidget(this);
  auto* painel = new QVBoxLayout(plMenEvento);
  LMotivo = new QLabel(plMenEvento);
  MemEve = new QPlainTextEdit(plMenEvento);
  auto* botoesPainel = new QHBoxLayout;
  btnCancel = new QPushButton("F2 - Cancelar NFCe", plMenEvento);
  btnSair = new QPushButton("F3 - Sair", plMenEvento);
  botoesPainel->addWidget(btnCancel);
  botoesPainel->addWidget(btnSair);
  painel->addWidget(LMotivo);
  painel->addWidget(MemEve);
  // The reason box takes a few lines only, so the list above keeps its rows in sight; Tab leaves it.
  MemEve->setTabChangesFocus(true);
  // Four text lines plus 12 pixels: a line spacing of 16 gives 4 * 16 + 12 = 76 pixels.
  MemEve->setFixedHeight(MemEve->fontMetrics().lineSpacing() * 4 + 12);
  plMenEvento->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  painel->addLayout(botoesPainel);
  raiz->addWidget(plMenEvento);

  auto* botoes = new QHBoxLayout;
  spDatas = new QPushButton("[F10] - Atualizar Data", this);
  SpReimpressao = new QPushButton("[F11] - Cancelar NFC-e", this);
  SpeedButton2 = new QPushButton("[F12]-Cancelar Pedido", this);
  SpeedButton2->setToolTip(QString::fromUtf8(
      "Apaga em definitivo o Pedido Executado - Só pode ser feito por Usuário\nAdministrador do Sistema"));
  SpeedButton1 = new QPushButton("&Sair", this);
  for (QPushButton* b : {spDatas, SpReimpressao, SpeedButton2, SpeedButton1}) botoes->addWidget(b);
  raiz->addLayout(botoes);

  Label1->setObjectName("Label1");
  EdtCupom->setObjectName("EdtCupom");
  Data1->setObjectName("Data1");
  Data2->setObjectName("Data2");
  spDatas->setObjectName("spDatas");
  SpReimpressao->setObjectName("SpReimpressao");
  SpeedButton2->setObjectName("SpeedButton2");
  SpeedButton1->setObjectName("SpeedButton1");
  DBGrid1->setObjectName("DBGrid1");
  plMenEvento->setObjectName("plMenEvento");
  LMotivo->setObjectName("LMotivo");
  MemEve->setObjectName("MemEve");
  btnCancel->setObjectName("btnCancel");
  btnSair->setObjectName("btnSair");

  // Lets eventFilter see Enter and refused characters before the line edit handles them.
  EdtCupom->installEventFilter(this);
  ui::holdTextTo(EdtCupom,
                 [](const QString& t) { return ApresentadorLocalizaNFCe::TextoAceitoNoCupom(t.toStdString()); });
  // textEdited fires for typing but not for setText, so Renderiza can rewrite this field without a
  // renderizando_ test here.
  connect(EdtCupom, &QLineEdit::textEdited, this, [this](const QString& t) {
    apresentador_.CupomMudou(t.toUpper().toStdString());
    Renderiza();
  });
  connect(spDatas, &QPushButton::clicked, this, [this] { spDatasClick(); });
  connect(SpReimpressao, &QPushButton::clicked, this, [this] { SpReimpressaoClick(); });
  connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
  // Leaving by this button ends the dialog with accept, while a lost connection ends it with
  // reject.
  connect(SpeedButton1, &QPushButton::clicked, this, &QDialog::accept);
  connect(MemEve, &QPlainTextEdit::textChanged, this, [this] {
    // textChanged also fires when Renderiza calls setPlainText. Without this test the presenter
    // would get its own text back and Renderiza would be entered again.
    if (renderizando_) return;
    apresentador_.JustificativaMudou(MemEve->toPlainText().toStdString());
    Renderiza();
  });
  connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
  connect(btnSair, &QPushButton::clicked, this, [this] { btnSairClick(); });
  connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int linha, int, int, int) {
    // Filling the table and setting the current cell can move the current row as well; those moves
    // must not overwrite the presenter's choice.
    if (!renderizando_) apresentador_.SetAtual(linha);
  });
  connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int linha, int) {
    // The row is set first, so that the presenter already has the clicked row as current when it
    // handles the double click.
    apresentador_.SetAtual(linha);
    apresentador_.DuploClique();
    Renderiza();
  });

  setKeyPreview(true);
  // Opening the presenter has to precede the reads of its dates, rows and state below.
  apresentador_.Abre();
  Data1->setDate(ParaQDate(apresentador_.Inicio()));
  Data2->setDate(ParaQDate(apresentador_.Fim()));
  RenderizaLista();
  Renderiza();
  EdtCupom->setFocus();
}

// Rewrites the whole table from the presenter's rows. It does not restore the selection, which is
// why its callers run Renderiza afterwards. The two must not be nested, because the inner one
// would clear renderizando_ while the outer one is still writing.
void TfrmLocalizaNFCe::RenderizaLista() {
  renderizando_ = true;
  const auto& linhas = apresentador_.Linhas();
  DBGrid1->setRowCount(static_cast<int>(linhas.size()));
  for (int i = 0; i < static_cast<int>(linhas.size()); ++i) {
    const LinhaNFCe& l = linhas[static_cast<std::size_t>(i)];
    // The time is held as a duration: 3725 seconds gives 3725 / 3600 = 1, 62 % 60 = 2 and 3725 %
    // 60 = 5, shown as 01:02:05.
    const auto s = std::chrono::duration_cast<std::chrono::seconds>(l.HORASAIDA).count();
    const QString hora = QString("%1:%2:%3")
                             .arg(s / 3600, 2, 10, QChar('0'))
                             .arg(s / 60 % 60, 2, 10, QChar('0'))
                             .arg(s % 60, 2, 10, QChar('0'));
    const QString valores[] = {
        QString::number(l.NUMERO), ParaQDate(l.DATAPED).toString("dd/MM/yyyy"), hora,
        ui::toQString(l.NRONOTA),  ui::toQString(l.VL_TOTAL.FormatBR(2)),       ui::toQString(l.STATUS),
        ui::toQString(l.PROTOCOLO)};
    // The table owns the new items, and setItem deletes the one it replaces. The values follow the
    // order of the seven headers set in the constructor.
    for (int c = 0; c < 7; ++c) DBGrid1->setItem(i, c, new QTableWidgetItem(valores[c]));
  }
  renderizando_ = false;
}

// Copies the presenter's state other than the rows into the widgets. It can be called after any
// action, since the selection and the two text fields are written just when they differ.
void TfrmLocalizaNFCe::Renderiza() {
  renderizando_ = true;
  // A negative index means no chosen row, and the table's own current cell is then left alone.
  if (apresentador_.Atual() >= 0 && DBGrid1->currentRow() != apresentador_.Atual())
    DBGrid1->setCurrentCell(apresentador_.Atual(), 0);
  // Setting an equal text would still throw the cursor to the end while the user edits in the
  // middle.
  if (EdtCupom->text().toStdString() != apresentador_.Cupom()) EdtCupom->setText(ui::toQString(apresentador_.Cupom()));
  plMenEvento->setVisible(apresentador_.PainelVisivel());
  SpReimpressao->setEnabled(apresentador_.SpReimpressaoHabilitado());
  btnCancel->setEnabled(apresentador_.BtnCancelHabilitado());
  LMotivo->setText(ui::toQString(apresentador_.LegendaMotivo()));
  // setPlainText resets the cursor and the undo history, so it is skipped when the user's typing
  // is already what the presenter holds.
  if (MemEve->toPlainText().toStdString() != apresentador_.Justificativa())
    MemEve->setPlainText(ui::toQString(apresentador_.Justificativa()));
  renderizando_ = false;
}

void TfrmLocalizaNFCe::executa(const std::function<void()>& acao) {
  // True means that the action ended without a lost connection. On false the loss stays in
  // conexaoPerdida_, and the statements after the executa call still run, so a caller that goes on
  // to use the presenter must test it.
  if (conexaoPerdida_.Executa(acao)) return;
  reject();
}

void TfrmLocalizaNFCe::spDatasClick() {
  executa([this] {
    // The rows are read again with the dates now in the fields; both render calls sit inside the
    // action, so they are skipped when the read loses the connection.
    apresentador_.AtualizaData(DeQDate(Data1->date()), DeQDate(Data2->date()));
    RenderizaLista();
    Renderiza();
  });
}

void TfrmLocalizaNFCe::SpReimpressaoClick() {
  executa([this] {
    apresentador_.F11();
    Renderiza();
    // F11 may decline to open the panel, and focus then stays where it was.
    if (apresentador_.PainelVisivel()) {
      // The panel takes height from the list, which can push the chosen row out of view.
      if (DBGrid1->currentItem()) DBGrid1->scrollToItem(DBGrid1->currentItem());
      MemEve->setFocus();
    }
  });
}

void TfrmLocalizaNFCe::SpeedButton2Click() {
  executa([this] {
    apresentador_.F12();
    // The order may be gone from the database, so the rows are redrawn and not just the state.
    RenderizaLista();
    Renderiza();
    EdtCupom->setFocus();
  });
}

void TfrmLocalizaNFCe::btnCancelClick() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  executa([this] { apresentador_.F2(); });
  QApplication::restoreOverrideCursor();
  // The redraw stands outside the action here, so it needs its own test: after a loss the dialog
  // has already been rejected.
  if (conexaoPerdida_) return;
  RenderizaLista();
  Renderiza();
}

void TfrmLocalizaNFCe::btnSairClick() {
  apresentador_.F3();
  Renderiza();
  // Keys typed next then go to the list and not to the reason box.
  DBGrid1->setFocus();
}

bool TfrmLocalizaNFCe::eventFilter(QObject* watched, QEvent* event) {
  if (watched == EdtCupom && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      executa([this] {
        apresentador_.CupomEnter();
        Renderiza();
        if (apresentador_.PainelVisivel()) MemEve->setFocus();
      });
      // Consuming Enter keeps it from reaching the dialog, where it would click a default button.
      return true;
    }
    // A refused character is swallowed with a beep and never enters the field.
    if (ui::refusesKey(*EdtCupom, *k)) {
      QApplication::beep();
      return true;
    }
  }
  return ui::Form::eventFilter(watched, event);
}

// Shortcuts click the buttons instead of calling the handlers, so key and mouse take the same
// path. The keys listed here count as handled even when their button is disabled or the panel is
// hidden, which keeps them from the focused widget.
bool TfrmLocalizaNFCe::previewKey(QKeyEvent& e) {
  switch (e.key()) {
    case Qt::Key_F10: spDatas->click(); return true;
    case Qt::Key_F11:
      if (SpReimpressao->isEnabled()) SpReimpressao->click();
      return true;
    case Qt::Key_F2:
      if (plMenEvento->isVisible() && btnCancel->isEnabled()) btnCancel->click();
      return true;
    case Qt::Key_F3:
      if (plMenEvento->isVisible()) btnSair->click();
      return true;
    case Qt::Key_Escape:
      // Esc closes the reason panel first, then the form, so keys typed next never fall into it.
      if (plMenEvento->isVisible())
        btnSair->click();
      else
        SpeedButton1->click();
      return true;
    default: return ui::Form::previewKey(e);
  }
}

}  // namespace morvela::nfce::cancelamento
