/*
 * Renders the customer search model as a modal form and turns keys, clicks and grid moves into
 * calls on it. Enter in the edit runs a search, redraws the grid from the model's rows and then
 * carries out the answer: message, clearing, focus, question. Grid moves go back to the model, so
 * the row selected is the one it holds as current. Database steps run through two guards: ordinary
 * failures end the step, while a lost connection is stored and rejects the dialog for the caller
 * to raise again.
 */
#include "customers/pesquisa/TFRM_PESQUISA_CLIENTE.h"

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
#include "platform/ui/EditHelpers.h"
#include "platform/ui/QtText.h"
#include "platform/ui/WidgetHelpers.h"

namespace morvela::customers {

TFRM_PESQUISA_CLIENTE::TFRM_PESQUISA_CLIENTE(db::Database& banco, Opcoes opcoes, QWidget* owner)
    : ui::Form(owner), modelo_(banco), opcoes_(std::move(opcoes)) {
  setObjectName("FRM_PESQUISA_CLIENTE");
  setWindowTitle(QString::fromUtf8("Sistema PDV - Tele Entrega - Pesquisa Cliente"));

  Label1 = new QLabel(QString::fromUtf8("Pesquisar Cliente por Nome/CPF/CNPJ/Telefone"), this);
  Label1->setObjectName("Label1");
  Edt_cliente = registro::NovaEdicao(this, "Edt_cliente", 100);
  Edt_cliente->installEventFilter(this);

  DBGrid1 = ui::newRowGrid(this, "DBGrid1", {"Código", "Nome", "CNPJ", "CPF"});
  DBGrid1->setColumnWidth(0, 70);
  DBGrid1->setColumnWidth(1, 330);
  DBGrid1->setColumnWidth(2, 150);
  DBGrid1->installEventFilter(this);
  // The first argument is the new current row; this is how the model learns what Selecionar will
  // take.
  connect(DBGrid1, &QTableWidget::currentCellChanged, this,
          [this](int linha, int, int, int) { modelo_.Seleciona(linha); });
  connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int, int) { Btn_SelecionarClick(); });

  Btn_Cadastrar = registro::NovoBotao(this, "Btn_Cadastrar", "Cadastrar ");
  Btn_Cadastrar->setEnabled(static_cast<bool>(opcoes_.CadastroClientes));
  Btn_Selecionar = registro::NovoBotao(this, "Btn_Selecionar", "Selecionar");
  Btn_Cancelar = registro::NovoBotao(this, "Btn_Cancelar", "Cancelar");
  Btn_Sair = registro::NovoBotao(this, "Btn_Sair", "Sair - Esc");
  // By keys: Tab goes from the edit to the list (the arrows move inside it) and on to every button.
  DBGrid1->setTabKeyNavigation(false);
  ui::reachedByTab({Btn_Cadastrar, Btn_Selecionar, Btn_Cancelar, Btn_Sair});
  connect(Btn_Cadastrar, &QPushButton::clicked, this, [this] { Btn_CadastrarClick(); });
  connect(Btn_Selecionar, &QPushButton::clicked, this, [this] { Btn_SelecionarClick(); });
  connect(Btn_Cancelar, &QPushButton::clicked, this, [this] { Btn_CancelarClick(); });
  connect(Btn_Sair, &QPushButton::clicked, this, [this] { Btn_SairClick(); });

  auto* botoes = new QHBoxLayout;
  botoes->addWidget(Btn_Cadastrar);
  botoes->addStretch();
  botoes->addWidget(Btn_Selecionar);
  botoes->addWidget(Btn_Cancelar);
  botoes->addWidget(Btn_Sair);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(Edt_cliente);
  layout->addWidget(DBGrid1, 1);
  layout->addLayout(botoes);
  resize(760, 480);
  setKeyPreview(true);
}

TFRM_PESQUISA_CLIENTE::~TFRM_PESQUISA_CLIENTE() = default;

bool TFRM_PESQUISA_CLIENTE::protegido(const char* erro, const std::function<void()>& passo) {
  bool feito = false;
  // The inner guard deals with ordinary failures and the outer one with a lost connection. The
  // call stands left of && so that feito is already set when it is read; the result is true only
  // when the step ran through.
  return retemConexaoPerdida([&] { feito = registro::PassoProtegido(opcoes_.log, erro, passo); }) && feito;
}

bool TFRM_PESQUISA_CLIENTE::retemConexaoPerdida(const std::function<void()>& passo) {
  try {
    passo();
    return true;
  } catch (const db::DatabaseError& e) {
    // Errors other than a lost connection go on to whoever called the step.
    if (!e.IsConnectionLost()) throw;
    conexaoPerdida_ = e;
    // QDialog::exec shows the dialog before it starts its event loop, so a reject made inside
    // showEvent would come too early to end that loop. The queued call is delivered once events
    // are processed.
    if (mostrando_)
      QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    else
      reject();
    return false;
  }
}

void TFRM_PESQUISA_CLIENTE::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  // A dialog can receive more than one show event; the list is loaded on the first, and later ones
  // just return the focus to the edit.
  if (!aberto_) {
    aberto_ = true;
    mostrando_ = true;
    const bool leu = protegido("Erro PDV 22001 - Pesquisa de clientes - Falha ao abrir a lista de clientes! ",
                               [this] { modelo_.Abre(); });
    mostrando_ = false;
    if (leu) mostraLinhas();
  }
  Edt_cliente->setFocus();
}

