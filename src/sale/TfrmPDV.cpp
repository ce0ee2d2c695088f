#include "sale/TfrmPDV.h"

#include "platform/ui/ComandoIndisponivel.h"

#include "config/painel/TfrmPainelConfiguracoes.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/DateTypes.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EditHelpers.h"
#include "platform/ui/QtText.h"
#include "platform/ui/Termination.h"
#include "platform/ui/WidgetHelpers.h"
#include "sale/ItemEntryUiQt.h"
#include "sale/ModeloItensVenda.h"
#include "sale/TFormAvisoPerdaConexao.h"
#include "sale/retaguarda/ProcessoRetaguarda.h"
#include "sale/touch/PainelTouch.h"
#include "shell/connection/TDataModule2.h"
#include "shell/login/Permissoes.h"
#include "shell/startup/ShellLog.h"
#include "shell/util/log/DailyLog.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTime>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <stdexcept>

#include <ranges>

namespace morvela::sale {

TfrmPDV* frmPDV = nullptr;

namespace {
QWidget* painel(QWidget* pai, const char* nome) {
  auto* w = new QWidget(pai);
  w->setObjectName(nome);
  w->setAutoFillBackground(true);
  return w;
}
void fonte(QWidget* w, int pontos, bool negrito = true) {
  QFont f = w->font();
  f.setPointSize(pontos);
  f.setBold(negrito);
  w->setFont(f);
}
}  // namespace

TfrmPDV::TfrmPDV(db::Database& banco, config::AjustesDoPDV& ajustes, ServicosDaVenda servicos, QWidget* parent)
    : ui::Form(parent, ui::FormStyle{.borderless = false, .centred = true}),
      VendaNaTela(banco, ajustes),
      QryEmp(banco),
      IBQ_Permissoes(banco),
      banco_(banco),
      servicos_(std::move(servicos)) {
  setObjectName("frmPDV");
  setWindowTitle("Morvela");
  frmPDV = this;
  VersaoSistema = shell::versaoSistema();
  // The component's failures go to the daily log too; they are still raised (the hook never marks them handled).
  ajustes_.PdkNFe.OnGerarLog = [](const std::string& linha, bool&) { shell::GeraLog(linha); };
  // "Visualizar Mensagem" ([WebService] Visualizar) shows each service's message in a box.
  ajustes_.PdkNFe.OnExibirMensagem = [](const std::string& m) { ui::dialogs().message(ui::toQString(m)); };

  EdtCod_Oper = ui::newLineEdit(this, "EdtCod_Oper");
  EdtCod_Oper->setVisible(false);
  EdtNomeOper = ui::newLineEdit(this, "EdtNomeOper");
  ui::displayOnly(EdtNomeOper);
  edt_produto = ui::newLineEdit(this, "edt_produto", "CAIXA FECHADO");
  ui::displayOnly(edt_produto);
  edt_produto->setAlignment(Qt::AlignCenter);
  LbOperador = ui::newLabel(this, "LbOperador", "Operador:");

  EdPDV = ui::newLineEdit(this, "EdPDV", "001");
  EdPDV->setVisible(false);
  EdtSerie_Cupom = ui::newLineEdit(this, "EdtSerie_Cupom");
  EdtSerie_Cupom->setVisible(false);
  EdtCodigo = ui::newLineEdit(this, "EdtCodigo");
  EdtCodigo->setMaxLength(20);
  ui::forceUpperCase(EdtCodigo);  // alternative codes are stored in capitals
  // No text dropped on the field: what reaches it is typed or pasted, under the field's rule.
  EdtCodigo->setAcceptDrops(false);
  // The field's menu pastes as [Ctrl+V] does, under the field's rule.
  EdtCodigo->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(EdtCodigo, &QWidget::customContextMenuRequested, this, [this](const QPoint& onde) {
    QMenu* menu = EdtCodigo->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (QAction* cola = AcaoDeColar(*menu)) {
      cola->disconnect();
      connect(cola, &QAction::triggered, this,
              [this] { executa([this] { ExecutaComando(ComandoVenda::ColaCodigo); }); });
    }
    menu->popup(EdtCodigo->mapToGlobal(onde));
  });
  Edt_Qtd = ui::newLineEdit(this, "Edt_Qtd", "1");
  ui::displayOnly(Edt_Qtd);
  EdtVl_unit = ui::newLineEdit(this, "EdtVl_unit");
  ui::displayOnly(EdtVl_unit);
  ED_VL_Prod = ui::newLineEdit(this, "ED_VL_Prod");
  ui::displayOnly(ED_VL_Prod);
  EdtCPF = ui::newLineEdit(this, "EdtCPF", "CONSUMIDOR");
  ui::displayOnly(EdtCPF);
  LbCod = ui::newLabel(this, "LbCod");
  LbNome = ui::newLabel(this, "LbNome");
  Edit3 = ui::newLineEdit(this, "Edit3");
  Edit3->setVisible(false);
  Edit3->setEnabled(false);
  Edt_Total_venda = ui::newLineEdit(this, "Edt_Total_venda");
  ui::displayOnly(Edt_Total_venda);
  EdtCodVen = ui::newLineEdit(this, "EdtCodVen");
  EdtCodVen->setVisible(false);
  EdtNomeVen = ui::newLineEdit(this, "EdtNomeVen");
  ui::displayOnly(EdtNomeVen);
  Edt_CodPromotor = ui::newLineEdit(this, "Edt_CodPromotor");
  Edt_CodPromotor->setVisible(false);
  Edt_Promotor = ui::newLineEdit(this, "Edt_Promotor");
  ui::displayOnly(Edt_Promotor);
  LbQuant = ui::newLabel(this, "LbQuant", "0");
  LabelTroco = ui::newLabel(this, "LabelTroco");
  PnStatus = new QFrame(this);
  PnStatus->setObjectName("PnStatus");
  LbStatus = ui::newLabel(PnStatus, "LbStatus", QString::fromUtf8("Emissão Offline"));
  Lb_Data_Certificado = ui::newLabel(this, "Lb_Data_Certificado");
  LbData = ui::newLabel(this, "LbData");
  Label84 = ui::newLabel(this, "Label84");
  lb_svr_offline = ui::newLabel(this, "lb_svr_offline", "SERVIDOR VOXA OFFLINE");
  lb_svr_offline->setVisible(false);
  Image3 = ui::newLabel(this, "Image3");
  Image3->setAlignment(Qt::AlignCenter);

  Painel_Botoes = painel(this, "Painel_Botoes");
  auto* grade = new QGridLayout(Painel_Botoes);
  grade->setContentsMargins(4, 4, 4, 4);
  grade->setSpacing(4);
  struct Def {
    QPushButton** membro;
    const char* nome;
    const char* legenda;
    BotaoVenda botao;
  };
  const Def defs[] = {
      {&SB_IniciaVenda, "SB_IniciaVenda", "[F1]  Inicia Venda", BotaoVenda::IniciaVenda},
      {&SpPesquisaProd, "SpPesquisaProd", "[F2] Pesq. Produto", BotaoVenda::PesquisaProd},
      {&SpIdentificaCliente, "SpIdentificaCliente", "[F3]  CPF Cliente", BotaoVenda::IdentificaCliente},
      {&SpFinalizaVenda, "SpFinalizaVenda", "[F4] Pagamentos", BotaoVenda::FinalizaVenda},
      {&SpCancelaCupom, "SpCancelaCupom", "[F5]  Canc. Cupom", BotaoVenda::CancelaCupom},
      {&SpCancelaItem, "SpCancelaItem", " [F6]  Canc. Item", BotaoVenda::CancelaItem},
      {&SbAlteraOper, "SbAlteraOper", "  [F7]  Operador", BotaoVenda::AlteraOper},
      {&SbAlteraQuant, "SbAlteraQuant", " [F8]  Quantidade", BotaoVenda::AlteraQuant},
      {&SbEncerraCaixa, "SbEncerraCaixa", "[F9]  Sair Caixa", BotaoVenda::EncerraCaixa},
      {&SPsemNFE, "SPsemNFE", "[F10] - Offline", BotaoVenda::SemNFE},
      {&SpReimpressao, "SpReimpressao", "[F11]  Menu Fiscal", BotaoVenda::Reimpressao},
      {&SpdOrcamentos, "SpdOrcamentos", "[F12] Orçamentos", BotaoVenda::Orcamentos},
      {&Sbgaveta, "Sbgaveta", "[END] - Gaveta", BotaoVenda::Gaveta},
      {&SbImportaPed, "SbImportaPed", "&Retaguarda", BotaoVenda::ImportaPed},
      {&SpdAlteraVend, "SpdAlteraVend", "&Vendedor", BotaoVenda::AlteraVend},
      {&Spd_Cardapio, "Spd_Cardapio", "&Mesas/Comandas", BotaoVenda::Cardapio},
      {&Spd_tele_entrega, "Spd_tele_entrega", "&Tele-Entrega", BotaoVenda::TeleEntrega},
  };
  constexpr int kPorLinha = 6;  // three rows: every caption readable from 1024 pixels up
  int i = 0;
  for (const auto& d : defs) {
    auto* b = new QPushButton(QString::fromUtf8(d.legenda).trimmed(), Painel_Botoes);
    b->setObjectName(d.nome);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumHeight(34);
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    *d.membro = b;
    botoes_[d.botao] = b;
    grade->addWidget(b, i / kPorLinha, i % kPorLinha);
    ++i;
  }
  ligaBotoes();

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  Timer1->start();
  Timer1Timer();

  retaguarda_ = std::make_unique<ProcessoRetaguarda>();
  criaEntradaItens();
  montaTela();

  connect(EdtCodigo, &QLineEdit::returnPressed, this, [this] { executa([this] { EntraItem(); }); });
  Venda.OnChange = [this] { Renderiza(); };
  Venda.OnClienteChange = [this] { RenderizaCliente(); };
  Venda.OnVendedorChange = [this] { RenderizaVendedor(); };

  try {
    switches_ = LeSwitchesVenda(banco_);
  } catch (const std::exception& e) {
    falha("Erro PDV 9101 - Falha ao ler a Tabela de Configurações: ", e);
  }
  setKeyPreview(true);
  Renderiza();
}

TfrmPDV::~TfrmPDV() {
  Venda.OnChange = nullptr;
  Venda.OnClienteChange = nullptr;
  Venda.OnVendedorChange = nullptr;
  Cds_Itens.OnChange = nullptr;
  if (frmPDV == this) frmPDV = nullptr;
}

void TfrmPDV::montaTela() {
  // A cashier's screen: the product banner on top, the item grid over most of the height, the
  // entry fields and a large total at the right, the command buttons in their own panel below.
  fonte(edt_produto, 26);
  edt_produto->setMinimumHeight(56);
  fonte(EdtCodigo, 18);
  fonte(Edt_Total_venda, 30);
  Edt_Total_venda->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Edt_Total_venda->setMinimumHeight(60);
  for (QLineEdit* e : {Edt_Qtd, EdtVl_unit, ED_VL_Prod}) {
    fonte(e, 14);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  for (QLineEdit* e : {EdtNomeOper, EdtCPF, EdtNomeVen}) fonte(e, 11, false);
  fonte(LbQuant, 14);
  // The identified customer's code and name under the CPF, as readable as the fields around them.
  fonte(LbCod, 11);
  fonte(LbNome, 11);
  LbNome->setWordWrap(true);
  fonte(LabelTroco, 14);
  fonte(LbStatus, 11);
  fonte(LbData, 11);
  fonte(Label84, 11);
  fonte(lb_svr_offline, 11);
  lb_svr_offline->setStyleSheet("color: red;");
  for (QPushButton* b : botoes_ | std::views::values) fonte(b, 10);

  PanelTopo = painel(this, "PanelTopo");
  auto* topo = new QHBoxLayout(PanelTopo);
  topo->setContentsMargins(6, 2, 6, 2);
  auto* status = new QHBoxLayout(PnStatus);
  status->setContentsMargins(8, 2, 8, 2);
  status->addWidget(LbStatus);
  PnStatus->setAutoFillBackground(true);
  topo->addWidget(LbData);
  topo->addWidget(Label84);
  topo->addStretch();
  topo->addWidget(lb_svr_offline);
  topo->addWidget(ui::newLabel(PanelTopo, "LbCertificado", "Certificado:"));
  topo->addWidget(Lb_Data_Certificado);
  topo->addWidget(PnStatus);

  PanelGrade = painel(this, "PanelGrade");
  auto* gradeLayout = new QVBoxLayout(PanelGrade);
  gradeLayout->setContentsMargins(0, 0, 0, 0);
  gradeLayout->addWidget(DbItens);

  P_lancamento_produto = painel(this, "P_lancamento_produto");
  auto* entrada = new QVBoxLayout(P_lancamento_produto);
  entrada->setContentsMargins(6, 0, 6, 0);
  entrada->setSpacing(2);
  auto campo = [&](const QString& legenda, QWidget* w) {
    auto* l = new QLabel(legenda, P_lancamento_produto);
    fonte(l, 10);
    entrada->addWidget(l);
    entrada->addWidget(w);
  };
  campo(QString::fromUtf8("Código do Produto"), EdtCodigo);
  auto* linha = new QGridLayout;
  auto rotuloCampo = [&](const char* texto) {
    auto* l = new QLabel(QString::fromUtf8(texto), P_lancamento_produto);
    fonte(l, 10);
    return l;
  };
  linha->addWidget(rotuloCampo("Quantidade"), 0, 0);
  linha->addWidget(rotuloCampo("Vl. Unitário"), 0, 1);
  linha->addWidget(rotuloCampo("Vl. Produto"), 0, 2);
  linha->addWidget(Edt_Qtd, 1, 0);
  linha->addWidget(EdtVl_unit, 1, 1);
  linha->addWidget(ED_VL_Prod, 1, 2);
  entrada->addLayout(linha);
  auto* pessoas = new QGridLayout;
  pessoas->addWidget(LbOperador, 0, 0);
  pessoas->addWidget(EdtNomeOper, 0, 1);
  pessoas->addWidget(rotuloCampo("Cliente:"), 1, 0);
  pessoas->addWidget(EdtCPF, 1, 1);
  auto* cliente = new QHBoxLayout;
  cliente->addWidget(LbCod);
  cliente->addWidget(LbNome, 1);
  pessoas->addLayout(cliente, 2, 1);
  pessoas->addWidget(rotuloCampo("Vendedor:"), 3, 0);
  pessoas->addWidget(EdtNomeVen, 3, 1);
  pessoas->addWidget(rotuloCampo("Promotor:"), 4, 0);
  pessoas->addWidget(Edt_Promotor, 4, 1);
  pessoas->addWidget(rotuloCampo("Itens:"), 5, 0);
  pessoas->addWidget(LbQuant, 5, 1);
  entrada->addLayout(pessoas);
  entrada->addWidget(Image3, 1);
  entrada->addWidget(LabelTroco);
  campo(QString::fromUtf8("TOTAL DA VENDA R$"), Edt_Total_venda);
  entrada->addWidget(Edit3);

  PanelVendaBotoes = painel(this, "PanelVendaBotoes");
  PanelVendaBotoes->setVisible(false);

  auto* meio = new QHBoxLayout;
  meio->setSpacing(6);
  meio->addWidget(PanelGrade, 3);
  meio->addWidget(PanelVendaBotoes, 3);
  meio->addWidget(P_lancamento_produto, 2);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(4);
  layout->addWidget(PanelTopo);
  layout->addWidget(edt_produto);
  layout->addLayout(meio, 1);
  layout->addWidget(Painel_Botoes);
  for (QWidget* w :
       {static_cast<QWidget*>(EdtCod_Oper), static_cast<QWidget*>(EdPDV), static_cast<QWidget*>(EdtSerie_Cupom),
        static_cast<QWidget*>(EdtCodVen), static_cast<QWidget*>(Edt_CodPromotor)})
    w->setParent(this);

  // The screen's colour (14141589 as BGR).
  const QColor cor(0x95, 0xC8, 0xD7);
  for (QWidget* w :
       {static_cast<QWidget*>(this), PanelTopo, PanelGrade, P_lancamento_produto, Painel_Botoes, PanelVendaBotoes}) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, cor);
    w->setPalette(p);
  }
  setMinimumSize(800, 600);
  resize(1024, 768);
}

