// One road per action, on the whole program: every action of the sale screen and of the payment screen, reached by
// its key, by a mouse click on its button and by a tap on that button, gives the same outcome, in each situation:
// plain; right after a sale without NFC-e ([F10]) left unpaid with the payment's [F1], both by the same way in; with
// "Solicita Vendedor a cada Venda"; while the action's button is disabled; with every question answered Sim (the
// others answer Não, and every question defaults to Não on Enter); and, on the payment screen, while the button is
// enabled (those the demo terminal disables too). The rows include the keys without a button (Ctrl+D, Ctrl+S and Ctrl+R
// on the sale screen, Ctrl+L on the payment screen), and the discount panels' own buttons against their keys, with the
// discount the paid order stored. The outcome is what the cashier and the books see: the forms opened, the messages and
// questions shown, the commands the sale screen gave, the payment screen's SemCupomNFCE, and the orders with their
// status, note and rows. The program runs three times on a fresh demo home, once per way in, doing the same steps; the
// three tables of outcomes must be equal, and a few cells must say what the rules say ([F4] after an abandoned [F10]
// issues the note; "Solicita Vendedor" asks the salesperson first; a disabled action does nothing, but for the keys
// that the rules keep live: [F11], [End] and the payment's [F1]).
#include "tests/platform/ui/QtTestApplication.h"

#include "payment/screen/TFrmFormaPagamento_API.h"
#include "platform/ui/FocusVisible.h"
#include "platform/ui/ScriptedDialogs.h"
#include "sale/TfrmPDV.h"
#include "tests/support/CasaDemo.h"
#include "tests/support/PercursoNaCasaDemo.h"
#include "tests/support/RoteiroVenda.h"
#include "tests/support/Teclado.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace morvela;

