/*
 * Shows the model's quotes in one grid, the highlighted quote's items in a second, and the count
 * and sum of the marks between them. The constructor builds and connects the widgets before it
 * loads the first list, because that load already relies on them. Handlers change the model first
 * and then redraw from it: mostraLista after the list is read again, mostraMarcas after a mark,
 * mostraItens when the highlighted row moves. Buttons and table keys meet in Comando. Once the
 * form is open, the handlers that read the database run through executa, which closes the form
 * when the connection is lost.
 */
#include "customers/orcamentos/TFRM_Pesquisa_Pedidos.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "customers/orcamentos/TeclasPesquisaOrcamentos.h"
#include "platform/ui/BotaoDaAcao.h"
#include "platform/ui/QtText.h"
#include "platform/ui/WidgetHelpers.h"

namespace morvela::customers::orcamentos {

namespace {

QString Dinheiro(Currency v) { return ui::toQString(v.FormatBR(2)); }
QString Data(const std::optional<db::Date>& d) { return d ? TextoDaData(*d) : QString(); }
// Turns a time held as a duration since midnight into hh:mm, dropping the seconds: 52259 s shows
// as 14:30. No time gives an empty cell.
QString Hora(const std::optional<db::Time>& t) {
  if (!t) return {};
  const auto s = std::chrono::duration_cast<std::chrono::seconds>(*t).count();
  return QTime(0, 0).addSecs(static_cast<int>(s)).toString("hh:mm");
}

QTableWidget* Grade(QWidget* pai, const char* nome, const QStringList& colunas) {
  QTableWidget* g = ui::newRowGrid(pai, nome, colunas);
  g->horizontalHeader()->setStretchLastSection(false);
  g->setStyleSheet("QTableWidget::item:selected { background: grey; color: white; }");
  return g;
}

// The object name has to equal the nome of the button's row in TabelaBotoesPesquisaOrcamentos,
// since the constructor finds the button by it to connect the click.
QPushButton* Botao(QWidget* pai, const char* nome, const QString& texto) {
  auto* b = new QPushButton(texto, pai);
  b->setObjectName(nome);
  return b;
}

QLineEdit* EditData(QWidget* pai, const char* nome) {
  auto* e = new QLineEdit(pai);
  e->setObjectName(nome);
  // With nothing typed, this mask makes text() return only the slashes, which DataDoTexto reads as
  // no date.
  e->setInputMask("99/99/9999;_");
  e->setMaximumWidth(110);
  return e;
}

// The grid's columns in ColunaOrcamento order.
const QStringList kColunas = {"",
                              QString::fromUtf8("Orçamento"),
                              "Cliente",
                              "Data",
                              "Validade",
                              "R$ Produtos",
                              QString::fromUtf8("Tx. Serviço"),
                              "Desconto",
                              "Entrada R$",
                              "R$ Total",
                              "Forma Pagto",
                              "Vendedor",
                              "Encomenda",
                              "Data entrega",
                              "Hora Entrega",
                              QString::fromUtf8("Cód. Pedido"),
                              "Faturado"};

}  // namespace

std::optional<db::Date> DataDoTexto(const QString& texto) {
  // The calendar is checked along with the format, so 31/02/2024 gives no date, just as a
  // half-typed one does.
  const QDate d = QDate::fromString(texto.trimmed(), "dd/MM/yyyy");
  if (!d.isValid()) return std::nullopt;
  return db::Date{std::chrono::year(d.year()), std::chrono::month(static_cast<unsigned>(d.month())),
                  std::chrono::day(static_cast<unsigned>(d.day()))};
}

QString TextoDaData(db::Date d) {
  return QDate(int(d.year()), int(unsigned(d.month())), int(unsigned(d.day()))).toString("dd/MM/yyyy");
}

// The model is held by reference and must outlive the form; the widgets belong to their Qt
// parents.
TFRM_Pesquisa_Pedidos::TFRM_Pesquisa_Pedidos(PesquisaOrcamentos& modelo, db::Date hoje, QWidget* owner)
    : ui::Form(owner), modelo_(modelo), hoje_(hoje) {
  setObjectName("FRM_Pesquisa_Pedidos");
  setWindowTitle(QString::fromUtf8("Sistema PDV - Pesquisa Orçamentos"));
  setWindowFlag(Qt::Tool, true);
  setKeyPreview(true);
  resizeWithinScreen(QSize(1100, 620));

  auto* raiz = new QVBoxLayout(this);
  auto* filtros = new QGridLayout;
  raiz->addLayout(filtros);
  filtros->addWidget(new QLabel(QString::fromUtf8("Pesquisa Nº Orçamento/Nome Cliente/Data"), this), 0, 0);
  Edt_Pesquisa = new QLineEdit(this);
  Edt_Pesquisa->setObjectName("Edt_Pesquisa");
  filtros->addWidget(Edt_Pesquisa, 1, 0);
  filtros->addWidget(new QLabel("Data Inicial", this), 0, 1);
  Edt_Data_Inicial = EditData(this, "Edt_Data_Inicial");
  filtros->addWidget(Edt_Data_Inicial, 1, 1);
  filtros->addWidget(new QLabel("Data Final", this), 0, 2);
  Edt_Data_Final = EditData(this, "Edt_Data_Final");
  filtros->addWidget(Edt_Data_Final, 1, 2);
  filtros->addWidget(new QLabel("Filtro Faturados:", this), 0, 3);
  Rg_Faturados = new QComboBox(this);
  Rg_Faturados->setObjectName("Rg_Faturados");
  // The order must follow FiltroFaturados, because PesquisarClick casts the index: 2 is Nao.
  Rg_Faturados->addItems({"Todos", "Sim", QString::fromUtf8("Não")});
  filtros->addWidget(Rg_Faturados, 1, 3);
  Btn_Pesquisar = Botao(this, "Btn_Pesquisar", "Pesquisar");
  filtros->addWidget(Btn_Pesquisar, 1, 4);

  DBGrid_Orcamentos = Grade(this, "DBGrid_Orcamentos", kColunas);
  DBGrid_Orcamentos->setColumnWidth(0, 28);
  raiz->addWidget(DBGrid_Orcamentos, 3);

  auto* marcas = new QHBoxLayout;
  raiz->addLayout(marcas);
  Chk_Selecionar_Todos = new QCheckBox("Selecionar Todos", this);
  Chk_Selecionar_Todos->setObjectName("Chk_Selecionar_Todos");
  marcas->addWidget(Chk_Selecionar_Todos);
  marcas->addWidget(new QLabel(QString::fromUtf8("Qtd de Orçamentos Selecionados: "), this));
  Lbl_Qtd_Selecionados = new QLabel("0", this);
  Lbl_Qtd_Selecionados->setObjectName("Lbl_Qtd_Selecionados");
  marcas->addWidget(Lbl_Qtd_Selecionados);
  marcas->addSpacing(24);
  marcas->addWidget(new QLabel(QString::fromUtf8("Valor dos Orçamentos Selecionados:"), this));
  Lbl_Valor_Selecionados = new QLabel("0,00", this);
  Lbl_Valor_Selecionados->setObjectName("Lbl_Valor_Selecionados");
  marcas->addWidget(Lbl_Valor_Selecionados);
  marcas->addStretch(1);
  auto* emEdicao = new QLabel(QString::fromUtf8("Orçamentos em Edição"), this);
  emEdicao->setStyleSheet("color: red; font-weight: bold;");
  marcas->addWidget(emEdicao);
  auto* faturados = new QLabel(QString::fromUtf8("Orçamentos Faturados"), this);
  faturados->setStyleSheet("color: blue; font-weight: bold;");
  marcas->addWidget(faturados);

  raiz->addWidget(new QLabel(QString::fromUtf8("Detalhe Itens Orçamentos"), this));
  DBGrid_Itens =
      Grade(this, "DBGrid_Itens",
            {"SEQ", QString::fromUtf8("Código"), QString::fromUtf8("Cód. Barras"), "Produto", "Qtd", "R$ Unit.",
             "R$ Total", "Desconto", QString::fromUtf8("Acréscimo"), QString::fromUtf8("R$ Preço Tab."), "% desc."});
  raiz->addWidget(DBGrid_Itens, 2);

  auto* botoes = new QHBoxLayout;
  raiz->addLayout(botoes);
  botoes->addStretch(1);
  Btn_Selecionar = Botao(this, "Btn_Selecionar", "Selecionar");
  Btn_Selecionar->setToolTip("Selecionar (F5)");
  Btn_Cancelar = Botao(this, "Btn_Cancelar", "Cancelar");
  Btn_Sair = Botao(this, "Btn_Sair", "Sair - Esc");
  for (QPushButton* b : {Btn_Selecionar, Btn_Cancelar, Btn_Sair}) botoes->addWidget(b);

  // Every button runs its action's command, the one its key runs (TabelaBotoesPesquisaOrcamentos).
  for (const BotaoPesquisaOrcamentos& linha : TabelaBotoesPesquisaOrcamentos())
    connect(findChild<QPushButton*>(linha.nome), &QPushButton::clicked, this,
            [this, acao = linha.acao] { Comando(acao); });
  // setChecked does not emit clicked, so clearing the box after a new search does not call
  // MarcaTodos.
  connect(Chk_Selecionar_Todos, &QCheckBox::clicked, this, [this](bool m) { SelecionarTodosClick(m); });
  connect(DBGrid_Orcamentos, &QTableWidget::cellClicked, this,
          [this](int linha, int) { executa([this, linha] { GradeClick(linha); }); });
  // Follows the arrow keys as well as clicks. While mostraLista rebuilds the rows, mostrando_
  // holds this back, or a passing change of the current cell would query items halfway through.
  connect(DBGrid_Orcamentos, &QTableWidget::currentCellChanged, this, [this](int linha, int, int, int) {
    if (!mostrando_) executa([this, linha] { mostraItens(linha); });
  });
  connect(DBGrid_Orcamentos->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int coluna) { executa([this, coluna] { TituloClick(coluna); }); });

