/*
 * Shows the product search as a form: an edit and four filter buttons choose the query, a grid
 * lists the result page by page, and the chosen row is copied into the form's fields. Pesquisa and
 * DBGrid1TitleClick each build a ConsultaProdutos and pass it to abre, which runs it and resets
 * the grid's model. The model stores no rows: it reads those of pesquisa_, shared with the form,
 * and keeps just the count announced to the view. A change to those rows therefore has to be
 * followed by Reinicia or by an insert announcement.
 */
#include "sale/search/TfrmLocalizarproduto.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include "platform/db/ConexaoPerdida.h"
#include "platform/db/DatabaseError.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/QtText.h"

namespace morvela::sale::search {

namespace {

struct Coluna {
  const char* titulo;
  const char* campo;  // the field a title click orders by ("preco": calculated)
};
// The position here is the column number used in data, by its colour and alignment tests (4 to 7)
// and by the width set for column 2, so moving an entry means changing those too.
constexpr Coluna kColunas[] = {{"Código", "CODIGO"},
                               {"Barras", "CODBARRAS"},
                               {"Descrição", "DESCRICAO"},
                               {"Cód. Alternativo", "CODIGOALTERNATIVO"},
                               {"R$ Venda", "preco"},
                               {"Estoque", "SALDO"},
                               {"Qtd Pedidos", "QTD_PROD_PED"},
                               {"Saldo Loja", "SALDO_LOJA"},
                               {"Unidade", "UNIDADE"},
                               {"ICMS", "ICMS"},
                               {"CFOP", "CFOP_SAIDA_DENTRO"},
                               {"CSOSN", "CSOSN"},
                               {"NCM", "NCM"},
                               {"CEST", "CEST"},
                               {"Validade", "VALIDADE"},
                               {"Local", "LOCALIDADE"}};
constexpr int kNumColunas = static_cast<int>(std::size(kColunas));

// Three fixed decimals, a decimal comma and no thousands separator: 1234.5 gives "1234,500".
QString numero(double v) { return QString::number(v, 'f', 3).replace('.', ','); }

}  // namespace

// The grid's rows: the rows read so far, more as the view scrolls to the end.
class ModeloPesquisa : public QAbstractTableModel {
 public:
  // p is kept by reference and must outlive the model. falha receives the errors of page reads,
  // which the view starts by itself while scrolling.
  ModeloPesquisa(PesquisaProdutos& p, std::function<void(const std::exception&)> falha)
      : p_(p), falha_(std::move(falha)) {}
  // This is the count the view was told, not the size of Linhas: Qt expects it to change only
  // within an insert or reset announcement. A table's cells have no children, so a valid parent
  // gives 0.
  int rowCount(const QModelIndex& pai = {}) const override { return pai.isValid() ? 0 : mostradas_; }
  int columnCount(const QModelIndex& pai = {}) const override { return pai.isValid() ? 0 : kNumColunas; }
  QVariant headerData(int s, Qt::Orientation o, int role) const override {
    if (o == Qt::Horizontal && role == Qt::DisplayRole && s >= 0 && s < kNumColunas)
      return QString::fromUtf8(kColunas[s].titulo);
    return {};
  }
  QVariant data(const QModelIndex& i, int role) const override {
    // A row the grid still counts but the search no longer holds is never read.
    if (!i.isValid() || i.row() >= rowCount() || static_cast<std::size_t>(i.row()) >= p_.Linhas().size()) return {};
    const ProdutoPesquisado& p = p_.Linhas()[static_cast<std::size_t>(i.row())];
    // The column is not tested, so a negative SALDO_LOJA turns the whole row red.
    if (role == Qt::ForegroundRole) return p.SALDO_LOJA < 0 ? QVariant(QBrush(Qt::red)) : QVariant();
    if (role == Qt::BackgroundRole) {
      if (i.column() == 5) return QBrush(QColor(0xFF, 0xFF, 0xE1));  // info background
      if (i.column() == 7) return QBrush(QColor(0xC0, 0xDC, 0xC0));  // money green
      return {};
    }
    if (role == Qt::TextAlignmentRole && (i.column() == 4 || i.column() == 5 || i.column() == 6 || i.column() == 7))
      return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    switch (i.column()) {
      case 0: return p.CODIGO;
      case 1: return ui::toQString(p.CODBARRAS);
      case 2: return ui::toQString(p.DESCRICAO);
      case 3: return ui::toQString(p.CODIGOALTERNATIVO);
      case 4: return ui::toQString(p.preco.FormatBR(2));
      case 5: return numero(p.SALDO);
      case 6: return numero(p.QTD_PROD_PED);
      case 7: return numero(p.SALDO_LOJA);
      case 8: return ui::toQString(p.UNIDADE);
      case 9: return ui::toQString(p.ICMS.FormatBR(2));
      case 10: return ui::toQString(p.CFOP_SAIDA_DENTRO);
      case 11: return ui::toQString(p.CSOSN);
      case 12: return ui::toQString(p.NCM);
      case 13: return ui::toQString(p.CEST);
      case 14:
        if (!p.VALIDADE) return {};
        return QString::asprintf("%02u/%02u/%04d", static_cast<unsigned>(p.VALIDADE->day()),
                                 static_cast<unsigned>(p.VALIDADE->month()), static_cast<int>(p.VALIDADE->year()));
      case 15: return ui::toQString(p.LOCALIDADE);
    }
    return {};
  }
  bool canFetchMore(const QModelIndex& pai) const override { return !pai.isValid() && !p_.Fim(); }
  void fetchMore(const QModelIndex& pai) override {
    if (pai.isValid()) return;
    // The next page is read first; then the rows it brought are announced.
    const int antes = rowCount();
    try {
      p_.Busca();
    } catch (const std::exception& e) {
      falha_(e);
    }
    // With 100 rows shown and a full page read, antes is 100 and depois 200, so rows 100 to 199
    // are announced. When nothing was added both are equal and the announcement is skipped, since
    // its last row would come before its first.
    const int depois = static_cast<int>(p_.Linhas().size());
    if (depois > antes) {
      beginInsertRows({}, antes, depois - 1);
      mostradas_ = depois;
      endInsertRows();
    }
  }
  // For rows that were replaced or cleared, not appended. The reset also makes the view drop its
  // current cell and selection.
  void Reinicia() {
    beginResetModel();
    mostradas_ = static_cast<int>(p_.Linhas().size());
    endResetModel();
  }

