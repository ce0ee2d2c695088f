/*
 * Builds the customer form in code and moves data between its controls and modelo_, which holds
 * the current record, the state and the rules. exibe writes record and state into the controls and
 * coleta reads the controls back, so a handler that redraws must collect first or lose what was
 * typed. Loading, moving, saving and deleting run through protegido, and the button handlers do
 * not redraw when it returns false. eventFilter turns Enter into field order and checks, and
 * reacts when certain fields lose the focus. exibindo_ mutes change signals while the form itself
 * is writing.
 */
#include "customers/cadastro/TfrmCADASTROCLIENTE.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

#include "customers/cadastro/TFRM_End_Adic.h"
#include "platform/registro/BotoesRegistro.h"
#include "platform/registro/CamposDoCadastro.h"
#include "platform/registro/PassoProtegido.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EditHelpers.h"
#include "platform/ui/QtText.h"
#include "platform/ui/WidgetHelpers.h"
#include "shell/util/log/DailyLog.h"

namespace morvela::customers {

namespace {

// Qt reports the main Return key and the keypad Enter as two different keys, and both move to the
// next field.
bool EnterCadastro(const QKeyEvent& k) { return k.key() == Qt::Key_Return || k.key() == Qt::Key_Enter; }

// QString::number ignores the locale and writes a point with no grouping, so the replace can only
// hit the decimal separator: 1234.5 becomes "1234,500".
std::string QuantidadeHistorico(double v) {
  // "#0.000"
  return QString::number(v, 'f', 3).replace('.', ',').toStdString();
}

}  // namespace

// Creates and wires the widgets but leaves them unfilled; the first fill happens in showEvent.
// banco is kept as a reference, so the database object has to outlive the form.
TfrmCADASTROCLIENTE::TfrmCADASTROCLIENTE(db::Database& banco, Opcoes opcoes, QWidget* owner)
    : ui::Form(owner), banco_(banco), modelo_(banco), opcoes_(std::move(opcoes)) {
  setObjectName("frmCADASTROCLIENTE");
  setWindowTitle(QString::fromUtf8("Sistema PDV - Módulo Reataguarda - Cadastro de Clientes"));

  ScrollBox1 = new QScrollArea(this);
  ScrollBox1->setObjectName("ScrollBox1");
  // Lets corpo grow with the window; scroll bars appear once the window is smaller than the
  // content needs.
  ScrollBox1->setWidgetResizable(true);
  auto* corpo = new QWidget(ScrollBox1);
  ScrollBox1->setWidget(corpo);

  // The button panel.
  Btn_Primeiro = registro::NovoBotao(corpo, "Btn_Primeiro", "Prim. Reg");
  Btn_Voltar = registro::NovoBotao(corpo, "Btn_Voltar", "Voltar");
  Btn_Avancar = registro::NovoBotao(corpo, "Btn_Avancar", "Avançar");
  Btn_Ultimo = registro::NovoBotao(corpo, "Btn_Ultimo", "Ùlt. Reg");
  Btn_Novo = registro::NovoBotao(corpo, "Btn_Novo", "Novo");
  Btn_Editar = registro::NovoBotao(corpo, "Btn_Editar", "Editar");
  Btn_Gravar = registro::NovoBotao(corpo, "Btn_Gravar", "Gravar");
  Btn_Cancelar = registro::NovoBotao(corpo, "Btn_Cancelar", "Cancelar");
  Btn_Excluir = registro::NovoBotao(corpo, "Btn_Excluir", "Excluir");
  Btn_EndAdic = registro::NovoBotao(corpo, "Btn_EndAdic", "End. Adic.");
  Btn_Replicar = registro::NovoBotao(corpo, "Btn_Replicar", "Replicar");
  Btn_Replicar->setEnabled(false);
  Btn_Sair = registro::NovoBotao(corpo, "Btn_Sair", "Sair - Esc");
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  for (QPushButton* b : {Btn_Primeiro, Btn_Voltar, Btn_Avancar, Btn_Ultimo, Btn_Novo, Btn_Editar, Btn_Gravar,
                         Btn_Cancelar, Btn_Excluir, Btn_EndAdic, Btn_Replicar, Btn_Sair})
    botoes->addWidget(b);
  botoes->addStretch();
  // The four navigation buttons differ only in the model step they hand to move, which guards the
  // step and redraws.
  connect(Btn_Primeiro, &QPushButton::clicked, this, [this] { move(&ModeloCadastroCliente::Primeiro); });
  connect(Btn_Voltar, &QPushButton::clicked, this, [this] { move(&ModeloCadastroCliente::Anterior); });
  connect(Btn_Avancar, &QPushButton::clicked, this, [this] { move(&ModeloCadastroCliente::Proximo); });
  connect(Btn_Ultimo, &QPushButton::clicked, this, [this] { move(&ModeloCadastroCliente::Ultimo); });
  connect(Btn_Novo, &QPushButton::clicked, this, [this] { Btn_NovoClick(); });
  connect(Btn_Editar, &QPushButton::clicked, this, [this] { Btn_EditarClick(); });
  connect(Btn_Gravar, &QPushButton::clicked, this, [this] { Btn_GravarClick(); });
  connect(Btn_Cancelar, &QPushButton::clicked, this, [this] { Btn_CancelarClick(); });
  connect(Btn_Excluir, &QPushButton::clicked, this, [this] { Btn_ExcluirClick(); });
  connect(Btn_EndAdic, &QPushButton::clicked, this, [this] { Btn_EndAdicClick(); });
  connect(Btn_Sair, &QPushButton::clicked, this, [this] { Btn_SairClick(); });

  // The fields.
  Edt_Codigo = registro::NovaEdicao(corpo, "Edt_Codigo", 10);
  // Shown, not typed: coleta never reads the code back, nor the state, the city code and the
  // registration date, which are read-only too.
  Edt_Codigo->setReadOnly(true);
  Edt_Nome = registro::NovaEdicao(corpo, "Edt_Nome", 100);
  Edt_Apelido = registro::NovaEdicao(corpo, "Edt_Apelido", 100);
  Edt_Endereco = registro::NovaEdicao(corpo, "Edt_Endereco", 50);
  Edt_Bairro = registro::NovaEdicao(corpo, "Edt_Bairro", 30);
  Edt_Numero = registro::NovaEdicao(corpo, "Edt_Numero", 11);
  Edt_Compl = registro::NovaEdicao(corpo, "Edt_Compl", 50);
  Cb_Cidade = new QComboBox(corpo);
  Cb_Cidade->setObjectName("Cb_Cidade");
  Edt_UF = registro::NovaEdicao(corpo, "Edt_UF", 2);
  Edt_UF->setReadOnly(true);
  Edt_CodCidade = registro::NovaEdicao(corpo, "Edt_CodCidade", 10);
  Edt_CodCidade->setReadOnly(true);
  // Digits and the hyphen pass, and nine characters hold a CEP written as 12345-678.
  Edt_CEP = registro::NovaEdicao(corpo, "Edt_CEP", 9, "[0-9-]*");
  // One of the three codes in the legend, or nothing. The model can also change it when the person
  // type or the IE is left, and those handlers copy the new value back into this edit.
  Edt_TipoCliente = registro::NovaEdicao(corpo, "Edt_TipoCliente", 1, "[012]?");
  // Digits, and the capitals of an alphanumeric CNPJ.
  Edt_CNPJ = registro::NovaEdicao(corpo, "Edt_CNPJ", 14, "[0-9A-Za-z]*");
  Edt_CPF = registro::NovaEdicao(corpo, "Edt_CPF", 11, "[0-9]*");
  Edt_IE = registro::NovaEdicao(corpo, "Edt_IE", 20, "[0-9]*");
  Edt_Email = registro::NovaEdicao(corpo, "Edt_Email", 50, nullptr, false);
  Edt_Telefone = registro::NovaEdicao(corpo, "Edt_Telefone", 13, "[0-9]*");
  Edt_Celular = registro::NovaEdicao(corpo, "Edt_Celular", 15, "[0-9]*");
  Dt_Nascimento = registro::NovaData(corpo, "Dt_Nascimento");
  Edt_DataCad = registro::NovaEdicao(corpo, "Edt_DataCad", 10);
  Edt_DataCad->setReadOnly(true);
  Memo_Obs = new QPlainTextEdit(corpo);
  Memo_Obs->setObjectName("Memo_Obs");
  Memo_Obs->setMaximumHeight(70);
  connect(Memo_Obs, &QPlainTextEdit::textChanged, this, [this] {
    // Lower-case letters typed in the remarks become upper case.
    const QString t = Memo_Obs->toPlainText();
    // Text already in capitals stops here, so the rewrite below, which resets the cursor and the
    // undo history, happens only when a letter has to change.
    if (t == t.toUpper()) return;
    const int pos = Memo_Obs->textCursor().position();
    // setPlainText raises textChanged again; without the blocker this handler would enter itself.
    const QSignalBlocker b(Memo_Obs);
    Memo_Obs->setPlainText(t.toUpper());
    QTextCursor c = Memo_Obs->textCursor();
    // setPlainText sends the cursor back to the start, so the old position is put back. It is
    // capped at the new length because QTextCursor refuses a position past the end.
    c.setPosition(std::min(pos, static_cast<int>(Memo_Obs->toPlainText().size())));
    Memo_Obs->setTextCursor(c);
  });
  Cb_Regiao = new QComboBox(corpo);
  Cb_Regiao->setObjectName("Cb_Regiao");
  Lb_CNPJ = new QLabel("CNPJ", corpo);
  Lb_CNPJ->setObjectName("Lb_CNPJ");
  Lb_CPF = new QLabel("CPF", corpo);
  Lb_CPF->setObjectName("Lb_CPF");

  auto* campos = new QGridLayout;
  auto* ufCod = new QWidget(corpo);
  auto* lu = new QHBoxLayout(ufCod);
  lu->setContentsMargins(0, 0, 0, 0);
  lu->addWidget(Edt_UF);
  lu->addWidget(new QLabel(QString::fromUtf8("Cód. Cidade"), corpo));
  lu->addWidget(Edt_CodCidade);
  auto* legenda = new QLabel(QString::fromUtf8("0- Isento - PJ sem Inscrição\n1 - Não Contribuinte - Pessoa Física\n"
                                               "2 - Contribuinte - PJ com Inscrição"),
                             corpo);
  // Two label-and-field pairs a row; a pair without a field leaves its place empty.
  struct Par {
    const char* rotulo = nullptr;
    QWidget* campo = nullptr;
    // Used instead of rotulo when set. The CNPJ and CPF labels are members because they are
    // enabled and disabled along with the person type, so the grid must take those objects and not
    // create new ones.
    QLabel* rotuloProprio = nullptr;
  };
  // Each entry is one grid row, left pair and then right pair, so the order here is the order on
  // the screen.
  const std::pair<Par, Par> linhas[] = {
      {{"Código", Edt_Codigo}, {"Data Cad.", Edt_DataCad}},
      {{"Nome", Edt_Nome}, {"Apelido", Edt_Apelido}},
      {{"Endereço", Edt_Endereco}, {"Bairro", Edt_Bairro}},
      {{"Número", Edt_Numero}, {"Compl.", Edt_Compl}},
      {{"Cidade", Cb_Cidade}, {"UF", ufCod}},
      {{"CEP", Edt_CEP}, {"Tipo Cliente", Edt_TipoCliente}},
      {{}, {"", legenda}},
      {{nullptr, Edt_CNPJ, Lb_CNPJ}, {nullptr, Edt_CPF, Lb_CPF}},
      {{"IE / RG", Edt_IE}, {"e-mail", Edt_Email}},
      {{"Telefone", Edt_Telefone}, {"Celular", Edt_Celular}},
      {{"Data Nasc.", Dt_Nascimento}, {"Região Tele-Entrega", Cb_Regiao}},
      {{"Observações", Memo_Obs}, {}},
  };
  int linha = 0;
  for (const auto& [esquerda, direita] : linhas) {
    int coluna = 0;
    for (const Par& par : {esquerda, direita}) {
      if (par.campo) {
        campos->addWidget(par.rotuloProprio ? par.rotuloProprio : new QLabel(QString::fromUtf8(par.rotulo), corpo),
                          linha, coluna);
        campos->addWidget(par.campo, linha, coluna + 1);
      }
      // Advances for an empty pair too, so the right pair starts at column 2 in every row. The
      // legend's row has no left pair, and the legend still lands in column 3, right under the
      // Tipo Cliente field.
      coluna += 2;
    }
    ++linha;
  }
  // Columns 1 and 3 hold the fields and share the spare width; the label columns keep their
  // natural size.
  campos->setColumnStretch(1, 1);
  campos->setColumnStretch(3, 1);

  // The side panel.
  Edt_TipoPessoa = registro::NovaEdicao(corpo, "Edt_TipoPessoa", 1, "[FJfj]?");
  Edt_Status = registro::NovaEdicao(corpo, "Edt_Status", 1, "[AIai]?");
  Lb_Ativo = registro::NovoBotao(corpo, "Lb_Ativo", "A - Ativo ");
  Lb_Inativo = registro::NovoBotao(corpo, "Lb_Inativo", "I - Inativo ");
  Lb_Fisica = registro::NovoBotao(corpo, "Lb_Fisica", "F - Física");
  Lb_Juridica = registro::NovoBotao(corpo, "Lb_Juridica", "J - Jurídica");
  // Flat buttons look like plain labels but still send clicked, so the type and the status can be
  // set without typing.
  for (QPushButton* b : {Lb_Ativo, Lb_Inativo, Lb_Fisica, Lb_Juridica}) b->setFlat(true);
  Chk_Bloqueado = new QCheckBox("Bloqueado", corpo);
  Chk_Bloqueado->setObjectName("Chk_Bloqueado");
  // The pattern checks characters, not grouping: "1.500,25" fits, but so does "1..5". That is why
  // coleta still has to parse the text before using it as an amount.
  Edt_Limite = registro::NovaEdicao(corpo, "Edt_Limite", 15, "[0-9.]*,?[0-9]{0,2}");
  auto* lado = new QGridLayout;
  lado->addWidget(new QLabel("Tipo Pessoa", corpo), 0, 0);
  lado->addWidget(Edt_TipoPessoa, 0, 1);
  lado->addWidget(Lb_Fisica, 1, 0);
  lado->addWidget(Lb_Juridica, 1, 1);
  lado->addWidget(new QLabel("Status", corpo), 2, 0);
  lado->addWidget(Edt_Status, 2, 1);
  lado->addWidget(Lb_Ativo, 3, 0);
  lado->addWidget(Lb_Inativo, 3, 1);
  lado->addWidget(Chk_Bloqueado, 4, 0, 1, 2);
  lado->addWidget(new QLabel("Limite R$", corpo), 5, 0);
  lado->addWidget(Edt_Limite, 5, 1);
  // Row 6 is empty and takes the spare height, which keeps the controls together at the top.
  lado->setRowStretch(6, 1);
  connect(Lb_Fisica, &QPushButton::clicked, this, [this] { TipoPessoaClick("F"); });
  connect(Lb_Juridica, &QPushButton::clicked, this, [this] { TipoPessoaClick("J"); });
  connect(Lb_Ativo, &QPushButton::clicked, this, [this] { StatusClick("A"); });
  connect(Lb_Inativo, &QPushButton::clicked, this, [this] { StatusClick("I"); });
  connect(Cb_Cidade, &QComboBox::currentIndexChanged, this, [this](int i) {
    // exibe clears and refills this combo, which fires the signal as well; without the guard,
    // drawing a customer would change its city.
    if (exibindo_) return;
    // Entry 0 is the blank one, so combo entry 3 is city 2 in the model and the blank entry passes
    // -1. The choice goes to the model at once, and the state and city code are then read back
    // from the record.
    modelo_.EscolheCidade(i - 1);
    Edt_UF->setText(ui::toQString(modelo_.Ficha().UF));
    Edt_CodCidade->setText(modelo_.Ficha().Cod_Cid ? QString::number(*modelo_.Ficha().Cod_Cid) : QString());
  });

  // The additional addresses and the purchase history.
  DBGrid_Enderecos =
      ui::newRowGrid(corpo, "DBGrid_Enderecos", {"Endereço", "Bairro", "CEP", "Número", "Compl.", "Região"});
  DBGrid_Enderecos->setMaximumHeight(120);
  Btn_Historico = registro::NovoBotao(corpo, "Btn_Historico", "Histórico Compras");
  connect(Btn_Historico, &QPushButton::clicked, this, [this] { Btn_HistoricoClick(); });
  Gb_Historico = new QGroupBox(QString::fromUtf8("Histórico Compras"), corpo);
  Gb_Historico->setObjectName("Gb_Historico");
  Dt_Inicial = registro::NovaData(Gb_Historico, "Dt_Inicial");
  Dt_Final = registro::NovaData(Gb_Historico, "Dt_Final");
  Img_Filtra = registro::NovoBotao(Gb_Historico, "Img_Filtra", "Filtra por Data");
  Img_CancelaFiltro = registro::NovoBotao(Gb_Historico, "Img_CancelaFiltro", "Cancela Filtro por Data");
  // Changing the end date brings up the two filter buttons. The start date has no such handler, as
  // a filter needs both dates.
  connect(Dt_Final, &QDateEdit::dateChanged, this, [this] {
    if (exibindo_) return;
    Img_Filtra->setVisible(true);
    Img_CancelaFiltro->setVisible(true);
  });
  connect(Img_Filtra, &QPushButton::clicked, this, [this] { Img_FiltraClick(); });
  connect(Img_CancelaFiltro, &QPushButton::clicked, this, [this] { Img_CancelaFiltroClick(); });
  DBGrid_Historico = ui::newRowGrid(Gb_Historico, "DBGrid_Historico",
                                    {"Pedido", "Data", "Produto", "Descrição", "Qtde", "Preço", "Desconto", "Total"});
  auto* lh = new QVBoxLayout(Gb_Historico);
  auto* filtro = new QHBoxLayout;
  filtro->addWidget(Dt_Inicial);
  filtro->addWidget(Dt_Final);
  filtro->addWidget(Img_Filtra);
  filtro->addWidget(Img_CancelaFiltro);
  filtro->addStretch();
  lh->addLayout(filtro);
  lh->addWidget(DBGrid_Historico);

  auto* meio = new QHBoxLayout;
  meio->addLayout(campos, 1);
  meio->addLayout(lado);
  auto* l = new QVBoxLayout(corpo);
  l->addLayout(botoes);
  l->addLayout(meio);
  l->addWidget(new QLabel(QString::fromUtf8("Endereços Adicionais"), corpo));
  l->addWidget(DBGrid_Enderecos);
  l->addWidget(Btn_Historico, 0, Qt::AlignLeft);
  // The history box is the only item in this column with a stretch factor, so it gets the extra
  // height when the window grows.
  l->addWidget(Gb_Historico, 1);
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->addWidget(ScrollBox1);
  resizeWithinScreen(QSize(1080, 720));

  // These controls show their keys and focus changes to eventFilter first. Memo_Obs is not among
  // them, so Enter still starts a new line in the remarks.
  for (QWidget* w : std::initializer_list<QWidget*>{Edt_Nome, Edt_Apelido, Edt_Endereco, Edt_Bairro, Edt_Numero,
                                                    Edt_Compl, Cb_Cidade, Edt_CEP, Edt_TipoCliente, Edt_CNPJ, Edt_CPF,
                                                    Edt_IE, Edt_Email, Edt_Telefone, Edt_Celular, Dt_Nascimento,
                                                    Edt_TipoPessoa, Edt_Status, Edt_Limite})
    w->installEventFilter(this);
  setKeyPreview(true);
}

TfrmCADASTROCLIENTE::~TfrmCADASTROCLIENTE() = default;

// The test comes first because calling an empty std::function throws std::bad_function_call.
db::Date TfrmCADASTROCLIENTE::hoje() const { return opcoes_.hoje ? opcoes_.hoje() : registro::HojeDoSistema(); }

// Adds the form's log to the shared guard. Callers take false to mean that the step failed, and
// then must not rely on anything the step was to fill in.
bool TfrmCADASTROCLIENTE::protegido(const char* erro, const std::function<void()>& passo) {
  return registro::PassoProtegido(opcoes_.log, erro, passo);
}

void TfrmCADASTROCLIENTE::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  // A window can get further show events, for instance when restored after being minimised;
  // opening the register again then would throw away text being typed.
  if (aberto_) return;
  aberto_ = true;
  // The result is not tested: after a failed load the form still goes on to exibe and shows
  // whatever record and state the model holds.
  protegido("Erro PDV 22010 - Cadastro de clientes - Falha ao abrir o cadastro de clientes! ",
            [this] { modelo_.Abre(); });
  exibe();
  Edt_TipoPessoa->setFocus();
}

