/*
 * Builds the SmartTEF administration window and keeps its widgets in step with an
 * AdministracaoSmartTEF model that carries out the operations. Actions on the credentials and
 * orders go through executa, which runs one model call, logs and shows an exception, and then
 * redraws; apart from loading, they first call recolhe so that the model sees what was typed. The
 * terminal buttons call the model directly and then refill the grid from its Terminais list. The
 * model decides whether an order is being polled, and exibe turns that into a running or stopped
 * TimerConsulta, whose ticks lead back into executa.
 */
#include "payment/screen/TFrm_Config_SMARTEF.h"

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "payment/screen/TFrm_Forma_pagamento_SmarTEF.h"
#include "payment/smarttef/RegistroSmartTEF.h"
#include "platform/ini/SecretBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/QtText.h"
#include "platform/ui/WidgetHelpers.h"
#include "shell/util/log/DailyLog.h"

namespace morvela::payment {

namespace {}  // namespace

// The integration is created first because the model is given a reference to it. The header
// declares integracao_ before modelo_, so destruction runs the other way and the model goes while
// the integration still exists; keep that declaration order.
TFrm_Config_SMARTEF::TFrm_Config_SMARTEF(db::Database& banco, smarttef::EnderecoSmartTEF endereco, QWidget* parent)
    : ui::Form(parent), banco_(banco), integracao_(std::make_unique<TSmartTEFIntegracao>(std::move(endereco))) {
  setObjectName("Frm_Config_SMARTEF");
  setWindowTitle(QString::fromUtf8("Sistema PDV - Configuração SMART TEF"));
  setKeyPreview(true);
  // These callbacks are the model's way to the operator and the logs. They are filled in before
  // the model is built because its constructor receives them.
  AvisosSmartTEF avisos;
  avisos.Aviso = [](const std::string& t) { ui::dialogs().message(ui::toQString(t)); };
  avisos.Log = [](const std::string& t) { shell::GeraLog(t); };
  avisos.GravaLogSmarTEF = GravarLogSmarTEFOuRegistrar;
  // The model calls this when it needs a stored transaction. The query form opens with this window
  // as its parent, and its result has an empty identifier when nothing was chosen.
  auto escolhe = [this]() { return EscolheTransacaoTEF(banco_, this); };
  modelo_ = std::make_unique<AdministracaoSmartTEF>(banco_, *ini::SecretBox::Default(), *integracao_, avisos, escolhe);

  auto* raiz = new QVBoxLayout(this);
  Paginas = new QTabWidget(this);
  Paginas->setObjectName("Paginas");
  raiz->addWidget(Paginas);

  auto* config = new QWidget(Paginas);
  auto* lc = new QVBoxLayout(config);
  auto* grupo = new QGroupBox(" SmartTEF ", config);
  auto* f = new QFormLayout(grupo);
  EdtGWTokenIntegrador = ui::newLineEdit(grupo, "EdtGWTokenIntegrador");
  EdtCNPJIntegrador = ui::newLineEdit(grupo, "EdtCNPJIntegrador");
  EdtGWTokenLoja = ui::newLineEdit(grupo, "EdtGWTokenLoja");
  EdtCNPJLoja = ui::newLineEdit(grupo, "EdtCNPJLoja");
  EdtJWTToken = ui::newLineEdit(grupo, "EdtJWTToken");
  EdtJWTTokenLoja = ui::newLineEdit(grupo, "EdtJWTTokenLoja");
  // The two CNPJ edits are left out of this loop and stay readable.
  for (auto* e : {EdtGWTokenIntegrador, EdtGWTokenLoja, EdtJWTToken, EdtJWTTokenLoja})
    e->setEchoMode(QLineEdit::Password);  // credentials never shown
  f->addRow(QString::fromUtf8("GW-Token-Integrador / Ocp-Apim-Subscription-Key:"), EdtGWTokenIntegrador);
  f->addRow(QString::fromUtf8("CNPJ Integrador:"), EdtCNPJIntegrador);
  f->addRow(QString::fromUtf8("GW-Token-Loja / Ocp-Apim-Subscription-Key:"), EdtGWTokenLoja);
  f->addRow(QString::fromUtf8("CNPJ Loja:"), EdtCNPJLoja);
  f->addRow(QString::fromUtf8("JWT Token Integrador / Authorization Bearer:"), EdtJWTToken);
  f->addRow(QString::fromUtf8("JWT Token Loja / Authorization Bearer:"), EdtJWTTokenLoja);
  lc->addWidget(grupo);
  auto* b1 = new QHBoxLayout;
  BtCarregar = ui::newButton(config, "BtCarregar", "Carregar Parâmetros");
  BtSalvar = ui::newButton(config, "BtSalvar", "Salvar Parâmetros");
  BtSair = ui::newButton(config, "BtSair", "Sair - Esc");
  for (auto* b : {BtCarregar, BtSalvar, BtSair}) b1->addWidget(b);
  lc->addLayout(b1);
  auto* id = new QFormLayout;
  EdtOrderId = ui::newLineEdit(config, "EdtOrderId");
  id->addRow("Payment Identifier:", EdtOrderId);
  lc->addLayout(id);
  auto* b2 = new QHBoxLayout;
  BtEstornar = ui::newButton(config, "BtEstornar", "F7 - Estornar");
  BtCancelar = ui::newButton(config, "BtCancelar", "ESC - Canc. TEF");
  b2->addWidget(BtEstornar);
  b2->addWidget(BtCancelar);
  lc->addLayout(b2);
  lb_mensagem = new QLabel(config);
  lb_mensagem->setObjectName("lb_mensagem");
  lb_mensagem->setAlignment(Qt::AlignCenter);
  lc->addWidget(lb_mensagem);
  Paginas->addTab(config, QString::fromUtf8("Configuração"));

  auto* pos = new QWidget(Paginas);
  auto* lp = new QVBoxLayout(pos);
  auto* fp = new QFormLayout;
  EdtIdPOS = ui::newLineEdit(pos, "EdtIdPOS");
  EdtIdPOS->setReadOnly(true);
  EdtNomePOS = ui::newLineEdit(pos, "EdtNomePOS");
  EdtNomePOS->setMaxLength(20);
  // textEdited fires for typing but not for setText, so writing the upper-case text back does not
  // run this slot again.
  connect(EdtNomePOS, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (t != t.toUpper()) EdtNomePOS->setText(t.toUpper());
  });
  EdtSerialPOS = ui::newLineEdit(pos, "EdtSerialPOS");
  EdtSerialPOS->setMaxLength(150);
  fp->addRow(QString::fromUtf8("Cód."), EdtIdPOS);
  fp->addRow("Nome Smart POS", EdtNomePOS);
  fp->addRow("Serial Smart POS", EdtSerialPOS);
  lp->addLayout(fp);
  // The three columns have the order in which exibeTerminais fills its cells; a new column has to
  // be added in both places.
  GradePOS = new QTableWidget(0, 3, pos);
  GradePOS->setObjectName("GradePOS");
  GradePOS->setHorizontalHeaderLabels({QString::fromUtf8("Cód."), "Nome Smart POS", "Serial Smart POS"});
  GradePOS->setEditTriggers(QAbstractItemView::NoEditTriggers);
  GradePOS->setSelectionBehavior(QAbstractItemView::SelectRows);
  GradePOS->horizontalHeader()->setStretchLastSection(true);
  lp->addWidget(GradePOS);
  auto* b3 = new QHBoxLayout;
  BtNovo = ui::newButton(pos, "BtNovo", "Novo");
  BtEditar = ui::newButton(pos, "BtEditar", "Editar");
  BtGravar = ui::newButton(pos, "BtGravar", "Gravar");
  BtExcluir = ui::newButton(pos, "BtExcluir", "Excluir");
  BtCancelarPOS = ui::newButton(pos, "BtCancelarPOS", "Cancelar");
  BtSairPOS = ui::newButton(pos, "BtSairPOS", "Sair - Esc");
  for (auto* b : {BtNovo, BtEditar, BtGravar, BtExcluir, BtCancelarPOS, BtSairPOS}) b3->addWidget(b);
  lp->addLayout(b3);
  auto* b4 = new QHBoxLayout;
  BtTerminais = ui::newButton(pos, "BtTerminais", "Listar Terminais");
  BtUsuarios = ui::newButton(pos, "BtUsuarios", "Listar Usuários");
  BtLoja = ui::newButton(pos, "BtLoja", "Consultar Loja");
  for (auto* b : {BtTerminais, BtUsuarios, BtLoja}) b4->addWidget(b);
  lp->addLayout(b4);
  Paginas->addTab(pos, "Cadastro Smart POS");