namespace uma_estrada_por_acao_test {
namespace {

using testsupport::Entrada;
using testsupport::NomeDa;

enum class Situacao { Simples, AposF10Abandonado, SolicitaVendedor, Desabilitada, RespondeSim, Habilitada };
constexpr Situacao kSituacoes[] = {Situacao::Simples, Situacao::AposF10Abandonado, Situacao::SolicitaVendedor,
                                   Situacao::Desabilitada, Situacao::RespondeSim};
// The payment screen's actions also while their button is enabled, those the demo terminal disables among them
// ([F2], [Esc] without TEF, [F3] without a customer on account).
constexpr Situacao kSituacoesPagamento[] = {Situacao::Simples,          Situacao::AposF10Abandonado,
                                            Situacao::SolicitaVendedor, Situacao::Desabilitada,
                                            Situacao::RespondeSim,      Situacao::Habilitada};
const char* NomeDa(Situacao s) {
  switch (s) {
    case Situacao::Simples: return "plain";
    case Situacao::AposF10Abandonado: return "after an abandoned [F10]";
    case Situacao::SolicitaVendedor: return "with Solicita Vendedor";
    case Situacao::Desabilitada: return "disabled";
    case Situacao::RespondeSim: return "every question answered Sim";
    case Situacao::Habilitada: return "enabled";
  }
  return "";
}

// An action: its button and its key (the Alt letter of its caption where it has no function key).
struct AcaoVenda {
  const char* nome;
  sale::BotaoVenda botao;
  const char* objeto;
  int tecla;
  Qt::KeyboardModifiers mods = Qt::NoModifier;
  bool teclaViva = false;  // the rules keep the key working while the button is disabled
  bool encerra = false;    // answered Sim, it ends the program: not in that situation
};

using B = sale::BotaoVenda;
const AcaoVenda kAcoesVenda[] = {
    {"[F1] Inicia Venda", B::IniciaVenda, "SB_IniciaVenda", Qt::Key_F1},
    {"[F2] Pesq. Produto", B::PesquisaProd, "SpPesquisaProd", Qt::Key_F2},
    {"[F3] CPF Cliente", B::IdentificaCliente, "SpIdentificaCliente", Qt::Key_F3},
    {"[F4] Pagamentos", B::FinalizaVenda, "SpFinalizaVenda", Qt::Key_F4},
    {"[F5] Canc. Cupom", B::CancelaCupom, "SpCancelaCupom", Qt::Key_F5},
    {"[F6] Canc. Item", B::CancelaItem, "SpCancelaItem", Qt::Key_F6},
    {"[F7] Operador", B::AlteraOper, "SbAlteraOper", Qt::Key_F7},
    {"[F8] Quantidade", B::AlteraQuant, "SbAlteraQuant", Qt::Key_F8},
    {"[F9] Sair Caixa", B::EncerraCaixa, "SbEncerraCaixa", Qt::Key_F9, Qt::NoModifier, false, true},
    {"[F10] - Offline", B::SemNFE, "SPsemNFE", Qt::Key_F10},
    {"[F11] Menu Fiscal", B::Reimpressao, "SpReimpressao", Qt::Key_F11, Qt::NoModifier, true},
    {"[F12] Orcamentos", B::Orcamentos, "SpdOrcamentos", Qt::Key_F12},
    {"[END] - Gaveta", B::Gaveta, "Sbgaveta", Qt::Key_End, Qt::NoModifier, true},
    {"Vendedor", B::AlteraVend, "SpdAlteraVend", Qt::Key_Insert},
    {"Mesas/Comandas", B::Cardapio, "Spd_Cardapio", Qt::Key_M, Qt::AltModifier},
    {"Tele-Entrega", B::TeleEntrega, "Spd_tele_entrega", Qt::Key_T, Qt::AltModifier},
    // Captioned "V.O.X.A" once the back office is connected (the demo's), the button has no Alt letter and so no key:
    // its cells compare the tap with the click.
    {"Retaguarda", B::ImportaPed, "SbImportaPed", 0},
    // The keys without a button: every way in presses the key, in every situation but the disabled one.
    {"Ctrl+D Desconto", B::IniciaVenda, nullptr, Qt::Key_D, Qt::ControlModifier},
    {"Ctrl+S Cozinha", B::IniciaVenda, nullptr, Qt::Key_S, Qt::ControlModifier},
    {"Ctrl+R Reinicia", B::IniciaVenda, nullptr, Qt::Key_R, Qt::ControlModifier},
};

struct AcaoPagamento {
  const char* nome;
  payment::Botao botao;  // the button enabled or disabled by the situation
  const char* objeto;    // nullptr: the action has a key only
  int tecla;             // 0: a button only (the key run clicks it)
  bool teclaViva = false;
  Qt::KeyboardModifiers mods = Qt::NoModifier;
};

using P = payment::Botao;
// The object of the row whose "button" is the window's close box.
constexpr const char* kFechoDaJanela = "the close box";
const AcaoPagamento kAcoesPagamento[] = {
    {"F1- Sair", P::F1, "btn_Sair", Qt::Key_F1, true},
    {"F2 - TEF", P::F2, "btn_TEF", Qt::Key_F2},
    {"F3 - Crediario", P::F3, "btn_Crediario", Qt::Key_F3},
    {"F4 - Finaliza Venda", P::F4, "btn_Finaliza", Qt::Key_F4},
    {"F5 - Desconto %", P::F5, "btn_Desconto_Percentual", Qt::Key_F5},
    {"F6 - Desconto $", P::F6, "btn_Desconto_Real", Qt::Key_F6},
    {"F7 - Vale Troca", P::F7, "btn_Vale_Troca", Qt::Key_F7},
    {"F8 - Fin. Dinheiro", P::F8, "btn_Dinheiro", Qt::Key_F8},
    {"F9 - Cancel. Serv.", P::F9, "btn_Cancela_Servico", Qt::Key_F9},
    {"F10 - Alt. Servico", P::F10, "btn_Altera_Servico", Qt::Key_F10},
    {"F11 - Vale Presente", P::F11, "btn_Vale_Presente", Qt::Key_F11},
    {"F12 - CashBack", P::F12, "btn_CashBack", Qt::Key_F12},
    {"ESC - Canc. TEF", P::Esc, "btn_Operacao_TEF", Qt::Key_Escape},
    {"[End] - Gaveta", P::End, "btn_Gaveta", Qt::Key_End},
    // The customer search has a key only.
    {"Ctrl+L Localiza Cliente", P::F1, nullptr, Qt::Key_L, false, Qt::ControlModifier},
    // The window's close box does what [Esc] does there (its button and touch runs close the window).
    {"close box", P::Esc, kFechoDaJanela, Qt::Key_Escape},
};

// The discount panels of the payment screen ([F5] percent, [F6] value), opened by their button or key with a supervisor
// authorising (the demo's operator holds no discount permission, its administrator holds them all), an amount typed
// in the panel's edit, then the panel's own action: its confirm button against Enter, its cancel button against the
// screen's [F1] (which closes an open panel instead of leaving), and Ctrl+L while the panel is open. The sale is then
// paid in cash ([F8]), so the discount the order stored is part of the outcome.
struct AcaoPainel {
  const char* nome;
  payment::Botao abre;  // [F5] or [F6]
  const char* abridor;  // the button that opens the panel
  int teclaAbre;
  const char* valor;   // typed in the panel's edit
  const char* objeto;  // the panel's button; nullptr: a key only
  int tecla;
  Qt::KeyboardModifiers mods = Qt::NoModifier;
};
const AcaoPainel kAcoesPainel[] = {
    {"Desconto % Confirma", P::F5, "btn_Desconto_Percentual", Qt::Key_F5, "10", "SpeedButton3", Qt::Key_Return},
    {"Desconto % Cancela", P::F5, "btn_Desconto_Percentual", Qt::Key_F5, "10", "SpeedButton4", Qt::Key_F1},
    {"Desconto % Ctrl+L", P::F5, "btn_Desconto_Percentual", Qt::Key_F5, "10", nullptr, Qt::Key_L, Qt::ControlModifier},
    {"Desconto $ Confirma", P::F6, "btn_Desconto_Real", Qt::Key_F6, "0,50", "SpeedButton1", Qt::Key_Return},
    {"Desconto $ Cancela", P::F6, "btn_Desconto_Real", Qt::Key_F6, "0,50", "SpeedButton2", Qt::Key_F1},
};

// What one action left: the same for every way in, or the road differs.
struct Desfecho {
  std::vector<std::string> dialogos;  // forms opened, messages and questions shown, in order
  std::vector<std::string> comandos;  // the sale screen's commands given
  std::vector<bool> semCupom;         // SemCupomNFCE of each payment screen opened
  std::string pedidos;                // the orders since the run began: number, status, note, rows
  std::string tela;                   // the payment screen's state after its action

