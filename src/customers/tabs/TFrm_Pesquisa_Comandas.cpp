/*
 * Shows the open tables, the items of the current one, the totals and the selection, and turns
 * clicks and keys into calls on the model. The widgets hold no amounts of their own: a command
 * changes the model, then mostraMesas() redraws the list of tables and mostra() the rest. Buttons
 * and shortcut keys meet in Comando(), which runs the step through executa(), the place where the
 * form closes if a step cannot be completed. The hand-over to the sale is held in entrega_, filled
 * just before accept() and emptied on the paths that leave without a payment.
 */
#include "customers/tabs/TFrm_Pesquisa_Comandas.h"

#include <algorithm>

#include <algorithm>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/db/DateTypes.h"
#include "platform/types/Clock.h"
#include "platform/ui/BotaoDaAcao.h"
#include "platform/ui/QtText.h"
#include "platform/ui/WidgetHelpers.h"

namespace morvela::customers::tabs {

namespace {

// Two decimals are for display alone; the model holds the amounts with four, and nothing in this
// form reads a label back.
QString Dinheiro(Currency v) { return ui::toQString(v.FormatBR(2)); }

// The label belongs to the group box given as parent, which deletes it; the object name lets it be
// found by name.
QLabel* Valor(QWidget* pai, const char* nome) {
  auto* l = new QLabel("0,00", pai);
  l->setObjectName(nome);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

// The grid takes ownership of the new item and deletes the one it replaces, so filling the same
// cell on each redraw does not pile up items.
void Celula(QTableWidget* g, int linha, int coluna, const QString& texto, bool direita = false) {
  auto* c = new QTableWidgetItem(texto);
  if (direita) c->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  g->setItem(linha, coluna, c);
}

}  // namespace

// Builds the widgets first, connects them next and only then makes the first search, so the grids
// exist before they are filled.
TFrm_Pesquisa_Comandas::TFrm_Pesquisa_Comandas(ModeloComandas& modelo, QWidget* owner)
    : ui::Form(owner), modelo_(modelo) {
  setObjectName("Frm_Pesquisa_Comandas");
  setWindowTitle(QString::fromUtf8("Sistema PDV  - Pesquisa Mesas/Comandas"));
  setKeyPreview(true);
  // Tabs and tables share this one form; the flag changes the captions, the width of the list and
  // whether the extra table column is seen.
  const bool comandas = modelo_.Config().comandas;

  auto* raiz = new QVBoxLayout(this);
  auto* corpo = new QHBoxLayout;
  raiz->addLayout(corpo, 1);

  // The open tables.
  auto* lista = new QGroupBox(comandas ? "Lista de Comandas em Aberto" : "Lista de Mesas em Aberto", this);
  auto* listaLayout = new QVBoxLayout(lista);
  Edt_pesquisa = new QLineEdit(lista);
  Edt_pesquisa->setObjectName("Edt_pesquisa");
  listaLayout->addWidget(Edt_pesquisa);
  DBGrid_Mesas = ui::newRowGrid(lista, "DBGrid_Mesas", {comandas ? "Comanda" : "Mesa", "Data/Hora", "Status", "Mesa"});
  // The fourth column holds NUM_MESA2 and is still filled when hidden, so mostraMesas() needs no
  // separate case.
  DBGrid_Mesas->setColumnHidden(3, !comandas);
  listaLayout->addWidget(DBGrid_Mesas);
  lista->setFixedWidth(comandas ? 310 : 270);
  corpo->addWidget(lista);

  // The chosen table's items.
  auto* itens = new QGroupBox(this);
  auto* itensLayout = new QVBoxLayout(itens);
  auto* cabecalho = new QHBoxLayout;
  Lbl_Itens = new QLabel(QString::fromUtf8(comandas ? "Lista Ítens Comanda nº:" : "Lista Ítens Mesa nº:"), itens);
  Edt_Mesa = new QLineEdit("00", itens);
  Edt_Mesa->setObjectName("Edt_Mesa");
  Edt_Mesa->setReadOnly(true);
  Edt_Mesa->setMaximumWidth(80);
  cabecalho->addWidget(Lbl_Itens);
  cabecalho->addWidget(Edt_Mesa);
  cabecalho->addStretch();
  itensLayout->addLayout(cabecalho);
  DBGrid_Itens_Mesas =
      ui::newRowGrid(itens, "DBGrid_Itens_Mesas", {"Pagar", "Produto", "Qtd", "R$ Unit.", "R$ Total", "Pago"});
  // Without this policy Qt does not emit customContextMenuRequested, and the "Dividir" menu would
  // not open.
  DBGrid_Itens_Mesas->setContextMenuPolicy(Qt::CustomContextMenu);
  itensLayout->addWidget(DBGrid_Itens_Mesas, 1);
  PanelDividir = new QWidget(itens);
  PanelDividir->setObjectName("PanelDividir");
  auto* dividir = new QHBoxLayout(PanelDividir);
  SpinDividir = new QSpinBox(PanelDividir);
  // The same 2 to 20 shares that the model's Divide() is declared for.
  SpinDividir->setRange(2, 20);
  QPushButton* confirmaDividir = ui::newFKeyButton(PanelDividir, "BtnConfirmarDividir", "Confirmar");
  QPushButton* voltar = ui::newFKeyButton(PanelDividir, "BtnVoltar", "Voltar");
  dividir->addWidget(SpinDividir);
  dividir->addWidget(confirmaDividir);
  dividir->addWidget(voltar);
  // The panel appears only from the "Dividir" entry of the items' menu, and goes away with either
  // of its buttons.
  PanelDividir->setVisible(false);
  itensLayout->addWidget(PanelDividir);

  // The totals.
  auto* totais = new QGridLayout;
  auto* mesa = new QGroupBox(QString::fromUtf8("Totalização Mesa"), itens);
  auto* mesaL = new QGridLayout(mesa);
  Lbl_Total_Consumo = Valor(mesa, "Lbl_Total_Consumo");
  Lbl_Servico = Valor(mesa, "Lbl_Servico");
  Lbl_Total_Mesa = Valor(mesa, "Lbl_Total_Mesa");
  Chk_Adicional = new QCheckBox(QString::fromUtf8("Serviço 10%"), mesa);
  Chk_Adicional->setObjectName("Chk_Adicional");
  mesaL->addWidget(new QLabel("Total Consumo Mesa", mesa), 0, 0);
  mesaL->addWidget(Lbl_Total_Consumo, 0, 1);
  mesaL->addWidget(Chk_Adicional, 1, 0);
  mesaL->addWidget(Lbl_Servico, 1, 1);
  mesaL->addWidget(new QLabel("Valor Total Mesa", mesa), 2, 0);
  mesaL->addWidget(Lbl_Total_Mesa, 2, 1);
  auto* pago = new QGroupBox("Valor Pago", itens);
  auto* pagoL = new QGridLayout(pago);
  Lbl_Produtos_Pagos = Valor(pago, "Lbl_Produtos_Pagos");
  Lbl_Valor_Pago = Valor(pago, "Lbl_Valor_Pago");
  Lbl_Total_Pago = Valor(pago, "Lbl_Total_Pago");
  pagoL->addWidget(new QLabel("Produtos Pagos", pago), 0, 0);
  pagoL->addWidget(Lbl_Produtos_Pagos, 0, 1);
  pagoL->addWidget(new QLabel("Valor Pago", pago), 1, 0);
  pagoL->addWidget(Lbl_Valor_Pago, 1, 1);
  pagoL->addWidget(new QLabel("Total Pago", pago), 2, 0);
  pagoL->addWidget(Lbl_Total_Pago, 2, 1);
  auto* pagar = new QGroupBox(QString::fromUtf8("Valor à Pagar"), itens);
  auto* pagarL = new QGridLayout(pagar);
  Lbl_Pagar_Consumo = Valor(pagar, "Lbl_Pagar_Consumo");
  Lbl_Servico_Pagar = Valor(pagar, "Lbl_Servico_Pagar");
  Lbl_Total_Pagar = Valor(pagar, "Lbl_Total_Pagar");
  pagarL->addWidget(new QLabel(QString::fromUtf8("À Pagar Consumo"), pagar), 0, 0);
  pagarL->addWidget(Lbl_Pagar_Consumo, 0, 1);
  pagarL->addWidget(new QLabel(QString::fromUtf8("Serviço"), pagar), 1, 0);
  pagarL->addWidget(Lbl_Servico_Pagar, 1, 1);
  pagarL->addWidget(new QLabel(QString::fromUtf8("Valor Total à Pagar"), pagar), 2, 0);
  pagarL->addWidget(Lbl_Total_Pagar, 2, 1);
  auto* pessoas = new QGroupBox(QString::fromUtf8("Divisão por Pessoas"), itens);
  auto* pessoasL = new QGridLayout(pessoas);
  Edt_Qtd_Pessoas = new QLineEdit("0", pessoas);
  Edt_Qtd_Pessoas->setObjectName("Edt_Qtd_Pessoas");
  // Up to three digits, and an empty field is accepted too; toInt() then gives 0, the same as no
  // persons.
  Edt_Qtd_Pessoas->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,3}"), Edt_Qtd_Pessoas));
  Lbl_Valor_Pessoa = Valor(pessoas, "Lbl_Valor_Pessoa");
  BtnConfirmaPessoas = ui::newFKeyButton(pessoas, "BtnConfirmaPessoas", "Confirma");
  pessoasL->addWidget(new QLabel("Qtd Pessoas ", pessoas), 0, 0);
  pessoasL->addWidget(Edt_Qtd_Pessoas, 0, 1);
  pessoasL->addWidget(new QLabel("R$ p/ Pessoa", pessoas), 1, 0);
  pessoasL->addWidget(Lbl_Valor_Pessoa, 1, 1);
  pessoasL->addWidget(BtnConfirmaPessoas, 2, 1);
  totais->addWidget(mesa, 0, 0);
  totais->addWidget(pago, 0, 1);
  totais->addWidget(pagar, 1, 0);
  totais->addWidget(pessoas, 1, 1);
  itensLayout->addLayout(totais);
  corpo->addWidget(itens, 2);

