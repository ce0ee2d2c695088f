// The cards of a cancelled sale given back through the real file-exchange driver, against the provider double: a
// card the TEF library approved and confirmed pays half of a sale stored by the completion (the other half cash);
// the sale is cancelled on the books by the cancellation's own writer; then its card is cancelled with the
// provider, or refused by it. Whatever the provider does, what it holds charged is what the TEF rows say stands and
// what came back reported as kept: an approved card ends in a sale or reversed, and never reversed twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "config/BibliotecaTEF.h"
#include "db/demo/DemoData.h"
#include "nfce/cancelamento/CartoesDevolvidos.h"
#include "nfce/cancelamento/EstornoPedido.h"
#include "payment/tef/CartoesDaVendaCancelada.h"
#include "platform/db/Query.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tef-double/TefDouble.h"
#include "tests/db/support/TestDatabase.h"
#include "tests/support/VendaGravadaPelaConclusao.h"

namespace cartoes_da_venda_cancelada_test {
namespace {

using namespace morvela;
using tefdouble::Caso;
using tefdouble::TefDouble;
namespace fs = std::filesystem;

struct CasoEstorno {
  const char* nome;
  bool provedorRecusa;        // the provider refuses the card's cancellation
  bool provedorFora = false;  // at the first start the provider cannot be reached (the next one it can)
};
void PrintTo(const CasoEstorno& c, std::ostream* os) { *os << c.nome; }

class CartoesDaVendaCancelada : public ::testing::TestWithParam<CasoEstorno> {
 protected:
  void SetUp() override {
    std::random_device rd;
    raiz_ = fs::temp_directory_path() / ("morvela-estorno-cartao-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(raiz_);
    duble_ = std::make_unique<TefDouble>(raiz_ / "troca");
    duble_->Iniciar();
    configuracao_.GP_API = 11;  // the file exchange
    configuracao_.EnderecoServidor = (raiz_ / "troca").string();
    configuracao_.ConfirmarAutomaticamente_API = true;
    tempos_.TempoEsperaStatusMs = 1500;
    tempos_.IntervaloLeituraMs = 20;
    t_ = dbtest::TestDatabase::Terminal();
    demo::SeedDemoData(db());
  }
  void TearDown() override {
    duble_->Parar();
    std::error_code ec;
    fs::remove_all(raiz_, ec);
  }
  db::Database& db() { return t_->Db(); }

  // A credit card of `valor` approved and confirmed by the provider, as the payment screen's library takes it.
  testsupport::CartaoDaVendaGravada CartaoAprovado(const char* valor) {
    tef::TPdkTEFAPI biblioteca;
    config::ConfiguraBibliotecaTEF(biblioteca, configuracao_, {}, configuracao_.EnderecoServidor);
    biblioteca.Tempos = tempos_;
    EXPECT_TRUE(biblioteca.EfetuarPagamento("1", Currency::ParseBR(valor), tef::TPdkTEFModalidadePagamento::tefmpCartao,
                                            {.Credito = true}));
    const tef::TPdkTEFResp r = biblioteca.UltimaRespostaTEF();
    EXPECT_TRUE(r.TransacaoAprovada());
    EXPECT_TRUE(r.CNFEnviado);
    biblioteca.DesInicializar();
    testsupport::CartaoDaVendaGravada c;
    c.nsu = r.NSU;
    c.rede = r.Rede;
    return c;
  }
  // What the provider holds charged, in cents.
  long long CobradoNoProvedor() const {
    long long c = 0;
    for (const auto& t : duble_->Transacoes())
      if (t.estado == TefDouble::Estado::Confirmada) c += t.centavos;
    return c;
  }
  std::string Valor(const std::string& sql) {
    db::Query q(db());
    q.SQL.Add(sql);
    q.Open();
    return q.Eof() || q.Fields(0).IsNull() ? std::string() : q.Fields(0).AsString();
  }
  std::vector<payment::EstornoDoCartao> Estorna(int pedido) {
    payment::ProvedoresDoEstorno p;
    p.biblioteca = payment::CancelamentoNaBibliotecaTEF(configuracao_, configuracao_.EnderecoServidor, {}, tempos_);
    return payment::EstornaCartoesDoPedido(db(), pedido, p);
  }
  int Pedidos(const std::vector<std::string>& pedidos, const char* header) {
    return static_cast<int>(std::count(pedidos.begin(), pedidos.end(), header));
  }

  fs::path raiz_;
  std::unique_ptr<TefDouble> duble_;
  config::TefIniSettings configuracao_;
  tef::ConfiguracaoProvedor tempos_;
  std::unique_ptr<dbtest::TestDatabase> t_;
};

TEST_P(CartoesDaVendaCancelada, TheCardOfACancelledSaleIsReversedOnceOrReportedStillCharged) {
  const CasoEstorno caso = GetParam();
  // 7,70: half on the card, half in cash, stored by the completion ([F10]: an order without a note).
  testsupport::VendaGravada v;
  v.itens = {{3, "1", "7,70", "0", true}};
  testsupport::PagamentoDaVendaGravada cartao{3, "Cartão Crédito", 3, "3,85", true, CartaoAprovado("3,85")};
  v.pagamentos = {cartao, {1, "Dinheiro", 1, "3,85"}};
  v.semNFCe = true;
  const int pedido = testsupport::GravaVendaPelaConclusao(db(), v).numero;
  const std::string n = std::to_string(pedido);
  ASSERT_EQ(CobradoNoProvedor(), 385);
  ASSERT_EQ(Valor("select count(*) from TEF where NUM_PED = " + n), "1");

  // A sale that stands keeps its card.
  EXPECT_TRUE(Estorna(pedido).empty());
  EXPECT_EQ(CobradoNoProvedor(), 385);

  nfce::cancelamento::PedidoACancelar c;
  c.pedido = pedido;
  c.comNota = false;
  c.observacao = "Cancelado pelo Operador:CAIXA";
  ASSERT_EQ(nfce::cancelamento::CancelaEEstorna(db(), c, {}, db::AgoraLocal()),
            nfce::cancelamento::DesfechoEstorno::Estornado);

  if (caso.provedorRecusa) duble_->Enfileira({.caso = Caso::RecusaCancelamento});
  const std::vector<payment::EstornoDoCartao> r = Estorna(pedido);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].cartao.nsu, cartao.cartao.nsu);
  EXPECT_EQ(r[0].cartao.valor, Currency::ParseBR("3,85"));
  EXPECT_EQ(r[0].estornado, !caso.provedorRecusa);
  // What the provider holds charged is what was reported kept, and what the card's row says stands.
  long long mantido = 0;
  for (const payment::EstornoDoCartao& e : r)
    if (!e.estornado) mantido += 385;
  EXPECT_EQ(CobradoNoProvedor(), mantido);
  EXPECT_EQ(Valor("select CNF from TEF where NUM_PED = " + n), caso.provedorRecusa ? "Sim" : "EST");
  if (caso.provedorRecusa) {
    EXPECT_NE(r[0].motivo.find("CANCELAMENTO NAO PERMITIDO"), std::string::npos) << r[0].motivo;
    // The card kept is still there to be given back: a later try, the provider willing, takes it back.
    const std::vector<payment::EstornoDoCartao> depois = Estorna(pedido);
    ASSERT_EQ(depois.size(), 1u);
    EXPECT_TRUE(depois[0].estornado) << depois[0].motivo;
    EXPECT_EQ(CobradoNoProvedor(), 0);
  }
  // Never given back twice: the row reversed is no card to give back.
  EXPECT_TRUE(Estorna(pedido).empty());
  EXPECT_EQ(Valor("select CNF from TEF where NUM_PED = " + n), "EST");
  EXPECT_EQ(Pedidos(duble_->Pedidos(), "CNC"), caso.provedorRecusa ? 2 : 1);
  EXPECT_TRUE(duble_->Violacoes().empty()) << duble_->Violacoes().front();
}

// The program stopped between the cancellation's commit and the card's refund: the books say cancelled, the
// provider still holds the card and the customer the withdrawal's cash. The next start finds the card marked by
// the cancellation and gives it back, saying so and asking the withdrawal back; a card the provider refuses is said
// to be still charged and not asked again; a provider that cannot be reached leaves the card for the start after.
TEST_P(CartoesDaVendaCancelada, AStopAfterTheBooksLeavesTheCardForTheNextStartToGiveBack) {
  const CasoEstorno caso = GetParam();
  // 7,70: half on a credit card that also handed the customer 10,00 in cash (charged 13,85), half in cash.
  duble_->Enfileira({.caso = Caso::Saque, .centavos = 1000});
  testsupport::PagamentoDaVendaGravada cartao{3, "Cartão Crédito", 3, "3,85", true, CartaoAprovado("3,85")};
  cartao.cartao.saque = "10,00";
  testsupport::VendaGravada v;
  v.itens = {{3, "1", "7,70", "0", true}};
  v.pagamentos = {cartao, {1, "Dinheiro", 1, "3,85"}};
  v.semNFCe = true;
  const int pedido = testsupport::GravaVendaPelaConclusao(db(), v).numero;
  const std::string n = std::to_string(pedido);
  ASSERT_EQ(CobradoNoProvedor(), 1385);
  const int pdv = std::stoi(Valor("select PDV from TEF where NUM_PED = " + n));
  // A sale that stands has nothing to give back at a start.
  EXPECT_TRUE(payment::PedidosComCartoesAEstornar(db(), pdv).empty());

  nfce::cancelamento::PedidoACancelar c;
  c.pedido = pedido;
  c.comNota = false;
  c.observacao = "Cancelado pelo Operador:CAIXA";
  ASSERT_EQ(nfce::cancelamento::CancelaEEstorna(db(), c, {}, db::AgoraLocal()),
            nfce::cancelamento::DesfechoEstorno::Estornado);
  // The stop: nothing after the commit ran. The card is still charged and marked with the books.
  ASSERT_EQ(CobradoNoProvedor(), 1385);
  ASSERT_EQ(payment::PedidosComCartoesAEstornar(db(), pdv), std::vector<std::int32_t>{pedido});
  // Another terminal's start does not touch it.
  EXPECT_TRUE(payment::PedidosComCartoesAEstornar(db(), pdv + 1).empty());

  // The start, as the program's start-up service composes it: the marked orders, each card given back and said.
  const auto partida = [&](const payment::CancelaCartao& biblioteca) {
    ui::ScriptedDialogs dialogos;
    ui::ScopedDialogs scoped(dialogos);
    payment::ProvedoresDoEstorno p;
    p.biblioteca = biblioteca;
    for (const std::int32_t o : payment::PedidosComCartoesAEstornar(db(), pdv))
      nfce::cancelamento::DevolveCartoesDoPedido(o, "Cartões de venda cancelada", [&](std::int32_t pedidoDoCartao) {
        std::vector<nfce::cancelamento::CartaoDevolvido> r;
        for (const payment::EstornoDoCartao& e : payment::EstornaCartoesDoPedido(db(), pedidoDoCartao, p))
          r.push_back({payment::DescricaoDoCartao(e.cartao), e.cartao.valor, e.estornado, e.motivo, e.cartao.saque});
        return r;
      });
    return dialogos.messages().join(" | ").toStdString();
  };
  const payment::CancelaCartao provedor =
      payment::CancelamentoNaBibliotecaTEF(configuracao_, configuracao_.EnderecoServidor, {}, tempos_);

  if (caso.provedorFora) {
    const std::string vistas = partida(
        [](const payment::CartaoCobrado&, std::string&) -> bool { throw std::runtime_error("TEF não responde"); });
    EXPECT_NE(vistas.find("Erro PDV 21121"), std::string::npos) << vistas;
    EXPECT_NE(vistas.find("TEF não responde"), std::string::npos) << vistas;
    EXPECT_EQ(CobradoNoProvedor(), 1385);
    EXPECT_EQ(Valor("select CNF from TEF where NUM_PED = " + n), "Sim");
    // Not answered: the next start asks again.
    ASSERT_EQ(payment::PedidosComCartoesAEstornar(db(), pdv), std::vector<std::int32_t>{pedido});
  }
  if (caso.provedorRecusa) duble_->Enfileira({.caso = Caso::RecusaCancelamento});
  const std::string vistas = partida(provedor);
  if (caso.provedorRecusa) {
    // Said to be still charged, with the withdrawal to ask back once it is cancelled by the administration.
    EXPECT_NE(vistas.find("Erro PDV 21121"), std::string::npos) << vistas;
    EXPECT_NE(vistas.find("CANCELAMENTO NAO PERMITIDO"), std::string::npos) << vistas;
    EXPECT_NE(vistas.find("saque de R$ 10,00"), std::string::npos) << vistas;
    EXPECT_EQ(vistas.find("Receba de volta"), std::string::npos) << vistas;
    EXPECT_EQ(CobradoNoProvedor(), 1385);
    EXPECT_EQ(Valor("select CNF from TEF where NUM_PED = " + n), "Sim");
    // The administration of the TEF cancels it with the provider, and its row says so as the set-up form tells it.
    const std::vector<payment::CartaoCobrado> cobrados = payment::CartoesCobradosDoPedido(db(), pedido);
    ASSERT_EQ(cobrados.size(), 1u);
    std::string motivo;
    ASSERT_TRUE(provedor(cobrados[0], motivo)) << motivo;
    EXPECT_EQ(payment::MarcaCartaoCanceladoNoProvedor(db(), pdv, cobrados[0].rede, cobrados[0].nsu), 1);
    EXPECT_EQ(CobradoNoProvedor(), 0);
    EXPECT_EQ(Valor("select CNF from TEF where NUM_PED = " + n), "EST");
    EXPECT_TRUE(Estorna(pedido).empty()) << "a card the administration gave back is not given back again";
  } else {
    EXPECT_NE(vistas.find("Estornado ao cliente"), std::string::npos) << vistas;
    EXPECT_NE(vistas.find("R$ 13,85"), std::string::npos) << vistas;
    EXPECT_NE(vistas.find("Receba de volta do cliente, em dinheiro, o saque"), std::string::npos) << vistas;
    EXPECT_NE(vistas.find("R$ 10,00"), std::string::npos) << vistas;
    EXPECT_EQ(CobradoNoProvedor(), 0);
    EXPECT_EQ(Valor("select CNF from TEF where NUM_PED = " + n), "EST");
  }
  // Answered either way: no later start asks again, and nothing is given back twice.
  EXPECT_TRUE(payment::PedidosComCartoesAEstornar(db(), pdv).empty());
  EXPECT_EQ(partida(provedor), "");
  EXPECT_EQ(Pedidos(duble_->Pedidos(), "CNC"), caso.provedorRecusa ? 2 : 1);
  EXPECT_TRUE(duble_->Violacoes().empty()) << duble_->Violacoes().front();
}

// The third case matters to the start only: the cancellation's own try is the same as the first case's.
INSTANTIATE_TEST_SUITE_P(Provedor, CartoesDaVendaCancelada,
                         ::testing::Values(CasoEstorno{"provedor_estorna", false}, CasoEstorno{"provedor_recusa", true},
                                           CasoEstorno{"provedor_fora_na_primeira_partida", false, true}),
                         [](const auto& i) { return std::string(i.param.nome); });

// The administration of a terminal cancels a card by its NSU and network, which repeat in time and across terminals:
// only this terminal's newest still charged card of that NSU is marked given back; an older sale's card of the same
// NSU and another terminal's stay charged, for their own sales' cancellation to give back.
TEST(CartaoCanceladoPelaAdministracao, SoOCartaoMaisNovoDesteTerminalComAqueleNSU) {
  auto t = dbtest::TestDatabase::Terminal();
  demo::SeedDemoData(t->Db());
  const auto venda = [&](const char* pdv, int dia) {
    testsupport::VendaGravada v;
    v.itens = {{3, "1", "7,70", "0", true}};
    testsupport::CartaoDaVendaGravada c;
    c.nsu = "100201";
    c.rede = "REDE X";
    v.pagamentos = {{3, "Cartão Crédito", 3, "7,70", true, c}};
    v.semNFCe = true;
    v.pdv = pdv;
    v.quando = db::MakeDateTime(std::chrono::year{2026} / 3 / dia, std::chrono::hours{12});
    return testsupport::GravaVendaPelaConclusao(t->Db(), v).numero;
  };
  const int antiga = venda("001", 10), outroTerminal = venda("002", 12), nova = venda("001", 11);
  const auto cnf = [&](int pedido) {
    db::Query q(t->Db());
    q.SQL.Add("select CNF from TEF where NUM_PED = :P");
    q.ParamByName("P").AsInteger(pedido);
    q.Open();
    return q.Eof() || q.Fields(0).IsNull() ? std::string() : q.Fields(0).AsString();
  };
  ASSERT_NE(cnf(nova), "EST");
  EXPECT_EQ(payment::MarcaCartaoCanceladoNoProvedor(t->Db(), 1, "REDE X", "100201"), 1);
  EXPECT_EQ(cnf(nova), "EST");
  EXPECT_NE(cnf(antiga), "EST");
  EXPECT_NE(cnf(outroTerminal), "EST");
  // Another network's card of that NSU, or an NSU this terminal never charged: nothing.
  EXPECT_EQ(payment::MarcaCartaoCanceladoNoProvedor(t->Db(), 1, "REDE Y", "100201"), 0);
  EXPECT_EQ(payment::MarcaCartaoCanceladoNoProvedor(t->Db(), 3, "REDE X", "100201"), 0);
}

}  // namespace
}  // namespace cartoes_da_venda_cancelada_test
