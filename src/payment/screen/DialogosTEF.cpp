/*
 * Implements the dialogs through which a card operation talks to the operator: a message that can
 * close itself, an option menu, a prompt for one field, and the choice of payment type and amount.
 * Callers fill the public settings first and then show the dialog, since showEvent starts the
 * countdown, picks the first option or derives the length limits from those settings. Text fields
 * are filtered while typing and reformatted after each change, with a flag that stops the
 * reformatting from triggering itself. Closing gives accepted, rejected or, where there is a back
 * button, kResultadoVoltar.
 */
#include "payment/screen/DialogosTEF.h"

#include "payment/record/VendaClass.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/QtText.h"
#include "platform/ui/TextRule.h"
#include "platform/ui/WidgetHelpers.h"
#include "shell/util/log/DailyLog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace morvela::payment {

namespace {

// Works in whole code points, so a character that QString stores as two units counts as one mask
// position.
std::u32string u32(const QString& s) {
  const QList<uint> v = s.toUcs4();
  return std::u32string(v.begin(), v.end());
}

QString deU32(const std::u32string& s) { return QString::fromUcs4(s.data(), static_cast<qsizetype>(s.size())); }
}  // namespace

// --- message with a countdown --------------------------------------------------------------------

TFormExibeMensagem::TFormExibeMensagem(QWidget* parent) : ui::Form(parent) {
  setObjectName("FormExibeMensagem");
  lMensagem = new QLabel(this);
  lMensagem->setObjectName("lMensagem");
  lMensagem->setAlignment(Qt::AlignCenter);
  lMensagem->setWordWrap(true);
  btOK = ui::newButton(this, "btOK", "OK");
  tEspera = new QTimer(this);
  tEspera->setInterval(1000);
  auto* l = new QVBoxLayout(this);
  l->addWidget(lMensagem);
  l->addWidget(btOK, 0, Qt::AlignHCenter);
  connect(btOK, &QPushButton::clicked, this, [this] { accept(); });
  connect(tEspera, &QTimer::timeout, this, [this] {
    // The remaining time is measured against a fixed deadline, not counted down tick by tick, so
    // late ticks add no delay. The steady clock also ignores changes to the system time.
    Conta(std::chrono::duration_cast<std::chrono::milliseconds>(prazo_ - std::chrono::steady_clock::now()));
  });
  // The filter lets a key on the button or a click on the text stop the countdown; see
  // eventFilter.
  btOK->installEventFilter(this);
  lMensagem->installEventFilter(this);
  // Measured while the label is still empty; setMensagem adds the height of the extra lines to it.
  alturaBase_ = sizeHint().height();
}

void TFormExibeMensagem::setMensagem(const QString& texto) {
  lMensagem->setText(texto);
  if (registraNoLog_) shell::GeraLog(ui::toStdString("Dentro do TEF - " + texto));
  const int linhas = static_cast<int>(texto.count('\r'));
  // Starts from the base height each time, so repeated messages do not make the window grow. Each
  // '\r' adds one line: a text with two of them gets two extra line heights.
  resize(width(), alturaBase_ + linhas * QFontMetrics(lMensagem->font()).height());
}

QString TFormExibeMensagem::Mensagem() const { return lMensagem->text(); }

void TFormExibeMensagem::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  // TempoEspera is in milliseconds; zero or less means no countdown, and the message waits for the
  // operator. Set it before showing, because it is read only here.
  if (TempoEspera > 0) {
    prazo_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(TempoEspera);
    tEspera->start();
  } else {
    tEspera->stop();
  }
}

// Shows whole seconds, cut down: 2500 ms left gives "OK (2)". With less than one full second left,
// such as 900 ms, the count is 0 and the dialog accepts itself.
void TFormExibeMensagem::Conta(std::chrono::milliseconds restante) {
  // Pressing OK does not stop the timer, so one more tick can arrive after closing. It ends here,
  // without accepting a second time.
  if (!isVisible() && result() == QDialog::Accepted) {
    tEspera->stop();  // already closed
    return;
  }
  const auto segundos = std::chrono::duration_cast<std::chrono::seconds>(restante).count();
  if (segundos > 0) {
    btOK->setText(QString("OK (%1)").arg(segundos));
    return;
  }
  tEspera->stop();
  accept();
}