  bool operator==(const Desfecho&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Desfecho& d) {
  o << "\n  dialogs:";
  for (const auto& x : d.dialogos) o << "\n    " << x;
  o << "\n  commands:";
  for (const auto& x : d.comandos) o << " " << x;
  o << "\n  SemCupomNFCE of the payment screens:";
  for (bool x : d.semCupom) o << (x ? " S" : " N");
  return o << "\n  screen: " << d.tela << "\n  orders:\n" << d.pedidos;
}

using Tabela = std::map<std::string, Desfecho>;

class Percurso : public testsupport::PercursoNaCasaDemo {
 public:
  using PercursoNaCasaDemo::PercursoNaCasaDemo;

  // The whole program on a fresh demo home: the login, the master-data load, then every action in every situation.
  Tabela Joga(testsupport::CasaDemo& casa) {
    Roda(casa);
    return tabela_;
  }

 private:
  // The administrator authorises an operation only where the step asks for it.
  bool AutorizaSupervisor() override { return supervisor_; }

  void NaTela(QDialog& f, const std::string& classe) override {
    if (classe == "TFrmFormaPagamento_API") {
      auto& tela = dynamic_cast<payment::TFrmFormaPagamento_API&>(f);
      semCupom_.push_back(tela.Pagamento().SemCupomNFCE);
      if (naPagamento_) {
        auto regra = std::move(naPagamento_);
        naPagamento_ = nullptr;
        regra(tela);
      } else {
        QTest::keyClick(tela.DBG_Forma, Qt::Key_F8);  // the whole balance in cash, then [F4]
      }
      return;
    }
    f.reject();  // any other form is closed as the operator would leave it
  }