  // The selection.
  auto* selecao = new QGroupBox("Valor Produtos Selecionados", this);
  auto* selecaoL = new QVBoxLayout(selecao);
  DBGrid1 = ui::newRowGrid(selecao, "DBGrid1", {"Produto", "Qtd", "R$ Unit.", "R$ Total"});
  DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
  selecaoL->addWidget(DBGrid1, 1);
  auto* selTotais = new QGridLayout;
  Lbl_SubTotal_Selecao = Valor(selecao, "Lbl_SubTotal_Selecao");
  Lbl_Servico_Selecao = Valor(selecao, "Lbl_Servico_Selecao");
  Lbl_Total_Selecao = Valor(selecao, "Lbl_Total_Selecao");
  Chk_Adicional_Selecao = new QCheckBox(QString::fromUtf8("Serviço 10%"), selecao);
  Chk_Adicional_Selecao->setObjectName("Chk_Adicional_Selecao");
  selTotais->addWidget(new QLabel(QString::fromUtf8("Sub-Total  Seleção"), selecao), 0, 0);
  selTotais->addWidget(Lbl_SubTotal_Selecao, 0, 1);
  selTotais->addWidget(Chk_Adicional_Selecao, 1, 0);
  selTotais->addWidget(Lbl_Servico_Selecao, 1, 1);
  selTotais->addWidget(new QLabel(QString::fromUtf8("Total da Seleção"), selecao), 2, 0);
  selTotais->addWidget(Lbl_Total_Selecao, 2, 1);
  selecaoL->addLayout(selTotais);
  corpo->addWidget(selecao, 1);