// Redraws everything from the model: fields, enabled controls, buttons and addresses. Text typed
// but not yet collected is overwritten, so callers that want to keep it run coleta first or update
// single controls instead.
void TfrmCADASTROCLIENTE::exibe() {
  exibindo_ = true;
  const FichaCliente& f = modelo_.Ficha();
  // Code 0 marks a customer that has not been saved yet and is shown as blank.
  Edt_Codigo->setText(f.Codigo ? QString::number(f.Codigo) : QString());
  Edt_Nome->setText(ui::toQString(f.Nome));
  Edt_Apelido->setText(ui::toQString(f.Apelido));
  Edt_Endereco->setText(ui::toQString(f.Endereco));
  Edt_Bairro->setText(ui::toQString(f.Bairro));
  Edt_Numero->setText(ui::toQString(f.Numero));
  Edt_Compl->setText(ui::toQString(f.Compl));
  Cb_Cidade->clear();
  Cb_Cidade->addItem(QString());
  for (const CidadeCadastro& c : modelo_.Cidades())
    Cb_Cidade->addItem(ui::toQString(c.Nome) + " - " + ui::toQString(c.Estado));
  const int cidade = modelo_.CidadeAtual();
  // CidadeAtual counts from 0 in Cidades and the blank entry shifts the combo by one, so city 0 is
  // entry 1. With a negative result the combo stays on entry 0, which Qt selected when the first
  // item was added.
  if (cidade >= 0) {
    Cb_Cidade->setCurrentIndex(cidade + 1);
  } else if (!f.Cidade.empty()) {
    // A city the list does not hold stays as it is unless another is chosen.
    Cb_Cidade->setItemText(0, ui::toQString(f.Cidade));
  }
  Edt_UF->setText(ui::toQString(f.UF));
  Edt_CodCidade->setText(f.Cod_Cid ? QString::number(*f.Cod_Cid) : QString());
  Edt_CEP->setText(ui::toQString(f.Cep));
  Edt_TipoCliente->setText(ui::toQString(f.TipoCliente));
  Edt_CNPJ->setText(ui::toQString(f.CGC));
  Edt_CPF->setText(ui::toQString(f.CPF));
  Edt_IE->setText(ui::toQString(f.IE));
  Edt_Email->setText(ui::toQString(f.Email));
  Edt_Telefone->setText(ui::toQString(f.Telefone));
  Edt_Celular->setText(ui::toQString(f.Celular));
  registro::MostraData(Dt_Nascimento, f.DtNascimento);
  Edt_DataCad->setText(f.DtCadastro ? ui::toQString(registro::TextoData(*f.DtCadastro)) : QString());
  {
    // With the signal blocked, stored remarks appear as they are, lower case included; the first
    // edit then turns the whole text into capitals.
    const QSignalBlocker b(Memo_Obs);
    Memo_Obs->setPlainText(ui::toQString(f.Obs));
  }
  Cb_Regiao->clear();
  Cb_Regiao->addItem(QString());
  for (const RegiaoEntrega& r : modelo_.Regioes()) Cb_Regiao->addItem(ui::toQString(r.Nome));
  // The same shift as for the cities: region 0 is entry 1, and -1 selects the blank entry.
  Cb_Regiao->setCurrentIndex(modelo_.RegiaoAtual() + 1);
  Edt_TipoPessoa->setText(ui::toQString(f.TipoPessoa));
  Edt_Status->setText(ui::toQString(f.Status));
  Chk_Bloqueado->setChecked(modelo_.Bloqueado());
  Edt_Limite->setText(ui::toQString(f.Limite.FormatBRNoGrouping()));

  // Any state other than Navegando counts as editing, so a new customer and a changed one open the
  // same fields.
  const bool editando = modelo_.Estado() != EstadoCadastro::Navegando;
  for (QWidget* w : std::initializer_list<QWidget*>{
           Edt_Nome,    Edt_Apelido,   Edt_Endereco,    Edt_Bairro,  Edt_Numero,     Edt_Compl,
           Cb_Cidade,   Edt_CEP,       Edt_TipoCliente, Edt_IE,      Edt_Email,      Edt_Telefone,
           Edt_Celular, Dt_Nascimento, Memo_Obs,        Cb_Regiao,   Edt_TipoPessoa, Edt_Status,
           Lb_Ativo,    Lb_Inativo,    Lb_Fisica,       Lb_Juridica, Chk_Bloqueado,  Edt_Limite})
    w->setEnabled(editando);
  // The two documents need both conditions: an open record and a person type that uses them.
  Edt_CPF->setEnabled(editando && modelo_.CPFHabilitado());
  Edt_CNPJ->setEnabled(editando && modelo_.CNPJHabilitado());
  // The labels follow the person type alone, so they show which document applies even while
  // browsing.
  Lb_CPF->setEnabled(modelo_.CPFHabilitado());
  Lb_CNPJ->setEnabled(modelo_.CNPJHabilitado());

  registro::HabilitaNavegacao({Btn_Primeiro, Btn_Voltar, Btn_Avancar, Btn_Ultimo}, modelo_.Pode(AcaoCadastro::Mover),
                              modelo_.NoInicio(), modelo_.NoFim());
  // The buttons ask the same Pode that several of the click handlers test again, so the screen and
  // the handlers follow one rule.
  registro::HabilitaBotoes({Btn_Novo, Btn_Editar, Btn_Excluir, Btn_Gravar, Btn_Cancelar, Btn_Sair},
                           [this](AcaoCadastro a) { return modelo_.Pode(a); });
  Btn_EndAdic->setEnabled(modelo_.Pode(AcaoCadastro::EnderecosAdicionais));
  exibeEnderecos();
  // The purchases listed belong to the customer shown before, so each redraw empties the list; it
  // is read again only on request.
  limpaHistorico();
  exibindo_ = false;
}