// Closing the window counts as pressing OK, so this message has no cancelled result. A dialog
// already hidden does nothing.
void TFormExibeMensagem::closeEvent(QCloseEvent* e) {
  e->ignore();
  if (isVisible()) btOK->click();
}

// Removes the deadline for this showing: the message then stays until the operator confirms it.
void TFormExibeMensagem::ParaContagem() {
  tEspera->stop();
  btOK->setText("OK");
}

bool TFormExibeMensagem::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == btOK && event->type() == QEvent::KeyPress) ||
      (event->type() == QEvent::MouseButtonPress && (watched == lMensagem || watched == this)))
    ParaContagem();
  // The event is passed on, so the key that stops the countdown can still press the button.
  return ui::Form::eventFilter(watched, event);
}

// --- option menu ---------------------------------------------------------------------------------

TFormMenuTEF::TFormMenuTEF(QWidget* parent) : ui::Form(parent) {
  setObjectName("FormMenuTEF");
  setKeyPreview(true);
  pTitulo = new QLabel(this);
  pTitulo->setObjectName("pTitulo");
  pTitulo->setWordWrap(true);
  lbOpcoes = new QListWidget(this);
  lbOpcoes->setObjectName("lbOpcoes");
  btOK = ui::newButton(this, "btOK", "F4 - Confirmar");
  btCancel = ui::newButton(this, "btCancel", "F8 - Cancelar");
  btVoltar = ui::newButton(this, "btVoltar", "F10 - Voltar");
  auto* l = new QVBoxLayout(this);
  l->addWidget(pTitulo);
  l->addWidget(lbOpcoes);
  auto* bl = new QHBoxLayout;
  bl->addWidget(btOK);
  bl->addWidget(btCancel);
  bl->addWidget(btVoltar);
  l->addLayout(bl);
  connect(btOK, &QPushButton::clicked, this, [this] { accept(); });
  connect(btCancel, &QPushButton::clicked, this, [this] { reject(); });
  // Going back has its own result code, so the caller can tell it from cancelling.
  connect(btVoltar, &QPushButton::clicked, this, [this] { done(kResultadoVoltar); });
  // Notes whether the last key was a digit before the list handles it. Returning false lets the
  // list make its own move, which then reaches the row-changed handler below.
  ui::onKeyPress(lbOpcoes, [this](QKeyEvent& e) {
    const QString t = e.text();
    digitou_ = t.size() == 1 && t.at(0).isDigit();
    return false;
  });
  connect(lbOpcoes, &QListWidget::currentRowChanged, this, [this](int) {
    // With shortcuts on, a digit that moves to another option also confirms it. Arrow keys reset
    // digitou_ and only move, and the visibility test keeps rows set while the menu is being
    // prepared from accepting it.
    if (digitou_ && UsaTeclasDeAtalho && isVisible()) accept();
  });
}

void TFormMenuTEF::setTitulo(const QString& t) { pTitulo->setText(t); }

void TFormMenuTEF::setOpcoes(const QStringList& opcoes) {
  lbOpcoes->clear();
  lbOpcoes->addItems(opcoes);
}

// Exact texts, count and order matter: previewKey maps S to row 0 and N to row 1 on this basis.
bool TFormMenuTEF::SimOuNao() const {
  return lbOpcoes->count() == 2 && lbOpcoes->item(0)->text() == "Sim" &&
         lbOpcoes->item(1)->text() == QString::fromUtf8("Não");
}

// Gives -1 when no row is current, for example in an empty menu. Each call writes a line to the
// log.
int TFormMenuTEF::ItemSelecionado() {
  const int i = lbOpcoes->currentRow();
  shell::GeraLog(ui::toStdString(QString("Selecionado item index: %1").arg(i)));
  return i;
}

void TFormMenuTEF::setItemSelecionado(int i) { lbOpcoes->setCurrentRow(i); }

void TFormMenuTEF::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  digitou_ = false;
  Cancelamento_TEF = false;
  lbOpcoes->setFocus();
  btOK->setDefault(true);
  if (lbOpcoes->count() > 0) {
    // When the first option is "Sim", the menu opens on the second one and makes Cancel the
    // default, so a hasty Enter cannot answer yes. Any other menu opens on its first option with
    // OK as the default.
    const bool sim = lbOpcoes->item(0)->text() == "Sim" && lbOpcoes->count() > 1;
    lbOpcoes->setCurrentRow(sim ? 1 : 0);
    btOK->setDefault(!sim);
    btCancel->setDefault(sim);
  }
}