void TFRM_PESQUISA_CLIENTE::mostraLinhas() {
  const auto& linhas = modelo_.Linhas();
  // Resizing the table and setting its current cell emit currentCellChanged, which would write
  // passing rows into the model while its own index is being drawn. The blocker lasts until the
  // method returns, so it covers setCurrentCell too.
  const QSignalBlocker bloqueio(DBGrid1);
  DBGrid1->setRowCount(static_cast<int>(linhas.size()));
  for (int i = 0; i < static_cast<int>(linhas.size()); ++i) {
    const ClienteEscolhido& c = linhas[static_cast<std::size_t>(i)];
    const std::string* colunas[] = {&c.Codigo, &c.Nome, &c.CGC, &c.CPF};
    // The table owns its items and deletes the one a new item replaces, so nothing has to be freed
    // here.
    for (int j = 0; j < 4; ++j) DBGrid1->setItem(i, j, new QTableWidgetItem(ui::toQString(*colunas[j])));
  }
  if (modelo_.Atual() >= 0) DBGrid1->setCurrentCell(modelo_.Atual(), 0);
}

void TFRM_PESQUISA_CLIENTE::Edt_clienteEnter() {
  RespostaPesquisaCliente r;
  const std::string texto = Edt_cliente->text().toStdString();
  if (!protegido("Erro PDV 22002 - Pesquisa de clientes - Falha ao pesquisar os clientes! ",
                 [&] { r = modelo_.Pesquisa(texto); }))
    return;
  // Drawn even after a refusal, when the model may still hold the previous rows, and before the
  // message box, so the grid is up to date behind it.
  mostraLinhas();
  if (!r.mensagem.empty()) ui::dialogs().message(QString::fromUtf8(r.mensagem.c_str()));
  if (r.limpaTexto) Edt_cliente->clear();
  if (r.foco == FocoPesquisaCliente::Edicao) Edt_cliente->setFocus();
  if (r.foco == FocoPesquisaCliente::Grade) DBGrid1->setFocus();
  // The question is asked only after a phone miss. Yes empties the edit for a name; another answer
  // leaves the typed number in place.
  if (r.perguntaNome && ui::Confirma(QString::fromUtf8(kPerguntaPesquisarPeloNome), ui::RespostaPadrao::Sim)) {
    Edt_cliente->clear();
    Edt_cliente->setFocus();
  }
}

void TFRM_PESQUISA_CLIENTE::Btn_CadastrarClick() {
  if (!opcoes_.CadastroClientes) return;
  std::optional<int> codigo;
  // The register runs under the lost-connection guard alone: a lost connection inside it closes
  // this search too, while other exceptions pass through.
  if (!retemConexaoPerdida([&] { codigo = opcoes_.CadastroClientes(this); })) return;
  if (!codigo) return;  // closed without a save: the search stays open
  bool achou = false;
  if (!protegido("Erro PDV 22003 - Pesquisa de clientes - Falha ao ler o cliente cadastrado! ",
                 [&] { achou = modelo_.EscolheCadastrado(*codigo); }))
    return;
  mostraLinhas();
  // If the saved code cannot be read back, the model keeps its rows and the search stays open.
  if (achou) accept();
}

void TFRM_PESQUISA_CLIENTE::Btn_SelecionarClick() {
  // With an empty grid there is no choice, so the dialog ends as rejected rather than accepted.
  modelo_.Escolhe();
  if (modelo_.Escolhido())
    accept();
  else
    reject();
}

// The list is read only: there is nothing pending to undo, so the search just goes back to the edit.
void TFRM_PESQUISA_CLIENTE::Btn_CancelarClick() { Edt_cliente->setFocus(); }

void TFRM_PESQUISA_CLIENTE::Btn_SairClick() { reject(); }

bool TFRM_PESQUISA_CLIENTE::previewKey(QKeyEvent& e) {
  if (e.key() == Qt::Key_F5) {
    Btn_SelecionarClick();
    return true;
  }
  // In this form Ctrl+C stands for Cancelar, not for copying.
  if (e.key() == Qt::Key_C && (e.modifiers() & Qt::ControlModifier)) {
    Btn_CancelarClick();
    return true;
  }
  if (e.key() == Qt::Key_Escape) {
    Btn_SairClick();
    return true;
  }
  return false;
}

bool TFRM_PESQUISA_CLIENTE::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (enter && watched == Edt_cliente) {
      Edt_clienteEnter();
      // Returning true consumes the key. Otherwise Enter could travel on to the dialog and click
      // its default button as well as searching.
      return true;
    }
    if (enter && watched == DBGrid1) {
      Btn_SelecionarClick();
      return true;
    }
    // Down leaves the edit only when there is a row to land on.
    if (watched == Edt_cliente && k->key() == Qt::Key_Down && DBGrid1->rowCount() > 0) {
      DBGrid1->setFocus();
      return true;
    }
  }
  return ui::Form::eventFilter(watched, event);
}

}  // namespace morvela::customers