  // The buttons.
  auto* botoes = new QHBoxLayout;
  BtnSelecionar = ui::newFKeyButton(this, "BtnSelecionar", "F4 - Selecionar");
  BtnCancelar = ui::newFKeyButton(this, "BtnCancelar", "F5 - Cancelar");
  BtnExcluir = ui::newFKeyButton(this, "BtnExcluir", "F6 - Excluir ");
  BtnPesquisar = ui::newFKeyButton(this, "BtnPesquisar", "F8 - Pesquisar");
  BtnLiberar = ui::newFKeyButton(this, "BtnLiberar", "F10 - Liberar");
  BtnImprimir = ui::newFKeyButton(this, "BtnImprimir", "F12 - Imprimir");
  BtnValor = ui::newFKeyButton(this, "BtnValor", "Valor ");
  BtnValor->setToolTip(QString::fromUtf8("Valor antecipado (F7)"));
  BtnSair = ui::newFKeyButton(this, "BtnSair", "Sair - Esc");
  for (QPushButton* b :
       {BtnSelecionar, BtnCancelar, BtnExcluir, BtnPesquisar, BtnLiberar, BtnImprimir, BtnValor, BtnSair})
    botoes->addWidget(b);
  raiz->addLayout(botoes);

  // When service is not charged both boxes are disabled and unchecked. When it is, their caption
  // takes the configured rate, so 12.5 reads "Serviço 12,50%" in place of the fixed 10%.
  const bool servico = modelo_.Config().cobraServico;
  const QString rotulo = QString::fromUtf8("Serviço ") + ui::toQString(modelo_.Config().percServico.FormatBR(2)) + "%";
  for (QCheckBox* c : {Chk_Adicional, Chk_Adicional_Selecao}) {
    c->setEnabled(servico);
    c->setChecked(servico);
    if (servico) c->setText(rotulo);
  }