bool TFormMenuTEF::previewKey(QKeyEvent& e) {
  switch (e.key()) {
    case Qt::Key_F4:
      shell::GeraLog("botão ok pressionado");
      btOK->click();
      return true;
    case Qt::Key_F8:
      shell::GeraLog("botão Cancel pressionado");
      btCancel->click();
      return true;
    case Qt::Key_F10:
      shell::GeraLog("botão voltar pressionado");
      // F10 is consumed even when the button is hidden, so it cannot return a result the caller
      // did not offer.
      if (btVoltar->isVisible()) btVoltar->click();
      return true;
    case Qt::Key_Escape: btCancel->click(); return true;
    case Qt::Key_Return:
    // Enter follows the default button, which showEvent sets to Cancel for a menu that starts with
    // "Sim".
    case Qt::Key_Enter: (btCancel->isDefault() ? btCancel : btOK)->click(); return true;
    case Qt::Key_S:
    case Qt::Key_N: {
      // A yes-or-no question answers to S and N as every confirmation of the program does: the letter chooses its
      // option and confirms it ("Não" is an answer the provider reads, not a cancellation).
      const int linha = e.key() == Qt::Key_S ? 0 : 1;
      // In other menus the letter goes on to the list as an ordinary key.
      if (!SimOuNao()) return false;
      lbOpcoes->setCurrentRow(linha);
      btOK->click();
      return true;
    }
    default: return false;
  }
}

// Fills the menu, shows it and folds the outcome into one number: the chosen index from 0, -1 for
// cancelled, -2 for back. Accepting an empty menu also gives -1, as no row is current.
int PerguntaNoMenu(TFormMenuTEF& menu, const std::string& titulo, const std::vector<std::string>& opcoes,
                   int selecionado, bool atalhos, bool voltar) {
  menu.setTitulo(ui::toQString(titulo));
  QStringList l;
  for (const auto& o : opcoes) l << ui::toQString(o);
  menu.setOpcoes(l);
  menu.UsaTeclasDeAtalho = atalhos;
  menu.setItemSelecionado(selecionado);
  // Hiding the button also switches off F10, which previewKey ties to its visibility.
  menu.btVoltar->setVisible(voltar);
  const int r = ui::dialogs().showModal(menu);
  if (r == QDialog::Accepted) return menu.ItemSelecionado();
  return r == kResultadoVoltar ? -2 : -1;
}

// --- field prompt --------------------------------------------------------------------------------

TFormObtemCampo_API::TFormObtemCampo_API(QWidget* parent) : ui::Form(parent) {
  setObjectName("FormObtemCampo_API");
  setWindowTitle("Entre com a Informação");
  lTitulo = new QLabel(this);
  lTitulo->setObjectName("lTitulo");
  lTitulo->setAlignment(Qt::AlignCenter);
  lTitulo->setWordWrap(true);
  edtResposta = new QLineEdit(this);
  edtResposta->setObjectName("edtResposta");
  btOk = ui::newButton(this, "btOk", "&OK");
  btCancelar = ui::newButton(this, "btCancelar", "Cancelar");
  btVoltar = ui::newButton(this, "btVoltar", "Voltar");
  auto* l = new QVBoxLayout(this);
  l->addWidget(lTitulo);
  l->addWidget(edtResposta);
  auto* bl = new QHBoxLayout;
  bl->addWidget(btOk);
  bl->addWidget(btCancelar);
  bl->addWidget(btVoltar);
  l->addLayout(bl);
  connect(btOk, &QPushButton::clicked, this, [this] { btOkClick(); });
  connect(btCancelar, &QPushButton::clicked, this, [this] { reject(); });
  connect(btVoltar, &QPushButton::clicked, this, [this] { done(kResultadoVoltar); });
  // Esc is the Cancel button's key, wherever the focus is.
  setKeyPreview(true);
  functionKeys().bind(Qt::Key_Escape, [this] { btCancelar->click(); });
  connect(edtResposta, &QLineEdit::textChanged, this, [this] { reformata(); });
  // Three layers guard the field: this rule judges the whole text, the key handler below judges
  // single characters, and reformata puts accepted text into shape.
  ui::holdTextTo(edtResposta, [this](const QString& t) { return aceitaTexto(t); });
  ui::onKeyPress(edtResposta, [this](QKeyEvent& e) {
    if (ui::isEnter(e)) {
      // Below the minimum, Enter does nothing and shows no message; the explanation comes from
      // clicking OK.
      if (tamanhoResposta() >= TamanhoMinimo) btOk->click();
      return true;
    }
    // Editing keys and keys without text, such as the arrows, go to the edit untouched.
    if (ui::isEscape(e) || e.key() == Qt::Key_Backspace || e.text().isEmpty()) return false;
    const QList<uint> cs = e.text().toUcs4();
    if (cs.size() != 1) return true;
    char32_t c = cs.front();
    // The check can also replace c by another character, which is why c is compared with the typed
    // one further down.
    if (!AceitaCaractereCampo(TipoCampo, c)) return true;
    if (!ui::editTakes(*edtResposta, QString::fromUcs4(&c, 1))) return true;  // past the maximum length
    if (c != cs.front()) {
      // The replacement is inserted by hand and the original key consumed; otherwise the edit
      // would add the character as typed.
      edtResposta->insert(QString::fromUcs4(&c, 1));
      return true;
    }
    return false;
  });
}

