/*
 * Builds the customer identification window and passes its events to the model in modelo_, which
 * holds the text, the rows and the choice. A search copies the edit into the model, runs under
 * protegido, and then redraws the grid and the edit before acting on the answer. The dialog closes
 * through BTN_confirmaClick or BTN_cancelaClick, after which the model holds the result. The quick
 * registration panel is shown and hidden together with the model's open flag, and while it is open
 * the dialog cannot be confirmed.
 */
#include "customers/identificacao/TFRM_entracpfcnpj.h"

#include <QButtonGroup>
#include <QDate>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValidator>

#include "platform/db/DateTypes.h"
#include "platform/registro/PassoProtegido.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EditHelpers.h"
#include "platform/ui/QtText.h"
#include "platform/ui/WidgetHelpers.h"

namespace morvela::customers {

namespace {

// Qt reports the main keyboard's key and the numeric keypad's as two different keys.
bool Enter(const QKeyEvent& k) { return k.key() == Qt::Key_Return || k.key() == Qt::Key_Enter; }

// The shop's day (the notes' zone), never the machine's.
db::Date Hoje() { return db::DatePart(db::AgoraLocal()); }

// The order must match the `colunas` array in mostraLinhas, which fills the cells by position.
constexpr const char* kTitulos[] = {"Código", "Nome", "CNPJ", "CPF", "Telefone"};

// The search edit takes what the model's CabeNaEdicao allows.
class ValidadorPesquisa : public QValidator {
 public:
  using QValidator::QValidator;
  // Answers Acceptable or Invalid and no state between, so the edit refuses a keystroke or paste
  // that does not fit instead of holding it for later correction.
  State validate(QString& texto, int&) const override {
    return IdentificacaoCliente::CabeNaEdicao(texto.toStdString()) ? Acceptable : Invalid;
  }
};

}  // namespace

TFRM_entracpfcnpj::TFRM_entracpfcnpj(db::Database& banco, Opcoes opcoes, QWidget* owner)
    : ui::Form(owner, ui::FormStyle{.borderless = true, .centred = true}),
      modelo_(banco, OpcoesIdentificacao{.usaVoxa = opcoes.usaVoxa}),
      opcoes_(std::move(opcoes)) {
  setObjectName("FRM_entracpfcnpj");
  setWindowTitle(QString::fromUtf8("Identificação do Cliente"));
  setAutoFillBackground(true);
  // In a Qt style sheet the "::" of a namespaced class is written "--". The selector names this
  // class, so the border is not drawn around the child widgets.
  setStyleSheet("morvela--customers--TFRM_entracpfcnpj { border: 2px solid #1f4e79; }");

  Label1 = new QLabel(QString::fromUtf8("Entre com o Nome/Telefone/CPF ou CNPJ"), this);
  Label1->setObjectName("Label1");
  QFont fl = Label1->font();
  fl.setPointSize(14);
  fl.setBold(true);
  Label1->setFont(fl);

  EdtCPFCNPJ = new QLineEdit(this);
  EdtCPFCNPJ->setObjectName("EdtCPFCNPJ");
  // Allows the 18 characters of a punctuated CNPJ; other texts are held to 14 by the validator and
  // again by DefineTexto.
  EdtCPFCNPJ->setMaxLength(static_cast<int>(IdentificacaoCliente::kTamanhoEdicao));
  EdtCPFCNPJ->setValidator(new ValidadorPesquisa(EdtCPFCNPJ));
  QFont fe = EdtCPFCNPJ->font();
  fe.setPointSize(18);
  EdtCPFCNPJ->setFont(fe);
  ui::forceUpperCase(EdtCPFCNPJ);
  // Lets eventFilter see Enter and Down before the edit does.
  EdtCPFCNPJ->installEventFilter(this);

  QStringList titulos;
  for (const char* t : kTitulos) titulos << QString::fromUtf8(t);
  DBGrid1 = ui::newRowGrid(this, "DBGrid1", titulos);
  DBGrid1->setColumnWidth(0, 70);
  DBGrid1->setColumnWidth(1, 320);
  DBGrid1->setColumnWidth(2, 150);
  DBGrid1->setColumnWidth(3, 120);
  DBGrid1->installEventFilter(this);
  // Keeps the model's current row in step with the grid, since Confirma takes the row from the
  // model and not from the grid.
  connect(DBGrid1, &QTableWidget::currentCellChanged, this,
          [this](int linha, int, int, int) { modelo_.Seleciona(linha); });
  connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int, int) { BTN_confirmaClick(); });

  BTN_confirma = new QPushButton("[F5] - Confirmar", this);
  BTN_confirma->setObjectName("BTN_confirma");
  BTN_cancela = new QPushButton("[ESC] - Cancela", this);
  BTN_cancela->setObjectName("BTN_cancela");
  btn_cadastro_rapido = new QPushButton(QString::fromUtf8("[F3] - Cad. Rápido"), this);
  btn_cadastro_rapido->setObjectName("btn_cadastro_rapido");
  // Without focus of their own, the buttons leave the cursor in the edit or the grid when clicked,
  // and Tab passes them by.
  for (QPushButton* b : {BTN_confirma, BTN_cancela, btn_cadastro_rapido}) b->setFocusPolicy(Qt::NoFocus);
  connect(BTN_confirma, &QPushButton::clicked, this, [this] { BTN_confirmaClick(); });
  connect(BTN_cancela, &QPushButton::clicked, this, [this] { BTN_cancelaClick(); });
  connect(btn_cadastro_rapido, &QPushButton::clicked, this, [this] { btn_cadastro_rapidoClick(); });

  // The quick registration, hidden until [F3].
  painel_cadastro_rapido = new QFrame(this);
  painel_cadastro_rapido->setObjectName("painel_cadastro_rapido");
  painel_cadastro_rapido->setFrameShape(QFrame::StyledPanel);
  painel_cadastro_rapido->setVisible(false);
  auto* grade = new QGridLayout(painel_cadastro_rapido);
  DBEdit1 = new QLineEdit(painel_cadastro_rapido);
  DBEdit1->setObjectName("DBEdit1");
  DBEdit1->setMaxLength(100);
  ui::forceUpperCase(DBEdit1);
  DBEdit2 = new QLineEdit(painel_cadastro_rapido);
  DBEdit2->setObjectName("DBEdit2");
  DBEdit2->setMaxLength(15);
  // The empty text matches as well, so a customer can be saved without a mobile number.
  DBEdit2->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), DBEdit2));
  Edt_CPF_CNPJ = new QLineEdit(painel_cadastro_rapido);
  Edt_CPF_CNPJ->setObjectName("Edt_CPF_CNPJ");
  Edt_CPF_CNPJ->setMaxLength(18);
  // Digits, and the capitals of an alphanumeric CNPJ.
  Edt_CPF_CNPJ->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9A-Za-z]*"), Edt_CPF_CNPJ));
  ui::forceUpperCase(Edt_CPF_CNPJ);
  dt_nascimento = new QDateEdit(painel_cadastro_rapido);
  dt_nascimento->setObjectName("dt_nascimento");
  dt_nascimento->setDisplayFormat("dd/MM/yyyy");
  dt_nascimento->setCalendarPopup(true);
  // No birthday until one is typed: the lowest date shows blank and stores none.
  dt_nascimento->setMinimumDate(QDate(1900, 1, 1));
  // Qt shows this text in place of the minimum date. It is a blank because an empty string would
  // turn the feature off and show 01/01/1900.
  dt_nascimento->setSpecialValueText(" ");
  auto* tipos = new QFrame(painel_cadastro_rapido);
  tipos->setObjectName("Rdg_Tipo");
  auto* lt = new QHBoxLayout(tipos);
  lt->setContentsMargins(0, 0, 0, 0);
  Rdg_Tipo = new QButtonGroup(this);
  // The ids 0, 1 and 2 follow the order of the labels, and Image9Click turns them into the person
  // type; a change of order here needs the same change there.
  int id = 0;
  for (const char* t : {"Física", "Jurídica", "Estrangeira"}) {
    auto* r = new QRadioButton(QString::fromUtf8(t), tipos);
    Rdg_Tipo->addButton(r, id++);
    lt->addWidget(r);
  }
  Image9 = new QPushButton("Gravar", painel_cadastro_rapido);
  Image9->setObjectName("Image9");
  Image10 = new QPushButton("Cancelar", painel_cadastro_rapido);
  Image10->setObjectName("Image10");
  connect(Image9, &QPushButton::clicked, this, [this] { Image9Click(); });
  connect(Image10, &QPushButton::clicked, this, [this] { Image10Click(); });
  // Counts the grid rows: the five fields take rows 0 to 4, which leaves row 5 for the buttons.
  int linha = 0;
  for (const auto& [rotulo, campo] : {std::pair<const char*, QWidget*>{"NOME", DBEdit1},
                                      {"CELULAR", DBEdit2},
                                      {"Tipo Pessoa", tipos},
                                      {"CNPJ / CPF", Edt_CPF_CNPJ},
                                      {"Data Aniversário", dt_nascimento}}) {
    grade->addWidget(new QLabel(QString::fromUtf8(rotulo), painel_cadastro_rapido), linha, 0);
    grade->addWidget(campo, linha++, 1);
  }
  auto* acoes = new QHBoxLayout;
  acoes->addStretch();
  acoes->addWidget(Image9);
  acoes->addWidget(Image10);
  grade->addLayout(acoes, linha, 0, 1, 2);
  // eventFilter moves between these fields on Enter, so a new field needs both a filter here and a
  // step there.
  for (QWidget* w : {static_cast<QWidget*>(DBEdit1), static_cast<QWidget*>(DBEdit2),
                     static_cast<QWidget*>(Edt_CPF_CNPJ), static_cast<QWidget*>(dt_nascimento)})
    w->installEventFilter(this);

  auto* botoes = new QHBoxLayout;
  botoes->addWidget(btn_cadastro_rapido);
  botoes->addStretch();
  botoes->addWidget(BTN_confirma);
  botoes->addWidget(BTN_cancela);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(EdtCPFCNPJ);
  layout->addWidget(DBGrid1, 1);
  layout->addWidget(painel_cadastro_rapido);
  layout->addLayout(botoes);
  resize(860, 520);
  // Needed for previewKey to get F3, F5, F9 and Esc whichever field has the focus.
  setKeyPreview(true);
}

