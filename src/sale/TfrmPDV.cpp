#include "sale/TfrmPDV.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Termination.h"
#include "sale/ItemEntryUiQt.h"
#include "sale/TFormAvisoPerdaConexao.h"
#include "shell/connection/TDataModule2.h"
#include "shell/login/Permissoes.h"
#include "shell/startup/ShellLog.h"
#include "shell/util/log/DailyLog.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

namespace morvela::sale {

TfrmPDV* frmPDV = nullptr;

namespace {
QLineEdit* edit(QWidget* pai, const char* nome, const QString& texto = {})
{
    auto* e = new QLineEdit(texto, pai);
    e->setObjectName(nome);
    return e;
}
QLabel* rotulo(QWidget* pai, const char* nome, const QString& texto = {})
{
    auto* l = new QLabel(texto, pai);
    l->setObjectName(nome);
    return l;
}
} // namespace

TfrmPDV::TfrmPDV(db::Database& banco, QWidget* parent)
    : ui::Form(parent, ui::FormStyle{.borderless = false, .centred = true}), IBQ_Permissoes(banco), banco_(banco)
{
    setObjectName("frmPDV");
    setWindowTitle("Morvela");
    frmPDV = this;
    VersaoSistema = shell::versaoSistema();
    // The component's failures go to the daily log too; they are still raised (the hook never marks them handled).
    PdkNFe.OnGerarLog = [](const std::string& linha, bool&) { shell::GeraLog(linha); };

    EdtCod_Oper = edit(this, "EdtCod_Oper");
    EdtCod_Oper->setVisible(false);
    EdtNomeOper = edit(this, "EdtNomeOper");
    EdtNomeOper->setReadOnly(true);
    EdtNomeOper->setFocusPolicy(Qt::NoFocus);
    edt_produto = edit(this, "edt_produto", "CAIXA FECHADO");
    edt_produto->setReadOnly(true);
    edt_produto->setAlignment(Qt::AlignCenter);
    edt_produto->setFocusPolicy(Qt::NoFocus);
    QFont big = edt_produto->font();
    big.setPointSize(big.pointSize() + 10);
    big.setBold(true);
    edt_produto->setFont(big);
    LbOperador = rotulo(this, "LbOperador", "Operador:");

    EdPDV = edit(this, "EdPDV", "001");
    EdPDV->setVisible(false);
    EdtSerie_Cupom = edit(this, "EdtSerie_Cupom");
    EdtSerie_Cupom->setVisible(false);
    EdtCodigo = edit(this, "EdtCodigo");
    Edt_Qtd = edit(this, "Edt_Qtd", "1");
    EdtVl_unit = edit(this, "EdtVl_unit");
    ED_VL_Prod = edit(this, "ED_VL_Prod");
    EdtCPF = edit(this, "EdtCPF", "CONSUMIDOR");
    Edit3 = edit(this, "Edit3");
    Edit3->setVisible(false);
    Edit3->setEnabled(false);
    Edt_Total_venda = edit(this, "Edt_Total_venda");
    Edt_Total_venda->setReadOnly(true);
    Edt_Total_venda->setFocusPolicy(Qt::NoFocus);
    EdtCodVen = edit(this, "EdtCodVen");
    EdtCodVen->setVisible(false);
    EdtNomeVen = edit(this, "EdtNomeVen");
    EdtNomeVen->setReadOnly(true);
    EdtNomeVen->setFocusPolicy(Qt::NoFocus);
    LbQuant = rotulo(this, "LbQuant", "0");
    LabelTroco = rotulo(this, "LabelTroco");
    LbStatus = rotulo(this, "LbStatus", "Emissão Offline");
    Label84 = rotulo(this, "Label84");
    lb_svr_offline = rotulo(this, "lb_svr_offline", "SERVIDOR VOXA OFFLINE");
    lb_svr_offline->setVisible(false);

    Painel_Botoes = new QWidget(this);
    Painel_Botoes->setObjectName("Painel_Botoes");
    auto* grade = new QGridLayout(Painel_Botoes);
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
        {&SpReimpressao, "SpReimpressao", "[F11]  &Menu Fiscal", BotaoVenda::Reimpressao},
        {&SpdOrcamentos, "SpdOrcamentos", "[F12] Orçamentos", BotaoVenda::Orcamentos},
        {&Sbgaveta, "Sbgaveta", "[END] - Gaveta", BotaoVenda::Gaveta},
        {&SbImportaPed, "SbImportaPed", "&Retaguarda", BotaoVenda::ImportaPed},
        {&SpdAlteraVend, "SpdAlteraVend", "&Vendedor", BotaoVenda::AlteraVend},
        {&Spd_Cardapio, "Spd_Cardapio", "&Mesas/Comandas", BotaoVenda::Cardapio},
        {&Spd_tele_entrega, "Spd_tele_entrega", "&Tele-Entrega", BotaoVenda::TeleEntrega},
    };
    int i = 0;
    for (const auto& d : defs) {
        auto* b = new QPushButton(QString::fromUtf8(d.legenda), Painel_Botoes);
        b->setObjectName(d.nome);
        b->setFocusPolicy(Qt::NoFocus);
        *d.membro = b;
        botoes_[d.botao] = b;
        grade->addWidget(b, i / 3, i % 3);
        ++i;
    }
    ligaBotoes();

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();
    Timer1Timer();

