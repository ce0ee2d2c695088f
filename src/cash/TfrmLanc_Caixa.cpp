/*
 * Builds the cash entry dialog, checks what was typed, stores one entry and prints its receipt.
 * [F3] and the button both run BtFinalizaClick, which reads the value, checks the history, asks
 * for confirmation, stores the row and copies the stored data into the receipt fields before
 * ImprimeComprovantes reads them. The dialog is accepted once the entry is stored, even if the
 * receipt fails. A lost connection is kept in conexaoPerdida_ while the dialog closes, and the
 * opener raises it afterwards with LevantaConexaoPerdida.
 */
#include "cash/TfrmLanc_Caixa.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "cash/MostraELoga.h"
#include "cash/RelatoriosCaixa.h"
#include "platform/db/DateTypes.h"
#include "platform/db/tabelas/Empresas.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TextRule.h"
#include "shell/startup/ShellLog.h"

namespace morvela::cash {

namespace {

QString Maiusculas(const std::string& s) { return QString::fromStdString(s).toUpper(); }

}  // namespace

TfrmLanc_Caixa::TfrmLanc_Caixa(db::Database& banco, const TipoLancamento& tipoLancamento, char operacao,
                               ContextoLancamento contexto, QWidget* parent)
    // Closed by its close box, the dialog drops the entry as "[F2] - Sair" does, though Esc does nothing here.
    : ui::Form(parent, {.borderless = false, .centred = true, .closeBoxCancels = true}),
      banco_(banco),
      tipo_(tipoLancamento),
      contexto_(std::move(contexto)) {
  // The opener's letter replaces the one in this copy of the kind, so the stored entry and the
  // receipt carry the same 'C' or 'D'.
  tipo_.tipo = operacao;
  setObjectName("frmLanc_Caixa");
  setWindowTitle(QString::fromUtf8("Sistema PDV - Lançamento Caixa"));
  setKeyPreview(true);
  especies_ = LerEspecies(banco_);
  // Only "Pagamento" reads the 'P' list; the other kinds, "Sangria" included, read 'R'.
  contas_ = LerContas(banco_, tipo_.descTipo == "Pagamento" ? 'P' : 'R');

  auto nomeia = [](QWidget* w, const char* nome) { w->setObjectName(nome); };
  DBDateEdit1 = new QLineEdit(this);
  nomeia(DBDateEdit1, "DBDateEdit1");
  DBDateEdit1->setReadOnly(true);
  DBEdit1 = new QLineEdit(Maiusculas(tipo_.descTipo), this);
  nomeia(DBEdit1, "DBEdit1");
  DBEdit1->setReadOnly(true);
  LcFormaPag = new QComboBox(this);
  nomeia(LcFormaPag, "LcFormaPag");
  // The kind's code travels as item data, which showEvent searches and BtFinalizaClick stores; the
  // position in the list means nothing.
  for (const auto& e : especies_) LcFormaPag->addItem(QString::fromStdString(e.nome), e.codigo);
  Edt_valor = new QLineEdit(this);
  nomeia(Edt_valor, "Edt_valor");
  QFont negrito = Edt_valor->font();
  negrito.setBold(true);
  negrito.setPointSize(negrito.pointSize() + 4);
  Edt_valor->setFont(negrito);
  Edt_valor->installEventFilter(this);
  // Judges the whole text by code point, where eventFilter looks only at the character being
  // typed.
  ui::holdTextTo(Edt_valor, [](const QString& t) {
    const QList<uint> cs = t.toUcs4();
    return TextoAceitoNoValor(std::u32string(cs.begin(), cs.end()));
  });
  EDT_opcao = new QLineEdit(QString::fromStdString(TextoOpcao(operacao)).toUpper(), this);
  nomeia(EDT_opcao, "EDT_opcao");
  EDT_opcao->setEnabled(false);
  Lcombo_conta = new QComboBox(this);
  nomeia(Lcombo_conta, "Lcombo_conta");
  for (const auto& c : contas_) Lcombo_conta->addItem(QString::fromStdString(c.descricao), c.id);
  // A combo box selects its first item by itself when filled. Clearing that keeps an account the
  // operator never chose from being stored.
  Lcombo_conta->setCurrentIndex(-1);
  Lcombo_conta->setEnabled(tipo_.usaConta);
  DBMemo1 = new QPlainTextEdit(this);
  nomeia(DBMemo1, "DBMemo1");
  DBMemo1->setTabChangesFocus(true);
  DBMemo1->installEventFilter(this);
  BtFinaliza = new QPushButton("[F3] - Gravar", this);
  nomeia(BtFinaliza, "BtFinaliza");
  BtCancelar = new QPushButton("[F2] - Sair", this);
  nomeia(BtCancelar, "BtCancelar");
  BtCancelar->setToolTip(QString::fromUtf8("Cancela uma operação iniciada."));
  btn_fecha_operador = new QPushButton("[F4] - Fecha operador", this);
  nomeia(btn_fecha_operador, "btn_fecha_operador");
  btn_fecha_operador->setEnabled(false);
  for (auto* b : {BtFinaliza, BtCancelar, btn_fecha_operador}) {
    // Keeps a dialog's automatic default button from taking an Enter meant for a field; previewKey
    // decides what Enter does.
    b->setAutoDefault(false);
    b->setMinimumHeight(40);
  }

  auto* form = new QFormLayout;
  form->addRow(QString::fromUtf8("Data Movimentação:"), DBDateEdit1);
  form->addRow("Tipo:", DBEdit1);
  form->addRow("Forma de Pagamento:", LcFormaPag);
  form->addRow("Valor:", Edt_valor);
  form->addRow(QString::fromUtf8("Opção:"), EDT_opcao);
  form->addRow(QString::fromUtf8("Conta Laçamento"), Lcombo_conta);
  form->addRow(QString::fromUtf8("Histórico:"), DBMemo1);
  auto* botoes = new QHBoxLayout;
  botoes->addWidget(BtFinaliza);
  botoes->addWidget(BtCancelar);
  botoes->addWidget(btn_fecha_operador);
  auto* raiz = new QVBoxLayout(this);
  raiz->addLayout(form);
  raiz->addLayout(botoes);
  resize(520, 380);

  connect(BtFinaliza, &QPushButton::clicked, this, [this] { BtFinalizaClick(); });
  connect(BtCancelar, &QPushButton::clicked, this, [this] { BtCancelarClick(); });
}

void TfrmLanc_Caixa::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  // Prefers the payment kind with code 1, then the first in the list, and selects nothing when the
  // list is empty. It runs at each show, so a choice made before showing is replaced.
  const int dinheiro = LcFormaPag->findData(1);
  LcFormaPag->setCurrentIndex(dinheiro >= 0 ? dinheiro : (LcFormaPag->count() ? 0 : -1));
  Edt_valor->setFocus();
}