// Takes the typed values into the record without validating them as a whole. The city is missing
// here because choosing one already goes straight to the model.
void TfrmCADASTROCLIENTE::coleta() {
  FichaCliente& f = modelo_.Ficha();
  f.Nome = ui::trimmedText(Edt_Nome);
  f.Apelido = ui::trimmedText(Edt_Apelido);
  f.Endereco = ui::trimmedText(Edt_Endereco);
  f.Bairro = ui::trimmedText(Edt_Bairro);
  f.Numero = ui::trimmedText(Edt_Numero);
  f.Compl = ui::trimmedText(Edt_Compl);
  f.Cep = ui::trimmedText(Edt_CEP);
  f.TipoCliente = ui::trimmedText(Edt_TipoCliente);
  f.CGC = ui::trimmedText(Edt_CNPJ);
  f.CPF = ui::trimmedText(Edt_CPF);
  f.IE = ui::trimmedText(Edt_IE);
  f.Email = ui::trimmedText(Edt_Email);
  f.Telefone = ui::trimmedText(Edt_Telefone);
  f.Celular = ui::trimmedText(Edt_Celular);
  f.DtNascimento = registro::DataMostrada(Dt_Nascimento);
  // Not trimmed like the line edits, so leading spaces and blank lines in the remarks are kept.
  // toStdString gives UTF-8.
  f.Obs = Memo_Obs->toPlainText().toStdString();
  modelo_.EscolheRegiao(Cb_Regiao->currentIndex() - 1);
  const std::string tipo = ui::trimmedText(Edt_TipoPessoa);
  // Only the capitals F and J are taken; an empty field or other text leaves the record's type as
  // it was.
  if (tipo == "F" || tipo == "J") f.TipoPessoa = tipo;
  f.Status = ui::trimmedText(Edt_Status);
  modelo_.DefineBloqueado(Chk_Bloqueado->isChecked());
  // An empty limit is none; a text the edit let through but that is no amount keeps the last one.
  const std::string limite = ui::trimmedText(Edt_Limite);
  Currency valor;
  if (limite.empty())
    f.Limite = Currency();
  else if (Currency::TryParseBR(limite, valor))
    f.Limite = valor;
}