    criaEntradaItens();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edt_produto);
    layout->addWidget(DbItens, 1);
    auto* campos = new QFormLayout;
    campos->addRow(LbOperador, EdtNomeOper);
    campos->addRow("Código:", EdtCodigo);
    campos->addRow("Quantidade:", Edt_Qtd);
    campos->addRow("Vl. Unitário:", EdtVl_unit);
    campos->addRow("Vl. Produto:", ED_VL_Prod);
    campos->addRow("Cliente:", EdtCPF);
    campos->addRow("Vendedor:", EdtNomeVen);
    campos->addRow("Total:", Edt_Total_venda);
    campos->addRow("Itens:", LbQuant);
    layout->addLayout(campos);
    layout->addWidget(LabelTroco);
    layout->addWidget(Edit3);
    layout->addWidget(Painel_Botoes);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(LbStatus);
    rodape->addWidget(lb_svr_offline);
    rodape->addStretch();
    rodape->addWidget(Label84);
    layout->addLayout(rodape);
    for (QWidget* w : {static_cast<QWidget*>(EdtCod_Oper), static_cast<QWidget*>(EdPDV),
                       static_cast<QWidget*>(EdtSerie_Cupom), static_cast<QWidget*>(EdtCodVen)})
        layout->addWidget(w);
    resize(900, 600);

    connect(EdtCodigo, &QLineEdit::returnPressed, this, [this] { executa([this] { EntraItem(); }); });

    try {
        switches_ = LeSwitchesVenda(banco_);
    } catch (const std::exception& e) {
        falha("Erro PDV 42 - Falha ao ler a Tabela de Configurações: ", e);
    }
    setKeyPreview(true);
    Restaura(EstadoCaixa::Fechado);
}

TfrmPDV::~TfrmPDV()
{
    if (frmPDV == this)
        frmPDV = nullptr;
}

