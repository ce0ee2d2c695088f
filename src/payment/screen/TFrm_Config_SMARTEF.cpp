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

#include "payment/screen/TFrm_Consulta_TEF.h"
#include "payment/smarttef/RegistroSmartTEF.h"
#include "platform/ini/SecretBox.h"
#include "platform/ui/Dialogs.h"
#include "shell/util/log/DailyLog.h"

namespace morvela::payment {

namespace {
QString Q(const std::string& t) { return QString::fromStdString(t); }
std::string S(const QLineEdit* e) { return e->text().trimmed().toStdString(); }
QLineEdit* Edit(QWidget* pai, const char* nome, bool secreto = false) {
  auto* e = new QLineEdit(pai);
  e->setObjectName(nome);
  if (secreto) e->setEchoMode(QLineEdit::Password);  // credentials never shown
  return e;
}
QPushButton* BotaoF(QWidget* pai, const char* nome, const char* texto) {
  auto* b = new QPushButton(QString::fromUtf8(texto), pai);
  b->setObjectName(nome);
  return b;
}
void Log(const std::string& t) { shell::GeraLog(t); }
}  // namespace

TFrm_Config_SMARTEF::TFrm_Config_SMARTEF(db::Database& banco, smarttef::EnderecoSmartTEF endereco, QWidget* parent)
    : ui::Form(parent), banco_(banco), integracao_(std::make_unique<TSmartTEFIntegracao>(std::move(endereco))) {
  setObjectName("Frm_Config_SMARTEF");
  setWindowTitle(QString::fromUtf8("Sistema PDV - Configuração SMART TEF"));
  setKeyPreview(true);
  AvisosSmartTEF avisos;
  avisos.Aviso = [](const std::string& t) { ui::dialogs().message(Q(t)); };
  avisos.Log = Log;
  avisos.GravaLogSmarTEF = [](const std::vector<std::string>& memo) {
    try {
      GravarLogSmarTEF(memo);
    } catch (const std::exception& e) {
      Log(std::string("Erro PDV 21505 - SmartTEF - Falha ao gravar o log SmarTEF: ") + e.what());
    }
  };
  auto escolhe = [this]() {
    EscolhaEstorno e;
    TFrm_Consulta_TEF consulta(banco_, this);
    Frm_Consulta_TEF = &consulta;
    try {
      consulta.showModal();
      e.Identificador = consulta.Edt_Identificador->text().trimmed().toStdString();
      if (!e.Identificador.empty() && consulta.IBQ_TEF.Active() && !consulta.IBQ_TEF.Eof()) {
        e.NSU = consulta.IBQ_TEF.FieldByName("NSU").AsString();
        e.Sequencia = consulta.IBQ_TEF.FieldByName("ITEM").AsInteger();
      }
    } catch (...) {
      Frm_Consulta_TEF = nullptr;
      throw;
    }
    Frm_Consulta_TEF = nullptr;
    return e;
  };
  modelo_ = std::make_unique<AdministracaoSmartTEF>(banco_, *ini::SecretBox::Default(), *integracao_, avisos, escolhe);

  auto* raiz = new QVBoxLayout(this);
  Paginas = new QTabWidget(this);
  Paginas->setObjectName("Paginas");
  raiz->addWidget(Paginas);

  auto* config = new QWidget(Paginas);
  auto* lc = new QVBoxLayout(config);
  auto* grupo = new QGroupBox(" SmartTEF ", config);
  auto* f = new QFormLayout(grupo);
  EdtGWTokenIntegrador = Edit(grupo, "EdtGWTokenIntegrador", true);
  EdtCNPJIntegrador = Edit(grupo, "EdtCNPJIntegrador");
  EdtGWTokenLoja = Edit(grupo, "EdtGWTokenLoja", true);
  EdtCNPJLoja = Edit(grupo, "EdtCNPJLoja");
  EdtJWTToken = Edit(grupo, "EdtJWTToken", true);
  EdtJWTTokenLoja = Edit(grupo, "EdtJWTTokenLoja", true);
  f->addRow(QString::fromUtf8("GW-Token-Integrador / Ocp-Apim-Subscription-Key:"), EdtGWTokenIntegrador);
  f->addRow(QString::fromUtf8("CNPJ Integrador:"), EdtCNPJIntegrador);
  f->addRow(QString::fromUtf8("GW-Token-Loja / Ocp-Apim-Subscription-Key:"), EdtGWTokenLoja);
  f->addRow(QString::fromUtf8("CNPJ Loja:"), EdtCNPJLoja);
  f->addRow(QString::fromUtf8("JWT Token Integrador / Authorization Bearer:"), EdtJWTToken);
  f->addRow(QString::fromUtf8("JWT Token Loja / Authorization Bearer:"), EdtJWTTokenLoja);
  lc->addWidget(grupo);
  auto* b1 = new QHBoxLayout;
  BtCarregar = BotaoF(config, "BtCarregar", "Carregar Parâmetros");
  BtSalvar = BotaoF(config, "BtSalvar", "Salvar Parâmetros");
  BtSair = BotaoF(config, "BtSair", "Sair - Esc");
  for (auto* b : {BtCarregar, BtSalvar, BtSair}) b1->addWidget(b);
  lc->addLayout(b1);
  auto* id = new QFormLayout;
  EdtOrderId = Edit(config, "EdtOrderId");
  id->addRow("Payment Identifier:", EdtOrderId);
  lc->addLayout(id);
  auto* b2 = new QHBoxLayout;
  BtEstornar = BotaoF(config, "BtEstornar", "F7 - Estornar");
  BtCancelar = BotaoF(config, "BtCancelar", "ESC - Canc. TEF");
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
  EdtIdPOS = Edit(pos, "EdtIdPOS");
  EdtIdPOS->setReadOnly(true);
  EdtNomePOS = Edit(pos, "EdtNomePOS");
  EdtNomePOS->setMaxLength(20);
  connect(EdtNomePOS, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (t != t.toUpper()) EdtNomePOS->setText(t.toUpper());
  });
  EdtSerialPOS = Edit(pos, "EdtSerialPOS");
  EdtSerialPOS->setMaxLength(150);
  fp->addRow(QString::fromUtf8("Cód."), EdtIdPOS);
  fp->addRow("Nome Smart POS", EdtNomePOS);
  fp->addRow("Serial Smart POS", EdtSerialPOS);
  lp->addLayout(fp);
  GradePOS = new QTableWidget(0, 3, pos);
  GradePOS->setObjectName("GradePOS");
  GradePOS->setHorizontalHeaderLabels({QString::fromUtf8("Cód."), "Nome Smart POS", "Serial Smart POS"});
  GradePOS->setEditTriggers(QAbstractItemView::NoEditTriggers);
  GradePOS->setSelectionBehavior(QAbstractItemView::SelectRows);
  GradePOS->horizontalHeader()->setStretchLastSection(true);
  lp->addWidget(GradePOS);
  auto* b3 = new QHBoxLayout;
  BtNovo = BotaoF(pos, "BtNovo", "Novo");
  BtEditar = BotaoF(pos, "BtEditar", "Editar");
  BtGravar = BotaoF(pos, "BtGravar", "Gravar");
  BtExcluir = BotaoF(pos, "BtExcluir", "Excluir");
  BtCancelarPOS = BotaoF(pos, "BtCancelarPOS", "Cancelar");
  BtSairPOS = BotaoF(pos, "BtSairPOS", "Sair - Esc");
  for (auto* b : {BtNovo, BtEditar, BtGravar, BtExcluir, BtCancelarPOS, BtSairPOS}) b3->addWidget(b);
  lp->addLayout(b3);
  auto* b4 = new QHBoxLayout;
  BtTerminais = BotaoF(pos, "BtTerminais", "Listar Terminais");
  BtUsuarios = BotaoF(pos, "BtUsuarios", "Listar Usuários");
  BtLoja = BotaoF(pos, "BtLoja", "Consultar Loja");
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