db::DateTime TfrmLanc_Caixa::Agora() const {
  // Cut to whole seconds, the precision of db::DateTime; a clock given in the context replaces the
  // machine's.
  return contexto_.relogio ? contexto_.relogio() : std::chrono::floor<std::chrono::seconds>(db::AgoraLocal());
}

bool TfrmLanc_Caixa::MensagemConfirmacao(const QString& pergunta) {
  // The default answer is No, so a stray Enter on the question stores nothing.
  return ui::Confirma(pergunta, ui::RespostaPadrao::Nao);
}

void TfrmLanc_Caixa::BtCancelarClick() { reject(); }

void TfrmLanc_Caixa::BtFinalizaClick() {
  // One store at a time: a second [F3] while storing, or while the button is disabled, does nothing.
  if (gravando_ || !BtFinaliza->isEnabled()) return;
  const QString digitado = Edt_valor->text();
  // A value that cannot be read is explained before anything is asked ("1,234" is no amount).
  const auto v = ValorDigitado(digitado.toStdString());
  if (!v) {
    ui::dialogs().message(QString::fromStdString(MensagemValorInvalido(digitado.toStdString())), "Caixa",
                          ui::MessageKind::Error);
    Edt_valor->setFocus();
    return;
  }
  // Checked before the question, so the operator is not asked to confirm an entry that would then
  // be refused.
  if (ExigeHistorico(tipo_) && HistoricoVazio(DBMemo1->toPlainText().toStdString())) {
    ui::dialogs().message(QString::fromUtf8(kMensagemSemHistorico), "Caixa", ui::MessageKind::Error);
    DBMemo1->setFocus();
    return;
  }
  if (!MensagemConfirmacao("Confirma o valor de R$: " + digitado + " no Lançamento de Caixa ?")) return;
  gravando_ = true;
  BtFinaliza->setEnabled(false);
  // Releases the lock on every way out below, whether by return or exception. Without it, a failed
  // store would leave [F3] dead while the dialog stays open for another try.
  struct Libera {
    TfrmLanc_Caixa* f;
    ~Libera() {
      f->gravando_ = false;
      f->BtFinaliza->setEnabled(true);
    }
  } libera{this};

  // Zero is a readable amount, so it passes the first check and is refused only here, after the
  // confirmation.
  if (v->IsZero()) {
    ui::dialogs().message(QString::fromUtf8("Valor Operação não pode ser Zeros"), "Caixa", ui::MessageKind::Error);
    Edt_valor->setFocus();
    return;
  }
  // One reading of the clock serves both the entry's day and the time put into the history, so
  // they cannot fall on different sides of midnight.
  const db::DateTime agora = Agora();
  const HistoricoFinal h = HistoricoComHora(DBMemo1->toPlainText().toStdString(), db::HoraBR(db::TimePart(agora)));
  NovoLancamento l;
  l.tipo = tipo_;
  l.dia = db::DatePart(agora);
  l.operador = contexto_.operador;
  l.terminal = contexto_.terminal;
  // With no payment kind selected the entry takes code 1, the same one showEvent prefers.
  l.formaPagamento = LcFormaPag->currentIndex() >= 0 ? LcFormaPag->currentData().toInt() : 1;
  l.valor = *v;
  l.historico = h.texto;
  l.hostName = contexto_.hostName;
  // The account is filled in only for a kind that uses one and when one is selected; otherwise
  // planoContas keeps its initial state.
  if (tipo_.usaConta && Lcombo_conta->currentIndex() >= 0) l.planoContas = Lcombo_conta->currentData().toInt();
  try {
    codigoGravado = GravaLancamento(banco_, l);
  } catch (const SaldoInicialJaLancado& e) {
    // Stored at another terminal since the menu looked: this one is not, and the dialog goes.
    MostraELoga(QString::fromUtf8(e.what()));
    reject();
    return;
  } catch (const std::exception& e) {
    // Tested before the general message so a lost connection closes the dialog without a box. Any
    // other failure leaves it open with the typed fields intact, ready for another [F3].
    if (GuardaConexaoPerdida(e)) {
      reject();  // stored or not, it is read again once reconnected
      return;
    }
    MostraELoga("Erro PDV 20801 - Lançamento Caixa - Falha ao gravar o lançamento no Caixa: " +
                QString::fromUtf8(e.what()));
    return;
  }
  if (h.cortado) ui::dialogs().message(QString::fromStdString(AvisoHistoricoCortado()), "Caixa");
  // These copies must be made before ImprimeComprovantes, which reads them rather than the
  // widgets. The history is the final text as stored, not what the memo shows.
  historico = QString::fromStdString(h.texto);
  especie = LcFormaPag->currentText();
  tipo = DBEdit1->text();
  valor = *v;
  DBDateEdit1->setText(QString::fromStdString(db::DataBR(l.dia)));
  Edt_valor->clear();
  // Failures to print are handled inside, so the dialog still closes as accepted: the row exists,
  // and staying open would invite storing it twice.
  ImprimeComprovantes(contexto_.copias);
  accept();
}