  auto* logPagina = new QWidget(Paginas);
  auto* ll = new QVBoxLayout(logPagina);
  MemoLog = new QPlainTextEdit(logPagina);
  MemoLog->setObjectName("MemoLog");
  MemoLog->setReadOnly(true);
  ll->addWidget(MemoLog);
  Paginas->addTab(logPagina, QString::fromUtf8("Log das Operações"));

  // The timer is only configured here. exibe starts it once the model reports an active query and
  // stops it when that ends.
  TimerConsulta = new QTimer(this);
  TimerConsulta->setInterval(2000);
  // Waiting events are handled before the query so that the window repaints between two polls. The
  // poll goes through executa, so a failure is logged and shown like that of a button, and the
  // redraw afterwards can stop the timer.
  connect(TimerConsulta, &QTimer::timeout, this, [this] {
    QApplication::processEvents();
    executa([this] { modelo_->Consulta(); });
  });

  connect(BtCarregar, &QPushButton::clicked, this, [this] { BtCarregarClick(); });
  connect(BtSalvar, &QPushButton::clicked, this, [this] { BtSalvarClick(); });
  // Both exit buttons only close the window: edits that were not saved are neither collected nor
  // stored.
  connect(BtSair, &QPushButton::clicked, this, &QDialog::accept);
  connect(BtSairPOS, &QPushButton::clicked, this, &QDialog::accept);
  connect(BtEstornar, &QPushButton::clicked, this, [this] { BtEstornarClick(); });
  connect(BtCancelar, &QPushButton::clicked, this, [this] { BtCancelarClick(); });
  connect(BtTerminais, &QPushButton::clicked, this, [this] { BtTerminaisClick(); });
  connect(BtUsuarios, &QPushButton::clicked, this, [this] { BtUsuariosClick(); });
  connect(BtLoja, &QPushButton::clicked, this, [this] { BtLojaClick(); });
  connect(BtNovo, &QPushButton::clicked, this, [this] { BtNovoClick(); });
  connect(BtEditar, &QPushButton::clicked, this, [this] { BtEditarClick(); });
  connect(BtGravar, &QPushButton::clicked, this, [this] { BtGravarClick(); });
  connect(BtCancelarPOS, &QPushButton::clicked, this, [this] { BtCancelarPOSClick(); });
  connect(BtExcluir, &QPushButton::clicked, this, [this] { BtExcluirClick(); });
  // Shows the terminal of the current row in the edits. While one is being edited the move is
  // ignored, otherwise it would overwrite the typed text. The range test covers -1, which Qt
  // reports when there is no current cell, and a row the list no longer has while the grid is
  // being refilled: with 3 terminals only rows 0 to 2 pass.
  connect(GradePOS, &QTableWidget::currentCellChanged, this, [this](int linha) {
    if (modelo_->EditandoPOS() || linha < 0 || linha >= static_cast<int>(modelo_->Terminais.size())) return;
    const SmartPOS& p = modelo_->Terminais[static_cast<std::size_t>(linha)];
    EdtIdPOS->setText(QString::number(p.ID_SMART_POS));
    EdtNomePOS->setText(ui::toQString(p.NOME_POS));
    EdtSerialPOS->setText(ui::toQString(p.SERIAL_POS));
  });

