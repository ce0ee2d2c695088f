/*
 * Builds the receivables window and keeps it in step with a ListagemContasReceber model that holds
 * the titles, filters, totals and current position. Clicks and keys go to the model, and renderiza
 * then redraws the widgets from it, so the widgets are a copy and not the source. Dates are the
 * exception: leDatas has to carry them into the model before a redraw writes them back. Buttons
 * and shortcut keys meet in Comando, which checks the button's state before ExecutaComando acts.
 * Steps that may meet a lost connection run through retemConexaoPerdida, which closes the window.
 */
#include "customers/receber/TFrm_Listagem_Contas_Receber.h"

#include "platform/ui/DatasQt.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "customers/receber/TextoTela.h"
#include "platform/db/ConexaoPerdida.h"
#include "platform/ui/BotaoDaAcao.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/RowsWithin.h"
#include "platform/ui/WidgetHelpers.h"

namespace morvela::customers::receber {

namespace {

// The date edits show blank at their lowest date: no date.
const QDate kSemData(1899, 12, 30);

// Turns the blank date into nullopt, so the model never receives 30/12/1899 as a real date.
// ParaEdicao is the inverse.
std::optional<db::Date> DaEdicao(const QDateEdit* e) {
  const QDate d = e->date();
  if (!d.isValid() || d == kSemData) return std::nullopt;
  return ui::DeQDate(d);
}

// No date becomes kSemData, which the edits made by EdicaoData draw as blank.
QDate ParaEdicao(const std::optional<db::Date>& d) {
  if (!d) return kSemData;
  return QDate(static_cast<int>(d->year()), static_cast<int>(static_cast<unsigned>(d->month())),
               static_cast<int>(static_cast<unsigned>(d->day())));
}

// campo is the name handed to the model's Ordena and looked for in its Ordem; titulo is the header
// text.
struct Coluna {
  const char* campo;
  const char* titulo;
};
// The order here is the grid's column order. The textos array in renderiza, the constants
// kColunaNome (2) and kColunaSel (14) and the right-aligned range 8 to 12 all count on it, so a
// column added or moved here must be moved there too.
constexpr Coluna kColunas[] = {
    {"COD_CONTROLE", "Controle"},
    {"CODCLIENTE", "Cód. Cliente"},
    {"NOME", "Nome Cliente"},
    {"DT_LANCAMENTO", "Dt. Lançamento"},
    {"NROPED", "Pedido"},
    {"NRONOTA", "Nota"},
    {"PARCELA", "Parcela"},
    {"VENCIMENTO", "Vencimento"},
    {"VL_TOTAL", "R$ Total"},
    {"DATAPAGAMENTO", "Pagamento"},
    {"VL_DESCONTO", "R$ Desc."},
    {"VL_JUROS", "R$ Juros"},
    {"VALOR_PAGO", "R$ Pago"},
    {"STATUS_PAG", "Status"},
    {"SEL", "Sel."},
};

// The index of each caption is its button id, which is cast straight to Filtro, so the order must
// follow that enum's values.
constexpr const char* kFiltros[] = {
    "À Receber",   "Atrasadas",      "Recebidas", "Vencendo no dia", "Vencimento no Período",
    "Por Cliente", "Data Lançamento"};

// A QDateEdit cannot be empty, so its minimum date stands for no date: Qt shows the special value
// text only while the edit is at its minimum. The text is a space because an empty one would turn
// the feature off.
QDateEdit* EdicaoData(QWidget* dono, const char* nome) {
  auto* e = new QDateEdit(dono);
  e->setObjectName(nome);
  e->setDisplayFormat("dd/MM/yyyy");
  e->setCalendarPopup(true);
  e->setMinimumDate(kSemData);
  e->setSpecialValueText(" ");
  e->setDate(kSemData);
  return e;
}

// A read-only amount box; the text set here only lasts until renderiza writes the model's totals.
QLineEdit* Total(QWidget* dono, const char* nome, const char* cor) {
  auto* e = ui::displayOnly(new QLineEdit("0,00", dono));
  e->setObjectName(nome);
  e->setAlignment(Qt::AlignRight);
  e->setStyleSheet(QString("color: %1; font-weight: bold;").arg(cor));
  return e;
}

}  // namespace

// Keeps a reference to modelo, which must outlive the window. The order of the steps matters:
// widgets first, then the connections that look buttons up by name, then the layouts, and last
// DispoeNaArea, which needs all of them.
TFrm_Listagem_Contas_Receber::TFrm_Listagem_Contas_Receber(ListagemContasReceber& modelo, QWidget* owner)
    : ui::Form(owner), modelo_(modelo) {
  setObjectName("Frm_Listagem_Contas_Receber");
  setWindowTitle(QString::fromUtf8("Sistema PDV - Módulo Retaguarda - Contas à Receber"));
  setKeyPreview(true);

  // The names passed here must match those in TabelaBotoesListagemReceber, since the click
  // connections find the buttons by object name.
  auto botao = [this](const char* nome, const QString& texto) { return ui::newFKeyButton(this, nome, texto); };
  Rxbtn_primeiro = botao("Rxbtn_primeiro", "Prim. Reg");
  Rxbtn_voltar = botao("Rxbtn_voltar", "Voltar");
  Rxbtn_avancar = botao("Rxbtn_avancar", QString::fromUtf8("Avançar"));
  Rxbtn_ultimo = botao("Rxbtn_ultimo", QString::fromUtf8("Ùlt. Reg"));
  Rxbtn_receber = botao("Rxbtn_receber", "Receber");
  Rxbtn_receber->setToolTip("Receber (F4)");
  Rxbtn_Selecionar = botao("Rxbtn_Selecionar", "Selecionar");
  Rxbtn_Cliente = botao("Rxbtn_Cliente", "Cliente");
  Rxbtn_Pesquisar = botao("Rxbtn_Pesquisar", "Pesquisar");
  Rxbtn_Cancelar = botao("Rxbtn_Cancelar", "Cancelar");
  Rxbtn_Imprimir = botao("Rxbtn_Imprimir", "Imprimir");
  Rxbtn_sair = botao("Rxbtn_sair", "Sair - Esc");
  // The filter group.
  auto* filtro = new QFrame(this);
  filtro->setObjectName("RDG_Filtro");
  filtro->setFrameShape(QFrame::StyledPanel);
  auto* lf = new QGridLayout(filtro);
  lf->addWidget(new QLabel("Filtrar", filtro), 0, 0, 1, 2);
  RDG_Filtro = new QButtonGroup(this);
  // Two buttons to a row under the caption: id 5 goes to row 1 + 5 / 2 = 3, column 5 % 2 = 1.
  for (int i = 0; i < 7; ++i) {
    auto* r = new QRadioButton(QString::fromUtf8(kFiltros[i]), filtro);
    r->setFocusPolicy(Qt::NoFocus);
    RDG_Filtro->addButton(r, i);
    lf->addWidget(r, 1 + i / 2, i % 2);
  }
  // idClicked comes from the user's clicks and not from setChecked, so clearing the buttons in
  // code runs no filter.
  connect(RDG_Filtro, &QButtonGroup::idClicked, this, [this](int id) {
    // Has to come first: executa ends in renderiza, which would overwrite dates typed but not yet
    // in the model.
    leDatas();
    executa([this, id] { modelo_.EscolheFiltro(static_cast<Filtro>(id)); });
    DbGrid_Titulos->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Tested after executa, because renderiza is what shows or hides the date panel. Ids 4 and 5
    // are "Vencimento no Período" and "Por Cliente".
    if (painel_datas->isVisible() && (id == 4 || id == 5)) datainicial->setFocus();
  });

  Painel_Cliente = new QFrame(this);
  Painel_Cliente->setObjectName("Painel_Cliente");
  Painel_Cliente->setFrameShape(QFrame::StyledPanel);
  auto* lc = new QGridLayout(Painel_Cliente);
  lc->addWidget(new QLabel(QString::fromUtf8("Identificação Cliente"), Painel_Cliente), 0, 0, 1, 2);
  Edt_CodCliente = new QLineEdit(Painel_Cliente);
  Edt_CodCliente->setObjectName("Edt_CodCliente");
  ui::displayOnly(Edt_CodCliente);
  Edt_Nome_cliente = new QLineEdit(Painel_Cliente);
  Edt_Nome_cliente->setObjectName("Edt_Nome_cliente");
  ui::displayOnly(Edt_Nome_cliente);
  lc->addWidget(Edt_CodCliente, 1, 0);
  lc->addWidget(Edt_Nome_cliente, 1, 1);

  painel_datas = new QFrame(this);
  painel_datas->setObjectName("painel_datas");
  painel_datas->setFrameShape(QFrame::StyledPanel);
  auto* ld = new QGridLayout(painel_datas);
  datainicial = EdicaoData(painel_datas, "datainicial");
  datafinal = EdicaoData(painel_datas, "datafinal");
  // Lets eventFilter see Tab and Enter before the date edits handle them.
  datainicial->installEventFilter(this);
  datafinal->installEventFilter(this);
  ld->addWidget(new QLabel("Data Inicial", painel_datas), 0, 0);
  ld->addWidget(new QLabel("Data Final", painel_datas), 0, 1);
  ld->addWidget(datainicial, 1, 0);
  ld->addWidget(datafinal, 1, 1);

  Edt_Receber = Total(this, "Edt_Receber", "green");
  Edt_Vencido = Total(this, "Edt_Vencido", "red");
  Edt_Recebido = Total(this, "Edt_Recebido", "blue");
  Edt_Total = Total(this, "Edt_Total", "black");
  auto* totais = new QGridLayout;
  int c = 0;
  for (auto [rotulo, edicao] : {std::pair{"Total Receber:", Edt_Receber}, std::pair{"Total Vencido:", Edt_Vencido},
                                std::pair{"Total Recebido:", Edt_Recebido}, std::pair{"Valor Total:", Edt_Total}}) {
    totais->addWidget(new QLabel(rotulo, this), 0, c);
    totais->addWidget(edicao, 1, c++);
  }

  CHK_todas = new QCheckBox(QString::fromUtf8("Selecionar Todos Títulos Listados"), this);
  CHK_todas->setObjectName("CHK_todas");
  CHK_todas->setFocusPolicy(Qt::NoFocus);
  connect(CHK_todas, &QCheckBox::toggled, this, [this](bool marcado) {
    // setChecked in renderiza also emits toggled; without this test a redraw would mark or clear
    // the titles and start another redraw.
    if (renderizando_) return;
    modelo_.MarcaTodos(marcado);
    renderiza();
  });
  Label7 = new QLabel("00", this);
  Label7->setObjectName("Label7");
  Label9 = new QLabel("0,00", this);
  Label9->setObjectName("Label9");
  Label12 = new QLabel("0,00", this);
  Label12->setObjectName("Label12");
  Label14 = new QLabel("0,00", this);
  Label14->setObjectName("Label14");
  // Each caption with its amount, so the two stay together when the bar takes two rows.
  auto par = [this](const char* legenda, QLabel* valor) {
    auto* w = new QWidget(this);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(QString::fromUtf8(legenda), w));
    l->addWidget(valor);
    return w;
  };
  // Only collected here; DispoeNaArea shares these widgets out among rows according to the width.
  barraSelecao_ = {CHK_todas, par("Qtd de  Títulos Selecionados: ", Label7),
                   par("Valor Principal Títulos Selecionados:", Label9), par("Juros Títulos Selecionados:", Label12),
                   par("Valor Total Titulos Selecionados: ", Label14)};