void TfrmCADASTROCLIENTE::exibeEnderecos() {
  const auto& enderecos = modelo_.Enderecos();
  DBGrid_Enderecos->setRowCount(static_cast<int>(enderecos.size()));
  for (int i = 0; i < static_cast<int>(enderecos.size()); ++i) {
    const EnderecoAdicional& e = enderecos[static_cast<std::size_t>(i)];
    // Same order as the headings given to newRowGrid in the constructor. A new column has to be
    // added in both places and in the loop's count of 6.
    const std::string* colunas[] = {&e.Endereco, &e.Bairro, &e.Cep, &e.Numero, &e.Compl, &e.NomeRegiao};
    // The table owns its items and deletes the one being replaced, so refilling the grid does not
    // leak.
    for (int j = 0; j < 6; ++j) DBGrid_Enderecos->setItem(i, j, new QTableWidgetItem(ui::toQString(*colunas[j])));
  }
}

void TfrmCADASTROCLIENTE::limpaHistorico() {
  registro::MostraData(Dt_Inicial, std::nullopt);
  registro::MostraData(Dt_Final, std::nullopt);
  // Hidden after the dates are reset, because a change of Dt_Final can make its handler show these
  // buttons.
  Img_Filtra->setVisible(false);
  Img_CancelaFiltro->setVisible(false);
  DBGrid_Historico->setRowCount(0);
}

