// What the open sale holds beside its lines (customer, salesperson, promoter, recorded delivery) is
// written with its mark and read back as it was: every field, nulls kept apart from zeros, and a
// delivery or promoter removed leaves nothing of it behind.
#include "sale/lifecycle/DiarioVenda.h"

#include "platform/db/UnitOfWork.h"
#include "tests/db/support/TestDatabase.h"

#include <gtest/gtest.h>

// This file's cases and helpers, apart from those of the other files compiled in its batch.
namespace estado_da_venda_test {
namespace {

using namespace morvela;
using namespace morvela::sale;

constexpr int kPedido = 501;
constexpr int kTerminal = 3;

EntregaDaVenda EntregaCompleta() {
  EntregaDaVenda e;
  e.idTele = 17;
  e.data = std::chrono::year(2026) / 3 / 4;
  e.hora = std::chrono::hours(9) + std::chrono::minutes(5) + std::chrono::seconds(7);
  e.codCliente = 1;
  e.totalProdutos = Currency::ParseBR("42,00");
  e.taxa = Currency::ParseBR("7,50");
  e.troco = Currency::ParseBR("0,50");
  e.codMotoboy = 2;
  e.codEspecie = 1;
  e.codOperador = 4;
  e.nome = "MARIA DA SILVA";
  e.telefone = "5133334444";
  e.celular = "51999998888";
  e.endereco = "RUA DA PRAIA";
  e.numero = "100";
  e.complemento = "AP 3";
  e.bairro = "CENTRO";
  e.cidade = "PORTO ALEGRE";
  e.pontoRef = "EM FRENTE À PRAÇA";
  e.observacao = "TOCAR A CAMPAINHA";
  e.regiao = "CENTRO";
  e.idRegiao = 5;
  e.uf = "RS";
  e.documento = "52998224725";
  e.cep = "90010000";
  e.dinheiro = Currency::ParseBR("50,00");
  return e;
}

class EstadoDaVendaTest : public ::testing::Test {
 protected:
  EstadoDaVendaTest() : t(dbtest::TestDatabase::Terminal()) {
    db::RunInUnitOfWork(db(), [&] {
      MarcaVendaAberta(db(), kPedido, kTerminal, "CAIXA", "4",
                       db::MakeDateTime(std::chrono::year(2026) / 3 / 4, std::chrono::hours(9)));
    });
  }

  db::Database& db() { return t->Db(); }

  VendaInterrompida lida() {
    const std::vector<VendaInterrompida> v = VendasInterrompidas(db(), kTerminal);
    EXPECT_EQ(v.size(), 1u);
    return v.empty() ? VendaInterrompida{} : v.front();
  }

  std::unique_ptr<dbtest::TestDatabase> t;
};

TEST_F(EstadoDaVendaTest, EveryFieldOfTheDeliveryAndThePromoterComeBack) {
  ClienteDaVenda c{"52998224725", 1, 3, 2};
  GravaEstadoDaVenda(db(), kPedido, c, EntregaCompleta());
  const VendaInterrompida v = lida();
  EXPECT_EQ(v.cliente.documento, "52998224725");
  EXPECT_EQ(v.cliente.codCliente, 1);
  EXPECT_EQ(v.cliente.codVendedor, 3);
  EXPECT_EQ(v.cliente.codPromotor, 2);
  ASSERT_TRUE(v.entrega);
  EXPECT_EQ(*v.entrega, EntregaCompleta());
}

TEST_F(EstadoDaVendaTest, AbsentValuesStayAbsent) {
  struct Caso {
    const char* nome;
    std::optional<EntregaDaVenda> entrega;
  };
  EntregaDaVenda semDinheiro = EntregaCompleta();
  semDinheiro.dinheiro.reset();  // no cash typed: not the same as a cash of 0,00
  semDinheiro.idRegiao.reset();
  semDinheiro.regiao.clear();
  semDinheiro.codCliente = 0;
  semDinheiro.codMotoboy = 0;
  EntregaDaVenda dinheiroZero = EntregaCompleta();
  dinheiroZero.dinheiro = Currency();
  dinheiroZero.taxa = Currency();
  const Caso casos[] = {{"no delivery", std::nullopt},
                        {"no cash, region, customer or courier", semDinheiro},
                        {"a zero cash and a zero fee", dinheiroZero}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    GravaEstadoDaVenda(db(), kPedido, ClienteDaVenda{}, caso.entrega);
    const VendaInterrompida v = lida();
    EXPECT_EQ(v.entrega, caso.entrega);
    EXPECT_EQ(v.cliente.codPromotor, 0);
  }
}

TEST_F(EstadoDaVendaTest, ALaterWriteWithoutThemRemovesTheDeliveryAndThePromoter) {
  GravaEstadoDaVenda(db(), kPedido, ClienteDaVenda{"52998224725", 1, 3, 2}, EntregaCompleta());
  GravaEstadoDaVenda(db(), kPedido, ClienteDaVenda{"52998224725", 1, 3, 0}, std::nullopt);
  const VendaInterrompida v = lida();
  EXPECT_FALSE(v.entrega);
  EXPECT_EQ(v.cliente.codPromotor, 0);
  EXPECT_EQ(v.cliente.codVendedor, 3);
  EXPECT_EQ(v.cliente.documento, "52998224725");
}

TEST_F(EstadoDaVendaTest, AnotherOpenSaleIsLeftAsItWas) {
  db::RunInUnitOfWork(db(), [&] {
    MarcaVendaAberta(db(), kPedido + 1, kTerminal, "CAIXA", "4",
                     db::MakeDateTime(std::chrono::year(2026) / 3 / 4, std::chrono::hours(10)));
  });
  GravaEstadoDaVenda(db(), kPedido + 1, ClienteDaVenda{{}, 0, 0, 2}, EntregaCompleta());
  const std::vector<VendaInterrompida> v = VendasInterrompidas(db(), kTerminal);
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].numero, kPedido);
  EXPECT_FALSE(v[0].entrega);
  EXPECT_EQ(v[0].cliente.codPromotor, 0);
  EXPECT_EQ(v[1].numero, kPedido + 1);
  EXPECT_TRUE(v[1].entrega);
  EXPECT_EQ(v[1].cliente.codPromotor, 2);
}

}  // namespace
}  // namespace estado_da_venda_test