// These two field types are edited as cents and skip the mask entirely, even when one is set.
bool TFormObtemCampo_API::centavos() const {
  return TipoCampo == TTipoCampo::tcoCurrency || TipoCampo == TTipoCampo::tcoDecimal;
}

void TFormObtemCampo_API::setTitulo(const QString& t) {
  lTitulo->setText(t);
  const int linhas = static_cast<int>(t.count('\r'));
  resize(width(), sizeHint().height() + linhas * QFontMetrics(lTitulo->font()).height());
}

void TFormObtemCampo_API::setResposta(const QString& r) { edtResposta->setText(r); }

// The mask is stored in normalised form, the form the mask functions receive everywhere else in
// this class.
void TFormObtemCampo_API::setMascara(const QString& m) {
  mascara_ = QString::fromStdString(NormalizaMascara(m.toStdString()));
}

void TFormObtemCampo_API::setOcultar(bool sim) {
  edtResposta->setEchoMode(sim ? QLineEdit::Password : QLineEdit::Normal);
}

void TFormObtemCampo_API::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  if (centavos()) {
    // Replaces an answer set before showing, so a cents field starts at zero.
    edtResposta->setText(TipoCampo == TTipoCampo::tcoCurrency ? "R$ 0,00" : "0,00");
    edtResposta->end(false);
    if (TamanhoMaximo > 0) ++TamanhoMaximo;
  } else if (!mascara_.isEmpty()) {
    // Limits left at zero come from the mask; limits set by the caller stay. A mask with eight
    // positions to fill and two literals gives 10 when the literals are kept in the answer and 8
    // when they are not.
    const int limite = NaoRemoverMascaraResposta ? static_cast<int>(mascara_.size()) : PosicoesMascara(u32(mascara_));
    if (TamanhoMinimo == 0) TamanhoMinimo = limite;
    if (TamanhoMaximo == 0) TamanhoMaximo = limite;
  }
  edtResposta->setFocus();
}

// Runs after each text change. setText emits textChanged again, and without formatando_ this
// method would call itself.
void TFormObtemCampo_API::reformata() {
  if (formatando_) return;
  formatando_ = true;
  const QString t = edtResposta->text();
  if (centavos()) {
    const bool moeda = TipoCampo == TTipoCampo::tcoCurrency;
    edtResposta->setText(QString::fromStdString(TextoCentavos(t.toStdString(), moeda, moeda ? "R$ " : "")));
    edtResposta->end(false);
  } else if (!mascara_.isEmpty()) {
    const std::u32string m = u32(mascara_);
    // The literals are removed before the mask is applied again, so a character inserted or
    // deleted in the middle shifts the rest into the right positions instead of doubling the
    // separators.
    edtResposta->setText(deU32(AplicaMascara(m, SemLiteraisMascara(m, u32(t)))));
    edtResposta->end(false);
  }
  formatando_ = false;
}