// Callers pass either both dates or neither. The rows are read into a local list first, so a
// failed read leaves the grid as it was.
void TfrmCADASTROCLIENTE::mostraHistorico(std::optional<db::Date> de, std::optional<db::Date> ate) {
  std::vector<ItemComprado> itens;
  if (!protegido("Erro PDV 22014 - Cadastro de clientes - Falha ao ler o histórico de compras! ",
                 [&] { itens = modelo_.Historico(de, ate); }))
    return;
  DBGrid_Historico->setRowCount(static_cast<int>(itens.size()));
  for (int i = 0; i < static_cast<int>(itens.size()); ++i) {
    const ItemComprado& it = itens[static_cast<std::size_t>(i)];
    // Eight texts in the order of the eight headings; an order without a date gets a blank cell.
    const std::string colunas[] = {
        std::to_string(it.NroPed),          it.DataPed ? registro::TextoData(*it.DataPed) : std::string(),
        std::to_string(it.CodProduto),      it.Descricao,
        QuantidadeHistorico(it.Quantidade), it.Preco.FormatBRNoGrouping(),
        it.Desconto.FormatBRNoGrouping(),   it.ValorTotal.FormatBRNoGrouping()};
    for (int j = 0; j < 8; ++j) DBGrid_Historico->setItem(i, j, new QTableWidgetItem(ui::toQString(colunas[j])));
  }
}

