/*
 * Binds the reprint screen's widgets to a presenter that holds the state: range, filter, order
 * text, rows, chosen row and progress. Clicks, edits and keys are handed to the presenter, which
 * calls aoMudar when something changed, and Renderiza then copies its whole state back into the
 * widgets. A flag raised during that copy stops the grid's own signals from returning as operator
 * choices. The date fields send nothing by themselves, so they are read just before an action, a
 * filter change or a key is passed on.
 */
#include "nfce/reprint/form/TFrmReimpressaoCupom.h"

#include "platform/ui/DatasQt.h"

#include <algorithm>

#include <QApplication>
#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/types/Currency.h"
#include "platform/ui/TextRule.h"
#include "platform/ui/WidgetHelpers.h"

namespace morvela::nfce::reprint {

namespace {

using ui::DeQDate;
using ui::ParaQDate;
// "#0.00" with the decimal comma, as every amount on the screens.
QString Dinheiro(Currency v) { return QString::fromStdString(v.FormatBRNoGrouping(2)); }

}  // namespace

// The order matters at the end: the widgets and their connections come first, then the presenter's
// callbacks, then a first Renderiza, which touches nearly every widget made above. The callbacks
// hold this form's pointer, so they are valid only while it exists.
TFrmReimpressaoCupom::TFrmReimpressaoCupom(ApresentadorReimpressao& apresentador, QWidget* parent)
    : ui::Form(parent), a_(apresentador) {
  setObjectName("FrmReimpressaoCupom");
  setWindowTitle(QString::fromUtf8("Sistema PDV - Reimpressão do Cupom"));
  resizeWithinScreen(QSize(1364, 733));
  setKeyPreview(true);
  auto* raiz = new QVBoxLayout(this);

  // Two rows on top and the buttons in two rows: the screen fits a 1024 pixel display.
  auto* cupom = new QHBoxLayout;
  cupom->addWidget(new QLabel(QString::fromUtf8("Informe o Código do Cupom a ser Transmitido ou re-impresso:")));
  EdtCupom = new QLineEdit;
  EdtCupom->setObjectName("EdtCupom");
  EdtCupom->setAlignment(Qt::AlignCenter);
  cupom->addWidget(EdtCupom, 1);
  raiz->addLayout(cupom);
  auto* topo = new QHBoxLayout;
  auto* datas = new QGroupBox(QString::fromUtf8("Filtrar por Data"));
  auto* ld = new QHBoxLayout(datas);
  ld->addWidget(new QLabel(QString::fromUtf8("Data Inicial:")));
  Data1 = new QDateEdit;
  Data1->setObjectName("Data1");
  Data1->setDisplayFormat("dd/MM/yyyy");
  ld->addWidget(Data1);
  ld->addWidget(new QLabel(QString::fromUtf8("Data Final:")));
  Data2 = new QDateEdit;
  Data2->setObjectName("Data2");
  Data2->setDisplayFormat("dd/MM/yyyy");
  ld->addWidget(Data2);
  topo->addWidget(datas);
  auto* grupo = new QGroupBox(QString::fromUtf8("Filtrar por:"));
  grupo->setObjectName("Rdg_Filtro_Pedidos");
  auto* lg = new QGridLayout(grupo);
  filtro_ = new QButtonGroup(this);
  int i = 0;
  // Each button's id is its filter's enum value, which lets a click be cast back to the filter and
  // lets Renderiza find the button to check. Three go in a row: the fourth (i = 3) starts row 1.
  for (const auto& r : RegrasFiltro()) {
    auto* b = new QRadioButton(QString::fromUtf8(r.texto));
    filtro_->addButton(b, static_cast<int>(r.filtro));
    lg->addWidget(b, i / 3, i % 3);
    ++i;
  }
  topo->addWidget(grupo);
  raiz->addLayout(topo);

  // The 11 columns are matched by position with the titles, the widths below and the values in
  // Renderiza; a column added or moved has to change in all of them.
  DBGrid1 = new QTableWidget(0, 11);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->setHorizontalHeaderLabels({QString::fromUtf8("Código"), "Nota NFCe", "Data", "Hora", "Valor Total", "Troco",
                                      "Status do Envio", "Chave Acesso", "Motivo", "CPF/CNPJ", "PDV"});
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  ui::titlesWhole(DBGrid1);
  // At 1366 pixels every column shows: the access key (44 digits) and the authority's reason whole, the short
  // columns at their titles' width or a little more.
  {
    // The widths add up to 1330, inside the 1364 asked for the window. A title that needs more
    // than its figure gets its size hint instead. The loop runs over the table's columns, so this
    // array needs one entry for each.
    const int larguras[] = {70, 80, 90, 75, 90, 70, 115, 360, 225, 110, 45};
    QHeaderView* titulos = DBGrid1->horizontalHeader();
    for (int c = 0; c < DBGrid1->columnCount(); ++c)
      titulos->resizeSection(c, std::max(larguras[c], titulos->sectionSizeHint(c)));
  }
  DBGrid1->setToolTip(
      QString::fromUtf8("Selecione o registro na tabela abaixo e \npressione botão direito do Mouse "
                        "para \ndetalhes do pedido"));
  // With this policy a right click arrives as customContextMenuRequested, connected further down.
  DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
  // Tab leaves the list for the buttons (the arrows move inside it).
  DBGrid1->setTabKeyNavigation(false);
  raiz->addWidget(DBGrid1, 1);

  Gauge1 = new QProgressBar;
  Gauge1->setObjectName("Gauge1");
  Gauge1->hide();
  raiz->addWidget(Gauge1);

  auto* botoes = new QGridLayout;
  int posicao = 0;
  // Creates a button, stores it in the member passed by reference and files it with its action, so
  // Renderiza can enable or disable it. Five go in a row: the sixth (posicao = 5) opens row 1. The
  // click handler copies the action because it outlives this call.
  auto botao = [&](QPushButton*& b, const char* nome, const char* texto, AcaoReimpressao acao) {
    b = new QPushButton(QString::fromUtf8(texto));
    b->setObjectName(nome);
    // Tab reaches every button (Enter presses the one with the focus, which shows), so none needs the mouse.
    b->setFocusPolicy(Qt::TabFocus);
    botoes->addWidget(b, posicao / 5, posicao % 5);
    ++posicao;
    botoes_.emplace_back(b, acao);
    connect(b, &QPushButton::clicked, this, [this, acao] {
      LeDatas();
      a_.Executa(acao);
    });
  };
  botao(SpReimpressao, "SpReimpressao", "[F11] - Reimpressão", AcaoReimpressao::Reimpressao);
  botao(Btn_EnviarNFCe, "Btn_EnviarNFCe", "[F12] - Enviar NFC-e", AcaoReimpressao::EnviarNFCe);
  botao(Btn_Offline, "Btn_Offline", "[F5] - Transmitir  Off-Line", AcaoReimpressao::Offline);
  botao(Btn_NaoEnviadas, "Btn_NaoEnviadas", "[F3] - Transmitir  Não Enviadas", AcaoReimpressao::NaoEnviadas);
  botao(SpeedButton4, "SpeedButton4", "[F4] -  PDF", AcaoReimpressao::PDF);
  botao(btn_Detalhes, "btn_Detalhes", "[F6] - Detalhe Pedido", AcaoReimpressao::Detalhes);
  botao(btn_adicionar_CPF, "btn_adicionar_CPF", "Adicionar CPF", AcaoReimpressao::AdicionarCPF);
  botao(spDatas, "spDatas", "[F10] - Atualizar Data", AcaoReimpressao::AtualizarData);
  botao(Rxbtn_Sair, "Rxbtn_Sair", "&Sair", AcaoReimpressao::Sair);
  btn_adicionar_CPF->setToolTip(QString::fromUtf8("Tecla [F7]"));
  raiz->addLayout(botoes);

  ui::holdTextTo(EdtCupom,
                 [](const QString& t) { return ApresentadorReimpressao::TextoAceitoNoCupom(t.toStdString()); });
  // textEdited fires for the operator's typing but not for setText, so the text Renderiza writes
  // is not sent back to the presenter.
  connect(EdtCupom, &QLineEdit::textEdited, this, [this](const QString& t) { a_.DefineTextoCupom(t.toStdString()); });
  connect(EdtCupom, &QLineEdit::returnPressed, this, [this] { a_.ConfirmaCupom(); });
  // idClicked comes from a click and not from setChecked, so checking the button in Renderiza does
  // not apply the filter again.
  connect(filtro_, &QButtonGroup::idClicked, this, [this](int id) {
    LeDatas();
    a_.DefineFiltro(static_cast<FiltroPedidos>(id));
  });
  // Two cases are dropped: a row change caused by Renderiza itself, and row -1, which means no
  // current cell and would become a huge index once cast to size_t.
  auto escolhe = [this](int linha, int) {
    if (!renderizando_ && linha >= 0) a_.SelecionaLinha(static_cast<std::size_t>(linha));
  };
  // A click on the row that is already current raises no currentCellChanged, so clicks are
  // connected as well. A click on another row reports the same row twice.
  connect(DBGrid1, &QTableWidget::cellClicked, this, escolhe);
  connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, escolhe);
  // The row highlighted with the arrows is the chosen order too: [F11] and the other keys act on it.
  connect(DBGrid1, &QTableWidget::currentCellChanged, this, [escolhe](int linha, int coluna, int antes, int) {
    // Moving between columns of one row is no new choice.
    if (linha != antes) escolhe(linha, coluna);
  });
  connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    QMenu menu(this);
    QAction* item = menu.addAction(QString::fromUtf8("Consultar Itens Detalhe do Pedido"));
    // The point is in viewport coordinates, below the titles, hence the mapping through the
    // viewport. Closing the menu without choosing returns null, which differs from the item, so
    // nothing opens.
    if (menu.exec(DBGrid1->viewport()->mapToGlobal(p)) == item) a_.Detalhes(true);
  });
  a_.aoMudar = [this] { Renderiza(); };
  a_.aoFechar = [this] { accept(); };
  Renderiza();
  EdtCupom->setFocus();
}