  void NaVenda(sale::TfrmPDV& pdv) override {
    // The program's start gave every window its focus look, as it does outside the tests.
    EXPECT_TRUE(ui::focusVisibleInstalled()) << NomeDa(entrada_);
    pdv_ = &pdv;
    primeiro_ = pdv.Venda.NumeroPedido();
    EspiaComandos(pdv);
    // What the start-up said is not an action's.
    inicio_ = script_.calls().size();
    for (Situacao s : kSituacoes)
      for (const AcaoVenda& a : kAcoesVenda) {
        if (s == Situacao::RespondeSim && a.encerra) continue;
        // A key without a button has no state of its own to set.
        if (!a.objeto && s == Situacao::Desabilitada) continue;
        const std::string celula = std::string("sale screen, ") + a.nome + ", " + NomeDa(s);
        Prepara(s);
        if (s == Situacao::Desabilitada) pdv.HabilitaBotao(a.botao, false);
        Marca();
        Aciona(pdv, a.objeto ? pdv.findChild<QPushButton*>(a.objeto) : nullptr, a.tecla, a.mods);
        tabela_[celula] = Colhe();
        Desfaz(s);
      }
    for (Situacao s : kSituacoesPagamento)
      for (const AcaoPagamento& a : kAcoesPagamento) {
        // A key without a button has no state of its own to set.
        if (!a.objeto && (s == Situacao::Desabilitada || s == Situacao::Habilitada)) continue;
        const std::string celula = std::string("payment screen, ") + a.nome + ", " + NomeDa(s);
        Prepara(s);
        std::string estado;
        naPagamento_ = [&](payment::TFrmFormaPagamento_API& tela) {
          if (s == Situacao::Desabilitada || s == Situacao::Habilitada) {
            tela.Pagamento().Habilita(a.botao, s == Situacao::Habilitada);
            tela.Exibe();
          }
          if (a.objeto == kFechoDaJanela && entrada_ != Entrada::Tecla)
            tela.close();
          else if (a.objeto == kFechoDaJanela)
            testsupport::Tecla(tela, a.tecla);
          else
            Aciona(tela, a.objeto ? tela.findChild<QPushButton*>(a.objeto) : nullptr, a.tecla, a.mods);
          const payment::ModeloPagamento& m = tela.Pagamento();
          estado = std::string(tela.isVisible() ? "open" : "closed") + (tela.Finaliza_venda() ? ", paid" : "") +
                   ", paid in " + m.Vl_Pago.FormatBR() + ", balance " + m.Vl_saldo.FormatBR() + ", change " +
                   m.Vl_troco.FormatBR() + ", discount " + m.Desconto_Total.FormatBR() + ", panel " +
                   std::to_string(static_cast<int>(m.Painel()));
          // Left unpaid by its [F1] (a discount panel first closes), whatever the action did.
          for (int i = 0; i < 3 && tela.isVisible(); ++i) QTest::keyClick(tela.DBG_Forma, Qt::Key_F1);
        };
        // The outcome counts from the [F4] that opens the screen, the same whatever way the action is reached.
        Marca();
        QTest::keyClick(pdv.EdtCodigo, Qt::Key_F4);
        naPagamento_ = nullptr;
        tabela_[celula] = Colhe();
        tabela_[celula].tela = estado;
        Desfaz(s);
      }
    for (Situacao s : kSituacoes)
      for (const AcaoPainel& a : kAcoesPainel) {
        if (!a.objeto && s == Situacao::Desabilitada) continue;
        const std::string celula = std::string("discount panel, ") + a.nome + ", " + NomeDa(s);
        Prepara(s);
        std::string estado;
        naPagamento_ = [&](payment::TFrmFormaPagamento_API& tela) {
          // Disabled: the button that opens the panel (the panel's own buttons are then out of reach).
          if (s == Situacao::Desabilitada) {
            tela.Pagamento().Habilita(a.abre, false);
            tela.Exibe();
          }
          supervisor_ = true;
          Aciona(tela, tela.findChild<QPushButton*>(a.abridor), a.teclaAbre, Qt::NoModifier);
          supervisor_ = false;
          const payment::ModeloPagamento& m = tela.Pagamento();
          const bool aberto = m.Painel() != payment::PainelDesconto::Nenhum;
          if (aberto) testsupport::Digita(tela, a.valor);
          if (aberto || s != Situacao::Desabilitada)
            Aciona(tela, a.objeto ? tela.findChild<QPushButton*>(a.objeto) : nullptr, a.tecla, a.mods);
          estado = std::string(aberto ? "panel opened" : "panel closed") + ", then panel " +
                   std::to_string(static_cast<int>(m.Painel())) + ", discount " + m.Desconto_Total.FormatBR() +
                   ", balance " + m.Vl_saldo.FormatBR() + ", percent edit " + tela.Edt_desconto->text().toStdString() +
                   ", value edit " + tela.Edt_desconto_real->text().toStdString();
          // Paid in cash: the discount goes with the sale (a panel still open is closed first).
          for (int i = 0; i < 2 && m.Painel() != payment::PainelDesconto::Nenhum; ++i)
            QTest::keyClick(tela.DBG_Forma, Qt::Key_F1);
          if (tela.isVisible()) QTest::keyClick(tela.DBG_Forma, Qt::Key_F8);
          estado += ", then " + std::string(tela.Finaliza_venda() ? "paid" : "unpaid") + ", discount " +
                    m.Desconto_Total.FormatBR();
          for (int i = 0; i < 3 && tela.isVisible(); ++i) QTest::keyClick(tela.DBG_Forma, Qt::Key_F1);
        };
        Marca();
        const int pedido = pdv.Venda.NumeroPedido();
        QTest::keyClick(pdv.EdtCodigo, Qt::Key_F4);
        naPagamento_ = nullptr;
        tabela_[celula] = Colhe();
        tabela_[celula].tela = estado;
        tabela_[celula].pedidos += "\nthe order's discount and total:\n" +
                                   casa_->Consulta(
                                       "select NUMERO, coalesce(VL_DESCONTO, 0), coalesce(VL_TOTAL, 0) "
                                       "from PEDIDOS where NUMERO = " +
                                       std::to_string(pedido));
        Desfaz(s);
      }
  }