void TfrmCADASTROCLIENTE::move(void (ModeloCadastroCliente::*passo)()) {
  // passo points to a member function, and the parentheses around modelo_.*passo are required
  // because the call would otherwise bind first. If the step fails, the present customer stays on
  // the screen.
  if (protegido("Erro PDV 22011 - Cadastro de clientes - Falha ao ler o cliente! ", [&] { (modelo_.*passo)(); }))
    exibe();
}

void TfrmCADASTROCLIENTE::Btn_NovoClick() {
  // Tested here as well as on the button, since the handler is public and can be called without a
  // click.
  if (!modelo_.Pode(AcaoCadastro::Novo)) return;
  modelo_.Novo();
  exibe();
  // Comes after exibe, which enables the field: a disabled widget does not take the focus.
  Edt_TipoPessoa->setFocus();
}

void TfrmCADASTROCLIENTE::Btn_EditarClick() {
  if (!modelo_.Editar()) return;
  exibe();
  Edt_TipoPessoa->setFocus();
}

void TfrmCADASTROCLIENTE::Btn_GravarClick() {
  if (!modelo_.Pode(AcaoCadastro::Gravar)) return;
  // Has to run before Grava, which works on the record and not on the controls.
  coleta();
  RespostaCampo r;
  // Two outcomes must be kept apart: false here means the save broke down, while r tells whether
  // the model accepted the data. Neither failure redraws, so the operator's text stays.
  if (!protegido("Erro PDV 22012 - Cadastro de clientes - Falha ao gravar o cliente! ",
                 [&] { r = modelo_.Grava(hoje()); }))
    return;
  if (!r.aceito) {
    responde(r);
    return;
  }
  // The code is read after the save because a new customer has none before it.
  if (opcoes_.log) opcoes_.log("22015 - Cadastro de clientes - Cliente gravado: " + modelo_.codigo_cliente());
  exibe();
}

void TfrmCADASTROCLIENTE::Btn_CancelarClick() {
  // The controls are not collected, so exibe replaces whatever was typed with the model's record.
  if (protegido("Erro PDV 22011 - Cadastro de clientes - Falha ao ler o cliente! ", [this] { modelo_.Cancela(); }))
    exibe();
}