  // Tab leaves the list for the next control (arrows move inside it): search, list, then the buttons.
  DBGrid_Orcamentos->setTabKeyNavigation(false);
  DBGrid_Itens->setTabKeyNavigation(false);
  // Clicking in the items leaves the focus where it was, so Enter and Space go on marking quotes
  // when the list has it.
  DBGrid_Itens->setFocusPolicy(Qt::NoFocus);
  setTabOrder(Edt_Pesquisa, DBGrid_Orcamentos);
  setTabOrder(DBGrid_Orcamentos, Btn_Selecionar);
  setTabOrder(Btn_Selecionar, Btn_Cancelar);
  setTabOrder(Btn_Cancelar, Btn_Sair);

  // Showing: today's quotes, both dates today.
  Edt_Data_Inicial->setText(TextoDaData(hoje_));
  Edt_Data_Final->setText(TextoDaData(hoje_));
  modelo_.MostraDoDia(hoje_);
  mostraLista();
  Edt_Pesquisa->setFocus();
}

// Rebuilds the whole grid from Lista(). Row r shows entry r, the link that lets the handlers pass
// a grid row straight to Marca and Itens, so the grid must not be sorted on its own.
void TFRM_Pesquisa_Pedidos::mostraLista() {
  mostrando_ = true;
  const auto& lista = modelo_.Lista();
  DBGrid_Orcamentos->setRowCount(static_cast<int>(lista.size()));
  for (int r = 0; r < static_cast<int>(lista.size()); ++r) {
    const Orcamento& o = lista[static_cast<std::size_t>(r)];
    // One cell per ColunaOrcamento value, in that order. The number is padded to six digits, so 42
    // shows as 000042, and the first cell has no text because mostraMarcas gives it a check box.
    const QStringList celulas = {"",
                                 QString("%1").arg(o.ID_ORCAMENTO, 6, 10, QChar('0')),
                                 ui::toQString(o.CLIENTE),
                                 Data(o.DT_ORCAMENTO),
                                 Data(o.DT_VALIDADE),
                                 Dinheiro(o.VL_TOTAL_PROD),
                                 Dinheiro(o.VL_ACRESCIMO),
                                 Dinheiro(o.VL_DESCONTO),
                                 Dinheiro(o.VL_ENTRADA),
                                 Dinheiro(o.VL_TOT_ORCAMENTO),
                                 ui::toQString(o.ESPECIE),
                                 ui::toQString(o.VENDEDOR),
                                 ui::toQString(o.ENCOMENDA),
                                 Data(o.DT_ENCOMENDA),
                                 Hora(o.HORA_ENCOMENDA),
                                 ui::toQString(o.NROPED),
                                 ui::toQString(o.FATURADO)};
    for (int c = 0; c < celulas.size(); ++c) {
      auto* item = new QTableWidgetItem(celulas[c]);
      if (c >= 5 && c <= 9) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      if (o.EmEdicao() || o.Faturado()) {
        QFont f = item->font();
        f.setBold(true);
        item->setFont(f);
        // A quote that is both in edit and invoiced shows red: editing wins.
        item->setForeground(o.EmEdicao() ? Qt::red : Qt::blue);
      }
      DBGrid_Orcamentos->setItem(r, c, item);
    }
  }
  // Lowered before a cell is made current, so that the change signal can load items again.
  mostrando_ = false;
  mostraMarcas();
  if (!lista.empty()) DBGrid_Orcamentos->setCurrentCell(0, 1);
  // Loaded explicitly too: if cell (0, 1) was already current, setCurrentCell emits no signal and
  // the items of the previous list would stay. An empty list passes -1, which just clears them.
  mostraItens(lista.empty() ? -1 : 0);
}