  // The sale screen's commands as they are given (only those the program handles: a spy on another would make it
  // look handled).
  void EspiaComandos(sale::TfrmPDV& pdv) {
    using C = sale::ComandosDaVenda;
    const std::pair<const char*, C::Comando> sinais[] = {
        {"PesquisaProduto", &C::PesquisaProduto},
        {"IdentificaCliente", &C::IdentificaCliente},
        {"Pagamento", &C::Pagamento},
        {"CancelaItem", &C::CancelaItem},
        {"AlteraQuantidade", &C::AlteraQuantidade},
        {"MenuFiscal", &C::MenuFiscal},
        {"Orcamentos", &C::Orcamentos},
        {"Gaveta", &C::Gaveta},
        {"Vendedor", &C::Vendedor},
        {"Cardapio", &C::Cardapio},
        {"TeleEntrega", &C::TeleEntrega},
        {"DescontoItem", &C::DescontoItem},
        {"InfoCozinha", &C::InfoCozinha},
        {"TransmiteContingencia", &C::TransmiteContingencia},
    };
    for (const auto& [nome, sinal] : sinais) {
      if (!pdv.Comandos().Atendido(sinal)) continue;
      const std::string n = nome;
      // Connected first: the spy notes the command before the program carries it out.
      QObject::connect(&pdv.Comandos(), sinal, &pdv.Comandos(), [this, n] { comandos_.push_back(n); });
    }
  }