  TimerConsulta = new QTimer(this);
  TimerConsulta->setInterval(2000);
  connect(TimerConsulta, &QTimer::timeout, this, [this] {
    QApplication::processEvents();
    executa([this] { modelo_->Consulta(); });
  });

  connect(BtCarregar, &QPushButton::clicked, this, [this] { executa([this] { modelo_->CarregarParametros(); }); });
  connect(BtSalvar, &QPushButton::clicked, this, [this] {
    recolhe();
    executa([this] { modelo_->SalvarParametros(); });
  });
  connect(BtSair, &QPushButton::clicked, this, &QDialog::accept);
  connect(BtSairPOS, &QPushButton::clicked, this, &QDialog::accept);
  connect(BtEstornar, &QPushButton::clicked, this, [this] {
    recolhe();
    executa([this] { modelo_->Estornar(); });
  });
  connect(BtCancelar, &QPushButton::clicked, this, [this] {
    recolhe();
    executa([this] { modelo_->Cancelar(); });
  });
  connect(BtTerminais, &QPushButton::clicked, this, [this] {
    recolhe();
    executa([this] { modelo_->ListarTerminais(); });
  });
  connect(BtUsuarios, &QPushButton::clicked, this, [this] {
    recolhe();
    executa([this] { modelo_->ListarUsuarios(); });
  });
  connect(BtLoja, &QPushButton::clicked, this, [this] {
    recolhe();
    executa([this] { modelo_->ConsultarLoja(); });
  });
  connect(BtNovo, &QPushButton::clicked, this, [this] {
    modelo_->NovoPOS();
    EdtIdPOS->clear();
    EdtNomePOS->clear();
    EdtSerialPOS->clear();
    EdtNomePOS->setFocus();
    exibe();
  });
  connect(BtEditar, &QPushButton::clicked, this, [this] {
    if (EdtIdPOS->text().isEmpty()) return;
    modelo_->EditarPOS();
    exibe();
  });
  connect(BtGravar, &QPushButton::clicked, this, [this] {
    SmartPOS p{EdtIdPOS->text().toInt(), S(EdtNomePOS), S(EdtSerialPOS)};
    modelo_->GravarPOS(p);
    exibeTerminais();
    exibe();
  });
  connect(BtCancelarPOS, &QPushButton::clicked, this, [this] {
    modelo_->CancelarPOS();
    exibeTerminais();
    exibe();
  });
  connect(BtExcluir, &QPushButton::clicked, this, [this] {
    if (EdtIdPOS->text().isEmpty()) return;
    modelo_->ExcluirPOS(EdtIdPOS->text().toInt());
    exibeTerminais();
    exibe();
  });
  connect(GradePOS, &QTableWidget::currentCellChanged, this, [this](int linha) {
    if (modelo_->EditandoPOS() || linha < 0 || linha >= static_cast<int>(modelo_->Terminais.size())) return;
    const SmartPOS& p = modelo_->Terminais[static_cast<std::size_t>(linha)];
    EdtIdPOS->setText(QString::number(p.ID_SMART_POS));
    EdtNomePOS->setText(Q(p.NOME_POS));
    EdtSerialPOS->setText(Q(p.SERIAL_POS));
  });

