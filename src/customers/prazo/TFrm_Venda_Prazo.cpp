/*
 * Builds the sale-on-account window and turns keys and clicks into calls on modelo_, which holds
 * the state and decides which buttons are enabled. Handlers call the model first and then exibe(),
 * which copies the model back into the widgets, so no rule is decided from widget contents. The
 * first show queues FormShow(), which loads the preset customer or goes straight to the
 * identification. From there F8 calculates, F11 keeps the model's result in devolvida_ and
 * accepts, and Esc empties it and rejects. Messages, log lines and the supervisor login travel the
 * other way, through callbacks the constructor gives the model.
 */
#include "customers/prazo/TFrm_Venda_Prazo.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "customers/identificacao/TFRM_entracpfcnpj.h"
#include "platform/db/DateTypes.h"
#include "platform/ui/Dialogs.h"
#include "shell/login/SupervisorAuthorisation.h"

namespace morvela::customers::prazo {

namespace {

QString Q(const std::string& t) { return QString::fromStdString(t); }

// A field that is not editable also refuses the focus, so Tab and the mouse pass it by and typing
// can only land in a field created with editavel set.
QLineEdit* Campo(QWidget* pai, const char* nome, bool editavel = false) {
  auto* e = new QLineEdit(pai);
  e->setObjectName(nome);
  e->setReadOnly(!editavel);
  if (!editavel) e->setFocusPolicy(Qt::NoFocus);
  return e;
}

// NoFocus keeps Tab and mouse clicks from moving the focus to a button; the handlers still place
// it there themselves with setFocus() to lead the user to the next step.
QPushButton* Botao(QWidget* pai, const char* nome, const QString& texto) {
  auto* b = new QPushButton(texto, pai);
  b->setObjectName(nome);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

// "999.999.999-99" for a CPF (fewer than 12 characters), "99.999.999/9999-99" otherwise.
QString Mascarado(const std::string& doc) {
  // Expects the document without punctuation, because the length alone picks the mask:
  // "12345678901" becomes "123.456.789-01" and "12345678000195" becomes "12.345.678/0001-95".
  const QString d = Q(doc);
  // No document gives an empty field instead of a mask made of underscores.
  if (d.isEmpty()) return {};
  if (d.size() < 12) {
    // Padding to full length keeps the separators in place for a short document: "123" shows as
    // "123.___.___-__".
    const QString p = d.leftJustified(11, '_');
    return p.mid(0, 3) + "." + p.mid(3, 3) + "." + p.mid(6, 3) + "-" + p.mid(9, 2);
  }
  const QString p = d.leftJustified(14, '_');
  return p.mid(0, 2) + "." + p.mid(2, 3) + "." + p.mid(5, 3) + "/" + p.mid(8, 4) + "-" + p.mid(12, 2);
}

}  // namespace

// The callbacks given to modelo_ capture this and read opcoes_ when they are called, not now.
// opcoes_ is declared before modelo_ and so is ready first; keep that order in the class.
TFrm_Venda_Prazo::TFrm_Venda_Prazo(db::Database& banco, ConfiguracaoVendaPrazo config, EntradaVendaPrazo entrada,
                                   Opcoes opcoes, QWidget* owner)
    : ui::Form(owner),
      banco_(banco),
      opcoes_(std::move(opcoes)),
      modelo_(banco, std::move(config), std::move(entrada),
              AvisosVendaPrazo{.Mensagem = [](const std::string& t) { ui::dialogs().message(Q(t)); },
                               .Log =
                                   [this](const std::string& t) {
                                     // The log is optional, and calling an empty std::function
                                     // would throw std::bad_function_call.
                                     if (opcoes_.log) opcoes_.log(t);
                                   },
                               .LoginSupervisor =
                                   [this] {
                                     // A login supplied in the options replaces the real dialog,
                                     // so the credit override can run without opening a window.
                                     if (opcoes_.LoginSupervisor) return opcoes_.LoginSupervisor();
                                     const shell::LoginSupervisor l = shell::PedeLoginSupervisor(banco_, this);
                                     return LoginLiberacao{l.LOGSUCESSO, l.ADMINISTRADOR};
                                   }}) {
  setObjectName("Frm_Venda_Prazo");
  setWindowTitle(QString::fromUtf8("Sistema PDV -  Venda Prazo"));
  setKeyPreview(true);

  auto* raiz = new QHBoxLayout(this);
  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  // Equal stretches on both sides keep the panel centred, since the form is resized to the whole
  // screen.
  raiz->addStretch(1);
  raiz->addWidget(Panel1);
  raiz->addStretch(1);
  auto* corpo = new QVBoxLayout(Panel1);

  auto* dica = new QLabel("(Tecle F3 para pesquisar Cliente)", Panel1);
  corpo->addWidget(dica);

  auto* cliente = new QGroupBox(Panel1);
  auto* g = new QGridLayout(cliente);
  Edt_Codigo_Cliente = Campo(cliente, "Edt_Codigo_Cliente");
  Edt_Nome_Cliente = Campo(cliente, "Edt_Nome_Cliente");
  // This prompt stays until a customer is loaded, because exibe() writes the name only when the
  // customer has a code.
  Edt_Nome_Cliente->setText("FAVOR INFORMAR O CLIENTE");
  Edt_CPF = Campo(cliente, "Edt_CPF");
  Edt_Endereco = Campo(cliente, "Edt_Endereco");
  Edt_Numero = Campo(cliente, "Edt_Numero");
  Edt_Complemento = Campo(cliente, "Edt_Complemento");
  Edt_Bairro = Campo(cliente, "Edt_Bairro");
  Edt_Cidade = Campo(cliente, "Edt_Cidade");
  Edt_UF = Campo(cliente, "Edt_UF");
  Edt_Fone = Campo(cliente, "Edt_Fone");
  Edt_Valor_Aberto = Campo(cliente, "Edt_Valor_Aberto");
  Edt_Valor_Aberto->setAlignment(Qt::AlignRight);
  g->addWidget(new QLabel("Cliente:", cliente), 0, 0);
  g->addWidget(Edt_Codigo_Cliente, 0, 1);
  g->addWidget(Edt_Nome_Cliente, 0, 2, 1, 3);
  g->addWidget(new QLabel("CPF/CNPJ", cliente), 1, 0);
  g->addWidget(Edt_CPF, 1, 1, 1, 2);
  g->addWidget(new QLabel(QString::fromUtf8("Endereço"), cliente), 2, 0);
  g->addWidget(Edt_Endereco, 2, 1, 1, 2);
  g->addWidget(new QLabel(QString::fromUtf8("Número"), cliente), 2, 3);
  g->addWidget(Edt_Numero, 2, 4);
  g->addWidget(new QLabel("Complemento", cliente), 3, 0);
  g->addWidget(Edt_Complemento, 3, 1, 1, 2);
  g->addWidget(new QLabel("Bairro", cliente), 3, 3);
  g->addWidget(Edt_Bairro, 3, 4);
  g->addWidget(new QLabel("Cidade", cliente), 4, 0);
  g->addWidget(Edt_Cidade, 4, 1, 1, 2);
  g->addWidget(new QLabel("UF", cliente), 4, 3);
  g->addWidget(Edt_UF, 4, 4);
  g->addWidget(new QLabel("Telefone", cliente), 5, 0);
  g->addWidget(Edt_Fone, 5, 1, 1, 2);
  g->addWidget(new QLabel("Valor Total em Aberto", cliente), 5, 3);
  g->addWidget(Edt_Valor_Aberto, 5, 4);
  corpo->addWidget(cliente);

  auto* valores = new QGroupBox("Valores da Compra", Panel1);
  auto* v = new QGridLayout(valores);
  Edt_Total_Venda = Campo(valores, "Edt_Total_Venda");
  Edt_valor_pago = Campo(valores, "Edt_valor_pago");
  Edt_Valor_Pagar = Campo(valores, "Edt_Valor_Pagar");
  Edt_Qtd_Parcelas = Campo(valores, "Edt_Qtd_Parcelas");
  // The one editable field of the form: the number of days until the due date.
  Edt_Intervalo = Campo(valores, "Edt_Intervalo", true);
  Dt_Vencimento = Campo(valores, "Dt_Vencimento");
  Edt_Valor_Parcela = Campo(valores, "Edt_Valor_Parcela");
  for (QLineEdit* e : {Edt_Total_Venda, Edt_valor_pago, Edt_Valor_Pagar, Edt_Valor_Parcela})
    e->setAlignment(Qt::AlignRight);
  v->addWidget(new QLabel("Total da Venda:", valores), 0, 0);
  v->addWidget(Edt_Total_Venda, 0, 1);
  v->addWidget(new QLabel("Valor Pago:", valores), 1, 0);
  v->addWidget(Edt_valor_pago, 1, 1);
  v->addWidget(new QLabel("Valor a Parcelar:", valores), 2, 0);
  v->addWidget(Edt_Valor_Pagar, 2, 1);
  v->addWidget(new QLabel("Qtd Parc.:", valores), 0, 2);
  v->addWidget(Edt_Qtd_Parcelas, 0, 3);
  v->addWidget(new QLabel("Prazo:", valores), 1, 2);
  v->addWidget(Edt_Intervalo, 1, 3);
  v->addWidget(new QLabel("Vencimento:", valores), 2, 2);
  v->addWidget(Dt_Vencimento, 2, 3);
  v->addWidget(new QLabel("Valor Parcela:", valores), 3, 2);
  v->addWidget(Edt_Valor_Parcela, 3, 3);
  corpo->addWidget(valores);

  corpo->addWidget(new QLabel("Parcelas Geradas:", Panel1));
  // Starts with no rows; exibe() sets one row or none. The column order here must match the
  // celulas array there.
  DBGrid_Parcelas = new QTableWidget(0, 4, Panel1);
  DBGrid_Parcelas->setObjectName("DBGrid_Parcelas");
  DBGrid_Parcelas->setHorizontalHeaderLabels({QString::fromUtf8("Fatura Nº"), "Parcela", "Vencimento", "Valor Total"});
  DBGrid_Parcelas->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid_Parcelas->setFocusPolicy(Qt::NoFocus);
  DBGrid_Parcelas->verticalHeader()->setVisible(false);
  DBGrid_Parcelas->horizontalHeader()->setStretchLastSection(true);
  DBGrid_Parcelas->setMaximumHeight(90);
  corpo->addWidget(DBGrid_Parcelas);

  auto* botoes = new QHBoxLayout;
  SpIdentificaCliente = Botao(Panel1, "SpIdentificaCliente", "F3 - &Cliente");
  SB_Gerar_Parcela = Botao(Panel1, "SB_Gerar_Parcela", "F8 -Calcular");
  BtFinalizaParc = Botao(Panel1, "BtFinalizaParc", "F11 - &Finalizar");
  btn_Sair = Botao(Panel1, "btn_Sair", "Esc - &Sair");
  for (QPushButton* b : {SpIdentificaCliente, SB_Gerar_Parcela, BtFinalizaParc, btn_Sair}) botoes->addWidget(b);
  corpo->addLayout(botoes);

  // Buttons and shortcut keys end in the same handlers, so both ways of starting an action behave
  // alike.
  connect(SpIdentificaCliente, &QPushButton::clicked, this, [this] { SpIdentificaClienteClick(); });
  connect(SB_Gerar_Parcela, &QPushButton::clicked, this, [this] { SB_Gerar_ParcelaClick(); });
  connect(BtFinalizaParc, &QPushButton::clicked, this, [this] { BtFinalizaParcClick(); });
  connect(btn_Sair, &QPushButton::clicked, this, [this] { btn_SairClick(); });
  connect(Edt_Intervalo, &QLineEdit::returnPressed, this, [this] { Edt_IntervaloEnter(); });
  // textEdited is sent for typing but not for setText(), so exibe() can rewrite the field without
  // calling back here. The model therefore has the typed days even when Enter was not pressed.
  connect(Edt_Intervalo, &QLineEdit::textEdited, this,
          [this](const QString& t) { modelo_.Edt_Intervalo = t.toStdString(); });

  // The entrada parameter was moved into the model by the initialiser list, so its values must be
  // read back from there. The three sale amounts are written once, as exibe() does not touch them.
  const EntradaVendaPrazo& e = modelo_.Entrada();
  Edt_Total_Venda->setText(Q(e.Edt_Total_Venda));
  Edt_valor_pago->setText(Q(e.Edt_valor_pago));
  Edt_Valor_Pagar->setText(Q(e.Edt_Valor_Pagar));
  Edt_CPF->setText(Mascarado(e.cpfCliente));
  exibe();
  // The form fills the screen.
  if (const QScreen* tela = QGuiApplication::primaryScreen()) resize(tela->availableGeometry().size());
}

// The widgets and layouts belong to Qt's parent tree and are deleted with the form, so the raw
// pointers need no cleanup.
TFrm_Venda_Prazo::~TFrm_Venda_Prazo() = default;

// Read anew for each action, so a form left open past midnight calculates with the new day.
db::Date TFrm_Venda_Prazo::hoje() const { return opcoes_.hoje ? opcoes_.hoje() : db::DatePart(db::AgoraLocal()); }

void TFrm_Venda_Prazo::exibe() {
  const ClienteEscolhido& c = modelo_.Cliente();
  // Without a customer code these fields are left as they are, which preserves the prompt and the
  // preset document written by the constructor.
  if (!c.Codigo.empty()) {
    Edt_Codigo_Cliente->setText(Q(c.Codigo));
    Edt_Nome_Cliente->setText(Q(c.Nome));
    Edt_CPF->setText(Mascarado(modelo_.CPF_Cliente()));
    Edt_Endereco->setText(Q(c.Endereco));
    Edt_Numero->setText(Q(c.Nro));
    Edt_Complemento->setText(Q(c.Compl));
    Edt_Bairro->setText(Q(c.Bairro));
    Edt_Cidade->setText(Q(c.Cidade));
    Edt_UF->setText(Q(c.UF));
    Edt_Fone->setText(Q(c.Fone));
  }
  Edt_Valor_Aberto->setText(Q(modelo_.Valor_Aberto().FormatBR()));
  Edt_Qtd_Parcelas->setText(Q(modelo_.Edt_Qtd_Parcelas()));
  // Typed text is not lost here, since each edit has already been copied to the model.
  Edt_Intervalo->setText(Q(modelo_.Edt_Intervalo));
  Dt_Vencimento->setText(modelo_.Dt_Vencimento() ? Q(db::DataBR(*modelo_.Dt_Vencimento())) : QString());
  Edt_Valor_Parcela->setText(Q(modelo_.Edt_Valor_Parcela()));
  SB_Gerar_Parcela->setEnabled(modelo_.F8Habilitado());
  BtFinalizaParc->setEnabled(modelo_.F11Habilitado());
  const auto& p = modelo_.Parcela();
  // Dropping to zero rows also deletes the old cells, so the list empties as soon as the model has
  // no instalment.
  DBGrid_Parcelas->setRowCount(p ? 1 : 0);
  if (p) {
    const QString celulas[] = {QString::number(p->COD_CONTROLE), QString::number(p->PARCELA),
                               Q(db::DataBR(p->VENCIMENTO)), Q(p->VL_TOTAL.FormatBR())};
    // The table takes ownership of each item and deletes the one it replaces, so repeated
    // refreshes do not leak.
    for (int i = 0; i < 4; ++i) DBGrid_Parcelas->setItem(0, i, new QTableWidgetItem(celulas[i]));
  }
}

void TFrm_Venda_Prazo::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  // Qt sends a show event each time the window reappears, for example after being hidden; the flag
  // keeps the customer from being loaded or asked for again.
  if (mostrado_) return;
  mostrado_ = true;
  // After the window is up, so the identification dialog opens over it.
  QTimer::singleShot(0, this, [this] { FormShow(); });
}

void TFrm_Venda_Prazo::FormShow() {
  if (modelo_.Mostra() == AoMostrar::Identificar) {
    // The same path as F3, which refreshes the form and sets the focus itself, hence the return.
    SpIdentificaClienteClick();
    return;
  }
  exibe();
  if (SB_Gerar_Parcela->isEnabled()) SB_Gerar_Parcela->setFocus();
}

std::pair<std::string, ClienteEscolhido> TFrm_Venda_Prazo::identificaPeloDialogo() {
  // A supplied identification replaces the dialog and must return the same pair: the typed
  // document and the customer, with an empty Codigo for none.
  if (opcoes_.IdentificaCliente) return opcoes_.IdentificaCliente();
  TFRM_entracpfcnpj::Opcoes o;
  o.log = opcoes_.log;
  TFRM_entracpfcnpj dialogo(banco_, std::move(o), this);
  // Blocks until the dialog closes. How it closed is not checked; the model judges by the customer
  // returned.
  dialogo.showModal();
  return {dialogo.Documento(), dialogo.Cliente()};
}

void TFrm_Venda_Prazo::SpIdentificaClienteClick() {
  // Clearing the model and refreshing before the dialog opens means F8 and F11 are already
  // disabled behind it, and a cancelled dialog has nothing to undo.
  modelo_.IniciaIdentificacao();
  exibe();
  const auto [documento, cliente] = identificaPeloDialogo();
  modelo_.Identificado(documento, cliente);
  exibe();
  if (SB_Gerar_Parcela->isEnabled()) SB_Gerar_Parcela->setFocus();
}

void TFrm_Venda_Prazo::SB_Gerar_ParcelaClick() {
  // The returned bool is not needed: the outcome reaches the form through the model's state, and
  // the focus moves on only if F11 became enabled.
  modelo_.Calcula(hoje());
  exibe();
  if (BtFinalizaParc->isEnabled()) BtFinalizaParc->setFocus();
}

void TFrm_Venda_Prazo::BtFinalizaParcClick() {
  // The handler is public and can be called without going through the button or the key, so it
  // checks the model itself.
  if (!modelo_.F11Habilitado()) return;
  // The result must be stored before accept(), because the caller reads Devolvida() once the form
  // has closed.
  devolvida_ = modelo_.Finaliza(hoje());
  accept();
}

void TFrm_Venda_Prazo::btn_SairClick() {
  modelo_.Sair();
  // Keeps the promise that Devolvida() is empty after leaving with Esc.
  devolvida_.reset();
  reject();
}

void TFrm_Venda_Prazo::Edt_IntervaloEnter() {
  // Read straight from the field, which also covers text placed by setText(), for which textEdited
  // is not sent. It must precede IntervaloEnter(), which works from the model's copy.
  modelo_.Edt_Intervalo = Edt_Intervalo->text().toStdString();
  modelo_.IntervaloEnter(hoje());
  exibe();
}

bool TFrm_Venda_Prazo::previewKey(QKeyEvent& e) {
  switch (e.key()) {
    case Qt::Key_Escape: btn_SairClick(); return true;
    case Qt::Key_F3: SpIdentificaClienteClick(); return true;
    case Qt::Key_F8:
      if (SB_Gerar_Parcela->isEnabled()) SB_Gerar_ParcelaClick();
      // F8 and F11 count as handled even while their button is disabled, so the key goes no
      // further.
      return true;
    case Qt::Key_F11:
      if (BtFinalizaParc->isEnabled()) BtFinalizaParcClick();
      return true;
    default: return ui::Form::previewKey(e);
  }
}

}  // namespace morvela::customers::prazo