  // Open the model before the lines below, which copy its Campos into the edits and its Terminais
  // into the grid.
  modelo_->Abrir();
  const ParametrosSmartTEF& c = modelo_->Campos;
  EdtGWTokenIntegrador->setText(ui::toQString(c.GWTokenIntegrador));
  EdtCNPJIntegrador->setText(ui::toQString(c.CNPJIntegrador));
  EdtGWTokenLoja->setText(ui::toQString(c.GWTokenLoja));
  EdtCNPJLoja->setText(ui::toQString(c.CNPJLoja));
  EdtJWTToken->setText(ui::toQString(c.JWTToken));
  EdtJWTTokenLoja->setText(ui::toQString(c.JWTTokenLoja));
  exibeTerminais();
  exibe();
  Paginas->setCurrentIndex(0);
}

TFrm_Config_SMARTEF::~TFrm_Config_SMARTEF() = default;

// Copies the six parameters and the order identifier into the model, trimmed so that a space
// pasted around a key does not become part of it. The identifier matters even to actions that do
// not use it: exibe writes the model's value back into the edit, so a typed one that was not
// collected would vanish at the next redraw.
void TFrm_Config_SMARTEF::recolhe() {
  ParametrosSmartTEF& c = modelo_->Campos;
  c.GWTokenIntegrador = ui::trimmedText(EdtGWTokenIntegrador);
  c.CNPJIntegrador = ui::trimmedText(EdtCNPJIntegrador);
  c.GWTokenLoja = ui::trimmedText(EdtGWTokenLoja);
  c.CNPJLoja = ui::trimmedText(EdtCNPJLoja);
  c.JWTToken = ui::trimmedText(EdtJWTToken);
  c.JWTTokenLoja = ui::trimmedText(EdtJWTTokenLoja);
  modelo_->EdtOrderId = ui::trimmedText(EdtOrderId);
}