  QStringList titulos;
  for (const Coluna& col : kColunas) titulos << QString::fromUtf8(col.titulo);
  DbGrid_Titulos = ui::newRowGrid(this, "DbGrid_Titulos", titulos);
  DbGrid_Titulos->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Every column as wide as its title and its texts, the customer's name taking the room left: at 1024 pixels
  // the whole row, "Sel." included, is in sight without the scroll bar the filters show.
  DbGrid_Titulos->horizontalHeader()->setStretchLastSection(false);
  DbGrid_Titulos->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // Must follow the call above, which sets the mode of all the sections and would undo this one.
  DbGrid_Titulos->horizontalHeader()->setSectionResizeMode(kColunaNome, QHeaderView::Stretch);
  // Tab leaves the list for the next control; the arrows move inside it and Space ticks the title.
  DbGrid_Titulos->setTabKeyNavigation(false);
  connect(DbGrid_Titulos, &QTableWidget::currentCellChanged, this, [this](int linha, int, int, int) {
    // A redraw moves the current cell as well, and must not feed that position back to the model.
    // The row is -1 when the grid has no current cell.
    if (renderizando_ || linha < 0) return;
    modelo_.Posiciona(linha);
    // Only the position has changed, so the navigation buttons are refreshed without rebuilding
    // the grid.
    mostraNavegacao();
  });
  connect(DbGrid_Titulos, &QTableWidget::cellClicked, this, [this](int linha, int coluna) {
    retemConexaoPerdida([this, linha, coluna] { DbGrid_TitulosCellClick(linha, coluna); });
  });
  connect(DbGrid_Titulos, &QTableWidget::cellDoubleClicked, this, [](int, int) {
    // "Selecionar" has no action of its own: the question is all the double click does.
    ui::Confirma("Deseja Abrir esta Conta", ui::RespostaPadrao::Sim);
  });
  connect(DbGrid_Titulos->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
    retemConexaoPerdida([this, coluna] {
      // The clicked section's index picks the field from kColunas, and the redraw then shows the
      // new order and moves the bold header.
      modelo_.Ordena(kColunas[coluna].campo);
      renderiza();
    });
  });

  // The print panel of the current title.
  Painel_Impressora = new QFrame(this);
  Painel_Impressora->setObjectName("Painel_Impressora");
  Painel_Impressora->setFrameShape(QFrame::StyledPanel);
  auto* lp = new QGridLayout(Painel_Impressora);
  lp->addWidget(new QLabel(QString::fromUtf8("Seleção de Impressora:"), Painel_Impressora), 0, 0);
  ComboBoximpressora = new QComboBox(Painel_Impressora);
  ComboBoximpressora->setObjectName("ComboBoximpressora");
  lp->addWidget(ComboBoximpressora, 0, 1, 1, 3);
  RDG_Formato = new QButtonGroup(this);
  RDG_Impressao = new QButtonGroup(this);
  lp->addWidget(new QLabel("Formato", Painel_Impressora), 1, 0);
  lp->addWidget(new QLabel(QString::fromUtf8("Impressão"), Painel_Impressora), 1, 2);
  int linhaOpcao = 2;
  // The four radio buttons share one parent, where Qt would allow a single checked one among them;
  // the two groups make each pair exclusive by itself. Ids 0 and 1 are what BTN_confirmaClick
  // reads, and the first of each pair starts checked.
  for (auto [grupo, col, a, b] : {std::tuple{RDG_Formato, 0, QString::fromUtf8("Térmica 80mm"), QString("Padrão A4")},
                                  std::tuple{RDG_Impressao, 2, QString("Impressora"), QString("Preview")}}) {
    auto* r1 = new QRadioButton(a, Painel_Impressora);
    auto* r2 = new QRadioButton(b, Painel_Impressora);
    grupo->addButton(r1, 0);
    grupo->addButton(r2, 1);
    r1->setChecked(true);
    lp->addWidget(r1, linhaOpcao, col);
    lp->addWidget(r2, linhaOpcao + 1, col);
  }
  lp->addWidget(new QLabel(QString::fromUtf8("Qtd Cópias Impressas"), Painel_Impressora), 4, 0);
  Edt_Qtd_Copias = new QLineEdit("1", Painel_Impressora);
  Edt_Qtd_Copias->setObjectName("Edt_Qtd_Copias");
  lp->addWidget(Edt_Qtd_Copias, 4, 1);
  BTN_confirma = new QPushButton("&Enter - Confirma", Painel_Impressora);
  BTN_confirma->setObjectName("BTN_confirma");
  BTN_cancela = new QPushButton("&Cancela - Esc", Painel_Impressora);
  BTN_cancela->setObjectName("BTN_cancela");
  lp->addWidget(BTN_confirma, 5, 0, 1, 2);
  lp->addWidget(BTN_cancela, 5, 2, 1, 2);
  // Every button runs its action's command, the one its key runs (TabelaBotoesListagemReceber).
  for (const BotaoListagemReceber& linha : TabelaBotoesListagemReceber())
    connect(findChild<QPushButton*>(linha.nome), &QPushButton::clicked, this,
            [this, acao = linha.acao] { Comando(acao); });
  // Hidden explicitly, since previewKey uses isHidden() to decide whether Esc cancels the panel or
  // leaves the window.
  Painel_Impressora->hide();

  barraBotoes_ = {Rxbtn_primeiro, Rxbtn_voltar,    Rxbtn_avancar,  Rxbtn_ultimo,   Rxbtn_receber, Rxbtn_Selecionar,
                  Rxbtn_Cliente,  Rxbtn_Pesquisar, Rxbtn_Cancelar, Rxbtn_Imprimir, Rxbtn_sair};
  // By keys: Tab reaches every button, the filter items and "Selecionar Todos Títulos Listados"; after the list
  // comes "Receber", the step that follows choosing the titles.
  ui::reachedByTab({Rxbtn_primeiro, Rxbtn_voltar, Rxbtn_avancar, Rxbtn_ultimo, Rxbtn_receber, Rxbtn_Selecionar,
                    Rxbtn_Cliente, Rxbtn_Pesquisar, Rxbtn_Cancelar, Rxbtn_Imprimir, Rxbtn_sair, CHK_todas});
  for (QAbstractButton* r : RDG_Filtro->buttons()) ui::reachedByTab({r});
  // Set after the tab policies above, so that Tab from the list goes directly to the receive
  // button.
  setTabOrder(DbGrid_Titulos, Rxbtn_receber);
  auto* meio = new QHBoxLayout;
  meio->addWidget(filtro);
  meio->addWidget(Painel_Cliente);
  meio->addWidget(painel_datas);
  meio->addWidget(Painel_Impressora);
  meio->addStretch();
  auto* layout = new QVBoxLayout(this);
  // Both row layouts start empty; DispoeNaArea fills them, and they hold their places above and
  // below the totals meanwhile.
  linhasBotoes_ = new QVBoxLayout;
  linhasSelecao_ = new QVBoxLayout;
  layout->addLayout(linhasBotoes_);
  layout->addLayout(meio);
  layout->addLayout(totais);
  layout->addLayout(linhasSelecao_);
  layout->addWidget(DbGrid_Titulos, 1);
  // Needs the window's layout to exist already, as it reads the layout's margins.
  DispoeNaArea(screenArea());
  setWindowState(windowState() | Qt::WindowMaximized);
}

