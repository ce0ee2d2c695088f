// The sale form's commands: the key table's actions, sale start, cancellation, change of operator,
// the sale without NFC-e and leaving the register.
#include "sale/TfrmPDV.h"

#include "platform/db/ConexaoPerdida.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/DateTypes.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Termination.h"
#include "sale/MensagemConfirmacao.h"
#include "shell/login/Permissoes.h"
#include "shell/login/SupervisorAuthorisation.h"
#include "shell/login/TFRM_acesso.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <chrono>
#include <functional>

namespace morvela::sale {

namespace {
// The shop's clock (the notes' zone), never the machine's: the order keeps the notes' day.
db::DateTime agora() { return db::AgoraLocal(); }

QString hora() { return QString::fromStdString(db::HoraBR(db::TimePart(db::AgoraLocal()))); }
}  // namespace

void TfrmPDV::ExecutaComando(ComandoVenda comando, EntradaComando entrada) {
  using K = ComandoVenda;
  switch (comando) {
    case K::AbreGaveta: SbgavetaClick(); break;
    case K::OcultaBotoes: Painel_Botoes->setVisible(false); break;
    case K::MostraBotoes: Painel_Botoes->setVisible(true); break;
    case K::IniciaVenda: SB_IniciaVendaClick(); break;
    case K::PesquisaProduto: ChamaComando(&ComandosDaVenda::PesquisaProduto, "Pesquisa de produto"); break;
    case K::IdentificaCliente: ChamaComando(&ComandosDaVenda::IdentificaCliente, "Identificação do cliente"); break;
    case K::CancelaItem:
      ChamaComando(&ComandosDaVenda::CancelaItem, "Cancelamento de item");
      ED_VL_Prod->clear();
      EdtVl_unit->clear();
      break;
    case K::CancelaCupom: SpCancelaCupomClick(); break;
    case K::Pagamento:
      if (servicos_.ReiniciaSenha) servicos_.ReiniciaSenha(*this);
      Venda.PedeComNFCe();
      // "Solicita Vendedor a cada Venda": the salesperson is asked before the payment, as [F10] does.
      if (ajustes_.Configuracoes.tabela.Chk_Solicita_Vendedor && Venda.Aberta() && QuantidadeItens() > 0)
        ChamaComando(&ComandosDaVenda::Vendedor, "Vendedor");
      ChamaComando(&ComandosDaVenda::Pagamento, "Pagamento");
      break;
    case K::AlteraOperador: SbAlteraOperClick(); break;
    case K::AlteraQuantidade: ChamaComando(&ComandosDaVenda::AlteraQuantidade, "Alteração de quantidade"); break;
    case K::SaiImediatamente: SaiImediatamente(); break;
    case K::DescontoItem: ChamaComando(&ComandosDaVenda::DescontoItem, "Desconto no item"); break;
    case K::InfoCozinha: ChamaComando(&ComandosDaVenda::InfoCozinha, "Observação para a cozinha"); break;
    case K::ReiniciaVenda: ReiniciaVenda(); break;
    case K::Orcamentos: ChamaComando(&ComandosDaVenda::Orcamentos, "Orçamentos"); break;
    case K::EncerraCaixa: SbEncerraCaixaClick(); break;
    case K::SemNFCe: SemNFCeComSenha(); break;
    case K::MenuFiscal:
      // The key opens the menu whatever the button's state, without the button's log line.
      if (entrada == EntradaComando::Botao) {
        Mensagem =
            "10476 - Chama Menu Fiscal F11 - Pedido: " + QString::number(Venda.NumeroPedido()) + " Hora: " + hora();
        GeraLog();
      }
      ChamaComando(&ComandosDaVenda::MenuFiscal, "Menu Fiscal");
      FocaCodigoSemPainel();
      break;
    case K::ConectaRetaguarda: RecarregaRetaguarda(); break;
    case K::Vendedor: ChamaComando(&ComandosDaVenda::Vendedor, "Vendedor"); break;
    case K::Cardapio: ChamaComando(&ComandosDaVenda::Cardapio, "Mesas/Comandas"); break;
    case K::TeleEntrega: ChamaComando(&ComandosDaVenda::TeleEntrega, "Tele-Entrega"); break;
    case K::Retaguarda: SbImportaPedClick(); break;
    case K::ColaCodigo: ColaCodigo(QGuiApplication::clipboard()->text()); break;
  }
}

void TfrmPDV::SB_IniciaVendaClick() {
  Mensagem = "5125 %%%%% INICIA VENDA %%%%% - Hora: " + hora();
  GeraLog();
  if (NumeroSerieCertificado.trimmed().isEmpty()) {
    const QString texto = QString::fromUtf8(
        "Certificado digital não instalado. Sistema iniciará em OFFLINE - Favor instalar para continuar!");
    ui::dialogs().message(texto, {}, ui::MessageKind::Warning);
    Mensagem = "Erro PDV 000 - " + texto;
    GeraLog();
    NumeroSerieCertificado = QString::fromUtf8("Não Instalado");
  }
  Venda.DefineVendedor({});
  Venda.DefinePromotor({});
  if (!Venda.Operador.codOperador.empty()) IniciaVenda();

  // Nothing of the sale that ended reaches the next one.
  Venda.LimpaParaNovaVenda();
  ED_VL_Prod->clear();
  // A tab paid in parts whose next part no open sale carries: this sale carries it.
  if (Venda.Aberta() && servicos_.ParteDaMesa) {
    try {
      servicos_.ParteDaMesa(*this);
    } catch (const db::DatabaseError& e) {
      // The sale start ends the commands that close a sale (a completion, [F5]): a lost connection here is the
      // notice's when the command ends, and what the command does after the start (a card given back) still runs.
      if (!e.IsConnectionLost()) throw;
      falha(QString::fromUtf8("Erro PDV 9107 - Conexão com o banco de dados perdida: "), e);
    }
  }
}

void TfrmPDV::IniciaVenda() {
  if (Venda.Aberta()) return;  // one open order at a time: the open sale is ended first
  Venda.LimpaPagamento();
  try {
    // The sale shows open only once its order row is stored.
    Venda.Abre(agora());
    iniciaEntradaItens();
    edt_produto->setText("CAIXA LIVRE");
    FocaCodigoSemPainel();
  } catch (const std::exception& e) {
    falha("Erro PDV 41 - Falha na função Insert Tabela Pedidos: Favor Observar as configurações do Caixa", e,
          "Erro PDV 41 - Falha na função Insert Tabela Pedidos: - Procedure IniciaVenda - Favor Observar as "
          "configurações do Caixa");
  }
}

bool TfrmPDV::Apagar_Pedidos() {
  if (Venda.NumeroPedido() <= 0) return false;
  try {
    return Venda.Cancela(OrigemCancelamento::OperadorF5, agora());
  } catch (const std::exception& e) {
    falha("Erro 13764 - Ocorreu um erro ao Cancelar Pedido na tabela PEDIDOS - Falha:", e);
    return false;
  }
}

void TfrmPDV::RecarregaRetaguarda() {
  if (QuantidadeItens() > 0) {
    const QString texto = QString::fromUtf8(
        "Erro PDV 20403 - Carga de Tabelas da Retaguarda - Finalize ou cancele a venda em andamento antes "
        "de recarregar as tabelas.");
    ui::dialogs().message(texto, {}, ui::MessageKind::Warning);
    Mensagem = texto;
    GeraLog();
    return;
  }
  const shell::Autorizacao a = shell::AutorizaOperacao(banco_, ui::toQString(Venda.Operador.codigoUsuario),
                                                       shell::PERMISSAO_CONFIGURACOES, this);
  if (!a.autorizado) {
    Mensagem =
        QString::fromUtf8("Carga de Tabelas da Retaguarda Ctrl+Home - Operador não Autorizado a executar esta função");
    GeraLog();
    return;
  }
  ConectaRetaguarda();
}

bool TfrmPDV::AutorizaCancelamento(const QString& origem, bool* peloOperador) {
  const shell::Autorizacao a = shell::AutorizaOperacao(banco_, ui::toQString(Venda.Operador.codigoUsuario),
                                                       shell::PERMISSAO_CANCELAR_CUPOM, this);
  if (!a.peloOperador) {
    Mensagem = origem + QString::fromUtf8(" - Operador não administrador");
    GeraLog();
  }
  if (!a.autorizado) {
    Mensagem = origem + QString::fromUtf8(" - Operador não Autorizado a executar esta função");
    GeraLog();
  }
  if (peloOperador) *peloOperador = a.peloOperador;
  return a.autorizado;
}

void TfrmPDV::EncerraEReabre() {
  abandonaEntradaItens();
  LimpaCampos();
  if (Venda.Aberta()) Venda.Encerra();  // the order was ended (or could not be): the screen closes the sale
  SB_IniciaVendaClick();
  Edit3->clear();
  Edit3->setVisible(false);
  Edit3->setEnabled(false);
}

namespace {
// The steps of [F5]'s cancellation, each guarded by itself with its own text: the operator's, and the one
// of a cancellation a supervisor authorised.
// erro-pdv 6553 - Falha 6553 na procedure SpCancelaCupom - Falha:
// erro-pdv 6564 - Falha 6564 na procedure SpCancelaCupom - Falha:
// erro-pdv 6576 - Falha 6576 na procedure SpCancelaCupom - Falha:
struct PassoCancelaCupom {
  const char* operador;
  const char* supervisor;
  QString texto(bool peloOperador) const {
    return peloOperador ? QString::fromUtf8(operador)
                        : "Falha " + QString::fromLatin1(supervisor) + " na procedure SpCancelaCupom - Falha: ";
  }
};
constexpr PassoCancelaCupom kMesaCancelada{"Erro 6478 - Falha Cancela Cupom - Cancelar transações TEF", "6553"};
constexpr PassoCancelaCupom kItensCancelados{"Erro 6489 - Falha Cancela Cupom - Cancelar transações TEF", "6564"};
constexpr PassoCancelaCupom kPedidoCancelado{"Erro 6500 - Falha Cancela Cupom - Cancelar transações TEF", "6576"};
}  // namespace

void TfrmPDV::SpCancelaCupomClick() {
  if (QuantidadeItens() <= 0) return;
  Mensagem = "Cancelamento de cupom F5 - Pedido: " + QString::number(Venda.NumeroPedido()) +
             " Valor total R$: " + QString::fromStdString(Venda.TotalTexto());
  GeraLog();
  bool peloOperador = true;
  const bool autorizado = AutorizaCancelamento("Cancelamento de cupom F5", &peloOperador);
  if (!peloOperador) {
    Mensagem = "Cancelamento de cupom F5 - FreeAndNil";  // the supervisor's dialog is gone
    GeraLog();
  }
  if (!autorizado) return;
  if (!MensagemConfirmacao("Tem certeza que deseja cancelar o cupom?")) return;
  const auto passo = [&](const PassoCancelaCupom& p, const std::function<void()>& faz) {
    try {
      faz();
    } catch (const std::exception& e) {
      falha(p.texto(peloOperador), e);
    }
  };
  passo(kMesaCancelada, [&] { Venda.SoltaMesa(); });
  // The order first, with the sale's total (the lines give it); then the list leaves the screen.
  passo(kPedidoCancelado, [&] {
    Apagar_Pedidos();
    if (Venda.Aberta()) Venda.Encerra();
  });
  passo(kItensCancelados, [&] {
    Venda.DescartaTroco();
    abandonaEntradaItens();
  });
  Venda.Marcas.Tem_Tele_Entrega = Venda.Marcas.Controle_Desconto_Item = false;
  Venda.DescartaRecebimentos();
  // Any sale of a TEF-library terminal: a card its payment screen left approved is undone
  // with it, whether or not the PIN pad read the CPF.
  const bool cancelaTef = switches_.tipoTef == 2;
  EncerraEReabre();
  if (cancelaTef) {
    Mensagem = QString::fromUtf8("Cancelamento de cupom F5 - Configuração com TEF API");
    if (!peloOperador) Mensagem += QString::fromUtf8(" - Operador não administrador");
    GeraLog();
    try {
      Venda.Marcas.Obter_CPF = false;
      if (servicos_.CancelaTEF) servicos_.CancelaTEF();
    } catch (const std::exception& e) {
      falha(peloOperador ? "Erro 6485 - Falha Cancela Cupom - Cancelar transações TEF"
                         : "Erro 6613 - Falha Cancela Cupom - Cancelar transações TEF",
            e);
    }
  }
}

void TfrmPDV::ReiniciaVenda() {
  if (QuantidadeItens() > 0 && !AutorizaCancelamento("Reinicia venda Ctrl+R")) return;
  Apagar_Pedidos();
  EncerraEReabre();
}

void TfrmPDV::SbAlteraOperClick() {
  if (QuantidadeItens() > 0 && !AutorizaCancelamento("Altera operador F7")) return;
  std::optional<shell::UsuarioLogado> novo;
  if (servicos_.LoginOperador) {
    novo = servicos_.LoginOperador();
  } else {
    auto login = std::make_unique<shell::TFRM_acesso>(banco_);
    shell::FRM_acesso = login.get();
    login->showModal();
    if (login->LOGSUCESSO) novo = login->usuario();
    shell::FRM_acesso = nullptr;
  }
  if (!novo) return;
  recebeOperador(*novo);
  try {
    const auto v = VendedorPadrao(banco_);
    Venda.DefineVendedor(v ? VendedorVenda{v->codigo, v->nome} : VendedorVenda{});
  } catch (const std::exception& e) {
    falha("Erro PDV 39 - Falha na função Altera Operador Select Tabela Vendedor:", e,
          "Erro PDV 39 - Falha na função Altera Operador Select Tabela Vendedor: - Procedure SbAlteraOperClick  ");
  }
  Apagar_Pedidos();
  EncerraEReabre();
}

void TfrmPDV::SemNFCeComSenha() {
  if (servicos_.ReiniciaSenha) servicos_.ReiniciaSenha(*this);
  if (servicos_.ProximaSenha) servicos_.ProximaSenha(*this);
  SPsemNFEClick();
}

void TfrmPDV::SPsemNFEClick() {
  if (!Venda.Aberta() || QuantidadeItens() <= 0) return;
  Mensagem = QString::fromUtf8("Opção F10 pedido: ") + QString::number(Venda.NumeroPedido());
  GeraLog();
  // The flag is the sale model's, for this one payment hand-over.
  const auto semNota = Venda.PedeSemNFCe();
  if (ajustes_.Configuracoes.tabela.Chk_Solicita_Vendedor) ChamaComando(&ComandosDaVenda::Vendedor, "Vendedor");
  Venda.Marcas.Promocao_OK = true;
  if (servicos_.ReescreveItens) servicos_.ReescreveItens(*this);
  if (Venda.Marcas.Promocao_OK) ChamaComando(&ComandosDaVenda::Pagamento, "Pagamento");
}

void TfrmPDV::ConcluiVendaSemNFCe() {
  // The order is stored and paid by now: whatever this last write meets, the sale leaves the screen.
  bool semConexao = false;
  try {
    Venda.ConcluiSemNFCe();
  } catch (const std::exception& e) {
    falha("Erro PDV 9103 - Falha ao gravar o pedido sem NFC-e na tabela PEDIDOS - Falha:", e);
    semConexao = db::EConexaoPerdida(e);
  }
  entrada_->EncerraVenda();  // sold: the ingredient rows stay for the stock
  // The receipt reads the stored order: not over a lost connection (the reprint screen prints it later). Its reads
  // hand a lost connection on: the notice's when the command ends, and the sale still leaves the screen.
  if (!semConexao && servicos_.ReciboPedido) {
    try {
      servicos_.ReciboPedido(*this);
    } catch (const db::DatabaseError& e) {
      if (!e.IsConnectionLost()) throw;
      falha(QString::fromUtf8("Erro PDV 9107 - Conexão com o banco de dados perdida: "), e);
    }
  }
  EncerraEReabre();
}

void TfrmPDV::ConcluiVenda() {
  try {
    Venda.Conclui();
  } catch (const std::exception& e) {
    falha("Erro PDV 9108 - Falha ao encerrar a venda concluída - Falha:", e);
  }
  entrada_->EncerraVenda();
  EncerraEReabre();
}

void TfrmPDV::SbgavetaClick() { ChamaComando(&ComandosDaVenda::Gaveta, "Gaveta"); }

bool TfrmPDV::EncerraPedidoNaSaida(bool exigePermissao) {
  if (Venda.NumeroPedido() <= 0) return true;
  const int itens = QuantidadeItens();
  try {
    if (itens <= 0 && Venda.ExcluiSeVazia()) return true;
    if (itens > 0 && exigePermissao && !AutorizaCancelamento("Saída do sistema")) return false;
    Venda.Cancela(OrigemCancelamento::SaidaSistema, agora());
    abandonaEntradaItens();  // nothing was sold: its ingredient rows leave with it
  } catch (const std::exception& e) {
    Mensagem =
        "Erro PDV 9104 - Falha ao encerrar o pedido aberto na saída do sistema - Falha:" + QString::fromUtf8(e.what());
    GeraLog();
  }
  return true;
}

void TfrmPDV::SaiImediatamente() {
  if (!EncerraPedidoNaSaida(true)) return;
  ui::requestTermination();
}

void TfrmPDV::SbEncerraCaixaClick() {
  Mensagem = "9827 - Sair do Caixa F9 - Pedido: " + QString::number(Venda.NumeroPedido()) + " Hora: " + hora();
  GeraLog();
  const bool sim = MensagemConfirmacao("Tem Certeza de que deseja Encerrar o Caixa?");
  const bool itens = QuantidadeItens() > 0;
  if (sim && (!itens || AutorizaCancelamento("Sair do Caixa F9"))) {
    Modo_on_offline();
    if (EmissaoOnline) {
      PendenciaOffline offline;
      try {
        if (servicos_.PendenciasOffline) offline = servicos_.PendenciasOffline(*this);
      } catch (const std::exception& e) {
        falha("Erro 10109 - PDV - Ocorreu um erro ao Cancelar Pedido na tabela PEDIDOS - Falha:", e);
      }
      // The question says how old the oldest note is: an offline note has 24 hours to reach the authority.
      if (offline.quantidade > 0 &&
          MensagemConfirmacao(
              QString::fromUtf8("Há Cupons Emitidos em Modo OFFLINE, Deseja Fazer a Transmissão agora?") + "\n" +
              QString::fromStdString(offline.aviso)))
        ChamaComando(&ComandosDaVenda::TransmiteContingencia, "Transmissão de cupons em contingência");
    }
    if (Venda.NumeroPedido() > 0) {
      if (itens) {
        try {
          Venda.Cancela(OrigemCancelamento::SaidaF9, agora());
        } catch (const std::exception& e) {
          falha("Erro 10149 - PDV - Ocorreu um erro ao Cancelar Pedido na tabela PEDIDOS - Falha:", e);
        }
      } else {
        try {
          Venda.ExcluiSeVazia();
        } catch (const std::exception& e) {
          falha("Erro 10167 - PDV - Ocorreu um erro ao Cancelar Pedido na tabela PEDIDOS - Falha:", e);
        }
      }
    }
    abandonaEntradaItens();
    LimpaCampos();
    Venda.FechaCaixa();
    edt_produto->setText("CAIXA FECHADO");
    if (ajustes_.Configuracoes.configIni.Chk_video) VoltaResolucao();
    ui::requestTermination();
    return;
  }
  if (ajustes_.Configuracoes.configIni.Chk_video) VoltaResolucao();
}

}  // namespace morvela::sale
