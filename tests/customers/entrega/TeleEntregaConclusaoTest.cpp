// A delivery recorded on the form's model reaches the database only with the sale's completion,
// in its unit of work: once for a completed sale, with the fee on the order and the order's total
// on the row; not at all when the completion fails at a later step or the sale is cancelled.
#include "customers/entrega/ModeloTeleEntrega.h"
#include "tests/sale/completion/ConclusaoFixture.h"

#include <gtest/gtest.h>

#include "platform/db/UnitOfWork.h"

// This file's cases and helpers, apart from those of the other files compiled in its batch.
namespace tele_entrega_conclusao_test {
namespace {

using namespace morvela;
using namespace morvela::customers::entrega;
using namespace morvela::sale::completion;
using namespace morvela::sale::completion::teste;

namespace {

class TeleEntregaConclusao : public ::testing::Test {
 protected:
  TeleEntregaConclusao() : t_(dbtest::TestDatabase::Terminal()), venda_(db()) {
    Executa(db(), "INSERT INTO REGIOES (ID_REGIAO, NOME_REGIAO, VALOR) VALUES (1, 'CENTRO', 7.50)");
    Executa(db(), "INSERT INTO ESPECIE (CODIGO, ESPECIE, ATIVA) VALUES (1, 'DINHEIRO', 'S')");
    numero_ = venda_.Abre({Linha(1, "2", "15,00"), Linha(2, "1", "12,00")});
  }
  db::Database& db() { return t_->Db(); }

  // The delivery form's "Gravar" for the open sale: region CENTRO, cash 50,00.
  EntregaRegistrada Registra() {
    VendaParaEntrega v;
    v.numeroPedido = numero_;
    v.quantidadeItens = 2;
    v.totalProdutos = C("42,00");
    v.codOperador = 1;
    ModeloTeleEntrega m(db(), v, {});
    m.Abre();
    EXPECT_TRUE(m.Novo());
    m.Campos().Nome = "MARIA";
    m.Campos().Documento = "52998224725";
    m.Campos().Endereco = "RUA DA PRAIA";
    m.SelecionaEspecie(0);
    m.SelecionaRegiao(0);
    EXPECT_TRUE(m.DefineDinheiro("50,00"));
    EXPECT_TRUE(m.Gravar());
    return *m.Registrada();
  }

  // The payment screen's [F4] with the delivery's fee charged on the receipt.
  void Conclui(const EntregaRegistrada& e, const GanchosConclusao& extra = {}) {
    VendaParaConcluir v = venda_.Dados();
    v.temTeleEntrega = true;
    PagamentoConcluido p;
    p.formas = {Forma(1, "Dinheiro", 1, "50,00")};
    p.troco = C("0,50");
    p.teleEntrega = e.linha.VALOR_TELE;
    ConfiguracaoConclusao c;
    c.cobraTele = true;
    GanchosConclusao g = extra;
    g.GravaTeleEntrega = [&](std::int32_t pedido) {
      ASSERT_EQ(pedido, e.linha.PED_CODIGO);
      InsereTeleEntrega(db(), e.linha);
    };
    db::RunInUnitOfWork(db(), [&] { GravaConclusao(db(), c, v, p, g, Quando()); });
  }

  std::unique_ptr<dbtest::TestDatabase> t_;
  VendaTeste venda_;
  int numero_ = 0;
};

TEST_F(TeleEntregaConclusao, TheCompletedSaleStoresItsDeliveryOnceWithTheFee) {
  const EntregaRegistrada e = Registra();
  EXPECT_EQ(Conta(db(), "TELE_ENTREGA"), 0);
  Conclui(e);
  const std::string n = std::to_string(numero_);
  EXPECT_EQ(Conta(db(), "TELE_ENTREGA"), 1);
  EXPECT_EQ(Valor(db(), "select ID_TELE from TELE_ENTREGA where PED_CODIGO = " + n), std::to_string(e.linha.ID_TELE));
  EXPECT_EQ(Valor(db(),
                  "select VALOR_TELE || ':' || TROCO_TELE || ':' || PED_TOTAL || ':' || CANCELADA || ':' || "
                  "REGIAO || ':' || COD_ESPECIE from TELE_ENTREGA"),
            "7.50:0.50:49.50:N:CENTRO:1");
  // The fee is charged on the order (COBRA_TELE): service fee and total, the total the delivery carries.
  EXPECT_EQ(Valor(db(), "select TX_SERVICO || ':' || VL_TOTAL || ':' || FATURADO from PEDIDOS where NUMERO = " + n),
            "7.50:49.50:S");
  // A second completion of the same order cannot store a second delivery.
  EXPECT_THROW(db::RunInUnitOfWork(db(), [&] { InsereTeleEntrega(db(), e.linha); }), db::DatabaseError);
  EXPECT_EQ(Conta(db(), "TELE_ENTREGA"), 1);
}

TEST_F(TeleEntregaConclusao, ACompletionFailingLaterLeavesNoDelivery) {
  const EntregaRegistrada e = Registra();
  GanchosConclusao g;
  g.AoIniciarEtapa = [](EtapaConclusao etapa) {
    if (etapa == EtapaConclusao::EncerraDiario) throw std::runtime_error("queda do diário");
  };
  EXPECT_THROW(Conclui(e, g), std::runtime_error);
  EXPECT_EQ(Conta(db(), "TELE_ENTREGA"), 0);
  EXPECT_EQ(Conta(db(), "PEDIDOS where FATURADO = 'S'"), 0);
  // Paid again, it stores the delivery once.
  Conclui(e);
  EXPECT_EQ(Conta(db(), "TELE_ENTREGA"), 1);
}

TEST_F(TeleEntregaConclusao, ACancelledSaleLeavesNoDelivery) {
  Registra();
  ASSERT_TRUE(venda_.Venda().Cancela(sale::OrigemCancelamento::OperadorF5, Quando()));
  EXPECT_EQ(Conta(db(), "TELE_ENTREGA"), 0);
  EXPECT_EQ(Valor(db(), "select STATUS from PEDIDOS where NUMERO = " + std::to_string(numero_)), "CANCELADA");
}

}  // namespace

}  // namespace
}  // namespace tele_entrega_conclusao_test