void TfrmLanc_Caixa::ImprimeComprovantes(int copias) {
  if (copias < 1) return;
  if (contexto_.TipoImpressora != "1") {
    // Receipts are report layouts only: the entry is stored, and the operator knows (once) there is no receipt.
    MostraELoga(
        QString::fromUtf8("Erro PDV 20803 - Lançamento Caixa - Comprovante não impresso: o Config.ini "
                          "[IMPRESSORAS] TIPOIMP não é 1 (relatórios na impressora do sistema)"));
    return;
  }
  try {
    DadosComprovante d;
    // When the company row is not found the receipt is still printed, with an empty trade name.
    if (const auto e = db::tabelas::LeEmpresa(banco_, contexto_.codigoEmpresa)) d.fantasia = e->FANTASIA;
    d.tipo = tipo_.tipo;
    d.movimento = tipo.toStdString();
    d.especie = especie.toStdString();
    d.valor = valor;
    d.historico = historico.toStdString();
    d.operador = contexto_.nomeOperador.toStdString();
    // Read again at printing, so it can be a little later than the time inside the history.
    d.agora = Agora();
    auto& saida = contexto_.saida ? *contexto_.saida : print::report::SaidaDoPrograma();
    EnviaComprovantes(saida, d, copias, contexto_.EndImpressora, contexto_.Preview_LanCaixa);
  } catch (const std::exception& e) {
    // The entry is stored; only its receipt failed.
    if (GuardaConexaoPerdida(e)) return;
    MostraELoga("Erro PDV 20802 - Lançamento Caixa - Falha ao imprimir o comprovante: " + QString::fromUtf8(e.what()));
  }
}

