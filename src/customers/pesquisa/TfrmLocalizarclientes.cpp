/*
 * Shows the lookup model in a grid and passes typing, order changes and row moves on to it. The
 * model decides which row is current and what the edit contains, and the form draws both back.
 * Because drawing fires the same signals as the operator's actions, exibindo_ is raised around
 * each redraw and the handlers ignore signals while it is set. Enter, a double click or the button
 * takes the current row, and a selection with an empty customer name counts as none.
 */
#include "customers/pesquisa/TfrmLocalizarclientes.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/registro/CamposDoCadastro.h"
#include "platform/registro/PassoProtegido.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/QtText.h"
#include "platform/ui/WidgetHelpers.h"
#include "shell/util/log/DailyLog.h"

namespace morvela::customers {

// modelo_ is declared before opcoes_ and so is built first; it must read nomeNaVenda before opcoes
// is moved from. Swapping the two members would break that.
TfrmLocalizarclientes::TfrmLocalizarclientes(db::Database& banco, Opcoes opcoes, QWidget* owner)
    : ui::Form(owner), modelo_(banco, opcoes.nomeNaVenda), opcoes_(std::move(opcoes)) {
  setObjectName("frmLocalizarclientes");
  setWindowTitle(QString::fromUtf8("Sistema PDV - Localizar Clientes"));

  auto* grupo = new QGroupBox(QString::fromUtf8("Digite os dados da Pesquisa:"), this);
  edtProduto = registro::NovaEdicao(grupo, "edtProduto", 100);
  ComboBox2 = new QComboBox(grupo);
  ComboBox2->setObjectName("ComboBox2");
  // The position in this list is cast straight to OrdemLocalizacao, so it has to follow the enum:
  // index 3 is "POR FANTASIA" and Fantasia. A new order needs the same place in both.
  for (const char* o : {"POR NOME", "POR CÓDIGO", "POR CNPJ", "POR FANTASIA", "POR CONTRATO", "POR ORGÃO"})
    ComboBox2->addItem(QString::fromUtf8(o));
  auto* lg = new QHBoxLayout(grupo);
  lg->addWidget(edtProduto, 1);
  lg->addWidget(new QLabel("Ordenar por:", grupo));
  lg->addWidget(ComboBox2);

  DBGrid1 = ui::newRowGrid(this, "DBGrid1", {"Código", "Nome", "Cidade", "UF", "CNPJ", "CPF"});
  DBGrid1->setColumnWidth(1, 300);
  BtnSelecionar = registro::NovoBotao(this, "BtnSelecionar", "S&elecionar");
  BtnSair = registro::NovoBotao(this, "BtnSair", "&Sair");
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(BtnSelecionar);
  botoes->addWidget(BtnSair);
  auto* l = new QVBoxLayout(this);
  l->addWidget(grupo);
  l->addWidget(new QLabel("Resultado da pesquisa:", this));
  l->addWidget(DBGrid1, 1);
  l->addLayout(botoes);
  resize(900, 520);

  connect(edtProduto, &QLineEdit::textChanged, this, [this] {
    if (!exibindo_) mudaTexto();
  });
  connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (exibindo_) return;
    modelo_.Ordena(static_cast<OrdemLocalizacao>(i));
    mostraLinhas();
  });
  connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int linha, int, int, int) {
    if (!exibindo_) modelo_.Posiciona(linha);
  });
  connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int, int) { BtnSelecionarClick(); });
  connect(BtnSelecionar, &QPushButton::clicked, this, [this] { BtnSelecionarClick(); });
  connect(BtnSair, &QPushButton::clicked, this, [this] { reject(); });
  edtProduto->installEventFilter(this);
  ComboBox2->installEventFilter(this);
  DBGrid1->installEventFilter(this);
}

TfrmLocalizarclientes::~TfrmLocalizarclientes() = default;