void TFrm_Listagem_Contas_Receber::DispoeNaArea(const QRect& area) {
  // The room inside the window's frame and margins.
  const QMargins m = layout()->contentsMargins();
  // For example, an area 1024 wide, a frame adding 2 pixels and margins of 9 on each side leave
  // 1024 - 2 - 9 - 9 = 1004 for a row.
  const int largura = area.width() - (frameGeometry().width() - width()) - m.left() - m.right();
  ui::fillRowsWithin(*linhasBotoes_, barraBotoes_, largura);
  ui::fillRowsWithin(*linhasSelecao_, barraSelecao_, largura);
  placeWithin(QSize(1300, 720), area);
}

// Impressoras, ImpressoraPadrao and Imprime must be set before this runs: the printer names are
// copied into the combo here, and the first redraw enables printing only when Imprime holds a
// function.
void TFrm_Listagem_Contas_Receber::FormShow() {
  ComboBoximpressora->clear();
  ComboBoximpressora->addItems(Impressoras);
  // indexOf gives -1 when the configured printer is not in the list; the combo then shows no
  // choice, and a print request would carry an empty printer name.
  const int i = Impressoras.indexOf(ImpressoraPadrao);
  ComboBoximpressora->setCurrentIndex(i);
  executa([this] { modelo_.Atualiza_Titulos_Tela(); });
  DbGrid_Titulos->setFocus();
}

