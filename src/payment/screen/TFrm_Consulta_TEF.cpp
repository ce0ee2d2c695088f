/*
 * Searches the stored card transactions and lets the operator pick one. The search mode, dates and
 * text are gathered into a filter, Pesquisar builds and opens IBQ_TEF from it, and the grid is
 * filled so that row n is the query's record n. Clicking a row moves the query to that record and
 * loads the items of its order into the second grid. Selecting leaves the query on the chosen
 * record with its payment identifier in Edt_Identificador, and the opener reads both after the
 * form closes, so the form must still exist then.
 */
#include "payment/screen/TFrm_Consulta_TEF.h"

#include "platform/db/DateTypes.h"
#include "platform/ui/DatasQt.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EditHelpers.h"

#include <QButtonGroup>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace morvela::payment {

// Not an owner: EscolheTransacaoTEF points it at a form on its own stack and resets it when the
// modal call ends.
TFrm_Consulta_TEF* Frm_Consulta_TEF = nullptr;

namespace {

// Joins a query field to its heading. In the transaction grid campo is also the sort key when the
// heading is clicked.
struct ColunaTEF {
  const char* campo;
  const char* titulo;
};
// Position in this array is the grid's column number, which the heading click uses as index: a
// click on column 8 sorts by VALOR. Each campo must be a field that the query returns.
constexpr ColunaTEF kColunasTEF[] = {
    {"NSU", "NSU"},
    {"ITEM", "Item"},
    {"DATA_INCLUSAO", "Data"},
    {"HORA_INCLUSAO", "Hora"},
    {"NUM_PED", "Pedido"},
    {"NRO_NOTA", "Nota"},
    {"PDV", "PDV"},
    {"TIPO_PAGAMENTO", "Tipo Pagamento"},
    {"VALOR", "Valor R$"},
    {"REDE", "REDE"},
    {"CNF", "Confirmada"},
    {"CNPJ_CREDENCIADO", "CNPJ Credenciadora"},
    {"NOME_SMART", "Nome da Smart"},
    {"PAYMENT_IDENTIFIER", "Payment Identifier"},
};
constexpr ColunaTEF kColunasItens[] = {
    {"NROPED", "Pedido"},         {"SEQ", "Seq."},       {"DESCRICAO", "Descrição"},
    {"CODPRODUTO", "Cód. Prod."}, {"QUANTIDADE", "Qtd"}, {"PRECO", "R$ Unit."},
    {"VALOR_TOTAL", "R$ Total"},  {"CAIXA", "PDV"},      {"DESCONTO", "Desconto"},
    {"ACRESCIMO", "Acréscimo"},
};
// Both arrays are indexed by the value of ModoPesquisaTEF, which is also the radio button's id, so
// their order must follow the enum.
const char* kModos[] = {"Data Emissão", "Pedido", "Nro Nota", "NSU", "PDV", "Não Confirmadas"};
const char* kRotulos[] = {"Pedido / Nota / NSU / PDV", "Pedido", "Nota", "NSU", "PDV", "Pedido / Nota / NSU / PDV"};

// The shop's day (its clock, PDV.ini's zone of the notes), the day the dates of the query open on.
QDate HojeDaConsulta() {
  const db::Date d = db::DatePart(db::AgoraLocal());
  return QDate(static_cast<int>(d.year()), static_cast<int>(static_cast<unsigned>(d.month())),
               static_cast<int>(static_cast<unsigned>(d.day())));
}

// Makes an empty read-only grid owned by pai; n must be the length of colunas. Only one whole row
// can be selected, so the current row is the operator's choice.
QTableWidget* grade(QWidget* pai, const char* nome, const ColunaTEF* colunas, int n) {
  auto* g = new QTableWidget(0, n, pai);
  g->setObjectName(nome);
  QStringList titulos;
  for (int i = 0; i < n; ++i) titulos << QString::fromUtf8(colunas[i].titulo);
  g->setHorizontalHeaderLabels(titulos);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->verticalHeader()->hide();
  return g;
}

// Turns a field into cell text, with null as an empty cell. The column's name selects the format,
// so an amount column added to a grid must be added to the comparison below too, or it appears as
// stored.
QString Texto(db::Query& q, const char* campo) {
  const db::Field& f = q.FieldByName(campo);
  if (f.IsNull()) return {};
  const std::string c = campo;
  // Called only for amounts and quantities, so a text column is not put through a numeric
  // conversion.
  auto valor = [&f] {
    try {
      return f.AsCurrency();
    } catch (const std::exception&) {
      return Currency::FromDouble(f.AsDouble());  // a floating-point column
    }
  };
  if (c == "VALOR" || c == "PRECO" || c == "VALOR_TOTAL" || c == "DESCONTO" || c == "ACRESCIMO")
    return QString::fromStdString(valor().FormatBR());
  if (c == "QUANTIDADE") return QString::fromStdString(valor().FormatBRNoGrouping(3));
  return QString::fromStdString(f.AsString());
}

}  // namespace