void TfrmCADASTROCLIENTE::Btn_ExcluirClick() {
  // With code 0 there is no saved customer to delete.
  if (!modelo_.Pode(AcaoCadastro::Excluir) || modelo_.Ficha().Codigo == 0) return;
  if (!ui::Confirma(QString::fromUtf8("Tem certeza que deseja excluir este cliente?"), ui::RespostaPadrao::Sim)) return;
  // Copied beforehand: after Exclui the model may hold a different record, and the log line needs
  // the deleted customer's code.
  const int codigo = modelo_.Ficha().Codigo;
  if (!protegido("Erro PDV 22013 - Cadastro de clientes - Falha ao excluir o cliente! ", [this] { modelo_.Exclui(); }))
    return;
  if (opcoes_.log) opcoes_.log("22016 - Cadastro de clientes - Cliente excluído: " + std::to_string(codigo));
  exibe();
}

void TfrmCADASTROCLIENTE::Btn_EndAdicClick() {
  if (!modelo_.Pode(AcaoCadastro::EnderecosAdicionais)) return;
  const FichaCliente& f = modelo_.Ficha();
  if (f.Codigo == 0) {
    // The addresses hang on the customer's code, which a new customer gets when it is saved.
    ui::dialogs().message(QString::fromUtf8("Grave o cliente antes de incluir os endereços adicionais"));
    return;
  }
  if (opcoes_.EnderecosAdicionais) {
    // The name comes from the edit and not from the record, so a change not yet saved is already
    // passed on. The default form below gets it the same way.
    opcoes_.EnderecosAdicionais(f.Codigo, ui::trimmedText(Edt_Nome), this);
  } else {
    TFRM_End_Adic enderecos(banco_, f.Codigo, ui::trimmedText(Edt_Nome), {.log = opcoes_.log}, this);
    enderecos.showModal();
  }
  // The addresses may have changed in the other window, so they are read again. Only their grid is
  // redrawn; a full exibe would wipe out edits in progress.
  if (protegido("Erro PDV 22017 - Cadastro de clientes - Falha ao ler os endereços adicionais! ",
                [this] { modelo_.RecarregaEnderecos(); }))
    exibeEnderecos();
}

void TfrmCADASTROCLIENTE::Btn_HistoricoClick() { mostraHistorico(std::nullopt, std::nullopt); }

void TfrmCADASTROCLIENTE::Img_FiltraClick() {
  const std::optional<db::Date> de = registro::DataMostrada(Dt_Inicial), ate = registro::DataMostrada(Dt_Final);
  // Both ends are needed; with either date blank the click changes nothing.
  if (de && ate) mostraHistorico(de, ate);
}

void TfrmCADASTROCLIENTE::Img_CancelaFiltroClick() {
  mostraHistorico(std::nullopt, std::nullopt);
  // The form, not the operator, is emptying the dates, so the handler of Dt_Final has to ignore
  // the change.
  exibindo_ = true;
  registro::MostraData(Dt_Inicial, std::nullopt);
  registro::MostraData(Dt_Final, std::nullopt);
  exibindo_ = false;
  Dt_Inicial->setFocus();
}

QWidget* TfrmCADASTROCLIENTE::campo(CampoCadastro c) const {
  switch (c) {
    case CampoCadastro::TipoPessoa: return Edt_TipoPessoa;
    case CampoCadastro::Nome: return Edt_Nome;
    case CampoCadastro::TipoCliente: return Edt_TipoCliente;
    case CampoCadastro::CNPJ: return Edt_CNPJ;
    case CampoCadastro::CPF: return Edt_CPF;
    case CampoCadastro::IE: return Edt_IE;
    case CampoCadastro::Email: return Edt_Email;
    case CampoCadastro::Nenhum: return nullptr;
  }
  // Reached only by a value outside the enumeration. As the switch has no default case, compilers
  // with switch warnings on can point out a field added later and not handled here.
  return nullptr;
}

// Shows the model's answer to a refused value: message first, then the clearing, then the focus.
// campo may return null, which qobject_cast passes on as null, so an answer without a field just
// shows its message.
void TfrmCADASTROCLIENTE::responde(const RespostaCampo& r) {
  if (!r.mensagem.empty()) ui::dialogs().message(QString::fromUtf8(r.mensagem.c_str()));
  QWidget* w = campo(r.campo);
  if (r.limpaCampo)
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->clear();
  if (w && w->isEnabled()) w->setFocus();
}

void TfrmCADASTROCLIENTE::saiTipoPessoa() {
  // The focus can also leave because exibe disables the field on returning to browsing; the record
  // is then not open for changes.
  if (modelo_.Estado() == EstadoCadastro::Navegando) return;
  const RespostaCampo r = modelo_.DefineTipoPessoa(ui::trimmedText(Edt_TipoPessoa), true);
  if (!r.aceito) {
    responde(r);
    return;
  }
  // Updates just the controls that depend on the person type. Calling exibe here would overwrite
  // other fields that have been typed but not collected.
  Edt_TipoCliente->setText(ui::toQString(modelo_.Ficha().TipoCliente));
  Edt_CPF->setEnabled(modelo_.CPFHabilitado());
  Edt_CNPJ->setEnabled(modelo_.CNPJHabilitado());
  Lb_CPF->setEnabled(modelo_.CPFHabilitado());
  Lb_CNPJ->setEnabled(modelo_.CNPJHabilitado());
}

void TfrmCADASTROCLIENTE::Btn_SairClick() {
  // Leaving by reject does not hide a save from the opener, which reads codigo_cliente and not the
  // dialog's result.
  if (modelo_.Pode(AcaoCadastro::Sair)) reject();
}

void TfrmCADASTROCLIENTE::TipoPessoaClick(const char* tipo) {
  // The final exibe rewrites all fields, so the typed values must be in the record by then.
  coleta();
  Edt_TipoPessoa->setText(tipo);
  modelo_.DefineTipoPessoa(tipo, false);
  exibe();
}

// Changes only the text; the record gets the status with the next coleta.
void TfrmCADASTROCLIENTE::StatusClick(const char* status) { Edt_Status->setText(status); }