// Calls can nest: Comando wraps ExecutaComando, whose branches may call executa, which wraps its
// step again. The innermost call meets the loss first. The window closes through reject, so the
// opener does not take it for an accepted choice.
void TFrm_Listagem_Contas_Receber::retemConexaoPerdida(const std::function<void()>& passo) {
  if (conexaoPerdida_.Executa(passo)) return;
  reject();
}

// Runs acao, reports an ordinary failure in a message and redraws. The try block sits inside the
// step given to retemConexaoPerdida, so that a lost connection can pass through it and close the
// window.
void TFrm_Listagem_Contas_Receber::executa(const std::function<void()>& acao) {
  retemConexaoPerdida([&] {
    try {
      acao();
    } catch (const std::exception& e) {
      // Comes before the message, so a lost connection leaves here and is not shown as a failed
      // read.
      db::RepassaConexaoPerdida(e);
      ui::dialogs().message(
          QString::fromUtf8("Erro PDV 22204 - Listagem de Contas Receber - Falha ao ler os títulos: ") +
              QString::fromUtf8(e.what()),
          {}, ui::MessageKind::Error);
    }
    // Also reached after a reported failure, so the widgets show whatever state the model was left
    // in.
    renderiza();
  });
}

// Call this before a step that ends in renderiza, which sets both edits from the model and would
// discard what was typed.
void TFrm_Listagem_Contas_Receber::leDatas() {
  modelo_.datainicial = DaEdicao(datainicial);
  modelo_.datafinal = DaEdicao(datafinal);
}