// Renderiza writes the presenter's dates over these fields, so a date just typed has to be handed
// over before anything that may notify, or it would be lost.
void TFrmReimpressaoCupom::LeDatas() { a_.DefineDatas(DeQDate(Data1->date()), DeQDate(Data2->date())); }

// Takes keys in a fixed order: arrows leaving the order box, then characters the box refuses, then
// the presenter's shortcuts. A refused character stops here and never reaches the presenter.
bool TFrmReimpressaoCupom::previewKey(QKeyEvent& e) {
  // The arrows in the order box go on to the list, one row on: the highlighted row is the order the keys act on.
  if (focusWidget() == EdtCupom && (e.key() == Qt::Key_Down || e.key() == Qt::Key_Up) && DBGrid1->rowCount() > 0) {
    // With no current cell currentRow is -1 and counts as row 0. The clamp holds the ends: in 5
    // rows, Down on row 4 stays on 4. It needs at least one row, which the condition above
    // ensures. A changed row reaches the presenter through currentCellChanged.
    const int atual = std::max(0, DBGrid1->currentRow());
    DBGrid1->setFocus();
    DBGrid1->setCurrentCell(std::clamp(atual + (e.key() == Qt::Key_Down ? 1 : -1), 0, DBGrid1->rowCount() - 1), 0);
    return true;
  }
  // Only digits, the comma and the editing keys in the order box (its rule refuses the rest however it comes in);
  // Tab and Shift+Tab are no characters of it and go on to the next control, so the buttons are reached from the box
  // the screen opens in.
  if (EdtCupom->hasFocus() && ui::refusesKey(*EdtCupom, e)) {
    QApplication::beep();
    return true;
  }
  LeDatas();
  // Only the key code goes on, so the presenter does not see Shift or Ctrl.
  return a_.Tecla(e.key());
}