bool TfrmCADASTROCLIENTE::previewKey(QKeyEvent& e) {
  if (e.key() == Qt::Key_Escape) {
    Btn_SairClick();
    // Escape is reported as handled even while editing, when Btn_SairClick does nothing, so the
    // key is not passed on as unhandled.
    return true;
  }
  return false;
}

// Does two jobs: on focus loss it applies the rules for the person type and the IE without
// consuming the event, and on Enter it checks the field and picks the next one.
bool TfrmCADASTROCLIENTE::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    const auto razao = static_cast<QFocusEvent*>(event)->reason();
    // Switching windows or opening a popup is not leaving the field. A message box also takes the
    // focus by activating another window, so without this test a check could be triggered again by
    // its own message.
    const bool doOperador = razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason;
    if (doOperador && watched == Edt_TipoPessoa) saiTipoPessoa();
    if (doOperador && watched == Edt_IE && modelo_.Estado() != EstadoCadastro::Navegando) {
      // SaiIE takes no argument and works on the record, so the typed IE has to be stored first;
      // the client type it may have changed is then shown.
      modelo_.Ficha().IE = ui::trimmedText(Edt_IE);
      modelo_.SaiIE();
      Edt_TipoCliente->setText(ui::toQString(modelo_.Ficha().TipoCliente));
    }
  }
  // The type test must stay on the left: the cast to QKeyEvent is valid only once the event is
  // known to be a key press.
  if (event->type() != QEvent::KeyPress || !EnterCadastro(*static_cast<QKeyEvent*>(event)))
    return ui::Form::eventFilter(watched, event);
  // Returns true even with no widget to go to, so Enter is consumed and the focus simply stays.
  const auto vai = [](QWidget* w) {
    if (w) w->setFocus();
    return true;
  };
  const auto documento = [this] {
    // Enter goes to the document the person type allows, CPF before CNPJ. With neither enabled it
    // goes on to the e-mail, as a disabled edit could not take the focus.
    return modelo_.CPFHabilitado()    ? static_cast<QWidget*>(Edt_CPF)
           : modelo_.CNPJHabilitado() ? static_cast<QWidget*>(Edt_CNPJ)
                                      : static_cast<QWidget*>(Edt_Email);
  };
  if (watched == Edt_TipoPessoa) {
    coleta();
    const RespostaCampo r = modelo_.DefineTipoPessoa(ui::trimmedText(Edt_TipoPessoa), false);
    Edt_CPF->setEnabled(modelo_.CPFHabilitado());
    Edt_CNPJ->setEnabled(modelo_.CNPJHabilitado());
    Lb_CPF->setEnabled(modelo_.CPFHabilitado());
    Lb_CNPJ->setEnabled(modelo_.CNPJHabilitado());
    // The model names the next field. No message is shown here: when the focus moves, the
    // focus-out branch above runs saiTipoPessoa, which reports a refusal and refreshes the client
    // type.
    return vai(campo(r.campo));
  }
  if (watched == Edt_CNPJ || watched == Edt_CPF) {
    const bool cnpj = watched == Edt_CNPJ;
    RespostaCampo r;
    const std::string texto = ui::trimmedText(static_cast<QLineEdit*>(watched));
    // If the check itself fails, Enter is still consumed and the focus stays on the document; a
    // refused number goes through responde instead.
    if (!protegido("Erro PDV 22018 - Cadastro de clientes - Falha ao conferir o documento! ",
                   [&] { r = cnpj ? modelo_.ConfereCNPJ(texto) : modelo_.ConfereCPF(texto); }))
      return true;
    if (!r.aceito) {
      responde(r);
      return true;
    }
    return vai(Edt_IE);
  }
  if (watched == Edt_Email) {
    const RespostaCampo r = modelo_.ConfereEmail(ui::trimmedText(Edt_Email));
    if (!r.aceito) {
      responde(r);
      return true;
    }
    return vai(Edt_Telefone);
  }
  // The fixed steps for Enter; fields whose next step depends on a check or on the person type
  // have their own branches. Edt_Limite leads back to Edt_Nome. Dt_Nascimento is a target but has
  // no entry of its own, so Enter there falls through to the base form.
  const std::pair<QObject*, QWidget*> ordem[] = {
      {Edt_Nome, Edt_Apelido}, {Edt_Apelido, Edt_Endereco}, {Edt_Endereco, Edt_Bairro},   {Edt_Bairro, Edt_Numero},
      {Edt_Numero, Edt_Compl}, {Edt_Compl, Cb_Cidade},      {Cb_Cidade, Edt_CEP},         {Edt_CEP, Edt_TipoCliente},
      {Edt_IE, Edt_Email},     {Edt_Telefone, Edt_Celular}, {Edt_Celular, Dt_Nascimento}, {Edt_Status, Edt_Limite},
      {Edt_Limite, Edt_Nome}};
  if (watched == Edt_TipoCliente) return vai(documento());
  for (const auto& [de, para] : ordem)
    if (watched == de) return vai(para);
  return ui::Form::eventFilter(watched, event);
}

// hoje and EnderecosAdicionais are left empty, so the form uses the machine's date and its own
// address window. The form lives on the stack, so its saved code has to be read before this
// function returns.
std::optional<int> AbreCadastroCliente(db::Database& banco, QWidget* dono) {
  TfrmCADASTROCLIENTE::Opcoes opcoes;
  opcoes.log = [](const std::string& t) { shell::GeraLog(t); };
  TfrmCADASTROCLIENTE cadastro(banco, std::move(opcoes), dono);
  cadastro.showModal();
  if (cadastro.codigo_cliente().empty()) return std::nullopt;
  // The model keeps the code as text and std::stoi throws on an empty string, so the test above
  // has to come first.
  return std::stoi(cadastro.codigo_cliente());
}

}  // namespace morvela::customers