// Brings the check boxes, count, sum and Btn_Selecionar in line with the model without reading the
// list again. Disabling the button also stops F5, as Comando checks it.
void TFRM_Pesquisa_Pedidos::mostraMarcas() {
  const auto& lista = modelo_.Lista();
  for (int r = 0; r < static_cast<int>(lista.size()) && r < DBGrid_Orcamentos->rowCount(); ++r) {
    auto* celula = DBGrid_Orcamentos->item(r, 0);
    if (!celula) continue;
    celula->setCheckState(lista[static_cast<std::size_t>(r)].SEL ? Qt::Checked : Qt::Unchecked);
  }
  Lbl_Qtd_Selecionados->setText(QString::number(modelo_.Contador()));
  Lbl_Valor_Selecionados->setText(Dinheiro(modelo_.Valor()));
  Btn_Selecionar->setEnabled(modelo_.PodeSelecionar());
}

// Clears first, so that having no row, or a read that fails or throws, leaves an empty grid rather
// than another quote's items.
void TFRM_Pesquisa_Pedidos::mostraItens(int linha) {
  DBGrid_Itens->setRowCount(0);
  if (linha < 0) return;
  const auto itens = modelo_.Itens(static_cast<std::size_t>(linha));
  DBGrid_Itens->setRowCount(static_cast<int>(itens.size()));
  for (int r = 0; r < static_cast<int>(itens.size()); ++r) {
    const ItemOrcamento& i = itens[static_cast<std::size_t>(r)];
    const QStringList celulas = {QString::number(i.SEQ),
                                 QString::number(i.COD_PRODUTO),
                                 ui::toQString(i.COD_BARRAS),
                                 ui::toQString(i.DESCRICAO),
                                 ui::toQString(i.QUANTIDADE.FormatBR(3)),
                                 Dinheiro(i.VL_UNIT),
                                 Dinheiro(i.VL_TOTAL),
                                 Dinheiro(i.VL_DESC),
                                 Dinheiro(i.VL_ACRESC),
                                 Dinheiro(i.VL_VENDA),
                                 ui::toQString(i.PERC_DESC.FormatBR(2))};
    for (int c = 0; c < celulas.size(); ++c) DBGrid_Itens->setItem(r, c, new QTableWidgetItem(celulas[c]));
  }
}