// Rewrites every widget that depends on the model and rebuilds all the grid's items. Setting the
// check box and the current row emits signals, so renderizando_ stays true throughout and the
// handlers that test it return at once.
void TFrm_Listagem_Contas_Receber::renderiza() {
  renderizando_ = true;
  const auto& e = modelo_.Tela();
  Rxbtn_receber->setEnabled(e.receber);
  Rxbtn_Selecionar->setEnabled(e.selecionar);
  Rxbtn_Pesquisar->setEnabled(e.pesquisar);
  // The model may allow printing, but without an Imprime function the button stays off.
  Rxbtn_Imprimir->setEnabled(e.imprimir && static_cast<bool>(Imprime));
  Painel_Cliente->setVisible(e.painelCliente);
  // Callers that move the focus to a date do so after this, because the panel may have been hidden
  // until now.
  painel_datas->setVisible(e.painelDatas);
  CHK_todas->setChecked(e.chkTodas);
  Label7->setText(TextoQ(e.Label7));
  Label9->setText(TextoQ(e.Label9));
  Label12->setText(TextoQ(e.Label12));
  Label14->setText(TextoQ(e.Label14));
  Edt_CodCliente->setText(TextoQ(modelo_.Edt_CodCliente));
  Edt_Nome_cliente->setText(TextoQ(modelo_.Edt_Nome_cliente));
  datainicial->setDate(ParaEdicao(modelo_.datainicial));
  datafinal->setDate(ParaEdicao(modelo_.datafinal));
  const auto& t = modelo_.TotaisTela();
  Edt_Receber->setText(TextoQ(t.receber));
  Edt_Vencido->setText(TextoQ(t.vencido));
  Edt_Recebido->setText(TextoQ(t.recebido));
  Edt_Total->setText(TextoQ(t.total));

  const auto& linhas = modelo_.Linhas();
  // Read once, so all the rows are compared with the same day even if midnight passes during the
  // loop.
  const db::Date hoje = db::DatePart(db::AgoraLocal());
  DbGrid_Titulos->setRowCount(static_cast<int>(linhas.size()));
  for (int i = 0; i < static_cast<int>(linhas.size()); ++i) {
    const LinhaTitulo& l = linhas[i];
    // One text per entry of kColunas, in the same order. An order or parcel number of 0 is shown
    // as blank, and the last text stays empty because that cell carries only a check mark.
    const QString textos[] = {QString::number(l.COD_CONTROLE),
                              QString::number(l.CODCLIENTE),
                              TextoQ(l.NOME),
                              DataTela(l.DT_LANCAMENTO),
                              l.NROPED ? QString::number(l.NROPED) : QString(),
                              TextoQ(l.NRONOTA),
                              l.PARCELA ? QString::number(l.PARCELA) : QString(),
                              DataTela(l.VENCIMENTO),
                              TextoQ(l.VL_TOTAL.FormatBR(2)),
                              DataTela(l.DATAPAGAMENTO),
                              TextoQ(l.VL_DESCONTO.FormatBR(2)),
                              TextoQ(l.VL_JUROS.FormatBR(2)),
                              TextoQ(l.VALOR_PAGO.FormatBR(2)),
                              TextoQ(l.STATUS_PAG),
                              QString()};
    // Overdue red, received blue, the rest green (all bold).
    const bool vencido = l.VENCIMENTO && *l.VENCIMENTO <= hoje;
    // Payment is tested first: a title due yesterday is blue if its status is "PAGO" and red
    // otherwise. One due today is red too, and one with no due date is green unless paid.
    const QColor cor = l.STATUS_PAG == "PAGO" ? Qt::blue : (vencido ? Qt::red : QColor(0, 128, 0));
    for (int c = 0; c < static_cast<int>(std::size(textos)); ++c) {
      auto* item = new QTableWidgetItem(textos[c]);
      QFont f = item->font();
      f.setBold(true);
      item->setFont(f);
      item->setForeground(cor);
      if (c >= 8 && c <= 12) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      if (c == kColunaSel) {
        // The flags leave out editing and selection. The tick is set from SEL at each redraw, so
        // the model decides it and not the cell.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(l.SEL == "1" ? Qt::Checked : Qt::Unchecked);
      }
      // The table takes ownership of the item and deletes the one it replaces, so repeated redraws
      // do not leak.
      DbGrid_Titulos->setItem(i, c, item);
    }
  }
  // A negative Atual means no current title. Selecting the row fires currentCellChanged, which the
  // flag silences; that is why mostraNavegacao is called directly afterwards.
  if (modelo_.Atual() >= 0) DbGrid_Titulos->selectRow(modelo_.Atual());
  mostraNavegacao();
  // The title of the sorted column in bold.
  for (int c = 0; c < DbGrid_Titulos->columnCount(); ++c) {
    QTableWidgetItem* h = DbGrid_Titulos->horizontalHeaderItem(c);
    QFont f = h->font();
    // rfind with position 0 only matches at the start of the text. An order beginning with
    // "VENCIMENTO_" makes that one header bold, and the others get their normal weight back.
    f.setBold(modelo_.Ordem().rfind(std::string(kColunas[c].campo) + "_", 0) == 0);
    h->setFont(f);
  }
  // Cleared last, once no more signals can come from the redraw itself.
  renderizando_ = false;
}