void TfrmPDV::ligaBotoes() {
  // A button runs its action's command, the one its key runs: the same steps before and after.
  for (const LinhaBotao& l : TabelaBotoes()) {
    const ComandoVenda comando = l.comando;
    connect(botoes_.at(l.botao), &QPushButton::clicked, this,
            [this, comando] { executa([this, comando] { ExecutaComando(comando, EntradaComando::Botao); }); });
  }
}

void TfrmPDV::GeraLog() { shell::registrarLog(Mensagem); }

bool TfrmPDV::RetornaPermissaoUsuario(const QString& usuario, const QString& permissao) {
  return shell::RetornaPermissaoUsuario(IBQ_Permissoes, usuario, permissao);
}

void TfrmPDV::recebeOperador(const shell::UsuarioLogado& usuario) {
  Venda.Operador = OperadorVenda{std::to_string(usuario.USU_CODIGO), usuario.USU_LOGIN.toStdString(),
                                 usuario.USU_ADMIN.toStdString(), std::to_string(usuario.COD_OPERADOR)};
  EdtCod_Oper->setText(QString::number(usuario.COD_OPERADOR));
  EdtNomeOper->setText(usuario.USU_LOGIN);
}

ModulosVenda TfrmPDV::modulos() const {
  return ModulosVenda{.usaCardapio = switches_.usaCardapio,
                      .usaOrcamentos = switches_.usaOrcamentos || switches_.usaPet,
                      .usaTeleEntrega = switches_.usaTeleEntrega};
}