// Keeps the error by value, since the caught object ends with its handler. The true result tells
// the caller to show no message of its own.
bool TfrmLanc_Caixa::GuardaConexaoPerdida(const std::exception& e) {
  const auto* d = dynamic_cast<const db::DatabaseError*>(&e);
  if (!d || !d->IsConnectionLost()) return false;
  conexaoPerdida_ = *d;
  return true;
}

// Carries Enter from the value to the history and on to BtFinaliza, so an entry can be typed
// without the mouse. True means the key was used here; false lets it go on to the focused control.
bool TfrmLanc_Caixa::previewKey(QKeyEvent& e) {
  // The keypad's Enter arrives with KeypadModifier, which is masked out so that it counts as plain
  // Enter. Ctrl+F3 or Shift+Enter keeps a modifier and is not handled here.
  if (e.modifiers() & ~Qt::KeypadModifier) return false;
  switch (e.key()) {
    case Qt::Key_F2: BtCancelarClick(); return true;
    case Qt::Key_F3: BtFinalizaClick(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (focusWidget() == Edt_valor) {
        DBMemo1->setFocus();
        DBMemo1->selectAll();
      } else if (focusWidget() == DBMemo1) {
        BtFinaliza->setFocus();
      } else if (focusWidget() == BtFinaliza || focusWidget() == BtCancelar) {
        return false;  // Enter on a button presses it
      } else {
        focusNextChild();
      }
      return true;
    default: return false;
  }
}

bool TfrmLanc_Caixa::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edt_valor && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    const QString t = k->text();
    // Keys without printable text, such as the arrows, Backspace and Tab, pass through. Only a
    // printable character the value cannot hold brings the message, and returning true drops it.
    if (!t.isEmpty() && t.at(0).isPrint() && !CaractereAceitoNoValor(t.at(0).unicode())) {
      ui::dialogs().message(QString::fromUtf8("Valor tem de ser numérico"));
      return true;
    }
  }
  if (watched == Edt_valor && event->type() == QEvent::FocusOut) {
    const auto motivo = static_cast<QFocusEvent*>(event)->reason();
    // Tab leads on to the history, which a withdrawal or a reinforcement cannot be stored without.
    if (motivo == Qt::TabFocusReason) {
      DBMemo1->setFocus();
      DBMemo1->selectAll();
    }
  }
  return ui::Form::eventFilter(watched, event);
}

}  // namespace morvela::cash
