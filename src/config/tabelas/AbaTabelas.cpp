/*
 * Builds the table buttons, two swap panels and a progress panel, and starts one table job per
 * click. The jobs are free functions that receive the database, progresso_ for the display and
 * opcoes_.retorno for messages, questions and log. Each job runs through NoTrabalho, which
 * disables the buttons and shows the wait cursor until it ends or throws. The swap panels check
 * their two values first and close only when the job reports success. The constructor fills in a
 * missing folder function or feedback object, so the handlers use both without testing them.
 */
#include "config/tabelas/AbaTabelas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "config/tabelas/CargaCsv.h"
#include "config/tabelas/Reconstrucoes.h"
#include "platform/db/DatabaseError.h"
#include "platform/files/BaseFolder.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EditHelpers.h"
#include "platform/ui/QtText.h"
#include "platform/ui/TextRule.h"
#include "shell/util/log/DailyLog.h"

namespace morvela::config::tabelas {

namespace {

// Ties each CSV-loaded table to the object name of its button. A table added to MembrosCarga()
// needs an entry here too, or BotaoCarga() cannot find its button by name.
struct NomeDoBotao {
  TabelaCsv tabela;
  const char* nome;
};
constexpr NomeDoBotao kNomesDosBotoes[] = {
    {TabelaCsv::ICMS, "btn_ICMS"},       {TabelaCsv::IBPT, "btn_IBPT"}, {TabelaCsv::CFOP, "Btn_CFOP"},
    {TabelaCsv::CEST, "btn_CEST"},       {TabelaCsv::IPI, "btn_IPI"},   {TabelaCsv::PIS_COFINS, "btn_PIS_COFINS"},
    {TabelaCsv::ENQ_IPI, "btn_ENQ_IPI"}, {TabelaCsv::NCM, "Rxbtn_NCM"},
};

const char* NomeDoBotaoDe(TabelaCsv t) {
  for (const auto& n : kNomesDosBotoes)
    if (n.tabela == t) return n.nome;
  return "";
}

// Text that cannot be read as a Brazilian-format number counts as zero, so a caller cannot tell it
// from a typed zero. "12,50" gives twelve and a half.
Currency ValorDoEdit(const QLineEdit* e) {
  Currency v;
  if (!Currency::TryParseBR(ui::toStdString(e->text()), v)) return Currency::Zero();
  return v;
}

// Returns the pointer it was given, so a control can be created, named and stored in one
// expression.
template <class W>
W* Nomeado(W* w, const char* nome) {
  w->setObjectName(QString::fromLatin1(nome));
  return w;
}

}  // namespace

// Renders the work's progress on Panel20. The work runs on the window's thread, so the window is
// repainted and its other events handled every few dozen milliseconds while it runs; the operator's
// input waits until the work ends, so no second load starts inside the first.
class AbaTabelas::ProgressoDaAba : public Progresso {
 public:
  // Only keeps the reference: the tab is still being built at this point and its controls do not
  // exist yet.
  explicit ProgressoDaAba(AbaTabelas& aba) : aba_(aba) {}
  void Mostra() override {
    aba_.Panel20->show();
    aba_.Label85->clear();
    aba_.Label86->clear();
    // Forced, so the panel is painted before the job begins its long work.
    Atualiza(true);
  }
  void Titulo(const std::string& t) override {
    aba_.Label85->setText(ui::toQString(t));
    Atualiza(true);
  }
  void Faixa(int maximo) override {
    aba_.progress_efetivo->setMinimum(0);
    // A QProgressBar with both limits at 0 turns into a busy indicator, so an empty job gets a
    // maximum of 1.
    aba_.progress_efetivo->setMaximum(maximo > 0 ? maximo : 1);
    aba_.progress_efetivo->setValue(0);
  }
  void Avanca(int posicao, int contador) override {
    // QProgressBar ignores a value beyond its range, so a position of 101 with a maximum of 100 is
    // shown as 100.
    aba_.progress_efetivo->setValue(std::min(posicao, aba_.progress_efetivo->maximum()));
    aba_.Label86->setText(contador > 0 ? QString::number(contador) : QString());
    Atualiza(false);
  }
  void Esconde() override {
    aba_.Label85->clear();
    aba_.Label86->clear();
    aba_.progress_efetivo->setValue(0);
    aba_.Panel20->hide();
  }

