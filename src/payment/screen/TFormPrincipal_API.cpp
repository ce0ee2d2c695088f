#include "payment/screen/TFormPrincipal_API.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/ui/Dialogs.h"
#include "shell/util/log/DailyLog.h"

namespace morvela::payment {

namespace {

QComboBox* Combo(QWidget* pai, const char* nome, const QStringList& itens) {
  auto* c = new QComboBox(pai);
  c->setObjectName(nome);
  c->addItems(itens);
  return c;
}
QLineEdit* Edit(QWidget* pai, const char* nome) {
  auto* e = new QLineEdit(pai);
  e->setObjectName(nome);
  return e;
}
QCheckBox* Check(QWidget* pai, const char* nome, const char* texto) {
  auto* c = new QCheckBox(QString::fromUtf8(texto), pai);
  c->setObjectName(nome);
  return c;
}
QString Q(const std::string& t) { return QString::fromStdString(t); }
std::string S(const QLineEdit* e) { return e->text().trimmed().toStdString(); }
void Indice(QComboBox* c, int i) { c->setCurrentIndex(i >= 0 && i < c->count() ? i : 0); }

}  // namespace

TFormPrincipal_API::TFormPrincipal_API(std::filesystem::path configIni, QWidget* parent)
    : ui::Form(parent), arquivo_(std::move(configIni)) {
  setObjectName("FormPrincipal_API");
  setWindowTitle(QString::fromUtf8("Sistema PDV - Configuração TEF API"));
  auto* raiz = new QVBoxLayout(this);
  auto* f = new QFormLayout;
  cbxGP = Combo(this, "cbxGP",
                {"tefApiNenhum", "tefApiPayGoWeb", "tefApiCliSiTEF", "tefApiElgin", "tefStoneAutoTEF", "tefAditumAPI",
                 "tefScopeAPI", "tefDestaxaAPI", "tefTPag", "tefEquals", "tefDirectPin", "tefTXT"});
  cbxQRCode =
      Combo(this, "cbxQRCode", {"Não suportado", "Auto", "Exibir no PinPad", "Exibir na aplicação", "Imprimir"});
  cbxImpressaoViaCliente = Combo(this, "cbxImpressaoViaCliente", {"Imprimir", "Perguntar", "Não imprimir"});
  cbxTransacaoPendente = Combo(this, "cbxTransacaoPendente", {"Confirmar", "Estornar", "Perguntar"});
  cbxTransacaoPendenteInicializacao =
      Combo(this, "cbxTransacaoPendenteInicializacao", {"Nenhum", "Processar pendentes", "Cancelar ou estornar"});
  cbxAmbiente = Combo(this, "cbxAmbiente", {"ambNaoDefinido", "ambHomologacao", "ambProducao"});
  edLog = Edit(this, "edLog");
  edCodTerminal = Edit(this, "edCodTerminal");
  edCodEmpresa = Edit(this, "edCodEmpresa");
  edCodFilial = Edit(this, "edCodFilial");
  edPortaPinPad = Edit(this, "edPortaPinPad");
  edEnderecoServidor = Edit(this, "edEnderecoServidor");
  edRazaoSocialSwHouse = Edit(this, "edRazaoSocialSwHouse");
  edCNPJSwHouse = Edit(this, "edCNPJSwHouse");
  edNomeAplicacao = Edit(this, "edNomeAplicacao");
  edVersaoAplicacao = Edit(this, "edVersaoAplicacao");
  edMsgPinPad = Edit(this, "edMsgPinPad");
  edRazaoSocialEstabelecimento = Edit(this, "edRazaoSocialEstabelecimento");
  edCNPJEstabelecimento = Edit(this, "edCNPJEstabelecimento");
  cbxPorta = Edit(this, "cbxPorta");
  cbAutoAtendimento = Check(this, "cbAutoAtendimento", "Terminal de Auto atendimento");
  cbImprimirViaReduzida = Check(this, "cbImprimirViaReduzida", "Imprimir Via Reduzida");
  cbConfirmarAutomaticamente = Check(this, "cbConfirmarAutomaticamente", "Confirmar Transação Automaticamente");
  cbSuportaDesconto = Check(this, "cbSuportaDesconto", "Suporta Desconto");
  cbSuportaSaque = Check(this, "cbSuportaSaque", "Suporta Saque");
  cbGravarLogTEF = Check(this, "cbGravarLogTEF", "Log TEF");
  cbxModeloPosPrinter = new QSpinBox(this);
  cbxModeloPosPrinter->setObjectName("cbxModeloPosPrinter");
  cbxModeloPosPrinter->setRange(0, 13);
  seColunas = new QSpinBox(this);
  seColunas->setObjectName("seColunas");
  seColunas->setRange(0, 999);
  f->addRow(QString::fromUtf8("Gerenciador TEF"), cbxGP);
  f->addRow("QRCode", cbxQRCode);
  f->addRow("Arq.Log:", edLog);
  f->addRow("Imprimir Via Cliente", cbxImpressaoViaCliente);
  f->addRow(QString::fromUtf8("Transação Pendente"), cbxTransacaoPendente);
  f->addRow(QString::fromUtf8("Pendencia na Inicialização"), cbxTransacaoPendenteInicializacao);
  for (QCheckBox* c : {cbAutoAtendimento, cbImprimirViaReduzida, cbConfirmarAutomaticamente, cbSuportaDesconto,
                       cbSuportaSaque, cbGravarLogTEF})
    f->addRow(c);
  f->addRow("Cod.Terminal", edCodTerminal);
  f->addRow("Cod.Empresa", edCodEmpresa);
  f->addRow("Cod.Filial", edCodFilial);
  f->addRow("Porta PinPad", edPortaPinPad);
  f->addRow(QString::fromUtf8("Endereço Servidor / pasta de troca"), edEnderecoServidor);
  f->addRow("Ambiente", cbxAmbiente);
  f->addRow(QString::fromUtf8("Razão Social Sw.House"), edRazaoSocialSwHouse);
  f->addRow("CNPJ Sw.House", edCNPJSwHouse);
  f->addRow(QString::fromUtf8("Nome Aplicação"), edNomeAplicacao);
  f->addRow(QString::fromUtf8("Versão Aplicação"), edVersaoAplicacao);
  f->addRow("Mensagem PinPad", edMsgPinPad);
  f->addRow(QString::fromUtf8("Razão Social Estabelecimento"), edRazaoSocialEstabelecimento);
  f->addRow("CNPJ Estabelecimento", edCNPJEstabelecimento);
  f->addRow("Modelo", cbxModeloPosPrinter);
  f->addRow("Porta", cbxPorta);
  f->addRow("Colunas", seColunas);
  raiz->addLayout(f);
  auto* botoes = new QHBoxLayout;
  btGravar = new QPushButton("Gravar", this);
  btGravar->setObjectName("btGravar");
  btConsultaTEF = new QPushButton("Consulta TEF", this);
  btConsultaTEF->setObjectName("btConsultaTEF");
  btSair = new QPushButton("Sair", this);
  btSair->setObjectName("btSair");
  for (QPushButton* b : {btGravar, btConsultaTEF, btSair}) botoes->addWidget(b);
  raiz->addLayout(botoes);
  connect(btGravar, &QPushButton::clicked, this, [this] { GravarConfiguracao(); });
  connect(btConsultaTEF, &QPushButton::clicked, this, [this] {
    if (ConsultaTEF) ConsultaTEF();
  });
  connect(btSair, &QPushButton::clicked, this, &QDialog::reject);
  LerConfiguracao();
}

void TFormPrincipal_API::LerConfiguracao() {
  shell::GeraLog("- LerConfiguracao");
  try {
    config::TefSetupSettings lido;
    config::LerConfiguracaoTEF(arquivo_, lido);
    Configuracao = lido;
  } catch (const std::exception& e) {
    const std::string t = std::string("Erro PDV 20708 - Configuração TEF - Falha ao ler o Config.ini: ") + e.what();
    shell::GeraLog(t);
    ui::dialogs().message(Q(t), {}, ui::MessageKind::Error);
  }
  exibe();
}

void TFormPrincipal_API::GravarConfiguracao() {
  shell::GeraLog("- GravarConfiguracao");
  recolhe();
  try {
    config::GravarConfiguracaoTEF(arquivo_, Configuracao);
  } catch (const std::exception& e) {
    const std::string t = std::string("Erro PDV 20709 - Configuração TEF - Falha ao gravar o Config.ini: ") + e.what();
    shell::GeraLog(t);
    ui::dialogs().message(Q(t), {}, ui::MessageKind::Error);
  }
}

void TFormPrincipal_API::exibe() {
  const config::TefSetupSettings& c = Configuracao;
  Indice(cbxGP, c.cbxGP);
  Indice(cbxQRCode, c.cbxQRCode);
  Indice(cbxImpressaoViaCliente, c.cbxImpressaoViaCliente);
  Indice(cbxTransacaoPendente, c.cbxTransacaoPendente);
  Indice(cbxTransacaoPendenteInicializacao, c.cbxTransacaoPendenteInicializacao);
  Indice(cbxAmbiente, c.cbxAmbiente);
  edLog->setText(Q(c.edLog));
  edCodTerminal->setText(Q(c.edCodTerminal));
  edCodEmpresa->setText(Q(c.edCodEmpresa));
  edCodFilial->setText(Q(c.edCodFilial));
  edPortaPinPad->setText(Q(c.edPortaPinPad));
  edEnderecoServidor->setText(Q(c.edEnderecoServidor));
  edRazaoSocialSwHouse->setText(Q(c.edRazaoSocialSwHouse));
  edCNPJSwHouse->setText(Q(c.edCNPJSwHouse));
  edNomeAplicacao->setText(Q(c.edNomeAplicacao));
  edVersaoAplicacao->setText(Q(c.edVersaoAplicacao));
  edMsgPinPad->setText(Q(c.edMsgPinPad));
  edRazaoSocialEstabelecimento->setText(Q(c.edRazaoSocialEstabelecimento));
  edCNPJEstabelecimento->setText(Q(c.edCNPJEstabelecimento));
  cbxPorta->setText(Q(c.cbxPorta));
  cbAutoAtendimento->setChecked(c.cbAutoAtendimento);
  cbImprimirViaReduzida->setChecked(c.cbImprimirViaReduzida);
  cbConfirmarAutomaticamente->setChecked(c.cbConfirmarAutomaticamente);
  cbSuportaDesconto->setChecked(c.cbSuportaDesconto);
  cbSuportaSaque->setChecked(c.cbSuportaSaque);
  cbGravarLogTEF->setChecked(c.cbGravarLogTEF);
  cbxModeloPosPrinter->setValue(c.cbxModeloPosPrinter);
  seColunas->setValue(c.seColunas);
}

void TFormPrincipal_API::recolhe() {
  config::TefSetupSettings& c = Configuracao;
  c.cbxGP = cbxGP->currentIndex();
  c.cbxQRCode = cbxQRCode->currentIndex();
  c.cbxImpressaoViaCliente = cbxImpressaoViaCliente->currentIndex();
  c.cbxTransacaoPendente = cbxTransacaoPendente->currentIndex();
  c.cbxTransacaoPendenteInicializacao = cbxTransacaoPendenteInicializacao->currentIndex();
  c.cbxAmbiente = cbxAmbiente->currentIndex();
  c.edLog = S(edLog);
  c.edCodTerminal = S(edCodTerminal);
  c.edCodEmpresa = S(edCodEmpresa);
  c.edCodFilial = S(edCodFilial);
  c.edPortaPinPad = S(edPortaPinPad);
  c.edEnderecoServidor = S(edEnderecoServidor);
  c.edRazaoSocialSwHouse = S(edRazaoSocialSwHouse);
  c.edCNPJSwHouse = S(edCNPJSwHouse);
  c.edNomeAplicacao = S(edNomeAplicacao);
  c.edVersaoAplicacao = S(edVersaoAplicacao);
  c.edMsgPinPad = S(edMsgPinPad);
  c.edRazaoSocialEstabelecimento = S(edRazaoSocialEstabelecimento);
  c.edCNPJEstabelecimento = S(edCNPJEstabelecimento);
  c.cbxPorta = S(cbxPorta);
  c.cbAutoAtendimento = cbAutoAtendimento->isChecked();
  c.cbImprimirViaReduzida = cbImprimirViaReduzida->isChecked();
  c.cbConfirmarAutomaticamente = cbConfirmarAutomaticamente->isChecked();
  c.cbSuportaDesconto = cbSuportaDesconto->isChecked();
  c.cbSuportaSaque = cbSuportaSaque->isChecked();
  c.cbGravarLogTEF = cbGravarLogTEF->isChecked();
  c.cbxModeloPosPrinter = cbxModeloPosPrinter->value();
  c.seColunas = seColunas->value();
}

}  // namespace morvela::payment