void TfrmPDV::Restaura() {
  const EstadoBotoes b = BotoesDoEstado(Venda.Estado(), modulos());
  for (auto& [botao, widget] : botoes_) {
    widget->setEnabled(Habilitado(b, botao));
    // A caption's "&" letter stays underlined; the letter goes through the key table (ComandoDaLetra), so no button
    // holds a shortcut of its own (a caption given a letter makes one).
    if (!widget->shortcut().isEmpty()) widget->setShortcut(QKeySequence());
  }
}

void TfrmPDV::Renderiza() {
  Restaura();
  LbQuant->setText(QString::number(Venda.QuantidadeItens()));
  Edt_Total_venda->setText(Venda.Aberta() ? QString::fromStdString(Venda.TotalTexto()) : QString());
  LabelTroco->setText(QString::fromStdString(Venda.TextoTroco()));
  EdPDV->setText(QString::fromStdString(Venda.Terminal.pdv));
  EdtSerie_Cupom->setText(QString::fromStdString(Venda.Terminal.serie));
}

void TfrmPDV::RenderizaCliente() {
  const customers::ClienteVenda& c = Venda.Cliente();
  EdtCPF->setText(QString::fromStdString(c.documento));
  LbCod->setText(QString::fromStdString(c.codigo));
  LbNome->setText(QString::fromStdString(c.nomeNaTela));
}