 private:
  PesquisaProdutos& p_;
  std::function<void(const std::exception&)> falha_;
  int mostradas_ = 0;
};

// FormShow comes last because it uses the edit, the filter buttons, the grid and the model. The
// first list is thus read during construction.
TfrmLocalizarproduto::TfrmLocalizarproduto(db::Database& banco, Opcoes opcoes, QWidget* owner)
    : ui::Form(owner, ui::FormStyle{.borderless = false, .centred = true}),
      banco_(banco),
      opcoes_(std::move(opcoes)),
      pesquisa_(std::make_unique<PesquisaProdutos>(banco)) {
  setObjectName("frmLocalizarproduto");
  setWindowTitle("Sistema PDV - Localizar produto");
  auto* aviso = new QLabel(
      QString::fromUtf8("Atenção: Inativos, Insumos e Matérias Primas não serão listadas nesta tela."), this);
  aviso->setStyleSheet("color: red; font-weight: bold;");
  auto* atalhos = new QLabel(
      QString::fromUtf8("Alt+D = Descrição      Alt+I = Interno     Alt+B = Barras     Alt+A = Alternativo"), this);

  auto* grupoPesquisa = new QGroupBox(QString::fromUtf8("Digite aqui os dados da consulta:"), this);
  Edt_Pesquisa = new QLineEdit(grupoPesquisa);
  Edt_Pesquisa->setObjectName("Edt_Pesquisa");
  QFont fe = Edt_Pesquisa->font();
  fe.setPointSize(16);
  Edt_Pesquisa->setFont(fe);
  // The edit keeps its text in upper case, as the descriptions are stored.
  connect(Edt_Pesquisa, &QLineEdit::textEdited, this, [this](const QString& t) {
    // setText does not emit textEdited, so this does not call itself. It does move the cursor to
    // the end, so the position is put back for typing in the middle of the text.
    const QString m = t.toUpper();
    if (m != t) {
      const int pos = Edt_Pesquisa->cursorPosition();
      Edt_Pesquisa->setText(m);
      Edt_Pesquisa->setCursorPosition(pos);
    }
  });
  Edt_Pesquisa->installEventFilter(this);
  (new QVBoxLayout(grupoPesquisa))->addWidget(Edt_Pesquisa);

  auto* filtros = new QGroupBox("Filtro de Pesquisa", this);
  filtros->setObjectName("RG_Filtro_Pesquisa");
  RG_Filtro_Pesquisa = new QButtonGroup(this);
  auto* lf = new QHBoxLayout(filtros);
  // The position becomes the button id, which Filtro casts to FiltroPesquisa, so the order must
  // follow that enum. The ampersands provide the Alt keys listed in atalhos.
  const char* nomes[] = {"&Descrição", "Código &Interno", "Código &Barras", "Código &Alternativo"};
  for (int i = 0; i < 4; ++i) {
    auto* r = new QRadioButton(QString::fromUtf8(nomes[i]), filtros);
    RG_Filtro_Pesquisa->addButton(r, i);
    lf->addWidget(r);
  }
  RG_Filtro_Pesquisa->button(0)->setChecked(true);
  // No search starts here. The text stays, selected, so Enter runs it with the new filter and
  // typing replaces it.
  connect(RG_Filtro_Pesquisa, &QButtonGroup::idClicked, this, [this](int) {
    Edt_Pesquisa->selectAll();
    Edt_Pesquisa->setFocus();
  });

  BtIncluir = new QPushButton("[F5] - S&elecionar", this);
  BtIncluir->setObjectName("BtIncluir");
  Rxbtn_Sair = new QPushButton("[F9/Esc] - &Sair", this);
  Rxbtn_Sair->setObjectName("Rxbtn_Sair");
  connect(BtIncluir, &QPushButton::clicked, this, [this] { BtIncluirClick(); });
  connect(Rxbtn_Sair, &QPushButton::clicked, this, [this] { reject(); });

  auto* resultado = new QGroupBox("Resultado da pesquisa:", this);
  DBGrid1 = new QTableView(resultado);
  DBGrid1->setObjectName("DBGrid1");
  modelo_ = std::make_unique<ModeloPesquisa>(*pesquisa_, [this](const std::exception& e) { falhou(Filtro(), e); });
  DBGrid1->setModel(modelo_.get());
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid1->verticalHeader()->setVisible(false);
  DBGrid1->horizontalHeader()->setSectionsClickable(true);
  DBGrid1->setColumnWidth(2, 320);
  DBGrid1->installEventFilter(this);
  connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { DBGrid1TitleClick(c); });
  connect(DBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex&) { BtIncluirClick(); });
  (new QVBoxLayout(resultado))->addWidget(DBGrid1);

  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(BtIncluir);
  botoes->addWidget(Rxbtn_Sair);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(aviso);
  layout->addWidget(atalhos);
  layout->addWidget(grupoPesquisa);
  layout->addWidget(filtros);
  layout->addWidget(resultado, 1);
  layout->addLayout(botoes);
  resize(1000, 600);
  setKeyPreview(true);
  FormShow();
}