  // Every situation starts on an open sale with one line, as a cashier's sale would be.
  void Prepara(Situacao s) {
    sale::TfrmPDV& pdv = *pdv_;
    pdv.Restaura();
    if (pdv.QuantidadeItens() == 0) testsupport::Escaneia(pdv, std::vector<QString>{"1"});
    if (s == Situacao::SolicitaVendedor) pdv.Ajustes().Configuracoes.tabela.Chk_Solicita_Vendedor = true;
    script_.answerUnscriptedConfirms(s == Situacao::RespondeSim);
    if (s == Situacao::AposF10Abandonado) {
      // [F10], and its payment screen left unpaid with [F1]: both by this run's way in (key, button or touch).
      naPagamento_ = [this](payment::TFrmFormaPagamento_API& tela) {
        Aciona(tela, tela.findChild<QPushButton*>("btn_Sair"), Qt::Key_F1, Qt::NoModifier);
      };
      Aciona(pdv, pdv.findChild<QPushButton*>("SPsemNFE"), Qt::Key_F10, Qt::NoModifier);
      naPagamento_ = nullptr;
      if (pdv.QuantidadeItens() == 0) testsupport::Escaneia(pdv, std::vector<QString>{"1"});
    }
  }

  void Desfaz(Situacao s) {
    if (s == Situacao::SolicitaVendedor) pdv_->Ajustes().Configuracoes.tabela.Chk_Solicita_Vendedor = false;
    script_.answerUnscriptedConfirms(false);
    pdv_->Restaura();
    // The focus back where the cashier types (a form that closed may have left it elsewhere).
    pdv_->activateWindow();
    pdv_->EdtCodigo->setFocus();
  }

  void Marca() {
    inicio_ = script_.calls().size();
    comandos_.clear();
    semCupom_.clear();
  }

  Desfecho Colhe() {
    Desfecho d;
    d.dialogos = Dialogos(inicio_);
    d.comandos = comandos_;
    d.semCupom = semCupom_;
    d.pedidos = casa_->Consulta(
        "select NUMERO, coalesce(STATUS, ''), coalesce(NRONOTA, 0), (select count(*) from ITENS i where i.NROPED = "
        "p.NUMERO) from PEDIDOS p where NUMERO >= " +
        std::to_string(primeiro_) + " order by NUMERO");
    return d;
  }