void TfrmPDV::RenderizaVendedor() {
  EdtCodVen->setText(QString::fromStdString(Venda.Vendedor().codigo));
  EdtNomeVen->setText(QString::fromStdString(Venda.Vendedor().nome));
  Edt_CodPromotor->setText(QString::fromStdString(Venda.Promotor().codigo));
  Edt_Promotor->setText(QString::fromStdString(Venda.Promotor().nome));
}

void TfrmPDV::MostraStatus(const QString& texto) { edt_produto->setText(texto); }

void TfrmPDV::LimpaStatus() { edt_produto->clear(); }

void TfrmPDV::MostraStatusDoItem(const QString& texto, bool emVermelho) {
  edt_produto->setText(texto);
  edt_produto->setStyleSheet(emVermelho ? "color: red;" : "");
}

void TfrmPDV::MostraCodigo(const QString& texto) { EdtCodigo->setText(texto); }

void TfrmPDV::LimpaCodigo() { EdtCodigo->clear(); }

void TfrmPDV::FocaCodigo() { EdtCodigo->setFocus(); }

void TfrmPDV::FocaCodigoSemPainel() {
  if (!ajustes_.Configuracoes.configIni.CheckBoxUsaPainelTouch) FocaCodigo();
}

void TfrmPDV::LimpaLinhaDoProduto() {
  for (QLineEdit* e : {EdtCodigo, EdtVl_unit, ED_VL_Prod, Edt_Qtd}) e->clear();
}