TfrmLocalizarproduto::~TfrmLocalizarproduto() {
  // The grid is a child widget, destroyed by the base class after modelo_ is gone, so it is
  // detached from the model first.
  DBGrid1->setModel(nullptr);
  pesquisa_->Fecha();
}

FiltroPesquisa TfrmLocalizarproduto::Filtro() const {
  const int id = RG_Filtro_Pesquisa->checkedId();
  return static_cast<FiltroPesquisa>(id >= 0 && id <= 3 ? id : 0);
}

void TfrmLocalizarproduto::FormShow() {
  Edt_Pesquisa->setFocus();
  abre(ConsultaInicial(opcoes_.hoje));
  // button gives null for an unknown id, hence the range test. Checking from code is not a click,
  // so the idClicked handler does not run.
  if (opcoes_.filtroInicial >= 0 && opcoes_.filtroInicial <= 3)
    RG_Filtro_Pesquisa->button(opcoes_.filtroInicial)->setChecked(true);
}

// Until Reinicia runs, the model still counts the rows of the previous query. After a failure that
// falhou has reported, the lines below the handler run as well and find no row to select.
void TfrmLocalizarproduto::abre(const ConsultaProdutos& consulta) {
  try {
    pesquisa_->Abre(consulta);
  } catch (const std::exception& e) {
    // The grid lets go of the rows before the box: while it is open the grid repaints, and must read none of the
    // rows just cleared.
    pesquisa_->Fecha();
    modelo_->Reinicia();
    falhou(consulta.filtro, e);
  }
  modelo_->Reinicia();
  if (!pesquisa_->Linhas().empty()) DBGrid1->selectRow(0);
}

void TfrmLocalizarproduto::falhou(FiltroPesquisa filtro, const std::exception& e) {
  // This comes first, so an exception leaving it skips both the log and the box.
  db::RepassaConexaoPerdida(e);
  const TextosErro t = TextosErroDaPesquisa(filtro);
  if (opcoes_.log) opcoes_.log(std::string(t.log) + e.what());
  ui::dialogs().message(QString::fromUtf8(t.mensagem) + QString::fromUtf8(e.what()), {}, ui::MessageKind::Error);
}