  bool supervisor_ = false;
  sale::TfrmPDV* pdv_ = nullptr;
  int primeiro_ = 0;
  std::size_t inicio_ = 0;
  std::vector<std::string> comandos_;
  std::vector<bool> semCupom_;
  std::function<void(payment::TFrmFormaPagamento_API&)> naPagamento_;
  Tabela tabela_;
};

// The last order's status in an outcome's order list ("number|status|note|rows" lines).
std::string StatusDoUltimo(const Desfecho& d) {
  const std::string linha =
      d.pedidos.substr(d.pedidos.rfind('\n') == std::string::npos ? 0 : d.pedidos.rfind('\n') + 1);
  std::istringstream c(linha);
  std::string numero, status;
  std::getline(c, numero, '|');
  std::getline(c, status, '|');
  return status;
}

// The cells of the keys the rules keep working while their button is disabled: 1 on the sale screen, 2 on the
// payment screen, 0 for the others.
int TeclaViva(const std::string& celula) {
  for (const AcaoVenda& a : kAcoesVenda)
    if (a.teclaViva && celula == std::string("sale screen, ") + a.nome + ", " + NomeDa(Situacao::Desabilitada))
      return 1;
  for (const AcaoPagamento& a : kAcoesPagamento)
    if (a.teclaViva && celula == std::string("payment screen, ") + a.nome + ", " + NomeDa(Situacao::Desabilitada))
      return 2;
  return 0;
}

TEST(UmaEstradaPorAcao, CadaAcaoDaVendaEDoPagamentoFazOMesmoPelaTeclaPeloBotaoEPeloToque) {
  testsupport::CasaDemo casa;
  ASSERT_FALSE(ui::focusVisibleInstalled());  // the test's own start leaves the look to the program's
  std::map<Entrada, Tabela> tabelas;
  for (Entrada e : {Entrada::Tecla, Entrada::Botao, Entrada::Toque}) tabelas[e] = Percurso(e).Joga(casa);
  const Tabela& tecla = tabelas[Entrada::Tecla];
  // Every cell of both screens, but [F9] answered Sim (it ends the program) and the enabled and disabled cells of the
  // actions without a button (Ctrl+L; Ctrl+D, Ctrl+S and Ctrl+R on the sale screen).
  const auto semEstado = std::count_if(std::begin(kAcoesPagamento), std::end(kAcoesPagamento),
                                       [](const AcaoPagamento& a) { return !a.objeto; });
  const auto vendaSemBotao =
      std::count_if(std::begin(kAcoesVenda), std::end(kAcoesVenda), [](const AcaoVenda& a) { return !a.objeto; });
  // The discount panel's rows, but the disabled cell of its key-only action.
  const auto painelSemBotao =
      std::count_if(std::begin(kAcoesPainel), std::end(kAcoesPainel), [](const AcaoPainel& a) { return !a.objeto; });
  ASSERT_EQ(tecla.size(), std::size(kSituacoes) * std::size(kAcoesVenda) - 1 - vendaSemBotao +
                              std::size(kSituacoesPagamento) * std::size(kAcoesPagamento) - 2 * semEstado +
                              std::size(kSituacoes) * std::size(kAcoesPainel) - painelSemBotao);

  for (Entrada e : {Entrada::Botao, Entrada::Toque}) {
    const Tabela& outra = tabelas[e];
    ASSERT_EQ(outra.size(), tecla.size()) << NomeDa(e);
    for (const auto& [celula, pelaTecla] : tecla) {
      const Desfecho& d = outra.at(celula);
      // The rules keep this key working while its button is disabled; the disabled button does nothing.
      if (TeclaViva(celula) == 1) {
        EXPECT_TRUE(d.dialogos.empty() && d.comandos.empty()) << celula << " by " << NomeDa(e) << d;
        EXPECT_FALSE(pelaTecla.dialogos.empty() && pelaTecla.comandos.empty()) << celula << " by key" << pelaTecla;
        continue;
      }
      if (TeclaViva(celula) == 2) {
        EXPECT_EQ(d.tela.rfind("open", 0), 0u) << celula << " by " << NomeDa(e) << d;
        EXPECT_EQ(pelaTecla.tela.rfind("closed", 0), 0u) << celula << " by key" << pelaTecla;
        continue;
      }
      EXPECT_EQ(d, pelaTecla) << celula << ": by " << NomeDa(e) << d << "\nby key" << pelaTecla;
    }
  }

  // What the cells say, by the key (and so by every way in).
  const auto celula = [&](const char* acao, Situacao s, const char* tela = "sale screen, ") {
    return tecla.at(std::string(tela) + acao + ", " + NomeDa(s));
  };
  // [F4] after a sale without NFC-e left unpaid: the payment screen does not take the sale as one without a note,
  // and the sale paid there is the note's.
  const Desfecho f4 = celula("[F4] Pagamentos", Situacao::AposF10Abandonado);
  ASSERT_EQ(f4.semCupom, std::vector<bool>{false}) << f4;
  EXPECT_NE(StatusDoUltimo(f4), "PEDIDO") << f4;
  // Every payment screen opened after the abandoned one was a plain one.
  for (const AcaoPagamento& a : kAcoesPagamento) {
    const Desfecho d = celula(a.nome, Situacao::AposF10Abandonado, "payment screen, ");
    EXPECT_EQ(d.semCupom, std::vector<bool>{false}) << a.nome << d;
  }
  // [F10] itself: its payment screen is the one without a note, and the paid order is a 'PEDIDO'.
  const Desfecho f10 = celula("[F10] - Offline", Situacao::Simples);
  ASSERT_EQ(f10.semCupom, std::vector<bool>{true}) << f10;
  // "Solicita Vendedor a cada Venda": [F4] asks the salesperson before the payment, as [F10] does.
  for (const char* acao : {"[F4] Pagamentos", "[F10] - Offline"}) {
    const Desfecho d = celula(acao, Situacao::SolicitaVendedor);
    ASSERT_GE(d.comandos.size(), 2u) << acao << d;
    EXPECT_EQ(d.comandos[0], "Vendedor") << acao << d;
    EXPECT_EQ(d.comandos[1], "Pagamento") << acao << d;
  }
  // The discount panels: confirmed, the sale pays the products less the discount and the order stores it; cancelled,
  // nothing is taken off, now or when the sale is paid; disabled, the panel does not open.
  struct Esperado {
    const char* acao;
    const char* desconto;
    const char* guardado;  // the order's discount and total, of a 3,00 sale
  };
  for (const Esperado& x :
       {Esperado{"Desconto % Confirma", "0,30", "|0.30|2.70"}, Esperado{"Desconto $ Confirma", "0,50", "|0.50|2.50"},
        Esperado{"Desconto % Cancela", "0,00", "|0.00|3.00"}, Esperado{"Desconto $ Cancela", "0,00", "|0.00|3.00"}}) {
    const Desfecho d = celula(x.acao, Situacao::Simples, "discount panel, ");
    EXPECT_EQ(d.tela.rfind("panel opened, then panel 0, discount " + std::string(x.desconto), 0), 0u) << x.acao << d;
    EXPECT_NE(d.tela.find("then paid, discount " + std::string(x.desconto)), std::string::npos) << x.acao << d;
    const std::string guardado = d.pedidos.substr(d.pedidos.rfind('\n') + 1);
    EXPECT_EQ(guardado.substr(guardado.find('|')), x.guardado) << x.acao << d;
    const Desfecho off = celula(x.acao, Situacao::Desabilitada, "discount panel, ");
    EXPECT_EQ(off.tela.rfind("panel closed", 0), 0u) << x.acao << off;
  }
  // The questions of the sale screen and of the payment screen answer Não on Enter, as their rule says; the table
  // meets some ([F5], [F9], the service fee's).
  int perguntas = 0;
  for (const auto& [nome, d] : tecla)
    for (const std::string& x : d.dialogos)
      if (x.rfind("question ", 0) == 0) {
        ++perguntas;
        EXPECT_EQ(x.rfind("question (Enter: Nao) ", 0), 0u) << nome << ": " << x;
      }
  EXPECT_GT(perguntas, 0);
  // A disabled action does nothing by its key either (but for the keys the rules keep live).
  for (const AcaoVenda& a : kAcoesVenda) {
    if (a.teclaViva || !a.objeto) continue;
    const Desfecho d = celula(a.nome, Situacao::Desabilitada);
    EXPECT_TRUE(d.dialogos.empty() && d.comandos.empty() && d.semCupom.empty()) << a.nome << d;
  }
}

}  // namespace
}  // namespace uma_estrada_por_acao_test