  modelo_->LerTerminais();
  modelo_->CarregarParametros();
  const ParametrosSmartTEF& c = modelo_->Campos;
  EdtGWTokenIntegrador->setText(Q(c.GWTokenIntegrador));
  EdtCNPJIntegrador->setText(Q(c.CNPJIntegrador));
  EdtGWTokenLoja->setText(Q(c.GWTokenLoja));
  EdtCNPJLoja->setText(Q(c.CNPJLoja));
  EdtJWTToken->setText(Q(c.JWTToken));
  EdtJWTTokenLoja->setText(Q(c.JWTTokenLoja));
  exibeTerminais();
  exibe();
  Paginas->setCurrentIndex(0);
}

TFrm_Config_SMARTEF::~TFrm_Config_SMARTEF() = default;

void TFrm_Config_SMARTEF::recolhe() {
  ParametrosSmartTEF& c = modelo_->Campos;
  c.GWTokenIntegrador = S(EdtGWTokenIntegrador);
  c.CNPJIntegrador = S(EdtCNPJIntegrador);
  c.GWTokenLoja = S(EdtGWTokenLoja);
  c.CNPJLoja = S(EdtCNPJLoja);
  c.JWTToken = S(EdtJWTToken);
  c.JWTTokenLoja = S(EdtJWTTokenLoja);
  modelo_->EdtOrderId = S(EdtOrderId);
}

void TFrm_Config_SMARTEF::executa(const std::function<void()>& acao) {
  try {
    acao();
  } catch (const std::exception& e) {
    const std::string t = std::string("Erro PDV 21506 - Configuração SmartTEF - ") + e.what();
    Log(t);
    exibe();
    ui::dialogs().message(Q(t));
  }
  exibe();
}

void TFrm_Config_SMARTEF::exibe() {
  const AdministracaoSmartTEF& m = *modelo_;
  EdtOrderId->setText(Q(m.EdtOrderId));
  lb_mensagem->setText(Q(m.lb_mensagem));
  QString memo;
  for (const std::string& linha : m.Memo) memo += Q(linha) + "\n";
  if (MemoLog->toPlainText() != memo) MemoLog->setPlainText(memo);
  BtNovo->setEnabled(m.Novo);
  BtGravar->setEnabled(m.Gravar);
  BtEditar->setEnabled(m.Editar);
  EdtNomePOS->setReadOnly(!m.EditandoPOS());
  EdtSerialPOS->setReadOnly(!m.EditandoPOS());
  if (m.ConsultaAtiva()) {
    if (!TimerConsulta->isActive()) TimerConsulta->start();
  } else {
    TimerConsulta->stop();
  }
}

void TFrm_Config_SMARTEF::exibeTerminais() {
  const std::vector<SmartPOS>& t = modelo_->Terminais;
  GradePOS->setRowCount(static_cast<int>(t.size()));
  for (std::size_t i = 0; i < t.size(); ++i) {
    const QString celulas[] = {QString::number(t[i].ID_SMART_POS), Q(t[i].NOME_POS), Q(t[i].SERIAL_POS)};
    for (int c = 0; c < 3; ++c) GradePOS->setItem(static_cast<int>(i), c, new QTableWidgetItem(celulas[c]));
  }
}

bool TFrm_Config_SMARTEF::previewKey(QKeyEvent& e) {
  if (e.key() == Qt::Key_F7 && Paginas->currentIndex() == 0) {
    BtEstornar->click();
    return true;
  }
  if (e.key() == Qt::Key_Escape) {
    if (Paginas->currentIndex() == 0)
      BtCancelar->click();
    else
      accept();
    return true;
  }
  return ui::Form::previewKey(e);
}

}  // namespace morvela::payment