// Redraws everything from the presenter, whatever changed, and may run often during a batch, so it
// reuses what is already on screen. The flag must be down again at the end, or later row choices
// would be ignored.
void TFrmReimpressaoCupom::Renderiza() {
  renderizando_ = true;
  const auto& p = a_.Parametros();
  if (p.dataInicial.ok()) Data1->setDate(ParaQDate(p.dataInicial));
  if (p.dataFinal.ok()) Data2->setDate(ParaQDate(p.dataFinal));
  if (auto* b = filtro_->button(static_cast<int>(p.filtro))) b->setChecked(true);
  // Written only when different, since setText moves the cursor to the end and would disturb
  // someone typing in the middle.
  if (EdtCupom->text().toStdString() != a_.TextoCupom()) EdtCupom->setText(QString::fromStdString(a_.TextoCupom()));
  const auto& linhas = a_.Linhas();
  DBGrid1->setUpdatesEnabled(false);
  // Rows that remain keep their cell items and surplus rows lose theirs, so the loop below creates
  // items only for new rows.
  DBGrid1->setRowCount(static_cast<int>(linhas.size()));
  for (int r = 0; r < static_cast<int>(linhas.size()); ++r) {
    const auto& l = linhas[r];
    const QString dia = l.DATAPED.ok() ? ParaQDate(l.DATAPED).toString("dd/MM/yyyy") : QString();
    // A note number of 0 shows as blank, as does an invalid date.
    const QString valores[] = {QString::number(l.NUMERO),
                               l.NRONOTA ? QString::number(l.NRONOTA) : QString(),
                               dia,
                               QString::fromStdString(l.HORASAIDA),
                               Dinheiro(l.VL_TOTAL),
                               Dinheiro(l.TROCO_CALC),
                               QString::fromStdString(l.STATUS),
                               QString::fromStdString(ChaveNaLista(l)),
                               QString::fromStdString(l.MOTIVO),
                               QString::fromStdString(l.CPF_CNPJ),
                               QString::number(l.PDV)};
    for (int c = 0; c < 11; ++c) {
      auto* item = DBGrid1->item(r, c);
      if (!item) DBGrid1->setItem(r, c, item = new QTableWidgetItem);
      item->setText(valores[c]);
    }
  }
  DBGrid1->setUpdatesEnabled(true);
  // This moves the current cell and so raises currentCellChanged; the flag is still up, which
  // keeps it from counting as a choice.
  if (a_.Atual()) DBGrid1->selectRow(static_cast<int>(*a_.Atual()));
  for (const auto& [botao, acao] : botoes_) botao->setEnabled(a_.Habilitado(acao));
  Gauge1->setVisible(a_.ProgressoVisivel());
  // The range goes before the value because QProgressBar ignores a value outside its range: going
  // from a batch of 5 to one of 20, a 12 set first would be lost.
  Gauge1->setRange(0, a_.ProgressoMaximo());
  Gauge1->setValue(a_.ProgressoValor());
  renderizando_ = false;
}

}  // namespace morvela::nfce::reprint