void TfrmPDV::ligaBotoes()
{
    auto liga = [this](QPushButton* b, auto fn) {
        connect(b, &QPushButton::clicked, this, [this, fn] { executa([this, fn] { (this->*fn)(); }); });
    };
    liga(SB_IniciaVenda, &TfrmPDV::SB_IniciaVendaClick);
    liga(SpCancelaCupom, &TfrmPDV::SpCancelaCupomClick);
    liga(SbAlteraOper, &TfrmPDV::SbAlteraOperClick);
    liga(SbEncerraCaixa, &TfrmPDV::SbEncerraCaixaClick);
    liga(SPsemNFE, &TfrmPDV::SPsemNFEClick);
    auto gancho = [this](QPushButton* b, std::function<void()> GanchosVenda::*membro, const char* nome) {
        connect(b, &QPushButton::clicked, this, [this, membro, nome] {
            executa([this, membro, nome] { ChamaGancho(Ganchos.*membro, QString::fromUtf8(nome)); });
        });
    };
    gancho(SpPesquisaProd, &GanchosVenda::PesquisaProduto, "Pesquisa de produto");
    gancho(SpIdentificaCliente, &GanchosVenda::IdentificaCliente, "Identificação do cliente");
    gancho(SpFinalizaVenda, &GanchosVenda::Pagamento, "Pagamento");
    gancho(SpCancelaItem, &GanchosVenda::CancelaItem, "Cancelamento de item");
    gancho(SbAlteraQuant, &GanchosVenda::AlteraQuantidade, "Alteração de quantidade");
    gancho(SpdOrcamentos, &GanchosVenda::Orcamentos, "Orçamentos");
    gancho(Sbgaveta, &GanchosVenda::Gaveta, "Gaveta");
    gancho(SbImportaPed, &GanchosVenda::Retaguarda, "Retaguarda");
    gancho(SpdAlteraVend, &GanchosVenda::Vendedor, "Vendedor");
    gancho(Spd_Cardapio, &GanchosVenda::Cardapio, "Mesas/Comandas");
    gancho(Spd_tele_entrega, &GanchosVenda::TeleEntrega, "Tele-Entrega");
    connect(SpReimpressao, &QPushButton::clicked, this, [this] {
        executa([this] {
            Mensagem = "10476 - Chama Menu Fiscal F11 - Pedido: " + QString::number(NumeroPedido) +
                       " Hora: " + QTime::currentTime().toString("hh:mm:ss");
            GeraLog();
            ChamaGancho(Ganchos.MenuFiscal, "Menu Fiscal");
            if (!Configuracoes.configIni.CheckBoxUsaPainelTouch)
                EdtCodigo->setFocus();
        });
    });
}

void TfrmPDV::GeraLog()
{
    shell::registrarLog(Mensagem);
}

bool TfrmPDV::RetornaPermissaoUsuario(const QString& usuario, const QString& permissao)
{
    return shell::RetornaPermissaoUsuario(IBQ_Permissoes, usuario, permissao);
}

void TfrmPDV::recebeOperador(const shell::UsuarioLogado& usuario)
{
    EdtCod_Oper->setText(QString::number(usuario.COD_OPERADOR));
    EdtNomeOper->setText(usuario.USU_LOGIN);
    NomeUsuario = usuario.USU_LOGIN;
    Administrador = usuario.USU_ADMIN;
    CodigoUsuario = QString::number(usuario.USU_CODIGO);
}

ModulosVenda TfrmPDV::modulos() const
{
    return ModulosVenda{.usaCardapio = switches_.usaCardapio,
                        .usaOrcamentos = switches_.usaOrcamentos || switches_.usaPet,
                        .usaTeleEntrega = switches_.usaTeleEntrega};
}

void TfrmPDV::Restaura(EstadoCaixa estado)
{
    estado_ = estado;
    const EstadoBotoes b = BotoesDoEstado(estado, modulos());
    for (auto& [botao, widget] : botoes_)
        widget->setEnabled(Habilitado(b, botao));
}

void TfrmPDV::LimpaCampos()
{
    for (QLineEdit* e : {EdtCodigo, Edt_Qtd, EdtVl_unit, ED_VL_Prod, edt_produto, EdtCPF, Edit3})
        e->clear();
    Edit3->setVisible(false);
    Edit3->setEnabled(false);
    CPF_Cliente.clear();
}

void TfrmPDV::Timer1Timer()
{
    Label84->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(QTime::currentTime(), "hh:mm:ss"));
}

bool TfrmPDV::TrocaResolucao()
{
    // The display mode is the window system's; the sale form takes the configured size instead.
    const int w = QString::fromStdString(Configuracoes.configIni.Horiz_atual).toInt();
    const int h = QString::fromStdString(Configuracoes.configIni.Vert_atual).toInt();
    if (w <= 0 || h <= 0)
        return false;
    OldWidth = width();
    OldHeight = height();
    resize(w, h);
    return true;
}

bool TfrmPDV::VoltaResolucao()
{
    if (OldWidth <= 0 || OldHeight <= 0)
        return false;
    resize(OldWidth, OldHeight);
    return true;
}

