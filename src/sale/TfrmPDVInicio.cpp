// The sale form's start-up: creation (program update, PDV.ini) and first showing (Config.ini,
// the terminal database, TBCONFIGURACOES, the back office, the company row, certificate and
// service status, the terminal line), then the sale a crash interrupted or the first sale.
#include "sale/TfrmPDV.h"

#include "config/ConfigIniFile.h"
#include "config/PdvIniFile.h"
#include "config/TabelaConfiguracoes.h"
#include "platform/db/DateTypes.h"
#include "platform/db/UnitOfWork.h"
#include "platform/files/BaseFolder.h"
#include "platform/print/report/SaidaRelatorios.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/QtText.h"
#include "platform/ui/Termination.h"
#include "sale/MensagemConfirmacao.h"
#include "sale/ModeloItensVenda.h"
#include "sale/TFrm_Certificado_Digital.h"
#include "sale/lifecycle/TerminalEmUso.h"
#include "sale/retaguarda/ProcessoRetaguarda.h"
#include "shell/connection/DatabaseLocation.h"
#include "shell/connection/TDataModule2.h"
#include "shell/startup/AtualizacaoPrograma.h"
#include "shell/startup/ShellLog.h"
#include "shell/util/funx/Funx.h"

#include <charconv>

#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTableView>

namespace morvela::sale {

namespace {

// The shop's day and time (the notes' zone), never the machine's.
std::chrono::sys_days hoje() { return std::chrono::sys_days(db::DatePart(db::AgoraLocal())); }

db::DateTime agoraLocal() { return db::AgoraLocal(); }

// Where the settings readers report: the daily log and the operator's message box.
class RetornoConfiguracao : public config::ConfigFeedback {
 public:
  void Log(const std::string& texto) override { shell::registrarLog(ui::toQString(texto)); }
  void Mensagem(const std::string& texto) override { ui::dialogs().message(ui::toQString(texto)); }
};

// What Config.ini's reading applies to the sale screen.
class TelaConfiguracao : public config::ConfigIniView {
 public:
  explicit TelaConfiguracao(TfrmPDV& f) : f_(f) {}

  // The printers the program's printouts can reach, for the panel's printer combos.
  std::vector<std::string> InstalledPrinters() override { return print::report::SaidaDoPrograma().Impressoras(); }