void TFRM_Pesquisa_Pedidos::PesquisarClick() {
  const auto filtro = static_cast<FiltroFaturados>(Rg_Faturados->currentIndex());
  // The edits are read before the search text is cleared below; a date that does not parse goes in
  // as nullopt.
  modelo_.Pesquisa(Edt_Pesquisa->text().toStdString(), DataDoTexto(Edt_Data_Inicial->text()),
                   DataDoTexto(Edt_Data_Final->text()), filtro);
  Edt_Pesquisa->clear();
  Chk_Selecionar_Todos->setChecked(false);
  mostraLista();
  // With the focus on the list, the next Enter marks a quote instead of searching again.
  DBGrid_Orcamentos->setFocus();
}

void TFRM_Pesquisa_Pedidos::SelecionarClick() {
  if (!modelo_.PodeSelecionar()) return;
  accept();
}

// Resets the search without closing the form. The date edits end up empty although today's quotes
// are listed, and Rg_Faturados keeps its choice.
void TFRM_Pesquisa_Pedidos::CancelarClick() {
  Edt_Pesquisa->clear();
  Edt_Data_Inicial->clear();
  Edt_Data_Final->clear();
  Chk_Selecionar_Todos->setChecked(false);
  Edt_Pesquisa->setFocus();
  modelo_.MostraDoDia(hoje_);
  mostraLista();
}