TFrm_Consulta_TEF::TFrm_Consulta_TEF(db::Database& banco, QWidget* parent)
    : ui::Form(parent), IBQ_TEF(banco), IBQ_Itens(banco), banco_(banco) {
  setObjectName("Frm_Consulta_TEF");
  setWindowTitle(QString::fromUtf8("Sistema PDV - Módulo Retaguarda - Consulta Transações TEF"));
  auto* raiz = new QVBoxLayout(this);
  auto* pesquisa = new QGroupBox("Pesquisa", this);
  auto* gp = new QGridLayout(pesquisa);
  auto* modos = new QGroupBox("Selecione a forma de pesquisa", pesquisa);
  auto* gm = new QGridLayout(modos);
  rgPesquisa = new QButtonGroup(this);
  // The button's id is the mode's value, and the modes fill two columns row by row: i = 3 goes to
  // row 1, column 1.
  for (int i = 0; i < 6; ++i) {
    auto* r = new QRadioButton(QString::fromUtf8(kModos[i]), modos);
    rgPesquisa->addButton(r, i);
    gm->addWidget(r, i / 2, i % 2);
  }
  gp->addWidget(modos, 0, 0, 3, 1);
  Edt_Data_Inicial = new QDateEdit(pesquisa);
  Edt_Data_Inicial->setObjectName("Edt_Data_Inicial");
  Edt_Data_Final = new QDateEdit(pesquisa);
  Edt_Data_Final->setObjectName("Edt_Data_Final");
  for (QDateEdit* d : {Edt_Data_Inicial, Edt_Data_Final}) {
    d->setDisplayFormat("dd/MM/yyyy");
    d->setCalendarPopup(true);
  }
  gp->addWidget(new QLabel("Data Inicial", pesquisa), 0, 1);
  gp->addWidget(Edt_Data_Inicial, 0, 2);
  gp->addWidget(new QLabel("Data Final", pesquisa), 0, 3);
  gp->addWidget(Edt_Data_Final, 0, 4);
  LbTexto = new QLabel(pesquisa);
  Edt_Texto = new QLineEdit(pesquisa);
  Edt_Texto->setObjectName("Edt_Texto");
  gp->addWidget(LbTexto, 1, 1);
  gp->addWidget(Edt_Texto, 1, 2, 1, 3);
  Edt_Identificador = new QLineEdit(pesquisa);
  Edt_Identificador->setObjectName("Edt_Identificador");
  Edt_Identificador->setReadOnly(true);
  gp->addWidget(new QLabel("Identificador de Pagamento", pesquisa), 2, 1);
  gp->addWidget(Edt_Identificador, 2, 2, 1, 3);
  auto* botoes = new QHBoxLayout;
  btn_Pesquisar = new QPushButton("Pesquisar", pesquisa);
  btn_Cancelar = new QPushButton("Cancelar", pesquisa);
  btn_Selecionar = new QPushButton("Selecionar", pesquisa);
  btn_Sair = new QPushButton("Sair - Esc", pesquisa);
  for (QPushButton* b : {btn_Pesquisar, btn_Cancelar, btn_Selecionar, btn_Sair}) botoes->addWidget(b);
  gp->addLayout(botoes, 3, 0, 1, 5);
  raiz->addWidget(pesquisa);
  raiz->addWidget(new QLabel(QString::fromUtf8("Transações TEF"), this));
  DBG_TEF = grade(this, "DBG_TEF", kColunasTEF, static_cast<int>(std::size(kColunasTEF)));
  raiz->addWidget(DBG_TEF, 2);
  raiz->addWidget(new QLabel("Detalhe da Compra", this));
  DBG_Itens = grade(this, "DBG_Itens", kColunasItens, static_cast<int>(std::size(kColunasItens)));
  raiz->addWidget(DBG_Itens, 1);

  // idClicked comes from the operator's click and not from setChecked, which is why
  // btn_CancelarClick and showEvent call TrocaModo themselves.
  connect(rgPesquisa, &QButtonGroup::idClicked, this, [this](int id) { TrocaModo(static_cast<ModoPesquisaTEF>(id)); });
  ui::onKeyPress(Edt_Data_Inicial, [this](QKeyEvent& k) {
    if (!ui::isEnter(k)) return false;
    Edt_Data_Final->setFocus();
    return true;
  });
  ui::onKeyPress(Edt_Data_Final, [this](QKeyEvent& k) {
    if (!ui::isEnter(k)) return false;
    Pesquisar();
    return true;
  });
  connect(btn_Pesquisar, &QPushButton::clicked, this, [this] { Pesquisar(); });
  connect(Edt_Texto, &QLineEdit::returnPressed, this, [this] { Pesquisar(); });
  connect(btn_Selecionar, &QPushButton::clicked, this, [this] { btn_SelecionarClick(); });
  connect(btn_Sair, &QPushButton::clicked, this, [this] { btn_SairClick(); });
  connect(btn_Cancelar, &QPushButton::clicked, this, [this] { btn_CancelarClick(); });
  connect(DBG_TEF, &QTableWidget::cellClicked, this, [this](int linha, int) { SelecionaLinha(linha); });
  // Sorting repeats the last search with another order. The parameters are bound again from
  // ultimo_, not from the edits, so dates or text changed since that search do not slip into the
  // result. A column that cannot be sorted leaves the grid as it was.
  connect(DBG_TEF->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
    if (!TrocaOrdemTabela(kColunasTEF[coluna].campo, IBQ_TEF, "T")) {
      ui::dialogs().message(QString::fromUtf8("Não é possivel ordenar por este campo."));
      return;
    }
    VinculaFiltroTEF(IBQ_TEF, ultimo_);
    IBQ_TEF.Open();
    preencheTEF();
  });
  // Esc goes through the exit button so that the identifier is cleared before the form closes.
  functionKeys().bind(Qt::Key_Escape, [this] { btn_Sair->click(); });
  setKeyPreview(true);
}