TFRM_entracpfcnpj::~TFRM_entracpfcnpj() = default;

void TFRM_entracpfcnpj::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  // Set each time the window is shown, so typing starts in the search edit.
  EdtCPFCNPJ->setFocus();
}

// Runs a step that may fail on the database, with the log and the error text for the failure.
// Callers stop on false, so the window is not refreshed from a step that did not finish.
bool TFRM_entracpfcnpj::protegido(const char* erro, const std::function<void()>& passo) {
  return registro::PassoProtegido(opcoes_.log, erro, passo);
}

void TFRM_entracpfcnpj::mostraTexto() { EdtCPFCNPJ->setText(ui::toQString(modelo_.Texto())); }

void TFRM_entracpfcnpj::mostraLinhas() {
  const auto& linhas = modelo_.Linhas();
  // Resizing the grid and setting its current cell would emit currentCellChanged and call
  // Seleciona in the middle of the refill. The model already has its current row, so the signals
  // are held back until the method ends.
  const QSignalBlocker bloqueio(DBGrid1);
  DBGrid1->setRowCount(static_cast<int>(linhas.size()));
  for (int i = 0; i < static_cast<int>(linhas.size()); ++i) {
    const ClienteEscolhido& c = linhas[static_cast<std::size_t>(i)];
    // Same order as kTitulos: CGC fills the CNPJ column and comes before CPF.
    const std::string* colunas[] = {&c.Codigo, &c.Nome, &c.CGC, &c.CPF, &c.Fone};
    for (int j = 0; j < 5; ++j) DBGrid1->setItem(i, j, new QTableWidgetItem(ui::toQString(*colunas[j])));
  }
  // With no rows Atual is -1 and no cell is made current.
  if (modelo_.Atual() >= 0) DBGrid1->setCurrentCell(modelo_.Atual(), 0);
}

