// A completion killed at each of its named steps: a child process pays an open sale and kills
// itself with SIGKILL as the step starts; after the restart the database is either as before the
// completion (the sale still open and restorable from its journal) or the sale fully completed,
// never anything in between. A sale that rang part of a table: killed before the commit, the table
// is as it was and the restored sale still carries it, and completing that sale closes it once;
// killed after, the table is closed once and nothing is left to restore.
#include "ConclusaoFixture.h"

#include "platform/db/UnitOfWork.h"
#include "sale/lifecycle/DiarioVenda.h"
#include "tests/support/BancoDoFilho.h"
#include "tests/support/LinhasConsulta.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

using namespace morvela;
using namespace morvela::sale::completion;
using namespace morvela::sale::completion::teste;

namespace {

constexpr testsupport::VariaveisBanco kConclusaoBanco{"MORVELA_CONCLUSAO_DB", "MORVELA_CONCLUSAO_PASSWORD"};
constexpr const char* kConclusaoEtapa = "MORVELA_CONCLUSAO_ETAPA";
constexpr const char* kConclusaoComMesa = "MORVELA_CONCLUSAO_COM_MESA";

class EmissaoFixa : public nfce::EmissaoNFCe {
 public:
  nfce::ResultadoEmissao EnviarNFCe(const nfce::DadosVenda&) override {
    nfce::ResultadoEmissao r;
    r.numeroNota = 77;
    return r;
  }
};

enum class Estado { Antes, Concluida };

struct Queda {
  EtapaConclusao etapa;
  Estado depois;
};

// Every named step, and what the restart must find when the process dies as it starts.
const Queda kQuedasConclusao[] = {
    {EtapaConclusao::ReescreveItens, Estado::Antes},
    {EtapaConclusao::Promocoes, Estado::Antes},
    {EtapaConclusao::LancaCaixa, Estado::Antes},
    {EtapaConclusao::CashbackCliente, Estado::Antes},
    {EtapaConclusao::AtualizaPedido, Estado::Antes},
    {EtapaConclusao::CashbackItens, Estado::Antes},
    {EtapaConclusao::Orcamentos, Estado::Antes},
    {EtapaConclusao::RegistroCashback, Estado::Antes},
    {EtapaConclusao::PedidoSemNFCe, Estado::Antes},
    {EtapaConclusao::CartoesTEF, Estado::Antes},
    {EtapaConclusao::Estoque, Estado::Antes},
    {EtapaConclusao::BaixaFinanceiro, Estado::Antes},
    {EtapaConclusao::LimpaComanda, Estado::Antes},
    {EtapaConclusao::TeleEntrega, Estado::Antes},
    {EtapaConclusao::ConfereNota, Estado::Antes},
    {EtapaConclusao::EncerraDiario, Estado::Antes},
    {EtapaConclusao::Confirmada, Estado::Antes},
    {EtapaConclusao::EstoqueRetaguarda, Estado::Concluida},
    {EtapaConclusao::CaixaRetaguarda, Estado::Concluida},
    {EtapaConclusao::Emissao, Estado::Concluida},
    {EtapaConclusao::NotaCartoes, Estado::Concluida},
};

ConfiguracaoConclusao Configuracao() {
  ConfiguracaoConclusao c;
  c.usaCashback = true;
  c.usaVoxa = true;
  c.tipoTef = 2;
  return c;
}

PagamentoConcluido Pagamento() {
  PagamentoConcluido p;
  p.formas = {Forma(101, "TEF", 99, "20,00"), Forma(1, "Dinheiro", 1, "30,00")};
  p.troco = C("0,00");  // 20,00 on the card and 30,00 in cash: the sale's 50,00
  p.transacaoTEF = true;
  payment::TPagamento cartao;
  cartao.TipoPagamento = "04";
  cartao.ValorPago = C("20,00");
  cartao.NSU = "555";
  p.cartoes = {cartao};
  p.cliente.codigo = "7";
  return p;
}

// Runs only as the child of ConclusaoCrash: completes the open sale and dies at the step named.
TEST(ConclusaoCrashChild, CompletesAndDiesAtTheStep) {
  db::Database banco;
  if (!testsupport::ConectaAoBancoDoPai(banco, kConclusaoBanco)) GTEST_SKIP() << "the child of ConclusaoCrash";
  const std::string alvo = std::getenv(kConclusaoEtapa);
  VendaParaConcluir v = AUnicaVendaAberta(banco);
  ASSERT_NE(v.numeroPedido, 0);
  if (std::getenv(kConclusaoComMesa)) {
    ASSERT_TRUE(v.fecharMesa) << "the sale carries its table";
    const ConfiguracaoConclusao c;
    GanchosConclusao g;
    g.Emissao = std::make_shared<EmissaoFixa>();
    g.AoIniciarEtapa = [&](EtapaConclusao e) {
      if (alvo == NomeEtapa(e)) raise(SIGKILL);
    };
    PagamentoConcluido p;
    p.formas = {Forma(1, "Dinheiro", 1, "19,00")};
    db::RunInUnitOfWork(banco, [&] { GravaConclusao(banco, c, v, p, g, Quando()); });
    ConcluiAposGravar(banco, c, v, Nota(v.numeroPedido), g, {}, Quando());
    raise(SIGKILL);
  }
  v.usaCashback = true;
  // The sale rang quote 30: it is invoiced with the sale, never without it.
  v.origemOrcamento = true;
  v.codigoOrcamento = "30";
  v.orcamentos = {30};
  GanchosConclusao g;
  g.Emissao = std::make_shared<EmissaoFixa>();
  g.AtualizaSaldo_Deposito = [&](std::int32_t) {
    db::RunInUnitOfWork(banco, [&] {
      db::Query q(banco);
      q.SQL.Add("UPDATE PRODUTOS SET SALDO = SALDO - 3 WHERE CODIGO = 1");
      q.ExecSQL();
    });
  };
  g.AoIniciarEtapa = [&](EtapaConclusao e) {
    if (alvo == NomeEtapa(e)) raise(SIGKILL);
  };
  const ConfiguracaoConclusao c = Configuracao();
  db::RunInUnitOfWork(banco, [&] { GravaConclusao(banco, c, v, Pagamento(), g, Quando()); });
  ConcluiAposGravar(banco, c, v, Nota(v.numeroPedido), g, {}, Quando());
  raise(SIGKILL);  // a step the table names was not reached: the parent sees it by the state
}

class ConclusaoCrash : public ::testing::Test {
 protected:
  // A fresh terminal with an open sale of 3 lines (2 rows) for customer 7; gives its number.
  int PreparaVenda() {
    t_ = dbtest::TestDatabase::Terminal();
    Executa(db(), "INSERT INTO CLIENTES (CODIGO, NOME, USA_CASHBACK, VALOR_CASHBACK) VALUES (7, 'ANA', 'S', 3)");
    Executa(db(), "INSERT INTO PRODUTOS (CODIGO, DESCRICAO, SALDO) VALUES (1, 'P1', 10)");
    Executa(db(), "INSERT INTO PRODUTOS (CODIGO, DESCRICAO) VALUES (2, 'P2')");
    Executa(db(), "INSERT INTO ORCAMENTO (ID_ORCAMENTO, FATURADO) VALUES (30, 'N')");
    VendaTeste v(db());
    sale::items::LinhaItem a = Linha(1, "2", "12,00");
    a.GERA_CASHBACK = "S";
    a.PERC_CASHBACK = C("10");
    return v.Abre({a, Linha(2, "1", "2,00"), a});
  }
  db::Database& db() { return t_->Db(); }