// With 5 titles, position 0 enables only the forward pair, position 4 only the backward pair and
// position 2 all four. With one title or none, all four are off.
void TFrm_Listagem_Contas_Receber::mostraNavegacao() {
  const int n = static_cast<int>(modelo_.Linhas().size());
  Rxbtn_primeiro->setEnabled(n > 0 && modelo_.Atual() > 0);
  Rxbtn_voltar->setEnabled(n > 0 && modelo_.Atual() > 0);
  Rxbtn_avancar->setEnabled(n > 0 && modelo_.Atual() < n - 1);
  Rxbtn_ultimo->setEnabled(n > 0 && modelo_.Atual() < n - 1);
}

// Shared by the mouse click and the Space key. The model is told whether the check column was hit,
// and the full redraw brings the selection bar up to date with it.
void TFrm_Listagem_Contas_Receber::DbGrid_TitulosCellClick(int linha, int coluna) {
  modelo_.ClicaCelula(linha, coluna == kColunaSel);
  renderiza();
}

// The one entry for keys and clicks. A key has no disabled state of its own, so the button's state
// is tested here for both.
void TFrm_Listagem_Contas_Receber::Comando(ComandoListagemReceber acao) {
  const QPushButton* b = ui::BotaoDaAcao(*this, TabelaBotoesListagemReceber(), acao);
  // A hidden button does nothing either ("Receber" without its permission).
  if (!b || !b->isEnabled() || b->isHidden()) return;
  retemConexaoPerdida([this, acao] { ExecutaComando(acao); });
}