void TFRM_entracpfcnpj::Pesquisa() {
  // The model searches its own text, so it must take the edit's content first.
  modelo_.DefineTexto(EdtCPFCNPJ->text().toStdString());
  RespostaPesquisa r;
  if (!protegido("Erro PDV 21801 - Identificação do cliente - Falha ao pesquisar os clientes! ",
                 [&] { r = modelo_.Pesquisa(); }))
    return;
  // The grid and the edit are refreshed before any message appears, so the user reads it over the
  // new state. The edit has to be rewritten because a search can change the text, as when a phone
  // number is replaced by the customer's document.
  mostraLinhas();
  mostraTexto();
  if (!r.mensagem.empty()) ui::dialogs().message(ui::toQString(r.mensagem));
  if (r.foco == FocoIdentificacao::Edicao) EdtCPFCNPJ->setFocus();
  if (r.foco == FocoIdentificacao::Grade) DBGrid1->setFocus();
  // Comes after the message, since confirming closes the dialog.
  if (r.confirma) BTN_confirmaClick();
  if (r.perguntaCadastro) perguntaCadastro();
}

void TFRM_entracpfcnpj::perguntaCadastro() {
  if (!ui::Confirma(QString::fromUtf8(kPerguntaCadastro), ui::RespostaPadrao::Sim)) return;
  // Without a customer register to open, the quick registration takes its place, with the searched
  // text as the name.
  if (!opcoes_.CadastroClientes) {
    abreCadastroRapido(EdtCPFCNPJ->text());
    return;
  }
  const std::optional<int> codigo = opcoes_.CadastroClientes();
  EdtCPFCNPJ->setFocus();
  bool achou = false;
  if (!protegido("Erro PDV 21803 - Identificação do cliente - Falha ao ler o cliente cadastrado! ",
                 [&] { achou = codigo && modelo_.RetomaCadastrado(*codigo); }))
    return;
  mostraLinhas();
  mostraTexto();
  if (achou)
    BTN_confirmaClick();
  else
    BTN_cancelaClick();
}