  // Every button runs its action's command, the one its key runs (TabelaBotoesComandas).
  for (const BotaoComandas& linha : TabelaBotoesComandas())
    connect(findChild<QPushButton*>(linha.nome), &QPushButton::clicked, this,
            [this, acao = linha.acao] { Comando(acao); });
  // Enter in the search box searches directly, but still through executa(), so a failure is
  // treated as it is for the button.
  connect(Edt_pesquisa, &QLineEdit::returnPressed, this, [this] { executa([this] { PesquisarClick(); }); });
  // Emitted when the field loses the focus as well as on Enter, so the amount per person is also
  // updated when the operator leaves with Tab or the mouse.
  connect(Edt_Qtd_Pessoas, &QLineEdit::editingFinished, this, [this] {
    modelo_.DefinePessoas(Edt_Qtd_Pessoas->text().toInt());
    mostra();
  });
  connect(DBGrid_Mesas, &QTableWidget::cellClicked, this, [this](int l, int) { MesaClick(l); });
  // The keyboard as the mouse: the table under the arrows is the one shown; Space or Enter on an item marks it
  // to pay, as a click on its "Pagar" cell does. Tab goes from the search to the tables, the items, the selection.
  connect(DBGrid_Mesas, &QTableWidget::currentCellChanged, this, [this](int l, int, int antes, int) {
    // Moving sideways within a row changes the cell but not the table, so nothing is read again.
    // The flag keeps out the changes that mostraMesas() itself causes while filling the grid.
    if (l != antes && !mostrandoMesas_) MesaClick(l);
  });
  // Each grid fits its box: the text column takes the room left, every other column its title or its widest value,
  // so no title is cut on a small display.
  const struct {
    QTableWidget* grade;
    // Index of the column that stretches: the date in the tables, the product name in the other
    // two.
    int texto;
  } grades[] = {{DBGrid_Mesas, 1}, {DBGrid_Itens_Mesas, 1}, {DBGrid1, 0}};
  for (const auto& g : grades) {
    // Otherwise Tab would step from cell to cell and never leave the grid, and the tab order set
    // below would not work.
    g.grade->setTabKeyNavigation(false);
    QHeaderView* h = g.grade->horizontalHeader();
    h->setStretchLastSection(false);
    h->setSectionResizeMode(QHeaderView::ResizeToContents);
    // This must come after the call for all columns, which would otherwise set this one back to
    // fitting its contents.
    h->setSectionResizeMode(g.texto, QHeaderView::Stretch);
    h->setMinimumSectionSize(h->fontMetrics().horizontalAdvance(QStringLiteral("Produto")) + 12);
    // Wrapping and row heights that follow the contents work together: a long product name in a
    // narrow column grows downwards instead of being cut.
    g.grade->setWordWrap(true);
    g.grade->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The box never gets narrower than its grid's titles.
    int largura = 2 * g.grade->frameWidth() + g.grade->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
    // The stretching column counts with at least the minimum section size, since its final width
    // depends on the room left. A hidden column has a size hint of 0 and adds nothing.
    for (int c = 0; c < h->count(); ++c)
      largura += std::max(h->sectionSizeHint(c), c == g.texto ? h->minimumSectionSize() : 0);
    g.grade->setMinimumWidth(largura);
  }
  // The list of tables has a box of fixed width: as wide as its grid needs.
  QWidget* caixaLista = DBGrid_Mesas->parentWidget();
  // The larger of the two widths wins: a box of 270 whose grid needs 300 becomes 324, while one
  // whose grid needs 200 stays at 270.
  caixaLista->setFixedWidth(std::max(caixaLista->width(), DBGrid_Mesas->minimumWidth() + 24));
  // Each call places its second widget right after the first, so the three run in the order of the
  // chain.
  setTabOrder(Edt_pesquisa, DBGrid_Mesas);
  setTabOrder(DBGrid_Mesas, DBGrid_Itens_Mesas);
  setTabOrder(DBGrid_Itens_Mesas, DBGrid1);
  connect(DBGrid_Itens_Mesas, &QTableWidget::cellClicked, this, [this](int l, int c) { ItemClick(l, c); });
  // Connected to clicked, which only the user causes; the setChecked() calls in mostra() do not
  // emit it, so a redraw never comes back here.
  connect(Chk_Adicional, &QCheckBox::clicked, this, [this](bool m) {
    modelo_.DefineServico(m);
    // DefineServico() sets the selection's service as well, so the full redraw is needed to bring
    // the other box and its totals up to date.
    mostra();
  });
  connect(Chk_Adicional_Selecao, &QCheckBox::clicked, this, [this](bool m) {
    modelo_.DefineServicoSelecao(m);
    mostra();
  });
  connect(DBGrid_Itens_Mesas, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    QMenu menu(this);
    menu.addAction("Dividir", this, [this] {
      // Each opening starts again at two shares, whatever number was used the time before.
      SpinDividir->setValue(2);
      PanelDividir->setVisible(true);
    });
    // A scrolling grid reports the position relative to its viewport, so it is the viewport that
    // converts it to the screen. exec() returns only when the menu has closed, which is why a
    // local menu is enough.
    menu.exec(DBGrid_Itens_Mesas->viewport()->mapToGlobal(p));
  });
  connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    QMenu menu(this);
    menu.addAction("Remover Produto", this, [this] { RemoverProdutoClick(); });
    menu.exec(DBGrid1->viewport()->mapToGlobal(p));
  });

  // The first search runs outside executa(), so an exception from it leaves the constructor and
  // goes to whoever is opening the form.
  modelo_.Pesquisa();
  mostraMesas();
  mostra();
  resizeWithinScreen(QSize(1280, 720));
  Edt_pesquisa->setFocus();
}