void TfrmPDV::LimpaQuantidade() { Edt_Qtd->clear(); }

void TfrmPDV::MostraTotal(Currency total) {
  if (total.IsZero())
    Edt_Total_venda->clear();
  else
    Edt_Total_venda->setText(QString::fromStdString(total.FormatBR(2)));
}

void TfrmPDV::MostraQuantidadeDeItens(const QString& texto) { LbQuant->setText(texto); }

void TfrmPDV::MostraRetaguardaOffline(bool offline) { lb_svr_offline->setVisible(offline); }

void TfrmPDV::HabilitaBotao(BotaoVenda botao, bool habilitado) {
  if (const auto b = botoes_.find(botao); b != botoes_.end()) b->second->setEnabled(habilitado);
}

void TfrmPDV::DicaDoBotao(BotaoVenda botao, const QString& dica) {
  if (const auto b = botoes_.find(botao); b != botoes_.end()) b->second->setToolTip(dica);
}

QString TfrmPDV::Observacao() const { return Edit3->text(); }

void TfrmPDV::FiltraTeclasDaObservacao() {
  config::painel::FiltraTeclas(Edit3, [this] { FocaCodigoSemPainel(); });
}

int TfrmPDV::LinhaAtualDosItens() const {
  const QModelIndex i = DbItens->currentIndex();
  return i.isValid() ? i.row() : -1;
}