  // The child completes the sale and dies at `etapa`; true when it died by SIGKILL.
  bool CaiEm(EtapaConclusao etapa) {
    return testsupport::FilhoComOBancoMorreComSigkill(db(), t_->Params(), kConclusaoBanco, "ConclusaoCrashChild.*",
                                                      {{kConclusaoEtapa, NomeEtapa(etapa)}});
  }

  std::unique_ptr<dbtest::TestDatabase> t_;
};

TEST_F(ConclusaoCrash, EachStepLeavesTheSaleOpenOrFullyCompleted) {
  for (const Queda& queda : kQuedasConclusao) {
    SCOPED_TRACE(NomeEtapa(queda.etapa));
    const int numero = PreparaVenda();
    ASSERT_TRUE(CaiEm(queda.etapa));
    const std::string n = std::to_string(numero);
    const long itens = Conta(db(), "ITENS where NROPED = " + n);
    const long caixa = Conta(db(), "CAIXA where COD_PEDIDO = " + n);
    const long tef = Conta(db(), "TEF where NUM_PED = " + n);
    const long cashback = Conta(db(), "CASHBACK where NROPED = " + n);
    const std::string faturado = Valor(db(), "select coalesce(FATURADO, '-') from PEDIDOS where NUMERO = " + n);
    const std::string saldoCliente = Valor(db(), "select VALOR_CASHBACK from CLIENTES where CODIGO = 7");
    const std::string saldoProduto = Valor(db(), "select cast(SALDO as integer) from PRODUTOS where CODIGO = 1");
    const std::string orcamento =
        Valor(db(), "select FATURADO || coalesce(NROPED, 0) from ORCAMENTO where ID_ORCAMENTO = 30");
    const auto abertas = sale::VendasInterrompidas(db(), 1);
    if (queda.depois == Estado::Antes) {
      EXPECT_EQ(orcamento, "N0");
      EXPECT_EQ(itens, 0);
      EXPECT_EQ(caixa, 0);
      EXPECT_EQ(tef, 0);
      EXPECT_EQ(cashback, 0);
      EXPECT_EQ(faturado, "-");
      EXPECT_EQ(Currency::ParsePlain(saldoCliente), C("3"));
      EXPECT_EQ(saldoProduto, "10");
      ASSERT_EQ(abertas.size(), 1u) << "the sale is there to restore";
      EXPECT_EQ(abertas[0].numero, numero);
      EXPECT_EQ(abertas[0].linhas.size(), 3u);
    } else {
      EXPECT_EQ(itens, 2);
      EXPECT_EQ(caixa, 2);
      EXPECT_EQ(tef, 1);
      EXPECT_EQ(cashback, 1);
      EXPECT_EQ(faturado, "S");
      EXPECT_EQ(orcamento, "S" + n);
      EXPECT_EQ(Currency::ParsePlain(saldoCliente), C("7,80"));  // 3 + 10 % of 48,00
      EXPECT_EQ(saldoProduto, "7");
      EXPECT_TRUE(abertas.empty());
    }
  }
}

// A sale that rang two of the three beers of table 12 (its row 40): the table closes in part.
class ConclusaoComMesaCrash : public ConclusaoCrash {
 protected:
  int PreparaVendaComMesa() {
    t_ = dbtest::TestDatabase::Terminal();
    Executa(db(), "INSERT INTO PRODUTOS (CODIGO, DESCRICAO, SALDO) VALUES (1, 'CHOPP', 10)");
    Executa(db(), "INSERT INTO MESA (ID_MESA, NUM_MESA, STATUS) VALUES (1, 12, 'A')");
    Executa(db(),
            "INSERT INTO MESA_ITENS (ID_MESAITENS, FK_MESA, FK_PRODUTO, QTD, VAL_UNITARIO, TOTAL_ITEM, PAGO, "
            "NOME_PRODUTO) VALUES (40, 1, 1, 3, 9.50, 28.50, 'N', 'CHOPP')");
    VendaTeste v(db());
    const int numero = v.Abre({Linha(1, "2", "9,50")});
    sale::MesaDaVenda mesa;
    mesa.codigoMesa = "12";
    mesa.fecharParcial = true;
    sale::LinhaMesa l;
    l.Num_Mesa = 12;
    l.Id_Mesa = 1;
    l.FECHAMENTO = "P";
    l.ID_MESA_ITENS = 40;
    l.PAGAR = true;
    l.QTD = C("3");
    mesa.comanda.Cds_Mesa = {l};
    sale::ProdutoSelecionado s;
    s.PRODUTO = "CHOPP";
    s.ID_MESA_ITENS = 40;
    s.COD_PRODUTO = 1;
    s.QTD = C("2");
    s.VALOR_UNIT = C("9,50");
    s.VALOR_TOTAL = C("19,00");
    s.PAGAR = true;
    mesa.comanda.Cds_Produtos_Selecionados = {s};
    sale::GravaMesaDaVenda(db(), numero, mesa);
    return numero;
  }
  // The child dies at `etapa`; true when it died by SIGKILL. The restart's writes wait for the
  // server to drop the child's connection.
  bool CaiComMesaEm(EtapaConclusao etapa) {
    return testsupport::FilhoComOBancoMorreComSigkill(db(), t_->Params(), kConclusaoBanco, "ConclusaoCrashChild.*",
                                                      {{kConclusaoEtapa, NomeEtapa(etapa)}, {kConclusaoComMesa, "1"}});
  }
  std::string Mesa() {
    return testsupport::LinhasDaConsulta(db(), "select QTD, PAGO from MESA_ITENS where FK_MESA = 1 order by PAGO, QTD");
  }
};

TEST_F(ConclusaoComMesaCrash, EachStepLeavesTheTableWithTheOpenSaleOrClosedOnce) {
  for (const Queda& queda : kQuedasConclusao) {
    SCOPED_TRACE(NomeEtapa(queda.etapa));
    const int numero = PreparaVendaComMesa();
    ASSERT_TRUE(CaiComMesaEm(queda.etapa));
    const std::string n = std::to_string(numero);
    if (queda.depois == Estado::Antes) {
      EXPECT_EQ(Mesa(), "3.000:N ");
      const auto abertas = sale::VendasInterrompidas(db(), 1);
      ASSERT_EQ(abertas.size(), 1u);
      ASSERT_TRUE(abertas[0].mesa) << "the restored sale still closes its table";
      // The restart pays the restored sale: the table closes once.
      VendaParaConcluir v = AUnicaVendaAberta(db());
      PagamentoConcluido p;
      p.formas = {Forma(1, "Dinheiro", 1, "19,00")};
      GanchosConclusao g;
      g.Emissao = std::make_shared<EmissaoFixa>();
      const ConfiguracaoConclusao c;
      db::RunInUnitOfWork(db(), [&] { GravaConclusao(db(), c, v, p, g, Quando()); });
    }
    EXPECT_EQ(Mesa(), "1.000:N 2.000:S ");
    EXPECT_EQ(Valor(db(), "select FATURADO from PEDIDOS where NUMERO = " + n), "S");
    EXPECT_EQ(Conta(db(), "ITENS where NROPED = " + n), 1);
    EXPECT_TRUE(sale::VendasInterrompidas(db(), 1).empty());
    EXPECT_EQ(Conta(db(), "VENDA_ABERTA_MESA"), 0);
    EXPECT_EQ(Conta(db(), "VENDA_ABERTA_MESA_ITENS"), 0);
  }
}

}  // namespace