// Called through Comando, which has already checked the button and guards against a lost
// connection.
void TFrm_Listagem_Contas_Receber::ExecutaComando(ComandoListagemReceber acao) {
  using C = ComandoListagemReceber;
  const auto navega = [this](int alvo) {
    const int n = static_cast<int>(modelo_.Linhas().size());
    // Needed before the clamp: with no titles the upper bound would be -1, below the lower one,
    // which std::clamp does not allow.
    if (n == 0) return;
    // Keeps the target in range: on the first of 5 titles, going back asks for -1 and gets 0.
    modelo_.Posiciona(std::clamp(alvo, 0, n - 1));
    renderiza();
  };
  switch (acao) {
    case C::Primeiro: navega(0); break;
    case C::Voltar: navega(modelo_.Atual() - 1); break;
    case C::Avancar: navega(modelo_.Atual() + 1); break;
    case C::Ultimo: navega(static_cast<int>(modelo_.Linhas().size()) - 1); break;
    case C::Receber: Rxbtn_receberClick(); break;
    case C::Cliente:
      executa([this] {
        if (modelo_.Cliente()) {
          // Draws before executa's own redraw because the date edit can take the focus only once
          // its panel is visible.
          renderiza();
          datainicial->setFocus();
          datainicial->selectAll();
        }
      });
      break;
    case C::Pesquisar:
      leDatas();
      executa([this] { modelo_.Pesquisar(); });
      break;
    case C::Cancelar:
      // An exclusive group does not let its checked button be unchecked, so the rule is lifted
      // while the filters are cleared.
      RDG_Filtro->setExclusive(false);
      for (QAbstractButton* r : RDG_Filtro->buttons()) r->setChecked(false);
      RDG_Filtro->setExclusive(true);
      modelo_.Cancelar();
      renderiza();
      break;
    case C::Imprimir:
      if (modelo_.Atual() < 0) return;
      // Each opening starts from one copy, while the printer, format and output choices stay as
      // last left.
      Edt_Qtd_Copias->setText("1");
      Painel_Impressora->show();
      break;
    case C::Sair: Rxbtn_sairClick(); break;
    case C::ConfirmaImpressao: BTN_confirmaClick(); break;
    case C::CancelaImpressao:
      Edt_Qtd_Copias->setText("1");
      Painel_Impressora->hide();
      break;
  }
}