// Walks the query to the selected row, since the opener takes NSU and ITEM from the current
// record: row 2 means First and then Next twice. With no valid row the form still closes as
// accepted, and the empty identifier tells that nothing was chosen.
void TFrm_Consulta_TEF::btn_SelecionarClick() {
  const int linha = DBG_TEF->currentRow();
  Edt_Identificador->clear();
  if (IBQ_TEF.Active() && linha >= 0 && static_cast<std::size_t>(linha) < IBQ_TEF.RecordCount()) {
    IBQ_TEF.First();
    for (int i = 0; i < linha; ++i) IBQ_TEF.Next();
    Edt_Identificador->setText(Texto(IBQ_TEF, "PAYMENT_IDENTIFIER"));
  }
  accept();
}

void TFrm_Consulta_TEF::btn_SairClick() {
  Edt_Identificador->clear();
  reject();
}

// Returns to an empty search by date. Closing the queries matters as well as emptying the grids,
// because SelecionaLinha and btn_SelecionarClick test Active before they move the cursor.
void TFrm_Consulta_TEF::btn_CancelarClick() {
  Edt_Texto->clear();
  Edt_Texto->setEnabled(false);
  rgPesquisa->button(0)->setChecked(true);
  TrocaModo(ModoPesquisaTEF::DataEmissao);
  Edt_Identificador->clear();
  IBQ_TEF.Close();
  IBQ_Itens.Close();
  DBG_TEF->setRowCount(0);
  DBG_Itens->setRowCount(0);
}

// Each showing starts again from today's date mode with nothing chosen.
void TFrm_Consulta_TEF::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  Edt_Data_Inicial->setDate(HojeDaConsulta());
  Edt_Data_Final->setDate(HojeDaConsulta());
  rgPesquisa->button(0)->setChecked(true);
  TrocaModo(ModoPesquisaTEF::DataEmissao);
  Edt_Identificador->clear();
}

