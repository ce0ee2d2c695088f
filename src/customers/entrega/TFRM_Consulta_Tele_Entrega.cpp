/*
 * Lets the operator search the deliveries, cancel one, reprint its note or open its order details.
 * The window holds no rows: each step copies the fields it needs into consulta_, calls it, and
 * Renderiza redraws the grid from Linhas(). The grid's selection goes the other way, through
 * Seleciona, so cancelling, reprinting and details work on LinhaAtual(). The steps started by the
 * operator run inside executa, which closes the window on a lost connection, while other reading
 * failures are logged and shown by falha.
 */
#include "customers/entrega/TFRM_Consulta_Tele_Entrega.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/db/ConexaoPerdida.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/QtText.h"
#include "platform/ui/WidgetHelpers.h"
#include "shell/util/log/DailyLog.h"

namespace morvela::customers::entrega {

namespace {

using ui::toQString;

// Text that is not a real day gives no date rather than an error: an untouched field, whose mask
// leaves "//", and "31/02/2024" both return nullopt.
std::optional<db::Date> CtData(const QString& texto) {
  const QDate d = QDate::fromString(texto.trimmed(), "dd/MM/yyyy");
  if (!d.isValid()) return std::nullopt;
  return db::Date(std::chrono::year(d.year()), std::chrono::month(static_cast<unsigned>(d.month())),
                  std::chrono::day(static_cast<unsigned>(d.day())));
}

QString CtTextoData(const std::optional<db::Date>& d) {
  if (!d) return {};
  return QDate(static_cast<int>(d->year()), static_cast<int>(static_cast<unsigned>(d->month())),
               static_cast<int>(static_cast<unsigned>(d->day())))
      .toString("dd/MM/yyyy");
}

// The count is divided by 1000 to get the milliseconds QTime wants, so it is taken as
// microseconds: 45296000000 becomes 45296000 ms, shown as "12:34:56". No time gives an empty cell.
QString CtTextoHora(const std::optional<db::Time>& t) {
  if (!t) return {};
  return QTime::fromMSecsSinceStartOfDay(static_cast<int>(t->count() / 1000)).toString("hh:mm:ss");
}

}  // namespace

TFRM_Consulta_Tele_Entrega::TFRM_Consulta_Tele_Entrega(ConsultaTeleEntrega& consulta, QWidget* owner)
    : ui::Form(owner), consulta_(consulta) {
  setObjectName("FRM_Consulta_Tele_Entrega");
  setWindowTitle(QString::fromUtf8("Sistema PDV - Consulta Tele Entrega"));
  setKeyPreview(true);
  auto* raiz = new QVBoxLayout(this);

  auto* pesquisa = new QGridLayout;
  Edt_Pesquisa = new QLineEdit(this);
  Edt_Pesquisa->setObjectName("Edt_Pesquisa");
  Edt_Data_Inicial = new QLineEdit(this);
  Edt_Data_Inicial->setObjectName("Edt_Data_Inicial");
  // The 9 positions are optional digits, so the field may stay blank; CtData then reads it as no
  // date.
  Edt_Data_Inicial->setInputMask("99/99/9999;_");
  Edt_Data_Final = new QLineEdit(this);
  Edt_Data_Final->setObjectName("Edt_Data_Final");
  Edt_Data_Final->setInputMask("99/99/9999;_");
  pesquisa->addWidget(new QLabel(QString::fromUtf8("Pesquisa Nº Tele Entrega/Nome Cliente/MotoBoy/Data"), this), 0, 0);
  pesquisa->addWidget(Edt_Pesquisa, 1, 0);
  pesquisa->addWidget(new QLabel("Data Inicial", this), 0, 1);
  pesquisa->addWidget(Edt_Data_Inicial, 1, 1);
  pesquisa->addWidget(new QLabel("Data Final", this), 0, 2);
  pesquisa->addWidget(Edt_Data_Final, 1, 2);
  auto* filtro = new QHBoxLayout;
  filtro->addWidget(new QLabel("Filtrar por", this));
  Rb_Todas = new QRadioButton("Todas", this);
  Rb_Todas->setObjectName("Rb_Todas");
  Rb_Validas = new QRadioButton(QString::fromUtf8("Somente Válidas"), this);
  Rb_Validas->setObjectName("Rb_Validas");
  Rb_Canceladas = new QRadioButton("Somente Canceladas", this);
  Rb_Canceladas->setObjectName("Rb_Canceladas");
  Rb_Todas->setChecked(true);
  for (QRadioButton* r : {Rb_Todas, Rb_Validas, Rb_Canceladas}) filtro->addWidget(r);
  pesquisa->addLayout(filtro, 2, 0, 1, 3);
  raiz->addLayout(pesquisa);

  DBGrid_Tele = ui::newRowGrid(this, "DBGrid_Tele",
                               {"Nº Tele", "Cliente", "Pedido", "Data", "hora", "R$ Total", "MotoBoy", "Operador",
                                "Região", "Endereço", "Nº", "Compl.", "Canc."});
  DBGrid_Tele->horizontalHeader()->setStretchLastSection(false);
  DBGrid_Tele->setToolTip(
      QString::fromUtf8("Selecione a Tele Entrega e clique com o botão direito do mouse para ver os detalhes"));
  // Without this policy the grid does not emit customContextMenuRequested, and the details menu
  // below would not open.
  DBGrid_Tele->setContextMenuPolicy(Qt::CustomContextMenu);
  raiz->addWidget(DBGrid_Tele, 1);

  auto* botoes = new QHBoxLayout;
  Btn_Pesquisar = ui::newFKeyButton(this, "Btn_Pesquisar", "Pesquisar");
  Btn_Cancelar = ui::newFKeyButton(this, "Btn_Cancelar", "Cancelar");
  Btn_Imprimir = ui::newFKeyButton(this, "Btn_Imprimir", "Imprimir");
  Btn_Excluir = ui::newFKeyButton(this, "Btn_Excluir", "Excluir");
  Btn_Sair = ui::newFKeyButton(this, "Btn_Sair", "Sair - Esc");
  for (QPushButton* b : {Btn_Pesquisar, Btn_Cancelar, Btn_Imprimir, Btn_Excluir, Btn_Sair}) botoes->addWidget(b);
  raiz->addLayout(botoes);

  connect(Btn_Pesquisar, &QPushButton::clicked, this, [this] { executa([this] { PesquisarClick(); }); });
  connect(Btn_Cancelar, &QPushButton::clicked, this, [this] { executa([this] { CancelarClick(); }); });
  connect(Btn_Imprimir, &QPushButton::clicked, this, [this] { executa([this] { ImprimirClick(); }); });
  connect(Btn_Excluir, &QPushButton::clicked, this, [this] { executa([this] { ExcluirClick(); }); });
  // Leaving does not touch the query, so it needs no executa; it ends with accept, whereas a lost
  // connection ends with reject.
  connect(Btn_Sair, &QPushButton::clicked, this, &QDialog::accept);
  connect(Edt_Pesquisa, &QLineEdit::returnPressed, this, [this] { executa([this] { PesquisarClick(); }); });
  // Keeps the current row of consulta_ in step with the grid; the row is -1 when no cell is
  // current.
  connect(DBGrid_Tele, &QTableWidget::currentCellChanged, this,
          [this](int linha, int, int, int) { consulta_.Seleciona(linha); });
  connect(DBGrid_Tele, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    // The point arrives in viewport coordinates, hence the mapping through viewport(). exec waits
    // for the choice and returns null when the menu is dismissed, so nothing runs then.
    QMenu menu(this);
    QAction* detalhes = menu.addAction("Consulta Itens Detalhe Tele Entrega");
    if (menu.exec(DBGrid_Tele->viewport()->mapToGlobal(p)) == detalhes) executa([this] { DetalhesClick(); });
  });
  functionKeys().bind(Qt::Key_Escape, [this] { Btn_Sair->click(); });
  resizeWithinScreen(QSize(1100, 560));
  // Comes last because it writes to the search field and the grid. It runs outside executa, so
  // what falha rethrows here reaches whoever constructs the window.
  Mostra();
}