void TfrmLocalizarproduto::Pesquisa() {
  const FiltroPesquisa filtro = Filtro();
  try {
    // MontaConsulta runs before abre is entered, so its exceptions reach the handlers below, while
    // read errors are handled inside abre. On a refused text the previous rows are still loaded,
    // which is why both handlers clear them.
    abre(MontaConsulta(filtro, Edt_Pesquisa->text().toStdString(), opcoes_.hoje));
  } catch (const CodigoInvalido&) {
    // Not a database failure: the operator is told what the code must be; the typed text stays off the log.
    pesquisa_->Fecha();
    modelo_->Reinicia();
    if (opcoes_.log) opcoes_.log(kLogCodigoNaoNumerico);
    ui::dialogs().message(QString::fromUtf8(kCodigoDeveSerNumero), {}, ui::MessageKind::Warning);
  } catch (const TextoLongo& t) {
    // No column holds so long a text: nothing is asked of the database.
    pesquisa_->Fecha();
    modelo_->Reinicia();
    ui::dialogs().message(QString::fromUtf8(kTextoLongo).arg(t.maximo), {}, ui::MessageKind::Warning);
  }
  Edt_Pesquisa->selectAll();
  Edt_Pesquisa->setFocus();
}

void TfrmLocalizarproduto::DBGrid1TitleClick(int coluna) {
  if (coluna < 0 || coluna >= kNumColunas) return;
  if (!CampoOrdenavel(kColunas[coluna].campo)) {
    ui::dialogs().message(QString::fromUtf8(kNaoOrdenavel));
    return;
  }
  // Consulta gives the last query opened, even after Fecha. Its bound values are reused, so text
  // typed since then has no effect, and reading restarts at the first page.
  abre(OrdenaPor(pesquisa_->Consulta(), kColunas[coluna].campo));
}

void TfrmLocalizarproduto::BtIncluirClick() {
  const auto& linhas = pesquisa_->Linhas();
  // Without a current cell row 0 is tried; in an empty list that leaves temLinha false and p null.
  const int linha = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : 0;
  const bool temLinha = linha >= 0 && linha < static_cast<int>(linhas.size());
  const ProdutoPesquisado* p = temLinha ? &linhas[static_cast<std::size_t>(linha)] : nullptr;
  switch (AvaliaSelecao(opcoes_.controlaEstoque, temLinha, p ? p->SALDO : 0)) {
    case Selecao::SemSaldo:
      ui::dialogs().message(QString::fromUtf8(kSemSaldo));
      Edt_Pesquisa->clear();
      Edt_Pesquisa->setFocus();
      return;
    case Selecao::Escolhe:
      // p is not null here, because AvaliaSelecao gives Escolhe only when temLinha is true. Values
      // are copied since the destructor clears the rows. PrecoVarejo takes PRECOVENDA, while the
      // grid shows preco.
      CodigoProduto = p->CODIGO;
      CodigoProdutoA = p->CODIGOALTERNATIVO;
      PrecoVarejo = p->PRECOVENDA;
      NomeProduto = p->DESCRICAO;
      Perc_ICMS = p->ICMS;
      Cfop_Saida = p->CFOP_SAIDA_DENTRO;
      accept();
      return;
    // The result is accept here too; only the untouched fields show that no product was chosen.
    case Selecao::FechaSemEscolha: accept(); return;
  }
}

bool TfrmLocalizarproduto::previewKey(QKeyEvent& e) {
  switch (e.key()) {
    case Qt::Key_F5: BtIncluirClick(); return true;
    case Qt::Key_F9:
    case Qt::Key_Escape: reject(); return true;
    default: return false;
  }
}

bool TfrmLocalizarproduto::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    // Returning true ends the key here, so Enter searches and goes no further.
    if (watched == Edt_Pesquisa && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
      Pesquisa();
      return true;
    }
    if (watched == Edt_Pesquisa && k->key() == Qt::Key_Down) {
      DBGrid1->setFocus();
      // An existing current row is kept, so going up to the edit and down again returns to it.
      if (!DBGrid1->currentIndex().isValid() && modelo_->rowCount() > 0) DBGrid1->selectRow(0);
      return true;
    }
    // row() is -1 without a current cell, so Up leaves the grid from an empty list as well as from
    // the first row.
    if (watched == DBGrid1 && k->key() == Qt::Key_Up && DBGrid1->currentIndex().row() <= 0) {
      Edt_Pesquisa->setFocus();
      return true;
    }
    if (watched == DBGrid1 && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
      BtIncluirClick();
      return true;
    }
  }
  return ui::Form::eventFilter(watched, event);
}

}  // namespace morvela::sale::search