void TFRM_entracpfcnpj::BTN_confirmaClick() {
  if (modelo_.CadastroRapidoAberto()) return;  // the new row is saved or cancelled first
  // Takes up what was typed since the last search. Without a current row this text is handed back
  // as it stands; a current row with a CNPJ or CPF replaces it in Confirma.
  modelo_.DefineTexto(EdtCPFCNPJ->text().toStdString());
  modelo_.Confirma();
  // Writes the final text back to the edit before the dialog closes, so both hold the same
  // document.
  mostraTexto();
  accept();
}

void TFRM_entracpfcnpj::BTN_cancelaClick() {
  // Clears the model first, so a caller that reads it after the rejection finds no text and no
  // customer.
  modelo_.Cancela();
  mostraTexto();
  reject();
}

void TFRM_entracpfcnpj::btn_cadastro_rapidoClick() { abreCadastroRapido({}); }

// Opens the panel with blank fields except the name. Pressing F3 while it is already open comes
// here too and starts the entry again.
void TFRM_entracpfcnpj::abreCadastroRapido(const QString& nome) {
  modelo_.AbreCadastroRapido();
  DBEdit1->setText(nome);
  DBEdit2->clear();
  Edt_CPF_CNPJ->clear();
  if (QAbstractButton* b = Rdg_Tipo->checkedButton()) {
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // for that one step. Otherwise the type of the previous registration would stay selected.
    Rdg_Tipo->setExclusive(false);
    b->setChecked(false);
    Rdg_Tipo->setExclusive(true);
  }
  // The minimum date stands for no birthday, and Image9Click tests for it.
  dt_nascimento->setDate(dt_nascimento->minimumDate());
  painel_cadastro_rapido->setVisible(true);
  DBEdit1->setFocus();
}

void TFRM_entracpfcnpj::fechaPainel() {
  painel_cadastro_rapido->setVisible(false);
  EdtCPFCNPJ->setFocus();
}