void TFRM_Consulta_Tele_Entrega::executa(const std::function<void()>& passo) {
  if (conexaoPerdida_.Executa(passo)) return;
  reject();
}

// The lost connection has to be passed on first: it must reach executa, which closes the window,
// instead of being reported as a reading error. Other failures are logged before the message is
// shown.
void TFRM_Consulta_Tele_Entrega::falha(const std::exception& e) {
  db::RepassaConexaoPerdida(e);
  const std::string t =
      std::string("Erro PDV 22310 - Consulta Tele Entrega - Falha ao ler as Tele Entregas! ") + e.what();
  shell::GeraLog(t);
  ui::dialogs().message(toQString(t), {}, ui::MessageKind::Error);
}

// After a failure that falha reports, the field is still cleared and the grid redrawn with
// whatever rows consulta_ then holds.
void TFRM_Consulta_Tele_Entrega::Mostra() {
  try {
    consulta_.MostraHoje();
  } catch (const std::exception& e) {
    falha(e);
  }
  Edt_Pesquisa->clear();
  Edt_Pesquisa->setFocus();
  Renderiza();
}

// All the criteria are set before Pesquisa runs. Afterwards the search text is cleared for the
// next search, while the dates and the radio buttons stay. When falha passes on a lost connection,
// neither the clearing nor the redraw happens.
void TFRM_Consulta_Tele_Entrega::PesquisarClick() {
  consulta_.texto = Edt_Pesquisa->text().toStdString();
  consulta_.inicio = CtData(Edt_Data_Inicial->text());
  consulta_.fim = CtData(Edt_Data_Final->text());
  consulta_.filtro = Rb_Validas->isChecked()      ? FiltroCancelada::SomenteValidas
                     : Rb_Canceladas->isChecked() ? FiltroCancelada::SomenteCanceladas
                                                  : FiltroCancelada::Todas;
  try {
    consulta_.Pesquisa();
  } catch (const std::exception& e) {
    falha(e);
  }
  Edt_Pesquisa->clear();
  Renderiza();
}