// Runs one model action and redraws whether it succeeded or threw. A std::exception stops here, so
// it does not travel into Qt's event loop.
void TFrm_Config_SMARTEF::executa(const std::function<void()>& acao) {
  try {
    acao();
  } catch (const std::exception& e) {
    const std::string t = std::string("Erro PDV 21506 - Configuração SmartTEF - ") + e.what();
    shell::GeraLog(t);
    // Redraw before the modal message: the dialog runs its own event loop, and by then the timer
    // and the buttons must already match the model.
    exibe();
    ui::dialogs().message(ui::toQString(t));
  }
  exibe();
}

// Copies state one way, from the model to the widgets. The credential edits and the text of the
// terminal edits are not touched, so a redraw during polling does not disturb them.
void TFrm_Config_SMARTEF::exibe() {
  const AdministracaoSmartTEF& m = *modelo_;
  EdtOrderId->setText(ui::toQString(m.EdtOrderId));
  lb_mensagem->setText(ui::toQString(m.lb_mensagem));
  QString memo;
  for (const std::string& linha : m.Memo) memo += ui::toQString(linha) + "\n";
  // setPlainText resets the scroll position and the selection, so the log is replaced only when
  // its text changed. Two lines A and B are compared as "A\nB\n".
  if (MemoLog->toPlainText() != memo) MemoLog->setPlainText(memo);
  BtNovo->setEnabled(m.Novo);
  BtGravar->setEnabled(m.Gravar);
  BtEditar->setEnabled(m.Editar);
  EdtNomePOS->setReadOnly(!m.EditandoPOS());
  EdtSerialPOS->setReadOnly(!m.EditandoPOS());
  // start() on a running timer begins its interval again, hence the isActive test: redraws less
  // than 2 seconds apart would otherwise keep postponing the poll.
  if (m.ConsultaAtiva()) {
    if (!TimerConsulta->isActive()) TimerConsulta->start();
  } else {
    TimerConsulta->stop();
  }
}