void TFRM_Pesquisa_Pedidos::SairClick() {
  // Must come before the close: whoever reads Contador() afterwards has to find 0.
  modelo_.DesmarcaTodos();
  reject();
}

void TFRM_Pesquisa_Pedidos::GradeClick(int linha) {
  if (!modelo_.Marca(static_cast<std::size_t>(linha))) return;
  mostraMarcas();
  mostraItens(linha);
}

void TFRM_Pesquisa_Pedidos::GradeEnter() {
  const int linha = DBGrid_Orcamentos->currentRow();
  // With no current row, -1 becomes a huge index, which Marca refuses as a row that is not there.
  // The items need no reload, since those of the highlighted row are already shown.
  if (!modelo_.Marca(static_cast<std::size_t>(linha))) return;
  mostraMarcas();
}

void TFRM_Pesquisa_Pedidos::TituloClick(int coluna) {
  if (!modelo_.Ordena(static_cast<ColunaOrcamento>(coluna))) return;
  Chk_Selecionar_Todos->setChecked(false);
  mostraLista();
}

void TFRM_Pesquisa_Pedidos::SelecionarTodosClick(bool marcado) {
  modelo_.MarcaTodos(marcado);
  mostraMarcas();
}

void TFRM_Pesquisa_Pedidos::executa(const std::function<void()>& passo) {
  // Executa returns true when the step ran through and false when it met a lost connection, which
  // it then keeps. The marks are dropped before closing, as in SairClick.
  if (conexaoPerdida_.Executa(passo)) return;
  modelo_.DesmarcaTodos();
  reject();
}

void TFRM_Pesquisa_Pedidos::Comando(ComandoPesquisaOrcamentos acao) {
  const QPushButton* b = ui::BotaoDaAcao(*this, TabelaBotoesPesquisaOrcamentos(), acao);
  // A key gets here without its button being pressed, so the enabled state has to be checked at
  // this point.
  if (!b || !b->isEnabled()) return;
  executa([this, acao] { ExecutaComando(acao); });
}

// A new action needs a case here as well as a row in the table, or its button would do nothing.
void TFRM_Pesquisa_Pedidos::ExecutaComando(ComandoPesquisaOrcamentos acao) {
  switch (acao) {
    case ComandoPesquisaOrcamentos::Pesquisar: PesquisarClick(); break;
    case ComandoPesquisaOrcamentos::Selecionar: SelecionarClick(); break;
    case ComandoPesquisaOrcamentos::Cancelar: CancelarClick(); break;
    case ComandoPesquisaOrcamentos::Sair: SairClick(); break;
  }
}

bool TFRM_Pesquisa_Pedidos::previewKey(QKeyEvent& e) {
  const bool enter = e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter;
  const bool controle = e.modifiers() & Qt::ControlModifier;
  // Table keys come first, so Ctrl+C cancels even while an edit has the focus, rather than copying
  // its text. Ctrl is part of the lookup; holding Shift, Alt or Meta rules the lookup out.
  if (!(e.modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier)))
    if (const auto acao = AcaoDaTeclaPesquisaOrcamentos(e.key(), controle)) {
      Comando(*acao);
      // Counted as handled even when the button was disabled, so F5 with no marks goes no further.
      return true;
    }
  // What Enter does depends on the focus: it searches here, moves on from the first date, and
  // marks in the list. From the final date it falls through to the base form.
  if (enter && Edt_Pesquisa->hasFocus()) {
    executa([this] { PesquisarClick(); });
    return true;
  }
  if (enter && Edt_Data_Inicial->hasFocus()) {
    Edt_Data_Final->setFocus();
    return true;
  }
  // Space ticks the highlighted quote as Enter does; Down from the search edit goes to the list.
  if ((enter || e.key() == Qt::Key_Space) && focusWidget() == DBGrid_Orcamentos) {
    GradeEnter();
    return true;
  }
  if (e.key() == Qt::Key_Down && focusWidget() == Edt_Pesquisa && DBGrid_Orcamentos->rowCount() > 0) {
    DBGrid_Orcamentos->setFocus();
    return true;
  }
  return ui::Form::previewKey(e);
}

}  // namespace morvela::customers::orcamentos