QString TfrmPDV::CodigoDigitado() const { return EdtCodigo->text().trimmed(); }

touch::PainelTouch& TfrmPDV::PainelTouchDaTela() {
  if (!painelTouch_) painelTouch_ = new touch::PainelTouch(banco_, PanelVendaBotoes);
  return *painelTouch_;
}

void TfrmPDV::CriaBotoesGrupo() {
  if (servicos_.CriaBotoesGrupo) servicos_.CriaBotoesGrupo(*this);
}

std::unique_ptr<VendaNaTela> CriaTelaDeVenda(db::Database& banco, config::AjustesDoPDV& ajustes,
                                             ServicosDaVenda servicos, QWidget* parent) {
  return std::make_unique<TfrmPDV>(banco, ajustes, std::move(servicos), parent);
}

void TfrmPDV::LimpaCampos() {
  for (QLineEdit* e : {EdtCodigo, Edt_Qtd, EdtVl_unit, ED_VL_Prod, edt_produto, EdtCPF, Edit3}) e->clear();
  Edit3->setVisible(false);
  Edit3->setEnabled(false);
  customers::ClienteVenda c = Venda.Cliente();
  c.documento.clear();
  Venda.DefineCliente(std::move(c));
}

void TfrmPDV::Timer1Timer() {
  // The shop's clock (the notes' zone); past midnight the terminal line shows the new day.
  const db::DateTime agora = db::AgoraLocal();
  Label84->setText(QString::fromStdString(db::HoraBR(db::TimePart(agora))));
  if (diaDoLbData_ && *diaDoLbData_ != std::chrono::sys_days(db::DatePart(agora))) MostraLbData();
}

bool TfrmPDV::TrocaResolucao() {
  // The display mode is the window system's; the sale form takes the configured size instead.
  const int w = QString::fromStdString(ajustes_.Configuracoes.configIni.Horiz_atual).toInt();
  const int h = QString::fromStdString(ajustes_.Configuracoes.configIni.Vert_atual).toInt();
  if (w <= 0 || h <= 0) return false;
  OldWidth = width();
  OldHeight = height();
  resize(w, h);
  return true;
}

bool TfrmPDV::VoltaResolucao() {
  if (OldWidth <= 0 || OldHeight <= 0) return false;
  resize(OldWidth, OldHeight);
  return true;
}

bool TfrmPDV::FormCloseQuery() {
  if (!ui::terminationRequested() && Venda.Aberta()) {
    ui::dialogs().message(
        QString::fromUtf8("Cupom em aberto! Finalize a operação em \"[F6] - Finaliza a Venda\" "
                          "ou \"[F5] - Cancela Cupom\"!"));
    return false;
  }
  return true;
}

void TfrmPDV::FormClose() {
  Timer1->stop();
  // Whatever ended the program, the open order must not stay behind with an empty STATUS; but a
  // stop asked by the system (SIGTERM, SIGINT) leaves the sale saved, for the next start to restore.
  if (!ui::terminationBySignal()) EncerraPedidoNaSaida(false);
  desligaBalanca();
  if (!FRespostalist.isEmpty()) {
    // The scale test's answers, in a file named like the program with the extension ".log".
    const QString arquivo = QCoreApplication::applicationFilePath() + ".log";
    QFile f(arquivo);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
      f.write(FRespostalist.join("\n").toUtf8() + "\n");
    else {
      Mensagem = "Erro PDV 9106 - Falha ao gravar as respostas da balança em " + arquivo + ": " + f.errorString();
      GeraLog();
    }
  }
  if (!ui::terminationRequested()) ui::requestTermination();
}