// Returns the answer in the form the caller expects, not as displayed: cents fields are converted
// by RespostaCentavos, and masked ones lose their literals unless NaoRemoverMascaraResposta is
// set.
QString TFormObtemCampo_API::Resposta() const {
  const QString t = edtResposta->text();
  if (centavos()) return QString::fromStdString(RespostaCentavos(t.toStdString()));
  if (mascara_.isEmpty() || NaoRemoverMascaraResposta) return t;
  return deU32(SemLiteraisMascara(u32(mascara_), u32(t)));
}

// The Enter key, the OK button and the typing limit share one way of measuring, through tamanhoDe.
int TFormObtemCampo_API::tamanhoResposta() const { return tamanhoDe(edtResposta->text()); }

int TFormObtemCampo_API::tamanhoDe(const QString& texto) const {
  // With a mask the limits count what the answer keeps: with or without the literals.
  if (!centavos() && !mascara_.isEmpty() && !NaoRemoverMascaraResposta)
    return static_cast<int>(SemLiteraisMascara(u32(mascara_), u32(texto)).size());
  return static_cast<int>(texto.size());
}

// Checks only the maximum, where 0 means no limit; a minimum here would forbid typing the first
// characters. btOkClick applies the minimum.
bool TFormObtemCampo_API::aceitaTexto(const QString& texto) const {
  if (TamanhoMaximo > 0 && tamanhoDe(texto) > TamanhoMaximo) return false;
  if (centavos()) return AceitaTextoCentavos(u32(texto), TipoCampo == TTipoCampo::tcoCurrency ? U"R$ " : U"");
  if (mascara_.isEmpty()) return AceitaCaracteresCampo(TipoCampo, u32(texto));
  // The mask's literals are left out of the check, as a field restricted to digits could otherwise
  // refuse its own separators.
  return AceitaCaracteresCampo(TipoCampo, SemLiteraisMascara(u32(mascara_), u32(texto)));
}

// Both limits are inclusive: with a minimum and a maximum of 4, exactly four characters pass. On a
// refusal the dialog stays open with its text kept.
void TFormObtemCampo_API::btOkClick() {
  const int n = tamanhoResposta();
  if (n < TamanhoMinimo) {
    ui::dialogs().message(QString("O Tamanho Mínimo para este campo e: %1").arg(TamanhoMinimo));
    edtResposta->setFocus();
    return;
  }
  if (TamanhoMaximo > 0 && n > TamanhoMaximo) {
    ui::dialogs().message(QString("O Tamanho Maximo para este campo e: %1").arg(TamanhoMaximo));
    edtResposta->setFocus();
    return;
  }
  accept();
}

// --- payment kind and amount ---------------------------------------------------------------------