void TfrmLocalizarclientes::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  if (aberto_) return;
  aberto_ = true;
  std::string texto;
  // If loading fails, texto stays empty and the form still opens, drawing whatever rows the model
  // holds.
  registro::PassoProtegido(opcoes_.log, "Erro PDV 22005 - Localizar clientes - Falha ao carregar os clientes! ",
                           [&] { texto = modelo_.Abre(); });
  mostraLinhas();
  // The text has already been through the change rule in Abre; without the flag, textChanged would
  // send it through again.
  exibindo_ = true;
  edtProduto->setText(ui::toQString(texto));
  exibindo_ = false;
  edtProduto->setFocus();
}

void TfrmLocalizarclientes::mostraLinhas() {
  // Changing the row count can move the grid's current cell, and that must not reach Posiciona
  // before the model's own row is shown.
  exibindo_ = true;
  const auto& linhas = modelo_.Linhas();
  DBGrid1->setRowCount(static_cast<int>(linhas.size()));
  for (int i = 0; i < static_cast<int>(linhas.size()); ++i) {
    const ClienteEscolhido& c = linhas[static_cast<std::size_t>(i)].Cliente;
    registro::PreencheLinha(DBGrid1, i, {c.Codigo, c.Nome, c.Cidade, c.UF, c.CGC, c.CPF});
  }
  // The flag is a plain bool, not a counter, so it is lowered before mostraAtual, which raises and
  // lowers it itself.
  exibindo_ = false;
  mostraAtual();
}

void TfrmLocalizarclientes::mostraAtual() {
  exibindo_ = true;
  if (modelo_.Atual() >= 0) DBGrid1->setCurrentCell(modelo_.Atual(), 1);
  exibindo_ = false;
}

void TfrmLocalizarclientes::mudaTexto() {
  const std::string texto = modelo_.MudaTexto(edtProduto->text().toStdString());
  // The model may answer with another text: with a sale customer "ANA", typing "MAR" puts "ANA"
  // back in the edit. It is written only when different, because setText moves the cursor to the
  // end and would disturb typing in the middle.
  if (ui::toQString(texto) != edtProduto->text()) {
    exibindo_ = true;
    edtProduto->setText(ui::toQString(texto));
    exibindo_ = false;
  }
  mostraAtual();
}

void TfrmLocalizarclientes::BtnSelecionarClick() {
  // The model copies the current row into its selection; without rows the name stays empty and the
  // dialog is rejected.
  modelo_.Seleciona();
  if (!modelo_.Selecionado().NomeCliente.empty())
    accept();
  else
    reject();
}

bool TfrmLocalizarclientes::eventFilter(QObject* watched, QEvent* event) {
  // The flag keeps the clearing from counting as typing, so the current row does not move. The
  // event is not consumed and still reaches the base class.
  if (event->type() == QEvent::FocusOut && watched == ComboBox2) {
    // Leaving the order box clears the edit.
    exibindo_ = true;
    edtProduto->clear();
    exibindo_ = false;
  }
  if (event->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      BtnSelecionarClick();
      return true;
    }
    if (k->key() == Qt::Key_Escape) {
      reject();
      return true;
    }
    if (watched == edtProduto && (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up)) {
      // The arrows move the grid while the focus stays in the edit: from row 4, Down asks for 5
      // and Up for 3. The row shown afterwards is the one the model reports, not the one asked
      // for.
      const int linha = modelo_.Atual() + (k->key() == Qt::Key_Down ? 1 : -1);
      modelo_.Posiciona(linha);
      mostraAtual();
      return true;
    }
  }
  return ui::Form::eventFilter(watched, event);
}

std::optional<SelecaoLocalizada> LocalizaClientes(db::Database& banco, const std::string& nomeNaVenda, QWidget* dono) {
  TfrmLocalizarclientes::Opcoes opcoes;
  opcoes.log = [](const std::string& t) { shell::GeraLog(t); };
  opcoes.nomeNaVenda = nomeNaVenda;
  TfrmLocalizarclientes localizar(banco, std::move(opcoes), dono);
  localizar.showModal();
  if (localizar.Selecionado().NomeCliente.empty()) return std::nullopt;
  // Returned as a copy, since the form that owns the selection is destroyed on leaving.
  return localizar.Selecionado();
}

}  // namespace morvela::customers