void TfrmPDV::desligaBalanca() noexcept {
  if (balanca_) balanca_->Desativar();
}

void TfrmPDV::done(int r) {
  if (fechando_) return;
  if (!FormCloseQuery()) return;
  fechando_ = true;
  FormClose();
  ui::Form::done(r);
  fechando_ = false;
}

void TfrmPDV::closeEvent(QCloseEvent* e) {
  if (!FormCloseQuery()) {
    e->ignore();
    return;
  }
  // The sale screen's close box asks what [F9]'s closing asks (FormCloseQuery), not what Esc does there.
  QDialog::closeEvent(e);
}

void TfrmPDV::falha(const QString& texto, const std::exception& e, const QString& log) {
  const QString erro = QString::fromUtf8(e.what());
  Mensagem = (log.isEmpty() ? texto : log) + erro;
  GeraLog();
  if (const auto* d = dynamic_cast<const db::DatabaseError*>(&e); d && d->IsConnectionLost()) {
    perdaConexao_ = true;  // one notice at the end of the command, no box per step
    return;
  }
  ui::dialogs().message(texto + erro, {}, ui::MessageKind::Error);
}

void TfrmPDV::executa(const std::function<void()>& comando) {
  try {
    comando();
  } catch (const std::exception& e) {
    ApplicationEvents1Exception(e);
  }
  if (perdaConexao_) {
    perdaConexao_ = false;
    if (!TratadorDeErrosExterno) AvisoPerdaConexao();
  }
}

void TfrmPDV::ApplicationEvents1Exception(const std::exception& e) {
  if (TratadorDeErrosExterno) return;  // that form logs the failure itself
  if (const auto* d = dynamic_cast<const db::DatabaseError*>(&e); d && d->IsConnectionLost()) {
    Mensagem =
        QString::fromUtf8("Erro PDV 9107 - Conexão com o banco de dados perdida: ") + QString::fromUtf8(e.what());
    GeraLog();
    perdaConexao_ = false;
    AvisoPerdaConexao();
    return;
  }
  if (dynamic_cast<const items::CaixaFechado*>(&e))
    return;  // a key in the code field while the register is closed: nothing to report
  // Every other failure that reaches here is not shown, but it is kept in the day's log.
  Mensagem = QString::fromUtf8("Erro PDV 9105 - Falha não tratada na tela de vendas: ") + QString::fromUtf8(e.what());
  GeraLog();
}

void TfrmPDV::AvisoPerdaConexao() {
  if (avisoAberto_) return;
  avisoAberto_ = true;
  auto reconecta = [this] {
    if (servicos_.Reconecta)
      servicos_.Reconecta();
    else if (shell::DataModule2)
      shell::DataModule2->reconectar();
    // The terminal number's claim went with the lost connection: claimed again, or the program ends.
    if (!OcupaNumeroDoTerminal()) ui::requestTermination();
    // The claim met the connection still lost: the reconnection did not take, and the notice stays
    // for another try instead of opening a second one behind it.
    if (perdaConexao_) {
      perdaConexao_ = false;
      throw std::runtime_error("a conexão com o banco de dados continua perdida");
    }
    // The note of a sale stored before the loss is finished now, not at the next start. Lost again: the notice stays
    // for another try; any other failure is the day log's, as at start-up, and the reconnection stands.
    if (servicos_.RetomaEmissoes && !ui::terminationRequested()) {
      try {
        servicos_.RetomaEmissoes(*this);
      } catch (const db::DatabaseError& e) {
        if (e.IsConnectionLost()) throw;
        ApplicationEvents1Exception(e);
      } catch (const std::exception& e) {
        ApplicationEvents1Exception(e);
      }
    }
  };
  auto reinicia = [this] {
    if (ui::terminationRequested()) return;  // the number is another terminal's now: nothing of it is touched
    try {
      ReiniciaVenda();
    } catch (const std::exception& e) {
      falha("Erro PDV 9102 - Falha ao reiniciar a venda: ", e);
      perdaConexao_ = false;
    }
  };
  auto fecha = [this] {
    EncerraPedidoNaSaida(false);
    ui::requestTermination();
  };
  TFormAvisoPerdaConexao aviso(this, reconecta, reinicia, fecha);
  aviso.showModal();
  avisoAberto_ = false;
}