  void ApplyGridLayout(const config::GradeItensLayout& g) override {
    // The grid keeps the screen's layout; the fonts and column widths of [GradeItens] apply,
    // never narrower than the column's figures in that font.
    if (g.FontSize > 0) {
      QFont fonte = f_.DbItens->font();
      fonte.setPointSize(g.FontSize);
      f_.DbItens->setFont(fonte);
      f_.DbItens->verticalHeader()->setDefaultSectionSize(QFontMetrics(fonte).height() + 6);
    }
    ModeloItensVenda::AjustaColunas(*f_.DbItens, g.ColumnWidths);
    if (g.TitleFontSize > 0) {
      QFont titulo = f_.DbItens->horizontalHeader()->font();
      titulo.setPointSize(std::max(g.TitleFontSize, 10));
      f_.DbItens->horizontalHeader()->setFont(titulo);
    }
  }
  // The screen as laid out with the touch panel in its place beside the grid, whether it is on or not:
  // while it is hidden the grid also takes that place, and the width left for the panel would be none.
  config::SaleScreenGeometry Geometry() override {
    QWidget* painel = f_.PanelVendaBotoes;
    const bool oculto = painel->isHidden();
    if (oculto) {
      painel->setVisible(true);
      reaplicaLayout();
    }
    const config::SaleScreenGeometry g = mede();
    if (oculto) {
      painel->setVisible(false);
      reaplicaLayout();
    }
    return g;
  }
  void reaplicaLayout() {
    f_.layout()->activate();
    f_.PanelGrade->layout()->activate();
  }
  config::SaleScreenGeometry mede() const {
    config::SaleScreenGeometry g;
    g.DbItensWidth = f_.DbItens->width();
    g.DbItensHeight = f_.DbItens->height();
    g.PanelGradeTop = f_.PanelGrade->y();
    g.Panel1Width = f_.width();
    g.P_lancamento_produtoWidth = f_.P_lancamento_produto->width();
    g.PanelGradeWidth = f_.PanelGrade->width();
    g.Image3Left = f_.Image3->x();
    g.Image3Top = f_.Image3->y();
    return g;
  }
  void ApplyTouchPanel(const config::TouchPanelLayout& t) override {
    f_.PanelVendaBotoes->setVisible(t.PanelVendaBotoesVisible);
    // With the touch panel the code entry is off; the figures and the total stay readable.
    f_.EdtCodigo->setEnabled(t.P_lancamento_produtoEnabled);
  }
  void CriaBotoesGrupo() override { f_.CriaBotoesGrupo(); }
  bool LoadLogo(const std::string& caminho, LogoTarget, std::string& erro) override {
    QPixmap logo;
    if (!logo.load(ui::toQString(caminho))) {
      erro = "arquivo não pôde ser lido: " + caminho;
      return false;
    }
    f_.Image3->setPixmap(logo.scaled(260, 160, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return true;
  }
  int ScreenWidth() override {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().width() : 1024;
  }
  int ScreenHeight() override {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 768;
  }
  // The only question of the reading is the 1024 x 768 one. The sale screen lays itself out for
  // any display from 1024 x 768 up, so it is asked only on a smaller one.
  bool Confirm(const std::string& pergunta) override {
    if (ScreenWidth() >= 1024 && ScreenHeight() >= 768) return false;
    return MensagemConfirmacao(ui::toQString(pergunta));
  }
  // The display mode belongs to the window system: the form takes the size instead.
  bool TrocaResolucao(int largura, int altura) override {
    f_.resize(largura, altura);
    return true;
  }

 private:
  TfrmPDV& f_;
};

}  // namespace

std::unique_ptr<config::ConfigIniView> TfrmPDV::VistaConfigIni() { return std::make_unique<TelaConfiguracao>(*this); }

std::unique_ptr<config::ConfigFeedback> VendaNaTela::RetornoConfiguracoes() {
  return std::make_unique<RetornoConfiguracao>();
}

void TfrmPDV::RecarregaModulos() {
  try {
    switches_ = LeSwitchesVenda(banco_);
  } catch (const std::exception& e) {
    falha("Erro PDV 22501 - Configurações - Falha ao ler os módulos da tabela Configurações: ", e);
  }
  Restaura();
}

void TfrmPDV::MostraLbData() {
  diaDoLbData_ = hoje();
  LbData->setText(ui::toQString(TextoLbData(Venda.Terminal.pdv, cidadeEmpresa_, *diaDoLbData_)));
}

void TfrmPDV::AplicaConfiguracoesLidas() {
  const std::string numero = Venda.Terminal.pdv;
  aplicaConfiguracoes();
  if (NumeroTerminal(Venda.Terminal.pdv) != NumeroTerminal(numero)) TrocaNumeroDoTerminal(numero);
  releControlesDaEntrada();
  if (mostrado_ && servicos_.ConfiguraComponente) servicos_.ConfiguraComponente(*this);
  if (mostrado_) MostraLbData();
  RecarregaModulos();
}

int TfrmPDV::exibe() {
  FormCreate();
  if (ui::terminationRequested()) return QDialog::Rejected;
  // The cashier's screen fills the display.
  if (const QScreen* tela = QGuiApplication::primaryScreen()) setGeometry(tela->geometry());
  showFullScreen();
  FormShow();
  if (ui::terminationRequested()) return QDialog::Rejected;
  return showModal();
}

void TfrmPDV::FormCreate() {
  if (VerificaAtual()) {
    ui::requestTermination();
    return;
  }
  RetornoConfiguracao retorno;
  config::PdvIniView vista;
  try {
    config::Leitura_Arquivo_PDV(ajustes_.Configuracoes.pdvIni, ajustes_.ConfiguracoesNFe, vista, retorno);
  } catch (const std::exception& e) {
    falha("Erro PDV 9112 - Falha ao ler o arquivo PDV.ini: ", e);
  }
  // The fiscal component keeps the web-service messages (the SOAP envelopes sent and received) of the run, whatever
  // PDV.ini [WebService] SalvarSOAP says.
  ajustes_.ConfiguracoesNFe.WebServices().SetSalvar(true);
  aplicaConfiguracoes();
}

void TfrmPDV::aplicaConfiguracoes() {
  // The terminal number and the series reach the order rows through the model. PEDIDOS.PDV is a
  // number: a terminal number that is not one keeps the design value, so sales still open.
  const QString pdv = ui::toQString(ajustes_.Configuracoes.pdvIni.EdPDV).trimmed();
  bool numero = false;
  pdv.toInt(&numero);
  if (numero && pdv.toInt() >= 0)
    Venda.Terminal.pdv = pdv.toStdString();
  else if (!pdv.isEmpty()) {
    const QString texto = QString::fromUtf8(
                              "Erro PDV 9119 - Número do PDV inválido no arquivo PDV.ini: \"%1\" - "
                              "usado %2")
                              .arg(pdv, ui::toQString(Venda.Terminal.pdv));
    ui::dialogs().message(texto, {}, ui::MessageKind::Warning);
    Mensagem = texto;
    GeraLog();
  }
  Venda.Terminal.serie = ajustes_.Configuracoes.pdvIni.EdtSerie_Cupom;
  Codigo_Empresa = ui::toQString(ajustes_.Configuracoes.pdvIni.Codigo_Empresa);
  NumeroSerieCertificado = ui::toQString(ajustes_.Configuracoes.pdvIni.edtNumSerie).trimmed();
  Renderiza();
}

bool TfrmPDV::VerificaAtual() {
  const std::filesystem::path programa = QCoreApplication::applicationFilePath().toStdString();
  const std::filesystem::path ini = programa.parent_path() / (programa.filename().string() + ".ini");
  QLabel* aviso = nullptr;
  const shell::ResultadoAtualizacao r =
      shell::VerificaAtual(programa, ini, config::CaminhoConfigIni(), [&](const std::string& texto) {
        if (texto.empty()) {
          delete aviso;
          aviso = nullptr;
          return;
        }
        aviso = new QLabel(ui::toQString(texto));
        aviso->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        aviso->setMargin(24);
        aviso->show();
        QCoreApplication::processEvents();
      });
  delete aviso;
  switch (r.estado) {
    case shell::EstadoAtualizacao::NadaAFazer: return false;
    case shell::EstadoAtualizacao::Falhou:
      Mensagem = ui::toQString(r.mensagem);
      GeraLog();
      ui::dialogs().message(ui::toQString(r.mensagem), QString::fromUtf8("Zelmor Informática"),
                            ui::MessageKind::Warning);
      return false;
    case shell::EstadoAtualizacao::Atualizado:
      Mensagem = ui::toQString(r.mensagem);
      GeraLog();
      ui::dialogs().message(ui::toQString(r.mensagem), QString::fromUtf8("Zelmor Informática"),
                            ui::MessageKind::Information);
      return true;
  }
  return false;
}

void TfrmPDV::FormShow() {
  if (mostrado_) return;
  mostrado_ = true;
  Venda.DescartaTroco();
  Cadastro_Empresa = Configuracao_TEF = false;

  Mensagem = QString::fromUtf8(" 4654 - ******* APLICATIVO INICIADO ******* - Formshow - Data: ") +
             QString::fromStdString(db::HojeBR() + " Hora: " + db::HoraAgoraBR());
  GeraLog();

  // Config.ini: the workstation's settings, the grid and touch-panel layout, the logo.
  PanelVendaBotoes->setVisible(false);
  RetornoConfiguracao retorno;
  TelaConfiguracao tela(*this);
  try {
    config::leitura_Arquivo_Config(ajustes_.Configuracoes.configIni, ajustes_.Configuracoes.pdvIni.edtLogoMarca, tela,
                                   retorno);
  } catch (const std::exception& e) {
    falha("Erro PDV 9113 - Falha ao ler o arquivo Config.ini: ", e);
  }
  if (ajustes_.Configuracoes.configIni.Data_Reforma.empty())
    ajustes_.Configuracoes.configIni.Data_Reforma = "01/10/2025";  // the date's default when Config.ini has none
  ajustes_.Configuracoes.configIni.Dt_Reforma_Trib = ajustes_.Configuracoes.configIni.Data_Reforma;

  ConectaBancoPDV();
  // One running terminal per number: before anything of this terminal's interrupted sales or emissions is
  // touched, its number is claimed; a number another running terminal holds ends the start-up.
  if (!OcupaNumeroDoTerminal()) {
    ui::requestTermination();
    return;
  }

  if (servicos_.LeConfiguracoesTEF) servicos_.LeConfiguracoesTEF();
  try {
    config::Leitura_Tabela_Configuracoes(ajustes_.IBCONFIGURACOES, ajustes_.Configuracoes.tabela,
                                         ajustes_.ConfiguracoesNFe, ajustes_.Configuracoes.pdvIni.Codigo_Empresa,
                                         retorno);
    switches_ = LeSwitchesVenda(banco_);
  } catch (const std::exception& e) {
    falha("Erro PDV 33 - Ocorreu um erro ao Selecionar a tabela Configurações!", e,
          "Erro PDV 33 - Procedure FormShow - Selecionar a tabela Configurações ");
  }
  Restaura();

  if (switches_.usaVoxa) ConectaRetaguarda();

  // The company of the terminal.
  QString cidade;
  try {
    QryEmp.Close();
    QryEmp.SQL.Clear();
    QryEmp.SQL.Add("select * from tempresa");
    QryEmp.SQL.Add("Where Codigo = :PCod");
    QryEmp.ParamByName("PCod").AsInteger(std::stoi(CodigoEmpresaConsulta(Codigo_Empresa.toStdString())));
    QryEmp.Open();
    if (!QryEmp.IsEmpty()) {
      cidade = ui::toQString(QryEmp.FieldByName("CIDADE").IsNull() ? "" : QryEmp.FieldByName("CIDADE").AsString());
      const std::string cgc = QryEmp.FieldByName("CGC").IsNull() ? "" : QryEmp.FieldByName("CGC").AsString();
      CNPJ = ui::toQString(funx::FormataCNPJ(cgc));
    }
  } catch (const std::exception& e) {
    falha("Erro PDV 32 - Ocorreu um erro ao Selecionar a tabela Empresa!", e,
          "Erro PDV 32 - Procedure FormShow - Selecionar a tabela Empresa Codgio_Empresa= " + Codigo_Empresa + " ");
  }
  VersaoSistema = shell::versaoSistema();

  if (servicos_.ConfiguraComponente) servicos_.ConfiguraComponente(*this);
  if (ajustes_.CampoConfiguracao("TIPO_IMPRESSAO") == "S" && servicos_.PreparaImpressora) servicos_.PreparaImpressora();

  Venda.Valores.Valor_Troco_Pedido = Currency();
  LimpaCampos();
  setWindowTitle(QString::fromUtf8("Frente de Caixa - Morvela - Zelmor Softwares - Versão: "));

  // Certificate and service status, only with a network connection.
  aplicaStatus({});
  if (funx::ConectadoInternet()) {
    if (!NumeroSerieCertificado.isEmpty() && NumeroSerieCertificado != QString::fromUtf8("Não Instalado")) {
      std::optional<std::chrono::sys_seconds> vencimento;
      try {
        if (servicos_.VencimentoCertificado) vencimento = servicos_.VencimentoCertificado();
      } catch (const std::exception& e) {
        Mensagem = QString::fromUtf8("Erro PDV 9114 - Falha ao ler a validade do certificado digital: ") +
                   QString::fromUtf8(e.what());
        GeraLog();
      }
      if (vencimento) {
        const AvisoCertificado a = AvaliaCertificado(vencimento, hoje());
        Lb_Data_Certificado->setText(ui::toQString(a.rotulo));
        Lb_Data_Certificado->setStyleSheet(a.vencido ? "color: red; font-size: 12pt;" : "");
        DataVencimentoCertificado = ui::toQString(a.dataTexto);
        Dt_Vecto_Certificado = vencimento;
        Dias_Certificado = a.dias;
        if (a.aviso) MostraAvisoCertificado(ui::toQString(*a.aviso));
      }
      Modo_on_offline();
    } else {
      Lb_Data_Certificado->setText(QString::fromUtf8("Não Instalado"));
      Lb_Data_Certificado->setStyleSheet("color: #b8860b; font-size: 12pt;");
    }
  }

  setWindowTitle(windowTitle() + " " + VersaoSistema);
  cidadeEmpresa_ = cidade.toStdString();
  MostraLbData();
  edt_produto->setText("CAIXA FECHADO");

  // NFC-e emissions a stop interrupted are finished (or resolved with the authority) before any sale.
  if (servicos_.RecuperaEmissoes) executa([this] { servicos_.RecuperaEmissoes(*this); });

  // A sale a crash interrupted comes back first; otherwise the first sale opens.
  if (!RecuperaVendaInterrompida()) executa([this] { SB_IniciaVendaClick(); });
}

void TfrmPDV::ConectaBancoPDV() {
  if (!shell::DataModule2) return;
  const auto& c = ajustes_.Configuracoes.configIni;
  const QString local =
      shell::localizacaoBanco(ui::toQString(c.Servidor_PDV), ui::toQString(c.Porta_PDV), ui::toQString(c.Destino));
  if (local.isEmpty() || (banco_.Connected() && local == shell::DataModule2->localizacao()))
    return;  // already connected where Config.ini points
  try {
    banco_.Disconnect();
    banco_.Connect(shell::DataModule2->parametrosPara(local));
  } catch (const std::exception& e) {
    const QString erro = QString::fromUtf8(e.what());
    ui::dialogs().message(QString::fromUtf8("Erro PDV 35 - Falha na função: \"Connectar Banco do PDV \" - ") + erro, {},
                          ui::MessageKind::Error);
    Mensagem = QString::fromUtf8("Erro PDV 35 - Falha na função: \"Connectar Banco do PDV \" / ") + erro;
    GeraLog();
    // The terminal goes on with the database the start-up reached.
    try {
      banco_.Connect(shell::DataModule2->parametrosTerminal());
    } catch (const std::exception& e2) {
      falha("Erro PDV 9115 - Falha ao reconectar o banco do PDV: ", e2);
    }
  }
}

bool TfrmPDV::OcupaNumeroDoTerminal() {
  if (!banco_.Connected()) return true;  // the connection's own failure was said
  std::optional<OcupanteTerminal> ocupante;
  try {
    ocupante = OcupaNumeroTerminal(banco_, NumeroTerminal(Venda.Terminal.pdv), funx::NomeComputador());
  } catch (const std::exception& e) {
    falha("Erro PDV 20102 - Inicialização - Falha ao registrar o número do PDV em uso: ", e);
    return true;
  }
  if (!ocupante) return true;
  const QString texto = ui::toQString(TextoTerminalEmUso(Venda.Terminal.pdv, *ocupante));
  Mensagem = texto;
  GeraLog();
  ui::dialogs().message(texto, {}, ui::MessageKind::Error);
  return false;
}

void TfrmPDV::TrocaNumeroDoTerminal(const std::string& antes) {
  if (!banco_.Connected()) return;  // claimed by the reconnection, under the number read now
  std::optional<OcupanteTerminal> ocupante;
  try {
    ocupante =
        TrocaNumeroTerminal(banco_, NumeroTerminal(antes), NumeroTerminal(Venda.Terminal.pdv), funx::NomeComputador());
  } catch (const std::exception& e) {
    const std::string novo = Venda.Terminal.pdv;
    Venda.Terminal.pdv = antes;
    Renderiza();
    falha(QString::fromUtf8("Erro PDV 20132 - Configuração - Falha ao registrar o PDV %1 em uso; este terminal "
                            "continua como PDV %2: ")
              .arg(ui::toQString(novo), ui::toQString(antes)),
          e);
    return;
  }
  if (!ocupante) return;
  const QString texto = ui::toQString(TextoNumeroNovoEmUso(Venda.Terminal.pdv, antes, *ocupante));
  Venda.Terminal.pdv = antes;
  Renderiza();
  Mensagem = texto;
  GeraLog();
  ui::dialogs().message(texto, {}, ui::MessageKind::Error);
}

void TfrmPDV::ConectaRetaguarda() {
  try {
    if (servicos_.ConectaBancoRetaguarda) {
      servicos_.ConectaBancoRetaguarda();
    } else {
      if (!shell::DataModule2) throw std::runtime_error("módulo de dados indisponível");
      const auto& c = ajustes_.Configuracoes.configIni;
      const QString local = shell::localizacaoBanco(ui::toQString(c.SERVIDOR_VOXA), ui::toQString(c.Porta_PDV),
                                                    ui::toQString(c.BANCO_DADOS_VOXA));
      shell::DataModule2->IBDatabase_VOXA.Disconnect();
      shell::DataModule2->IBDatabase_VOXA.Connect(shell::DataModule2->parametrosPara(local));
    }
  } catch (const std::exception& e) {
    const QString texto = QString::fromUtf8("Erro PDV 34 - SEM CONEXÃO COM RETAGUARDA VOXA - BANCO LOCAL");
    ui::dialogs().message(texto, {}, ui::MessageKind::Warning);
    Mensagem = texto + QString::fromUtf8(e.what());
    GeraLog();
    lb_svr_offline->setVisible(true);
    SbImportaPed->setText("V.O.X.A");
    return;
  }
  lb_svr_offline->setVisible(false);
  SbImportaPed->setText("V.O.X.A");
  CarregaTabelasPDV();
}

void TfrmPDV::CarregaTabelasPDV() {
  const bool conectado =
      servicos_.ConectaBancoRetaguarda || (shell::DataModule2 && shell::DataModule2->IBDatabase_VOXA.Connected());
  if (!conectado) {
    const QString texto = QString::fromUtf8(
        "Erro PDV 36 - Falha na Função: \"Carregar Tabelas do PDV\" Favor Verificar Conexão Servidor");
    ui::dialogs().message(texto, {}, ui::MessageKind::Error);
    Mensagem = texto;
    GeraLog();
    return;
  }
  ChamaServico(servicos_.CarregaTabelasPDV, "Carga de tabelas da Retaguarda");
}

void TfrmPDV::aplicaStatus(const EstadoStatusServico& status) {
  EmissaoOnline = status.online;
  if (status.certificadoForaDaValidade) {
    // Nothing can be signed: the line names the certificate, not the authority.
    LbStatus->setText(QString::fromUtf8("Certificado Inválido"));
    LbStatus->setStyleSheet("color: black;");
    PnStatus->setStyleSheet("#PnStatus { background: red; }");
  } else if (status.semSchemas) {
    // Not offline: the notes go the online road and wait as 'NÃO ENVIADA' while the schemas are missing.
    LbStatus->setText(QString::fromUtf8("Sem Schemas"));
    LbStatus->setStyleSheet("color: black;");
    PnStatus->setStyleSheet("#PnStatus { background: yellow; }");
  } else {
    LbStatus->setText(status.online ? QString::fromUtf8("Emissão Online") : QString::fromUtf8("Emissão Offline"));
    LbStatus->setStyleSheet(status.online ? "color: green;" : "color: black;");
    PnStatus->setStyleSheet(status.online ? "#PnStatus { background: lime; }" : "#PnStatus { background: red; }");
  }
  if (status.log) {
    Mensagem = ui::toQString(*status.log);
    GeraLog();
  }
  if (avisoStatus_.Mostra(status)) ui::dialogs().message(ui::toQString(*status.mensagem), {}, ui::MessageKind::Warning);
}

void TfrmPDV::Modo_on_offline() {
  aplicaStatus(sale::Modo_on_offline(funx::ConectadoInternet(), servicos_.StatusServico, servicos_.FalhaSchemas,
                                     servicos_.DesvioRelogio, servicos_.FalhaCertificado));
}

void TfrmPDV::MostraAvisoCertificado(const QString& texto) {
  TFrm_Certificado_Digital aviso(this);
  aviso.LblMensagem->setText(texto);
  aviso.showModal();
}

bool TfrmPDV::RecuperaVendaInterrompida() {
  std::vector<VendaInterrompida> vendas;
  try {
    vendas = VendasInterrompidas(banco_, NumeroTerminal(Venda.Terminal.pdv));
  } catch (const std::exception& e) {
    falha("Erro PDV 9111 - Falha ao procurar a venda interrompida: ", e);
    return false;
  }
  // Only the newest sale with lines can come back on screen; an older one was ended in its run. A sale receiving a
  // customer's titles cannot come back (RecebimentoDaVendaInterrompida): it is cancelled.
  int oferecida = -1;
  for (int i = 0; i < static_cast<int>(vendas.size()); ++i) {
    const VendaInterrompida& v = vendas[static_cast<std::size_t>(i)];
    if (v.pedidoExiste && v.status.empty() && !v.temNota && !v.linhas.empty()) oferecida = i;
  }
  if (oferecida >= 0 && !RecebimentoDaVendaInterrompida(vendas[static_cast<std::size_t>(oferecida)]).IsZero())
    oferecida = -1;
  bool aberta = false, cancelada = false;
  int recuperada = 0;
  for (int i = 0; i < static_cast<int>(vendas.size()); ++i) {
    const VendaInterrompida& v = vendas[static_cast<std::size_t>(i)];
    try {
      if (!v.pedidoExiste || !v.status.empty() || v.temNota) {
        // The order ended (or went on to emission) before the crash: only its mark was left.
        db::RunInUnitOfWork(banco_, [&] { ApagaDiario(banco_, v.numero); });
        continue;
      }
      if (v.linhas.empty() && ExcluiPedidoVazio(banco_, v.numero)) continue;
      Currency total;
      for (const auto& l : v.linhas)
        if (l.KitId == 0) total += l.VALOR_TOTAL;
      if (i == oferecida) {
        const QString pergunta = QString::fromUtf8(
                                     "A venda %1 não foi finalizada (%2 itens, total R$ %3).\n"
                                     "Deseja recuperar esta venda?")
                                     .arg(v.numero)
                                     .arg(v.linhas.size())
                                     .arg(ui::toQString(total.FormatBR(2)));
        if (MensagemConfirmacao(pergunta)) {
          Venda.Recupera(v);
          iniciaEntradaItens(true);  // the scale and settings of the sale; the lines stay
          restauraOrcamentos(v.orcamentos);
          restauraCliente(v.cliente);
          restauraEntrega();
          restauraMesa(v.mesa);
          edt_produto->setText("CAIXA LIVRE");
          Mensagem = QString::fromUtf8("Venda interrompida recuperada - Pedido: %1 Itens: %2 Total R$: %3")
                         .arg(v.numero)
                         .arg(v.linhas.size())
                         .arg(ui::toQString(total.FormatBR(2)));
          GeraLog();
          FocaCodigoSemPainel();
          aberta = true;
          recuperada = v.numero;
          continue;
        }
      }
      // Declined (or an older one): cancelled as the exit rule does, its ingredient rows removed.
      CancelaPedido(banco_, v.numero,
                    TextosDoCancelamento(OrigemCancelamento::SaidaSistema, agoraLocal(), total.FormatBR(2)), v.usuario);
      db::RunInUnitOfWork(banco_, [&] { entrada_->Produtos().ExcluiInsumosDoPedido(v.numero); });
      cancelada = true;
      Mensagem = QString::fromUtf8("Venda interrompida cancelada - Pedido: %1 Total R$: %2")
                     .arg(v.numero)
                     .arg(ui::toQString(total.FormatBR(2)));
      GeraLog();
      if (const Currency recebimento = RecebimentoDaVendaInterrompida(v); !recebimento.IsZero()) {
        const QString aviso = QString::fromUtf8(
                                  "A venda %1 não foi finalizada e recebia R$ %2 de contas de cliente: ela foi "
                                  "cancelada, os títulos continuam em aberto e o recebimento deve ser feito novamente.")
                                  .arg(v.numero)
                                  .arg(ui::toQString(recebimento.FormatBR(2)));
        ui::dialogs().message(aviso, {}, ui::MessageKind::Warning);
        Mensagem = aviso;
        GeraLog();
      }
    } catch (const std::exception& e) {
      falha(QString::fromUtf8("Erro PDV 9116 - Falha ao tratar a venda interrompida %1: ").arg(v.numero), e);
    }
  }
  // Cancelled as [F5] cancels a sale: the cards its payment screen left confirmed with the provider are undone.
  // A recovered sale's cards are undone too (its payment screen starts again from the whole balance): the operator
  // is told what to charge again.
  // With SmartTEF the orders approved for those sales are refunded the same way.
  // It runs at every start, not only after an interrupted sale: a card approved or confirmed for a sale
  // that was never stored (the program stopped at any point of the payment) is settled by its sale.
  const bool biblioteca = switches_.tipoTef == 2 && servicos_.CancelaTEF;
  const bool smartTef = switches_.tipoTef == 3 && servicos_.EstornaSmartTEF;
  if (biblioteca || smartTef) {
    try {
      const std::map<int, Currency> desfeito =
          biblioteca ? servicos_.CancelaTEF() : servicos_.EstornaSmartTEF(NumeroTerminal(Venda.Terminal.pdv));
      if (const auto c = desfeito.find(recuperada); aberta && c != desfeito.end()) {
        const QString aviso =
            QString::fromUtf8("O pagamento no cartão de R$ %1 da venda %2 foi desfeito e deve ser cobrado novamente.")
                .arg(ui::toQString(c->second.FormatBR(2)))
                .arg(recuperada);
        ui::dialogs().message(aviso, {}, ui::MessageKind::Warning);
        Mensagem = aviso;
        GeraLog();
      }
    } catch (const std::exception& e) {
      falha(aberta ? "Erro PDV 20123 - Falha ao desfazer os cartões da venda interrompida recuperada; confira na "
                     "Consulta TEF antes de cobrar: "
            : cancelada
                ? "Erro PDV 20100 - Falha ao desfazer os cartões da venda interrompida cancelada: "
                : "Erro PDV 20124 - Falha ao desfazer os cartões de vendas não gravadas; confira na Consulta TEF: ",
            e);
    }
  }
  // The cards of sales cancelled before a stop that cut their refund short, given back after the pending ones.
  if (servicos_.DevolveCartoesCancelados) executa([this] { servicos_.DevolveCartoesCancelados(*this); });
  if (perdaConexao_) {
    perdaConexao_ = false;
    AvisoPerdaConexao();
  }
  return aberta;
}

void TfrmPDV::restauraOrcamentos(const std::vector<OrcamentoDaVenda>& orcamentos) {
  if (orcamentos.empty()) return;
  for (const OrcamentoDaVenda& o : orcamentos) Venda.AcrescentaOrcamento(o, o.DaPet());
  Venda.AtualizaControleDesconto();
  // The quotes' customer and salesperson are read again from the quotes.
  if (servicos_.OrcamentosRecuperados) executa([this] { servicos_.OrcamentosRecuperados(*this); });
}

void TfrmPDV::restauraCliente(const ClienteDaVenda& c) {
  // Nothing kept: the quotes' customer and salesperson, if any, stand.
  if (c.documento.empty() && c.codCliente == 0 && c.codVendedor == 0 && c.codPromotor == 0) return;
  customers::ClienteVenda cliente = Venda.Cliente();
  cliente.documento = c.documento;
  cliente.codigo = c.codCliente != 0 ? std::to_string(c.codCliente) : std::string();
  Venda.DefineCliente(std::move(cliente));
  // The codes come back; the names shown stay until ClienteRecuperado reads them again by the codes.
  const auto codigoOuNada = [](std::int32_t n) { return n != 0 ? std::to_string(n) : std::string(); };
  Venda.DefineVendedor({codigoOuNada(c.codVendedor), Venda.Vendedor().nome});
  Venda.DefinePromotor({codigoOuNada(c.codPromotor), Venda.Promotor().nome});
  if (servicos_.ClienteRecuperado) executa([this] { servicos_.ClienteRecuperado(*this); });
}

void TfrmPDV::restauraEntrega() {
  if (!Venda.Entrega) return;
  // The receiver and address of the delivery win over the register's customer read again.
  AplicaEntrega();
  if (QString::fromStdString(Venda.Cliente().nomeNaTela).trimmed().isEmpty()) {
    customers::ClienteVenda c = Venda.Cliente();
    c.nomeNaTela = c.nome;
    Venda.DefineCliente(std::move(c));
  }
}

void TfrmPDV::restauraMesa(const std::optional<MesaDaVenda>& mesa) {
  if (!mesa) return;
  Venda.AplicaMesa(*mesa);
  // As the model holds it once a table is rung: the table's code served the ring only.
  Venda.Mesa.codigo.clear();
  Mensagem = QString::fromUtf8("Mesa/Comanda %1 recuperada com a venda %2")
                 .arg(ui::toQString(mesa->codigoMesa))
                 .arg(Venda.NumeroPedido());
  GeraLog();
}

void TfrmPDV::AplicaEntrega() {
  if (!Venda.Entrega) return;
  const EntregaDaVenda& e = *Venda.Entrega;
  AplicaDestinoDaEntrega();
  Venda.Valores.Valor_Tele_Entrega = e.taxa;
  Venda.Valores.Valor_a_ser_Recebido = e.dinheiro.value_or(Currency());
  Venda.Marcas.Tem_Tele_Entrega = true;
}

void TfrmPDV::AplicaDestinoDaEntrega() {
  if (Venda.Entrega) Venda.DefineCliente(Venda.ComDestinoDaEntrega(Venda.Cliente()));
}

void TfrmPDV::GuardaEstadoDaVenda() {
  if (!Venda.Aberta()) return;
  const auto codigo = [](const std::string& t) {
    std::int32_t n = 0;
    const auto [fim, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
    return ec == std::errc{} && fim == t.data() + t.size() ? n : 0;
  };
  ClienteDaVenda c;
  c.documento = QString::fromStdString(Venda.Cliente().documento).trimmed().toStdString();
  c.codCliente = Venda.Cliente().CodigoNumerico();
  c.codVendedor = codigo(Venda.Vendedor().codigo);
  c.codPromotor = codigo(Venda.Promotor().codigo);
  try {
    GravaEstadoDaVenda(banco_, Venda.NumeroPedido(), c, Venda.Entrega);
  } catch (const db::DatabaseError& e) {
    if (e.IsConnectionLost()) throw;
    falha(QString::fromUtf8("Erro PDV 23100 - Venda - Falha ao guardar o cliente, o vendedor, o promotor e a Tele "
                            "Entrega da venda: "),
          e);
  }
}

void TfrmPDV::GuardaMesaDaVenda() { Venda.GuardaMesa(); }

void TfrmPDV::SbImportaPedClick() {
  const std::filesystem::path programa = ProcessoRetaguarda::Programa(config::CaminhoConfigIni(), files::BaseFolder());
  const auto r =
      retaguarda_->Inicia(programa, ProcessoRetaguarda::Argumentos(ui::toQString(Venda.Operador.codOperador),
                                                                   ui::toQString(Venda.Operador.login),
                                                                   ui::toQString(Venda.Operador.codigoUsuario)));
  switch (r) {
    case ProcessoRetaguarda::Resultado::Iniciado: return;
    case ProcessoRetaguarda::Resultado::JaEmExecucao:
      ui::dialogs().message(QString::fromUtf8(" A Retaguarda já está em Execução"));
      return;
    case ProcessoRetaguarda::Resultado::NaoEncontrado:
      ui::dialogs().message(QString::fromUtf8("Erro PDV 9117 - Programa da Retaguarda não encontrado: ") +
                                ui::toQString(programa.string()),
                            {}, ui::MessageKind::Error);
      return;
    case ProcessoRetaguarda::Resultado::Falhou:
      ui::dialogs().message(
          QString::fromUtf8("Erro PDV 9118 - Falha ao iniciar a Retaguarda: ") + ui::toQString(programa.string()), {},
          ui::MessageKind::Error);
      return;
  }
}

}  // namespace morvela::sale