 private:
  void Atualiza(bool agora) {
    // Limits repainting during long loops. After a repaint, calls at 10, 20 and 30 ms return at
    // once and one at 40 ms goes through; the first call and forced ones are not held back.
    if (!agora && relogio_.isValid() && relogio_.elapsed() < 40) return;
    relogio_.restart();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  AbaTabelas& aba_;
  QElapsedTimer relogio_;
};

class AbaTabelas::RetornoPadrao : public ConfigFeedback {
 public:
  void Log(const std::string& texto) override { shell::GeraLog(texto); }
  void Mensagem(const std::string& texto) override { ui::dialogs().message(ui::toQString(texto)); }
  bool Pergunta(const std::string& texto) override {
    // No is the default answer, so a job's question has to be accepted deliberately.
    return ui::Confirma(ui::toQString(texto), ui::RespostaPadrao::Nao);
  }
};

AbaTabelas::AbaTabelas(db::Database& banco, Opcoes opcoes, QWidget* parent)
    : QWidget(parent),
      banco_(banco),
      opcoes_(std::move(opcoes)),
      progresso_(std::make_unique<ProgressoDaAba>(*this)),
      retornoPadrao_(std::make_unique<RetornoPadrao>()) {
  setObjectName("TabTabelas");
  if (!opcoes_.pasta) opcoes_.pasta = [] { return files::BaseFolder(); };
  // A feedback object given by the caller is not owned here and must outlive the tab.
  if (!opcoes_.retorno) opcoes_.retorno = retornoPadrao_.get();

  auto* raiz = new QVBoxLayout(this);
  // One parent for all the job buttons, so Trabalhando can disable them together.
  botoes_ = new QWidget(this);
  auto* grade = new QGridLayout(botoes_);
  int i = 0;
  const auto membros = MembrosCarga();
  // k is the position in MembrosCarga(). CarregaClick looks the entry up again with it, so that
  // list must keep its order while the tab exists.
  for (int k = 0; k < static_cast<int>(membros.size()); ++k) {
    auto* b = Nomeado(new QPushButton(QString::fromUtf8(membros[k].botao), botoes_), NomeDoBotaoDe(membros[k].tabela));
    connect(b, &QPushButton::clicked, this, [this, k] { CarregaClick(k); });
    // Four buttons to a row: i = 5 lands in row 1, column 1. i keeps counting through the buttons
    // added below, so they continue the same grid.
    grade->addWidget(b, i / 4, i % 4);
    ++i;
  }
  // Creates a button, stores it in the member passed by reference and gives it the next grid cell.
  // A null acao leaves it unconnected, as for btn_Efetivo.
  auto botao = [&](QPushButton*& membro, const char* nome, const char* legenda, void (AbaTabelas::*acao)()) {
    membro = Nomeado(new QPushButton(QString::fromUtf8(legenda), botoes_), nome);
    if (acao) connect(membro, &QPushButton::clicked, this, acao);
    grade->addWidget(membro, i / 4, i % 4);
    ++i;
  };
  botao(btn_CST, "btn_CST", "Tabela CST", &AbaTabelas::btn_CSTClick);
  botao(btn_NatOpe, "btn_NatOpe", " Nat. Oper.", &AbaTabelas::btn_NatOpeClick);
  botao(Rxbtn_especie, "Rxbtn_especie", "Tab. Espécie", &AbaTabelas::Rxbtn_especieClick);
  botao(RxSpeedButton2, "RxSpeedButton2", "Alterar NCM", &AbaTabelas::RxSpeedButton2Click);
  botao(Rxbtn_Altera_ICMS, "Rxbtn_Altera_ICMS", "Alterar ICMS", &AbaTabelas::Rxbtn_Altera_ICMSClick);
  botao(btn_Efetivo, "btn_Efetivo", "ICMS Efetivo", nullptr);
  btn_Efetivo->setEnabled(false);
  botao(RXSB_Natope, "RXSB_Natope", "Natureza de Operação", &AbaTabelas::RXSB_NatopeClick);
  RXSB_Natope->hide();
  raiz->addWidget(botoes_);

  // "Alterar NCM" and "Alterar ICMS".
  Painel_Troca_NCM = PainelDeTroca({"Painel_Troca_NCM", "NCM Antigo", "Edt_NCM_Antigo", "NCM Novo", "Edt_NCM_Novo",
                                    "Img_Aplicar_NCM", "Img_Cancelar_NCM"},
                                   Edt_NCM_Antigo, Edt_NCM_Novo, Img_Aplicar_NCM, Img_Cancelar_NCM);
  // The pattern also accepts fewer than eight digits, or none, while typing, so a short code can
  // still reach ValidaTrocaNCM. The field is the validator's parent and deletes it.
  for (QLineEdit* e : {Edt_NCM_Antigo, Edt_NCM_Novo}) {
    e->setMaxLength(8);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,8}"), e));
  }
  connect(Img_Aplicar_NCM, &QToolButton::clicked, this, &AbaTabelas::Img_Aplicar_NCMClick);
  connect(Img_Cancelar_NCM, &QToolButton::clicked, this, &AbaTabelas::Img_Cancelar_NCMClick);
  raiz->addWidget(Painel_Troca_NCM);
  P_Troca_ICMS = PainelDeTroca({"P_Troca_ICMS", "ICMS Antigo", "EdtCurr_ICMS_Ant", "ICMS Novo", "EdtCurr_ICMS_Novo",
                                "Img_Aplicar", "Img_Cancelar"},
                               EdtCurr_ICMS_Ant, EdtCurr_ICMS_Novo, Img_Aplicar, Img_Cancelar);
  for (QLineEdit* e : {EdtCurr_ICMS_Ant, EdtCurr_ICMS_Novo}) {
    e->setAlignment(Qt::AlignRight);
    ui::holdTextTo(e, ui::valueFieldText);
  }
  connect(Img_Aplicar, &QToolButton::clicked, this, &AbaTabelas::Img_AplicarClick);
  connect(Img_Cancelar, &QToolButton::clicked, this, &AbaTabelas::Img_CancelarClick);
  raiz->addWidget(P_Troca_ICMS);