bool TfrmPDV::previewKey(QKeyEvent& e) { return FormKeyDown(e.key(), e.modifiers()); }

QAction* TfrmPDV::AcaoDeColar(QMenu& menu) {
  // The edit menu's entry reads its key after a tab ("Colar\tCtrl+V").
  const QString tecla = "\t" + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
  for (QAction* a : menu.actions())
    if (a->objectName() == "edit-paste" || a->text().endsWith(tecla)) return a;
  return nullptr;
}

bool TfrmPDV::eventFilter(QObject* watched, QEvent* event) {
  // The form sees every key first (its key table); then the code field applies its own rules.
  if (ui::Form::eventFilter(watched, event)) return true;
  if (watched == EdtCodigo && event->type() == QEvent::Leave) {
    // The mouse leaving the code field leaves a balloon on it for 5 seconds.
    QToolTip::showText(EdtCodigo->mapToGlobal(QPoint(EdtCodigo->width() / 2, EdtCodigo->height())),
                       QString::fromUtf8("LEITURA ou DIGITAÇÃO do Código Barras ou Código do Produto"), EdtCodigo, {},
                       5000);
    return false;
  }
  if (watched == EdtCodigo &&
      (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonPress ||
       event->type() == QEvent::MouseButtonDblClick) &&
      static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton) {
    // The middle button pastes the selection (X11): under the same rule as every other paste, never inserted as it is.
    if (event->type() == QEvent::MouseButtonRelease && QGuiApplication::clipboard()->supportsSelection())
      executa([this] { ColaCodigo(QGuiApplication::clipboard()->text(QClipboard::Selection)); });
    return true;
  }
  if (watched == EdtCodigo && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    bool consumida = true;  // a rule that raises (closed register) takes the key too
    executa([&] { consumida = EdtCodigoKeyPress(k->key(), k->text()); });
    return consumida;
  }
  if (watched == EdtCodigo && event->type() == QEvent::InputMethod) {
    // Text an input method commits (a touch screen's keyboard) is typed text: the keys' rule takes it whole or
    // refuses it whole, as a paste.
    const QString texto = static_cast<QInputMethodEvent*>(event)->commitString();
    if (texto.isEmpty()) return false;
    bool recusada = true;
    executa([&] { recusada = RecusaTextoNoCodigo(texto); });
    return recusada;
  }
  return false;
}

bool TfrmPDV::FormKeyDown(int tecla, Qt::KeyboardModifiers modificadores) {
  EstadoBotoes botoes{};
  for (auto& [botao, widget] : botoes_) botoes[static_cast<int>(botao)] = widget->isEnabled();
  auto comandos =
      ComandosDaTecla(tecla, modificadores, ContextoTeclas{botoes, switches_.usaVoxa, focusWidget() == EdtCodigo});
  if (comandos.empty()) {
    std::vector<LetraBotao> letras;
    for (auto& [botao, widget] : botoes_) {
      const QKeySequence letra = QKeySequence::mnemonic(widget->text());
      letras.push_back({botao, letra.isEmpty() ? 0 : static_cast<int>(letra[0].key())});
    }
    if (const auto c = ComandoDaLetra(tecla, modificadores, letras, botoes)) comandos.push_back(*c);
  }
  for (ComandoVenda c : comandos) executa([this, c] { ExecutaComando(c); });
  return !comandos.empty();
}

void TfrmPDV::ChamaServico(const std::function<void(VendaNaTela&)>& servico, const QString& comando) {
  if (servico)
    servico(*this);
  else
    ui::dialogs().message(ui::TextoIndisponivel(comando));
}

void TfrmPDV::ChamaComando(ComandosDaVenda::Comando sinal, const QString& comando) {
  if (Comandos().Atendido(sinal))
    (Comandos().*sinal)();
  else
    ui::dialogs().message(ui::TextoIndisponivel(comando));
}

}  // namespace morvela::sale