bool TfrmPDV::FormCloseQuery()
{
    if (!ui::terminationRequested() && SpFinalizaVenda->isEnabled()) {
        ui::dialogs().message(QString::fromUtf8("Cupom em aberto! Finalize a operação em \"[F6] - Finaliza a Venda\" "
                                                "ou \"[F5] - Cancela Cupom\"!"));
        return false;
    }
    return true;
}

void TfrmPDV::FormClose()
{
    Timer1->stop();
    // Whatever ended the program, the open order must not stay behind with an empty STATUS.
    EncerraPedidoNaSaida(false);
    if (!ui::terminationRequested())
        ui::requestTermination();
}

void TfrmPDV::done(int r)
{
    if (fechando_)
        return;
    if (!FormCloseQuery())
        return;
    fechando_ = true;
    FormClose();
    ui::Form::done(r);
    fechando_ = false;
}

void TfrmPDV::closeEvent(QCloseEvent* e)
{
    if (!FormCloseQuery()) {
        e->ignore();
        return;
    }
    ui::Form::closeEvent(e);
}

void TfrmPDV::falha(const QString& texto, const std::exception& e, const QString& log)
{
    const QString erro = QString::fromUtf8(e.what());
    ui::dialogs().message(texto + erro, {}, ui::MessageKind::Error);
    Mensagem = (log.isEmpty() ? texto : log) + erro;
    GeraLog();
    if (const auto* d = dynamic_cast<const db::DatabaseError*>(&e); d && d->IsConnectionLost())
        perdaConexao_ = true;
    if (erro.toUpper().contains("UNABLE TO COMPLETE NETWORK REQUEST TO HOST"))
        perdaConexao_ = true;
}

void TfrmPDV::executa(const std::function<void()>& comando)
{
    try {
        comando();
    } catch (const std::exception& e) {
        ApplicationEvents1Exception(QString::fromUtf8(e.what()));
    }
    if (perdaConexao_) {
        perdaConexao_ = false;
        ApplicationEvents1Exception("Unable to complete network request to host");
    }
}

void TfrmPDV::ApplicationEvents1Exception(const QString& texto)
{
    if (TratadorDeErrosExterno)
        return; // that form logs the failure itself
    if (texto.toUpper().contains(QString("Unable to complete network request to host").toUpper())) {
        AvisoPerdaConexao();
        return;
    }
    // Every other failure that reaches here is not shown, but it is kept in the day's log.
    Mensagem = QString::fromUtf8("Erro PDV 47 - Falha não tratada na tela de vendas: ") + texto;
    GeraLog();
}

void TfrmPDV::AvisoPerdaConexao()
{
    if (avisoAberto_)
        return;
    avisoAberto_ = true;
    auto reconecta = [this] {
        if (Ganchos.Reconecta)
            Ganchos.Reconecta();
        else if (shell::DataModule2)
            shell::DataModule2->reconectar();
    };
    auto reinicia = [this] {
        try {
            ReiniciaVenda();
        } catch (const std::exception& e) {
            falha("Erro PDV 44 - Falha ao reiniciar a venda: ", e);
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

bool TfrmPDV::previewKey(QKeyEvent& e)
{
    return FormKeyDown(e.key(), e.modifiers());
}

bool TfrmPDV::FormKeyDown(int tecla, Qt::KeyboardModifiers modificadores)
{
    EstadoBotoes botoes{};
    for (auto& [botao, widget] : botoes_)
        botoes[static_cast<int>(botao)] = widget->isEnabled();
    const auto comandos = ComandosDaTecla(tecla, modificadores, ContextoTeclas{botoes, switches_.usaVoxa});
    for (ComandoVenda c : comandos)
        executa([this, c] { ExecutaComando(c); });
    return !comandos.empty();
}

int TfrmPDV::QuantidadeItens() const
{
    if (Ganchos.QuantidadeItens)
        return Ganchos.QuantidadeItens();
    return LbQuant->text().toInt();
}

QString TfrmPDV::TextoIndisponivel(const QString& comando)
{
    return comando + QString::fromUtf8(" ainda não disponível nesta versão.");
}

void TfrmPDV::ChamaGancho(const std::function<void()>& gancho, const QString& comando)
{
    if (gancho)
        gancho();
    else
        ui::dialogs().message(TextoIndisponivel(comando));
}

} // namespace morvela::sale