// Rebuilds the grid from the model's list, so row i is Terminais[i], which the currentCellChanged
// slot relies on. setItem takes ownership of the new item and deletes the one it replaces.
void TFrm_Config_SMARTEF::exibeTerminais() {
  const std::vector<SmartPOS>& t = modelo_->Terminais;
  GradePOS->setRowCount(static_cast<int>(t.size()));
  for (std::size_t i = 0; i < t.size(); ++i) {
    const QString celulas[] = {QString::number(t[i].ID_SMART_POS), ui::toQString(t[i].NOME_POS),
                               ui::toQString(t[i].SERIAL_POS)};
    for (int c = 0; c < 3; ++c) GradePOS->setItem(static_cast<int>(i), c, new QTableWidgetItem(celulas[c]));
  }
}

void TFrm_Config_SMARTEF::BtCarregarClick() {
  executa([this] { modelo_->CarregarParametros(); });
}

// The model saves its Campos, not the widgets, so the edits are collected first.
void TFrm_Config_SMARTEF::BtSalvarClick() {
  recolhe();
  executa([this] { modelo_->SalvarParametros(); });
}

// Estornar takes no argument; recolhe puts the typed identifier into the model beforehand.
void TFrm_Config_SMARTEF::BtEstornarClick() {
  recolhe();
  executa([this] { modelo_->Estornar(); });
}

void TFrm_Config_SMARTEF::BtCancelarClick() {
  recolhe();
  executa([this] { modelo_->Cancelar(); });
}

void TFrm_Config_SMARTEF::BtTerminaisClick() {
  recolhe();
  executa([this] { modelo_->ListarTerminais(); });
}

void TFrm_Config_SMARTEF::BtUsuariosClick() {
  recolhe();
  executa([this] { modelo_->ListarUsuarios(); });
}

void TFrm_Config_SMARTEF::BtLojaClick() {
  recolhe();
  executa([this] { modelo_->ConsultarLoja(); });
}

// The model enters its new-terminal state first, and exibe, coming last, unlocks the edits
// according to EditandoPOS. The code is left empty, which BtGravarClick later reads as 0.
void TFrm_Config_SMARTEF::BtNovoClick() {
  modelo_->NovoPOS();
  EdtIdPOS->clear();
  EdtNomePOS->clear();
  EdtSerialPOS->clear();
  EdtNomePOS->setFocus();
  exibe();
}

// An empty code means that no terminal is loaded in the edits, so there is nothing to edit.
void TFrm_Config_SMARTEF::BtEditarClick() {
  if (EdtIdPOS->text().isEmpty()) return;
  modelo_->EditarPOS(EdtIdPOS->text().toInt());
  exibeTerminais();
  exibe();
}

// The code tells a new terminal from an existing one: empty text converts to 0, while "7" gives 7.
void TFrm_Config_SMARTEF::BtGravarClick() {
  SmartPOS p{EdtIdPOS->text().toInt(), ui::trimmedText(EdtNomePOS), ui::trimmedText(EdtSerialPOS)};
  modelo_->GravarPOS(p);
  exibeTerminais();
  exibe();
}

void TFrm_Config_SMARTEF::BtCancelarPOSClick() {
  modelo_->CancelarPOS();
  exibeTerminais();
  exibe();
}

// The terminal to delete is the one in the code edit, not the grid's current row; after
// BtNovoClick that edit is empty and nothing happens.
void TFrm_Config_SMARTEF::BtExcluirClick() {
  if (EdtIdPOS->text().isEmpty()) return;
  modelo_->ExcluirPOS(EdtIdPOS->text().toInt());
  exibeTerminais();
  exibe();
}

// F7 counts only on the first tab. Esc presses the TEF cancel button there and the exit button on
// the other two tabs. Returning true keeps the key from the dialog, whose default for Esc is to
// close. click() has no effect on a disabled button.
bool TFrm_Config_SMARTEF::previewKey(QKeyEvent& e) {
  if (e.key() == Qt::Key_F7 && Paginas->currentIndex() == 0) {
    BtEstornar->click();
    return true;
  }
  if (e.key() == Qt::Key_Escape) {
    if (Paginas->currentIndex() == 0)
      BtCancelar->click();
    else
      BtSairPOS->click();
    return true;
  }
  return ui::Form::previewKey(e);
}

}  // namespace morvela::payment