TFormIncluirPagamento_API::TFormIncluirPagamento_API(QWidget* parent) : ui::Form(parent) {
  setObjectName("FormIncluirPagamento_API");
  auto* l1 = new QLabel("Forma de Pagamento", this);
  cbFormaPagamento = new QComboBox(this);
  cbFormaPagamento->setObjectName("cbFormaPagamento");
  // Items are added in the order of TiposPagamento, so a combo index is also an index into that
  // array. CodigoEscolhido and EscolheCodigo depend on it; sorting or inserting items here would
  // return the wrong code.
  for (const auto& t : TiposPagamento)
    cbFormaPagamento->addItem(QString::fromUtf8(t.codigo.data(), static_cast<qsizetype>(t.codigo.size())) + " - " +
                              QString::fromUtf8(t.descricao.data(), static_cast<qsizetype>(t.descricao.size())));
  cbFormaPagamento->setCurrentIndex(0);
  auto* l2 = new QLabel("Valor à Pagar", this);
  seValorPagar = new QLineEdit("0,00", this);
  seValorPagar->setObjectName("seValorPagar");
  seValorPagar->setAlignment(Qt::AlignRight);
  btConfirmar = ui::newButton(this, "btConfirmar", "F4 - Confirmar");
  btCancelar = ui::newButton(this, "btCancelar", "Esc - Cancelar");
  auto* l = new QVBoxLayout(this);
  l->addWidget(l1);
  l->addWidget(cbFormaPagamento);
  l->addWidget(l2);
  l->addWidget(seValorPagar);
  auto* bl = new QHBoxLayout;
  bl->addWidget(btConfirmar);
  bl->addWidget(btCancelar);
  l->addLayout(bl);
  setKeyPreview(true);
  // Clicking a disabled button does nothing, so F4 cannot confirm while atualizaConfirmar keeps
  // the button off.
  functionKeys().bind(Qt::Key_F4, [this] { btConfirmar->click(); });
  functionKeys().bind(Qt::Key_Escape, [this] { btCancelar->click(); });

  connect(btConfirmar, &QPushButton::clicked, this, [this] { btConfirmarClick(); });
  connect(btCancelar, &QPushButton::clicked, this, [this] { btCancelarClick(); });
  connect(cbFormaPagamento, &QComboBox::currentIndexChanged, this, [this] { atualizaConfirmar(); });
  connect(seValorPagar, &QLineEdit::textChanged, this, [this] {
    // Ignores the change caused by the setText below, which would otherwise start this handler
    // again.
    if (formatando_) return;
    formatando_ = true;
    seValorPagar->setText(QString::fromStdString(TextoCentavos(seValorPagar->text().toStdString(), true)));
    seValorPagar->end(false);
    formatando_ = false;
    // Comes last, so the button is judged on the reformatted amount.
    atualizaConfirmar();
  });
  // The keys type digits; the edit shows them as cents, with the marks of the amount.
  ui::holdTextTo(seValorPagar, [](const QString& t) { return AceitaTextoCentavos(u32(t)); });
  ui::onKeyPress(seValorPagar, [](QKeyEvent& e) {
    if (ui::isEnter(e) || ui::isEscape(e) || e.key() == Qt::Key_Backspace || e.text().isEmpty()) return false;
    // True drops the key: apart from the keys let through above, only a single digit reaches the
    // edit.
    return !(e.text().size() == 1 && e.text().at(0).isDigit());
  });
  // Sets the button's first state, since no change signal has arrived yet.
  atualizaConfirmar();
}

void TFormIncluirPagamento_API::btConfirmarClick() {
  shell::GeraLog(ui::toStdString("Botão confirmar do Incluir Pagamento - Forma de pagamento escolhida: " +
                                 cbFormaPagamento->currentText()));
  accept();
}

void TFormIncluirPagamento_API::btCancelarClick() {
  shell::GeraLog("Botão Cancelar do Incluir Pagamento");
  // Optional hook, run before the dialog is rejected, so it still finds the type and amount
  // chosen.
  if (AoCancelar) AoCancelar();
  reject();
}

void TFormIncluirPagamento_API::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  cbFormaPagamento->setFocus();
}

QString TFormIncluirPagamento_API::CodigoEscolhido() const {
  const int i = cbFormaPagamento->currentIndex();
  // With nothing selected the index is -1 and the code comes back empty instead of reading outside
  // the array.
  if (i < 0 || i >= static_cast<int>(TiposPagamento.size())) return {};
  const auto c = TiposPagamento[static_cast<std::size_t>(i)].codigo;
  return QString::fromUtf8(c.data(), static_cast<qsizetype>(c.size()));
}

// A code that is not in TiposPagamento leaves the current choice as it was.
void TFormIncluirPagamento_API::EscolheCodigo(const QString& codigo) {
  for (std::size_t i = 0; i < TiposPagamento.size(); ++i) {
    const auto c = TiposPagamento[i].codigo;
    if (QString::fromUtf8(c.data(), static_cast<qsizetype>(c.size())) == codigo)
      cbFormaPagamento->setCurrentIndex(static_cast<int>(i));
  }
}

// Passes through the same change handler as typing, so the text is reformatted and the button
// updated.
void TFormIncluirPagamento_API::setValor(const QString& texto) { seValorPagar->setText(texto); }

QString TFormIncluirPagamento_API::Valor() const {
  return QString::fromStdString(RespostaCentavos(seValorPagar->text().toStdString()));
}

void TFormIncluirPagamento_API::atualizaConfirmar() {
  // Zero is recognised by its text, so this depends on RespostaCentavos writing it exactly as
  // "0.00"; another format would enable the button for an empty amount.
  const bool valor = RespostaCentavos(seValorPagar->text().toStdString()) != "0.00";
  btConfirmar->setEnabled(valor && cbFormaPagamento->currentIndex() >= 0);
}

}  // namespace morvela::payment