// Cancels no delivery: it goes back to the opening list and leaves the dates and the filter
// buttons as they are. Cancelling a delivery is ExcluirClick.
void TFRM_Consulta_Tele_Entrega::CancelarClick() { Mostra(); }

void TFRM_Consulta_Tele_Entrega::ExcluirClick() {
  if (!consulta_.LinhaAtual()) return;
  if (!ui::Confirma(QString::fromUtf8(kPerguntaCancelamento), ui::RespostaPadrao::Sim)) return;
  // Copied before the cancelling, so that the log names this delivery whatever row is current
  // afterwards.
  const std::int32_t id = consulta_.LinhaAtual()->ID_TELE;
  try {
    // The dates are read again from the fields; this step leaves texto and filtro alone.
    consulta_.inicio = CtData(Edt_Data_Inicial->text());
    consulta_.fim = CtData(Edt_Data_Final->text());
    consulta_.CancelaAtual();
    shell::GeraLog("Tele Entrega nº " + std::to_string(id) + " cancelada");
  } catch (const std::exception& e) {
    // Same order as in falha, with the cancelling's own error number and text.
    db::RepassaConexaoPerdida(e);
    const std::string t =
        std::string("Erro PDV 22311 - Consulta Tele Entrega - Falha ao cancelar a Tele Entrega! ") + e.what();
    shell::GeraLog(t);
    ui::dialogs().message(toQString(t), {}, ui::MessageKind::Error);
  }
  Renderiza();
}

// A cancelled delivery or one without a total gets a message and stops here; the remaining case
// leaves the switch and prints by order code, not by delivery number.
void TFRM_Consulta_Tele_Entrega::ImprimirClick() {
  const LinhaConsulta* l = consulta_.LinhaAtual();
  if (!l) return;
  switch (AvaliaReimpressao(*l)) {
    case Reimpressao::Cancelada: ui::dialogs().message(QString::fromUtf8(kReimpressaoCancelada)); return;
    case Reimpressao::SemTotal: ui::dialogs().message(QString::fromUtf8(kReimpressaoSemTotal)); return;
    case Reimpressao::Imprime: break;
  }
  // Calling an empty std::function throws, so a callback that was not set is skipped.
  if (ImprimeTeleEntrega) ImprimeTeleEntrega(l->PED_CODIGO);
}

void TFRM_Consulta_Tele_Entrega::DetalhesClick() {
  const LinhaConsulta* l = consulta_.LinhaAtual();
  if (l && DetalhesPedido) DetalhesPedido(l->PED_CODIGO);
}

void TFRM_Consulta_Tele_Entrega::Renderiza() {
  const auto& linhas = consulta_.Linhas();
  // Changing the rows can move the grid's current cell. Unblocked, that would call Seleciona and
  // overwrite the very row that is restored at the end.
  const QSignalBlocker bloqueio(DBGrid_Tele);
  DBGrid_Tele->setRowCount(static_cast<int>(linhas.size()));
  for (int i = 0; i < DBGrid_Tele->rowCount(); ++i) {
    const LinhaConsulta& l = linhas[i];
    // The order must match the column titles given to newRowGrid in the constructor. An order
    // without a total shows an empty cell, not zero.
    const QString celulas[] = {
        QString::number(l.ID_TELE),    toQString(l.NOME_CLIENTE),
        QString::number(l.PED_CODIGO), CtTextoData(l.PED_DATA),
        CtTextoHora(l.PED_HORA),       l.PED_TOTAL ? toQString(l.PED_TOTAL->FormatBRNoGrouping(2)) : QString(),
        toQString(l.NOME_MOTOBOY),     toQString(l.OPERADOR),
        toQString(l.REGIAO),           toQString(l.END_TELE),
        toQString(l.NUMERO),           toQString(l.COMPL_TELE),
        toQString(l.CANCELADA)};
    // 13 is the number of both the titles and the entries of celulas; a new column has to change
    // all three.
    for (int k = 0; k < 13; ++k) {
      auto* c = new QTableWidgetItem(celulas[k]);
      // A cancelled delivery is drawn in black on light cyan.
      if (l.Cancelada()) {
        c->setBackground(QColor(128, 255, 255));
        c->setForeground(Qt::black);
      }
      // The table takes ownership of the item and deletes the one it replaces, so redrawing does
      // not leak.
      DBGrid_Tele->setItem(i, k, c);
    }
  }
  // Signals are still blocked here, so restoring the selection does not report back to consulta_.
  // A negative index means no current row.
  if (consulta_.Atual() >= 0) DBGrid_Tele->setCurrentCell(consulta_.Atual(), 0);
}

}  // namespace morvela::customers::entrega