  // The progress panel.
  Panel20 = Nomeado(new QFrame(this), "Panel20");
  Panel20->setFrameShape(QFrame::Panel);
  {
    auto* l = new QVBoxLayout(Panel20);
    auto* aguarde = Nomeado(new QLabel("Aguarde...", Panel20), "LabelAguarde");
    aguarde->setStyleSheet("color: red; font-weight: bold;");
    Label85 = Nomeado(new QLabel(Panel20), "Label85");
    Label86 = Nomeado(new QLabel(Panel20), "Label86");
    progress_efetivo = Nomeado(new QProgressBar(Panel20), "progress_efetivo");
    progress_efetivo->setValue(0);
    l->addWidget(aguarde);
    l->addWidget(Label85);
    l->addWidget(Label86);
    l->addWidget(progress_efetivo);
  }
  Panel20->hide();
  raiz->addWidget(Panel20);
  // The stretch takes the spare height, so the controls stay at the top when panels appear or
  // hide.
  raiz->addStretch(1);
}

AbaTabelas::~AbaTabelas() = default;

// Fills the caller's four pointers before returning, so the signals can be connected right after
// the call. The panel comes back hidden.
QFrame* AbaTabelas::PainelDeTroca(const NomesDaTroca& n, QLineEdit*& antigo, QLineEdit*& novo, QToolButton*& aplicar,
                                  QToolButton*& cancelar) {
  auto* painel = Nomeado(new QFrame(this), n.painel);
  painel->setFrameShape(QFrame::Box);
  auto* l = new QHBoxLayout(painel);
  antigo = Nomeado(new QLineEdit(painel), n.antigo);
  novo = Nomeado(new QLineEdit(painel), n.novo);
  aplicar = Nomeado(new QToolButton(painel), n.aplicar);
  cancelar = Nomeado(new QToolButton(painel), n.cancelar);
  // Both panels' fields report to this object; eventFilter tells them apart by comparing pointers.
  antigo->installEventFilter(this);
  novo->installEventFilter(this);
  aplicar->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
  aplicar->setToolTip("Aplicar");
  cancelar->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
  cancelar->setToolTip("Cancelar");
  l->addWidget(new QLabel(QString::fromUtf8(n.rotuloAntigo), painel));
  l->addWidget(antigo);
  l->addWidget(new QLabel(QString::fromUtf8(n.rotuloNovo), painel));
  l->addWidget(novo);
  l->addWidget(aplicar);
  l->addWidget(cancelar);
  painel->hide();
  return painel;
}

// Searches all descendants, since the buttons are children of botoes_; an unknown name gives null.
QPushButton* AbaTabelas::BotaoCarga(const QString& nome) const { return findChild<QPushButton*>(nome); }

// Override cursors are stacked by Qt, so each call with true needs exactly one with false, or the
// wait cursor remains.
void AbaTabelas::Trabalhando(bool sim) {
  botoes_->setEnabled(!sim);
  if (sim)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

// The work of one click: the cursor and the buttons restored on every path, a lost connection handed
// on to the sale form's handler.
void AbaTabelas::NoTrabalho(const std::function<void()>& fn) {
  Trabalhando(true);
  try {
    fn();
  } catch (...) {
    Trabalhando(false);
    throw;
  }
  Trabalhando(false);
}

// membro is used as an index without a range check and must lie within MembrosCarga().
void AbaTabelas::CarregaClick(int membro) {
  const MembroCarga& m = MembrosCarga()[static_cast<std::size_t>(membro)];
  // The folder is asked for on each click, so a change in what pasta returns applies to the next
  // load.
  NoTrabalho([&] { CarregaTabela(banco_, m, opcoes_.pasta(), *progresso_, *opcoes_.retorno); });
}

void AbaTabelas::btn_CSTClick() {
  NoTrabalho([&] { ReconstroiCST(banco_, *progresso_, *opcoes_.retorno); });
}

void AbaTabelas::btn_NatOpeClick() {
  NoTrabalho([&] { ReconstroiNaturezas(banco_, *progresso_, *opcoes_.retorno); });
}

void AbaTabelas::Rxbtn_especieClick() {
  // Asked before NoTrabalho, so a No leaves the buttons and the cursor untouched.
  if (!ui::Confirma(QString::fromUtf8(kConfirmaEspecie), ui::RespostaPadrao::Nao)) return;
  NoTrabalho([&] { ReconstroiEspecies(banco_, *progresso_, *opcoes_.retorno); });
}

void AbaTabelas::RxSpeedButton2Click() {
  // Shown before the focus is set, because a hidden field cannot take it at once.
  Painel_Troca_NCM->show();
  Edt_NCM_Antigo->clear();
  Edt_NCM_Novo->clear();
  Edt_NCM_Antigo->setFocus();
}

void AbaTabelas::Img_Aplicar_NCMClick() {
  const std::string antigo = ui::toStdString(Edt_NCM_Antigo->text());
  const std::string novo = ui::toStdString(Edt_NCM_Novo->text());
  // A refused pair clears both fields and leaves the panel open for another try; no job is
  // started.
  if (const std::string erro = ValidaTrocaNCM(antigo, novo); !erro.empty()) {
    opcoes_.retorno->Mensagem(erro);
    Edt_NCM_Antigo->clear();
    Edt_NCM_Novo->clear();
    Edt_NCM_Antigo->setFocus();
    return;
  }
  bool ok = false;
  NoTrabalho([&] { ok = TrocaNCM(banco_, antigo, novo, *progresso_, *opcoes_.retorno); });
  // When TrocaNCM reports failure the panel stays open with both codes still in it.
  if (ok) Painel_Troca_NCM->hide();
}

void AbaTabelas::Img_Cancelar_NCMClick() {
  Edt_NCM_Antigo->clear();
  Edt_NCM_Novo->clear();
  Painel_Troca_NCM->hide();
}

void AbaTabelas::ZeraICMS() {
  EdtCurr_ICMS_Ant->setText("0,00");
  EdtCurr_ICMS_Novo->setText("0,00");
}

void AbaTabelas::Rxbtn_Altera_ICMSClick() {
  P_Troca_ICMS->show();
  ZeraICMS();
  EdtCurr_ICMS_Ant->setFocus();
  // With the zeros selected, the first digit typed replaces them.
  EdtCurr_ICMS_Ant->selectAll();
}

void AbaTabelas::Img_AplicarClick() {
  // Both values are converted before the check, so unreadable text reaches ValidaTrocaICMS as
  // zero.
  const Currency antigo = ValorDoEdit(EdtCurr_ICMS_Ant);
  const Currency novo = ValorDoEdit(EdtCurr_ICMS_Novo);
  if (const std::string erro = ValidaTrocaICMS(antigo, novo); !erro.empty()) {
    opcoes_.retorno->Mensagem(erro);
    ZeraICMS();
    EdtCurr_ICMS_Ant->setFocus();
    return;
  }
  bool ok = false;
  NoTrabalho([&] { ok = TrocaICMS(banco_, antigo, novo, *progresso_, *opcoes_.retorno); });
  if (ok) P_Troca_ICMS->hide();
}

void AbaTabelas::Img_CancelarClick() {
  ZeraICMS();
  P_Troca_ICMS->hide();
}

void AbaTabelas::RXSB_NatopeClick() {
  // The register is opened by a callback from whoever created the tab, which receives the tab as
  // owner; without one the operator gets a message.
  if (opcoes_.naturezaOperacao)
    opcoes_.naturezaOperacao(this);
  else
    opcoes_.retorno->Mensagem("Cadastro de naturezas de operação não disponível");
}

// Returning true stops the key before the field sees it. Enter in an old-value field moves to the
// new one; Enter in a new-value field has no special handling here.
bool AbaTabelas::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (watched == Edt_NCM_Antigo && enter) {
      Edt_NCM_Novo->setFocus();
      Edt_NCM_Novo->selectAll();
      return true;
    }
    if (watched == EdtCurr_ICMS_Ant && enter) {
      EdtCurr_ICMS_Novo->setFocus();
      EdtCurr_ICMS_Novo->selectAll();
      return true;
    }
    // Lets valueFieldAccepts judge the key's text against the field before it is inserted. Enter
    // is left out of the test.
    if ((watched == EdtCurr_ICMS_Ant || watched == EdtCurr_ICMS_Novo) && !enter &&
        !ui::valueFieldAccepts(*static_cast<QLineEdit*>(watched), k->text()))
      return true;
  }
  // Leaving a rate field rewrites it with two decimals, so "18" becomes "18,00" and unreadable
  // text becomes zero. The event is still passed on, since the field has its own work to do when
  // it loses the focus.
  if (event->type() == QEvent::FocusOut && (watched == EdtCurr_ICMS_Ant || watched == EdtCurr_ICMS_Novo)) {
    auto* e = static_cast<QLineEdit*>(watched);
    e->setText(ui::toQString(ValorDoEdit(e).FormatBR(2)));
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace morvela::config::tabelas