// Every change of mode resets the dates to today and clears the text, so no value from the
// previous mode remains. Only the inputs that the mode uses are enabled, and the focus moves last
// because a disabled widget cannot take it.
void TFrm_Consulta_TEF::TrocaModo(ModoPesquisaTEF modo) {
  const bool porData = modo == ModoPesquisaTEF::DataEmissao || modo == ModoPesquisaTEF::NaoConfirmadas;
  Edt_Data_Inicial->setDate(HojeDaConsulta());
  Edt_Data_Final->setDate(HojeDaConsulta());
  Edt_Data_Inicial->setEnabled(porData);
  Edt_Data_Final->setEnabled(porData);
  Edt_Texto->clear();
  Edt_Texto->setEnabled(!porData);
  LbTexto->setText(QString::fromUtf8(kRotulos[static_cast<int>(modo)]));
  if (porData)
    Edt_Data_Inicial->setFocus();
  else
    Edt_Texto->setFocus();
}

// checkedId is -1 when no button is checked; that counts as mode 0, the search by date.
FiltroTEF TFrm_Consulta_TEF::filtro() const {
  FiltroTEF f;
  const int id = rgPesquisa->checkedId();
  f.modo = static_cast<ModoPesquisaTEF>(id < 0 ? 0 : id);
  f.inicio = ui::DeQDate(Edt_Data_Inicial->date());
  f.fim = ui::DeQDate(Edt_Data_Final->date());
  f.texto = Edt_Texto->text().toStdString();
  return f;
}

// The filter is kept in ultimo_ for later sorting. The earlier choice and the items grid are
// cleared because they belong to the previous result.
void TFrm_Consulta_TEF::Pesquisar() {
  Edt_Identificador->clear();
  ultimo_ = filtro();
  MontaConsultaTEF(IBQ_TEF, ultimo_);
  IBQ_TEF.Open();
  preencheTEF();
  DBG_Itens->setRowCount(0);
}

bool TFrm_Consulta_TEF::TrocaOrdemTabela(const std::string& CampoOrdem, db::Query& Tabela,
                                         const std::string& AliasTabelaPrincipal) {
  // The qualification is needed: the member hides the free function of the same name, and an
  // unqualified call would find the member itself.
  return payment::TrocaOrdemTabela(CampoOrdem, Tabela, AliasTabelaPrincipal);
}

void TFrm_Consulta_TEF::preencheTEF() {
  DBG_TEF->setRowCount(static_cast<int>(IBQ_TEF.RecordCount()));
  int linha = 0;
  for (IBQ_TEF.First(); !IBQ_TEF.Eof(); IBQ_TEF.Next(), ++linha)
    for (int c = 0; c < static_cast<int>(std::size(kColunasTEF)); ++c)
      DBG_TEF->setItem(linha, c, new QTableWidgetItem(Texto(IBQ_TEF, kColunasTEF[c].campo)));
  // The loop ends at Eof, so the query is put back on its first record.
  IBQ_TEF.First();
}

// Moves the query to the clicked row and opens the items of that record's order. A row outside the
// result, or a closed query, is ignored.
void TFrm_Consulta_TEF::SelecionaLinha(int linha) {
  if (!IBQ_TEF.Active() || linha < 0 || static_cast<std::size_t>(linha) >= IBQ_TEF.RecordCount()) return;
  IBQ_TEF.First();
  for (int i = 0; i < linha; ++i) IBQ_TEF.Next();
  MontaDetalheCompra(IBQ_Itens, IBQ_TEF.FieldByName("NUM_PED").AsString());
  IBQ_Itens.Open();
  preencheItens();
}

void TFrm_Consulta_TEF::preencheItens() {
  DBG_Itens->setRowCount(static_cast<int>(IBQ_Itens.RecordCount()));
  int linha = 0;
  for (IBQ_Itens.First(); !IBQ_Itens.Eof(); IBQ_Itens.Next(), ++linha)
    for (int c = 0; c < static_cast<int>(std::size(kColunasItens)); ++c)
      DBG_Itens->setItem(linha, c, new QTableWidgetItem(Texto(IBQ_Itens, kColunasItens[c].campo)));
}

}  // namespace morvela::payment