void TFRM_entracpfcnpj::Image9Click() {
  // Stops a save when no registration is open in the model.
  if (!modelo_.CadastroRapidoAberto()) return;
  NovoCliente novo;
  novo.Nome = DBEdit1->text().trimmed().toStdString();
  novo.Celular = DBEdit2->text().toStdString();
  switch (Rdg_Tipo->checkedId()) {
    case 0: novo.Tipo = TipoPessoa::Fisica; break;
    case 1: novo.Tipo = TipoPessoa::Juridica; break;
    case 2: novo.Tipo = TipoPessoa::Estrangeira; break;
    // checkedId is -1 when no button is selected; the customer is then saved without a type, and
    // the model drops the document.
    default: novo.Tipo = TipoPessoa::Nenhum;
  }
  novo.Documento = Edt_CPF_CNPJ->text().toStdString();
  const QDate d = dt_nascimento->date();
  // Only a date other than the minimum is passed on; otherwise Nascimento stays empty and the
  // insert stores NULL.
  if (d != dt_nascimento->minimumDate())
    novo.Nascimento = db::Date{std::chrono::year(d.year()), std::chrono::month(static_cast<unsigned>(d.month())),
                               std::chrono::day(static_cast<unsigned>(d.day()))};
  RespostaCadastro r;
  // A date source given in the options takes precedence over the shop's current day.
  if (!protegido("Erro PDV 21802 - Identificação do cliente - Falha ao gravar o cadastro rápido do cliente! ",
                 [&] { r = modelo_.GravaCadastroRapido(novo, opcoes_.hoje ? opcoes_.hoje() : Hoje()); }))
    return;
  // A refusal leaves the panel open with its fields as typed. For a wrong or already registered
  // document the field is also selected, so typing replaces it.
  if (!r.gravado) {
    if (!r.mensagem.empty()) ui::dialogs().message(ui::toQString(r.mensagem));
    if (r.campo == RespostaCadastro::Campo::Documento) {
      Edt_CPF_CNPJ->selectAll();
      Edt_CPF_CNPJ->setFocus();
    }
    return;
  }
  if (opcoes_.log) opcoes_.log("21804 - Cadastro rápido do cliente " + modelo_.Linhas().front().Codigo);
  // The new customer is now the grid's current row, so F5 confirms it without another search.
  mostraLinhas();
  fechaPainel();
}

void TFRM_entracpfcnpj::Image10Click() {
  // The flag must be cleared as well as the panel hidden, because BTN_confirmaClick does nothing
  // while it is set.
  modelo_.CancelaCadastroRapido();
  fechaPainel();
}

bool TFRM_entracpfcnpj::previewKey(QKeyEvent& e) {
  switch (e.key()) {
    case Qt::Key_F5: BTN_confirmaClick(); return true;
    case Qt::Key_F3: btn_cadastro_rapidoClick(); return true;
    case Qt::Key_F9:
    case Qt::Key_Escape:
      // With the quick registration open, F9 or Esc closes only the panel; a second press cancels
      // the dialog.
      if (modelo_.CadastroRapidoAberto()) {
        Image10Click();
        return true;
      }
      BTN_cancelaClick();
      return true;
    default: return false;
  }
}

// Returning true stops the event, so an Enter handled here does not also reach the field or the
// dialog.
bool TFRM_entracpfcnpj::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    if (Enter(*k)) {
      if (watched == EdtCPFCNPJ) {
        Pesquisa();
        return true;
      }
      if (watched == DBGrid1) {
        BTN_confirmaClick();
        return true;
      }
      // The quick registration's Enter order: NOME, CELULAR, CNPJ / CPF, birthday, NOME.
      if (watched == DBEdit1) {
        DBEdit2->setFocus();
        return true;
      }
      if (watched == DBEdit2) {
        Edt_CPF_CNPJ->setFocus();
        return true;
      }
      if (watched == Edt_CPF_CNPJ) {
        dt_nascimento->setFocus();
        // Selects the day, so the birthday can be typed from its first part.
        dt_nascimento->setSelectedSection(QDateTimeEdit::DaySection);
        return true;
      }
      if (watched == dt_nascimento) {
        DBEdit1->setFocus();
        return true;
      }
    }
    // Moves to the grid only when it has rows; on an empty grid the key goes on to the edit.
    if (watched == EdtCPFCNPJ && k->key() == Qt::Key_Down && DBGrid1->rowCount() > 0) {
      DBGrid1->setFocus();
      return true;
    }
  }
  // Events not handled above keep the form's own treatment.
  return ui::Form::eventFilter(watched, event);
}

}  // namespace morvela::customers