// Runs a step that may fail on the database. When Executa() answers false, the hand-over is
// dropped before the form closes, so the caller cannot pick up one that was prepared earlier.
void TFrm_Pesquisa_Comandas::executa(const std::function<void()>& passo) {
  if (conexaoPerdida_.Executa(passo)) return;
  entrega_.reset();
  reject();
}

// The button decides for its key too: if it is disabled, or there is none for the action, the key
// does nothing.
void TFrm_Pesquisa_Comandas::Comando(ComandoComandas acao) {
  const QPushButton* b = ui::BotaoDaAcao(*this, TabelaBotoesComandas(), acao);
  if (!b || !b->isEnabled()) return;
  executa([this, acao] { ExecutaComando(acao); });
}

// Expects to be called from Comando(), which has already tested the button and wraps the call in
// executa().
void TFrm_Pesquisa_Comandas::ExecutaComando(ComandoComandas acao) {
  switch (acao) {
    case ComandoComandas::Selecionar: SelecionarClick(); break;
    case ComandoComandas::Cancelar: CancelarClick(); break;
    case ComandoComandas::Excluir: ExcluirClick(); break;
    case ComandoComandas::Valor: ValorClick(); break;
    case ComandoComandas::Pesquisar: PesquisarClick(); break;
    case ComandoComandas::Sair: SairClick(); break;
    case ComandoComandas::Liberar: LiberarClick(); break;
    case ComandoComandas::Imprimir: ImprimirClick(); break;
    case ComandoComandas::ConfirmaPessoas: ConfirmaPessoasClick(); break;
    case ComandoComandas::ConfirmaDividir: DividirConfirmaClick(); break;
    case ComandoComandas::VoltarDividir: PanelDividir->setVisible(false); break;
  }
}