void TFrm_Listagem_Contas_Receber::Rxbtn_receberClick() {
  // A false result leaves the window open as it is; the opener can tell the two ways of closing by
  // accept and reject.
  if (modelo_.Receber()) accept();
}

void TFrm_Listagem_Contas_Receber::Rxbtn_sairClick() {
  // The model is told before the window closes, as the opener reads its result afterwards.
  modelo_.Sair();
  reject();
}

// Gathers the panel's choices into one request and hands it to Imprime. The panel closes even when
// there is no current title or no print function.
void TFrm_Listagem_Contas_Receber::BTN_confirmaClick() {
  const int atual = modelo_.Atual();
  if (atual >= 0 && Imprime) {
    PedidoImpressao p;
    // A copy of the row, so the request does not depend on the model's list.
    p.titulo = modelo_.Linhas()[atual];
    p.impressora = ComboBoximpressora->currentText().toStdString();
    p.a4 = RDG_Formato->checkedId() == 1;
    p.preview = RDG_Impressao->checkedId() == 1;
    bool ok = false;
    const int copias = Edt_Qtd_Copias->text().trimmed().toInt(&ok);
    // " 3 " gives 3 after trimming; an empty text, letters, 0 or -2 give 1.
    p.copias = ok && copias > 0 ? copias : 1;
    Imprime(p);
  }
  Painel_Impressora->hide();
}

bool TFrm_Listagem_Contas_Receber::previewKey(QKeyEvent& e) {
  // Only these four modifiers block a shortcut; the numeric keypad's own flag does not. A key
  // found in the table is consumed even if Comando then does nothing because its button is
  // disabled.
  if (!(e.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
    if (const auto acao = AcaoDaTeclaListagemReceber(e.key(), !Painel_Impressora->isHidden())) {
      Comando(*acao);
      return true;
    }
  // Space on the list ticks or clears the highlighted title, as a click on its "Sel." cell does.
  if (e.key() == Qt::Key_Space && e.modifiers() == Qt::NoModifier && focusWidget() == DbGrid_Titulos) {
    DbGrid_TitulosCellClick(DbGrid_Titulos->currentRow(), kColunaSel);
    return true;
  }
  return ui::Form::previewKey(e);
}

// Handles only key presses on the two date edits; returning true keeps the key from the edit, and
// everything else goes to the base class.
bool TFrm_Listagem_Contas_Receber::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == datainicial || watched == datafinal) && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    // Tab and Shift+Tab leave the date for the next control: the edit would keep them to walk its day, month and
    // year, and an empty date never lets go of them.
    if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
      // Shift+Tab arrives from Qt as Key_Backtab, so the comparison gives the direction.
      focusNextPrevChild(k->key() == Qt::Key_Tab);
      return true;
    }
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      // Enter acts on the dates as they now stand on screen, so they go to the model first.
      leDatas();
      if (watched == datainicial) {
        bool pesquisou = false;
        executa([this, &pesquisou] { pesquisou = modelo_.EnterDataInicial(); });
        // Stays false if the model's step fails too, and the focus then moves on to the final
        // date.
        if (!pesquisou) {
          datafinal->setFocus();
          datafinal->selectAll();
        }
      } else {
        executa([this] { modelo_.EnterDataFinal(); });
      }
      return true;
    }
  }
  return ui::Form::eventFilter(watched, event);
}

}  // namespace morvela::customers::receber