void TFrm_Pesquisa_Comandas::ValorClick() {
  // The advance payment is supplied from outside as a callback; while none is set, the button and
  // its key have no effect.
  if (!ValorAntecipado) return;
  ValorAntecipado();
  // The advance changed the table's amounts: the list and the table are shown again.
  mostraMesas();
  mostra();
}

// Tests the keys from the most specific to the most general: first those of the items grid, then
// the shortcuts, then F3 and Enter. The order matters, because Space and Enter mean marking only
// while the items grid has the focus.
bool TFrm_Pesquisa_Comandas::previewKey(QKeyEvent& e) {
  // Space or Enter on the table's items marks the highlighted one to pay, as a click on its "Pagar" cell does.
  if (focusWidget() == DBGrid_Itens_Mesas &&
      (e.key() == Qt::Key_Space || e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter)) {
    // No current row gives -1; the key is still taken, so it does not reach another widget.
    const int linha = DBGrid_Itens_Mesas->currentRow();
    if (linha >= 0) {
      ItemClick(linha, 0);
      // ItemClick() has just refilled the grid, so the row is checked against the new count before
      // the cursor is put back on it.
      if (linha < DBGrid_Itens_Mesas->rowCount()) DBGrid_Itens_Mesas->setCurrentCell(linha, 0);
    }
    return true;
  }
  // Ctrl, Alt and Meta combinations are left alone, while Shift does not stop a shortcut. A key
  // with an action is consumed even when its button is disabled.
  if (!(e.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
    if (const auto acao = AcaoDaTeclaComandas(e.key())) {
      Comando(*acao);
      return true;
    }
  switch (e.key()) {
    case Qt::Key_F3:
      Edt_Qtd_Pessoas->setFocus();
      Edt_Qtd_Pessoas->selectAll();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter on the number of persons only recalculates; paying still takes the separate
      // "Confirma".
      if (Edt_Qtd_Pessoas->hasFocus()) {
        modelo_.DefinePessoas(Edt_Qtd_Pessoas->text().toInt());
        mostra();
        return true;
      }
      // Left unhandled on purpose for the search box, whose returnPressed signal needs to receive
      // this Enter.
      return false;
    default: return false;
  }
}

// Refills the list of tables and the number shown above the items. Signals are blocked meanwhile,
// because selecting a row would otherwise run MesaClick(), which reads the items again and empties
// the selection.
void TFrm_Pesquisa_Comandas::mostraMesas() {
  const QSignalBlocker calado(DBGrid_Mesas);
  mostrandoMesas_ = true;
  const auto& mesas = modelo_.Mesas();
  DBGrid_Mesas->setRowCount(static_cast<int>(mesas.size()));
  for (int i = 0; i < static_cast<int>(mesas.size()); ++i) {
    const Mesa& m = mesas[static_cast<std::size_t>(i)];
    Celula(DBGrid_Mesas, i, 0, QString::number(m.NUM_MESA), true);
    QString quando;
    // A table without a date keeps an empty cell.
    if (m.DATA_HORA) quando = ui::toQString(clock::Format(clock::Civil(*m.DATA_HORA), "%d/%m/%Y %H:%M"));
    Celula(DBGrid_Mesas, i, 1, quando);
    Celula(DBGrid_Mesas, i, 2, ui::toQString(m.STATUS));
    Celula(DBGrid_Mesas, i, 3, m.NUM_MESA2 ? QString::number(*m.NUM_MESA2) : QString(), true);
  }
  const Mesa* atual = modelo_.MesaAtual();
  Edt_Mesa->setText(atual ? QString::number(atual->NUM_MESA) : QString("00"));
  // After a search the model has made the first listed table current, and the highlight on row 0
  // agrees with it.
  if (!mesas.empty()) DBGrid_Mesas->selectRow(0);
  mostrandoMesas_ = false;
}

// Redraws items, selection, totals and service boxes from the model, and changes nothing in it.
// The rows follow the order of the model's lists, which lets the click handlers use a row number
// directly as an index.
void TFrm_Pesquisa_Comandas::mostra() {
  const auto& itens = modelo_.Itens();
  DBGrid_Itens_Mesas->setRowCount(static_cast<int>(itens.size()));
  for (int i = 0; i < static_cast<int>(itens.size()); ++i) {
    const ItemMesa& it = itens[static_cast<std::size_t>(i)];
    auto* marca = new QTableWidgetItem;
    // The item is enabled but not user-checkable, so Qt does not flip the tick by itself. The
    // click goes to ItemClick(), the model decides, and this redraw shows the result.
    marca->setFlags(Qt::ItemIsEnabled);
    // Lines already paid are ticked as well as those chosen now; the "Pago" column tells the two
    // apart.
    marca->setCheckState(it.PAGAR || it.Pago() ? Qt::Checked : Qt::Unchecked);
    DBGrid_Itens_Mesas->setItem(i, 0, marca);
    Celula(DBGrid_Itens_Mesas, i, 1, ui::toQString(it.PRODUTO));
    Celula(DBGrid_Itens_Mesas, i, 2, ui::toQString(it.QTD.FormatBR(3)), true);
    Celula(DBGrid_Itens_Mesas, i, 3, Dinheiro(it.VL_UNIT), true);
    Celula(DBGrid_Itens_Mesas, i, 4, Dinheiro(it.VL_TOTAL), true);
    Celula(DBGrid_Itens_Mesas, i, 5, ui::toQString(it.PAGO));
  }
  const auto& selecao = modelo_.Selecao();
  DBGrid1->setRowCount(static_cast<int>(selecao.size()));
  for (int i = 0; i < static_cast<int>(selecao.size()); ++i) {
    const sale::ProdutoSelecionado& s = selecao[static_cast<std::size_t>(i)];
    Celula(DBGrid1, i, 0, ui::toQString(s.PRODUTO));
    Celula(DBGrid1, i, 1, ui::toQString(s.QTD.FormatBR(3)), true);
    Celula(DBGrid1, i, 2, Dinheiro(s.VALOR_UNIT), true);
    Celula(DBGrid1, i, 3, Dinheiro(s.VALOR_TOTAL), true);
  }
  const ValoresComanda& v = modelo_.Valores();
  Lbl_Total_Consumo->setText(Dinheiro(v.Total_Mesa));
  Lbl_Servico->setText(Dinheiro(v.Adicional));
  Lbl_Total_Mesa->setText(Dinheiro(v.Totalizacao));
  Lbl_Produtos_Pagos->setText(Dinheiro(v.Total_Pago));
  Lbl_Valor_Pago->setText(Dinheiro(v.SubTotal_Pago));
  // Adds the paid products and the other amount paid: 30,00 and 20,00 show as 50,00.
  Lbl_Total_Pago->setText(Dinheiro(v.Total_Pago + v.SubTotal_Pago));
  Lbl_Pagar_Consumo->setText(Dinheiro(v.Total_Produtos_Pagar));
  Lbl_Servico_Pagar->setText(Dinheiro(v.Servico_pagar));
  Lbl_Total_Pagar->setText(Dinheiro(v.Total_pagar));
  Lbl_SubTotal_Selecao->setText(Dinheiro(v.Total_Prod_Selecao));
  Lbl_Servico_Selecao->setText(Dinheiro(v.Servico_Selecao));
  Lbl_Total_Selecao->setText(Dinheiro(v.Total_Selecao));
  Lbl_Valor_Pessoa->setText(Dinheiro(v.Valor_Pessoa));
  Chk_Adicional->setChecked(modelo_.Servico());
  Chk_Adicional_Selecao->setChecked(modelo_.ServicoSelecao());
}

// A negative row means that the grid has no current cell, as when a search finds nothing.
void TFrm_Pesquisa_Comandas::MesaClick(int linha) {
  if (linha < 0) return;
  executa([this, linha] {
    modelo_.SelecionaMesa(static_cast<std::size_t>(linha));
    if (const Mesa* m = modelo_.MesaAtual()) Edt_Mesa->setText(QString::number(m->NUM_MESA));
    // setText() does not emit editingFinished, so this clears the field without calling
    // DefinePessoas().
    Edt_Qtd_Pessoas->setText("0");
    mostra();
  });
}

// Only the "Pagar" column marks; a click elsewhere just moves the highlight. The result of Marca()
// is not needed, since the redraw shows whichever state the line ended in.
void TFrm_Pesquisa_Comandas::ItemClick(int linha, int coluna) {
  if (coluna != 0 || linha < 0) return;
  executa([this, linha] {
    modelo_.Marca(static_cast<std::size_t>(linha));
    mostra();
  });
}

// Works on the highlighted selection line, and does nothing when there is none.
void TFrm_Pesquisa_Comandas::RemoverProdutoClick() {
  const int linha = DBGrid1->currentRow();
  if (linha < 0) return;
  modelo_.RemoveDaSelecao(static_cast<std::size_t>(linha));
  mostra();
}

// The panel closes first, even when no line is highlighted. The redraw follows whether or not the
// model made the split.
void TFrm_Pesquisa_Comandas::DividirConfirmaClick() {
  PanelDividir->setVisible(false);
  const int linha = DBGrid_Itens_Mesas->currentRow();
  if (linha < 0) return;
  modelo_.Divide(static_cast<std::size_t>(linha), SpinDividir->value());
  mostra();
}

void TFrm_Pesquisa_Comandas::PesquisarClick() {
  // The text is read before the field is cleared below; an empty one lists all the open tables
  // again.
  modelo_.Pesquisa(Edt_pesquisa->text().toUpper().toStdString());
  Edt_pesquisa->clear();
  Edt_pesquisa->setFocus();
  Edt_Qtd_Pessoas->setText("0");
  mostraMesas();
  mostra();
}

void TFrm_Pesquisa_Comandas::CancelarClick() {
  Edt_pesquisa->clear();
  Edt_Qtd_Pessoas->setText("0");
  // Cancelling also drops any hand-over still held, so it cannot outlive the selection it was made
  // from.
  entrega_.reset();
  modelo_.Cancela();
  mostraMesas();
  mostra();
  Edt_pesquisa->setFocus();
}

// The redraw runs even if the model refuses the deletion, in which case it shows the same lines
// again.
void TFrm_Pesquisa_Comandas::ExcluirClick() {
  const int linha = DBGrid_Itens_Mesas->currentRow();
  if (linha < 0) return;
  modelo_.ExcluiItem(static_cast<std::size_t>(linha));
  mostra();
}

void TFrm_Pesquisa_Comandas::LiberarClick() {
  if (!modelo_.MesaAtual()) return;
  // If the table was not freed, the screen and the search text stay exactly as they were.
  if (modelo_.Libera()) {
    mostraMesas();
    mostra();
    Edt_pesquisa->clear();
    Edt_pesquisa->setFocus();
  }
}

void TFrm_Pesquisa_Comandas::ImprimirClick() {
  // Prints only with a table chosen and a printing callback set; the search box is made ready for
  // the next table in either case.
  if (ImprimeRelatorio && modelo_.MesaAtual()) ImprimeRelatorio();
  Edt_pesquisa->clear();
  Edt_pesquisa->setFocus();
}

void TFrm_Pesquisa_Comandas::ConfirmaPessoasClick() {
  // The number is taken from the field once more, because a shortcut can arrive while the field
  // still has the focus and editingFinished has not been emitted.
  modelo_.DefinePessoas(Edt_Qtd_Pessoas->text().toInt());
  entrega_ = modelo_.PagaPorPessoa();
  mostra();
  // Without persons there is no hand-over, and the form stays open with the amounts redrawn.
  if (entrega_) accept();
}

void TFrm_Pesquisa_Comandas::SelecionarClick() {
  if (!modelo_.MesaAtual()) return;
  // Unlike the payment by persons, this always yields a hand-over, so the form closes at once; an
  // empty Codigo_Mesa in it means that nothing was handed over.
  entrega_ = modelo_.Seleciona();
  accept();
}

void TFrm_Pesquisa_Comandas::SairClick() {
  // The model may ask before giving up a selection; a No keeps the form open with everything in
  // place.
  if (!modelo_.Sai()) return;
  entrega_.reset();
  reject();
}

}  // namespace morvela::customers::tabs
