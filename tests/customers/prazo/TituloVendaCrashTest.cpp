// A sale on account killed at each step of its completion: a child process stores the sale's title
// and completes the sale in the payment's unit of work and kills itself with SIGKILL at the step
// named; after the restart the order has either no title and the sale still open (and completing it
// again leaves exactly one title), or the completed sale with its one title, never one without the
// other.
#include "customers/prazo/TitulosVenda.h"

#include "platform/db/UnitOfWork.h"
#include "sale/lifecycle/DiarioVenda.h"
#include "tests/sale/completion/ConclusaoFixture.h"
#include "tests/support/BancoDoFilho.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>

// This file's cases and helpers, apart from those of the other files compiled in its batch.
namespace titulo_venda_crash_test {
namespace {

using namespace morvela;
using namespace morvela::sale::completion;
using namespace morvela::sale::completion::teste;
using morvela::customers::prazo::TituloVenda;

namespace {

constexpr testsupport::VariaveisBanco kBanco{"MORVELA_PRAZO_DB", "MORVELA_PRAZO_PASSWORD"};
constexpr const char* kEtapa = "MORVELA_PRAZO_ETAPA";

// The steps of the sale's own completion that follow the title, and the two of this test.
constexpr const char* kTituloGravado = "TituloGravado";
constexpr const char* kVendaConcluida = "VendaConcluida";

class EmissaoFixa : public nfce::EmissaoNFCe {
 public:
  nfce::ResultadoEmissao EnviarNFCe(const nfce::DadosVenda&) override {
    nfce::ResultadoEmissao r;
    r.numeroNota = 88;
    return r;
  }
};

enum class Estado { Antes, Concluida };

struct Queda {
  std::string etapa;
  Estado depois;
};

const Queda kQuedas[] = {
    {kTituloGravado, Estado::Antes},
    {NomeEtapa(EtapaConclusao::LancaCaixa), Estado::Antes},
    {NomeEtapa(EtapaConclusao::AtualizaPedido), Estado::Antes},
    {NomeEtapa(EtapaConclusao::Confirmada), Estado::Antes},
    {kVendaConcluida, Estado::Concluida},
    {NomeEtapa(EtapaConclusao::Emissao), Estado::Concluida},
};

PagamentoConcluido Pagamento() {
  PagamentoConcluido p;
  p.formas = {Forma(5, "Crediario", 5, "26,00"), Forma(1, "Dinheiro", 1, "0,00")};
  p.controleParcelado = true;
  p.cliente.codigo = "7";
  return p;
}

TituloVenda Titulo(int pedido, int numero) {
  TituloVenda t;
  t.COD_CONTROLE = numero;
  t.NROPED = pedido;
  t.CODCLIENTE = 7;
  t.VENCIMENTO = std::chrono::year(2026) / 4 / 3;
  t.DT_LANCAMENTO = std::chrono::year(2026) / 3 / 4;
  t.VL_TOTAL = C("26,00");
  t.PLANO_CONTAS = 1;
  return t;
}

// The payment screen's [F4] with a title: what the program's wiring runs, in the same order.
void Conclui(db::Database& banco, const VendaParaConcluir& v, int numeroTitulo, GanchosConclusao& g,
             const std::function<void()>& aposTitulo) {
  customers::prazo::GravaPagamentoComTitulo(
      banco, Titulo(v.numeroPedido, numeroTitulo), C("26,00"),
      [&] { GravaConclusao(banco, ConfiguracaoConclusao{}, v, Pagamento(), g, Quando()); }, aposTitulo);
}

// Runs only as the child of TituloVendaCrash: completes the open sale on account and dies at the step named.
TEST(TituloVendaCrashChild, CompletesAndDiesAtTheStep) {
  db::Database banco;
  if (!testsupport::ConectaAoBancoDoPai(banco, kBanco)) GTEST_SKIP() << "the child of TituloVendaCrash";
  const std::string alvo = std::getenv(kEtapa);
  const VendaParaConcluir v = AUnicaVendaAberta(banco);
  ASSERT_NE(v.numeroPedido, 0);
  GanchosConclusao g;
  g.Emissao = std::make_shared<EmissaoFixa>();
  g.AoIniciarEtapa = [&](EtapaConclusao e) {
    if (alvo == NomeEtapa(e)) raise(SIGKILL);
  };
  Conclui(banco, v, 501, g, [&] {
    if (alvo == kTituloGravado) raise(SIGKILL);
  });
  if (alvo == kVendaConcluida) raise(SIGKILL);
  ConcluiAposGravar(banco, ConfiguracaoConclusao{}, v, Nota(v.numeroPedido), g, {}, Quando());
  raise(SIGKILL);  // a step the table names was not reached: the parent sees it by the state
}

class TituloVendaCrash : public ::testing::Test {
 protected:
  int PreparaVenda() {
    t_ = dbtest::TestDatabase::Terminal();
    Executa(db(), "INSERT INTO CLIENTES (CODIGO, NOME, LIMITE) VALUES (7, 'ANA', 500)");
    Executa(db(), "INSERT INTO PRODUTOS (CODIGO, DESCRICAO) VALUES (1, 'P1')");
    Executa(db(), "INSERT INTO PRODUTOS (CODIGO, DESCRICAO) VALUES (2, 'P2')");
    VendaTeste v(db());
    return v.Abre({Linha(1, "2", "12,00"), Linha(2, "1", "2,00")});
  }
  db::Database& db() { return t_->Db(); }

  bool CaiEm(const std::string& etapa) {
    return testsupport::FilhoComOBancoMorreComSigkill(db(), t_->Params(), kBanco, "TituloVendaCrashChild.*",
                                                      {{kEtapa, etapa}});
  }

  std::unique_ptr<dbtest::TestDatabase> t_;
};

TEST_F(TituloVendaCrash, TheTitleAndTheCompletedSaleNeverDisagree) {
  for (const Queda& queda : kQuedas) {
    SCOPED_TRACE(queda.etapa);
    const int numero = PreparaVenda();
    ASSERT_TRUE(CaiEm(queda.etapa));
    const std::string n = std::to_string(numero);
    const std::string faturado = Valor(db(), "select coalesce(FATURADO, '-') from PEDIDOS where NUMERO = " + n);
    if (queda.depois == Estado::Antes) {
      EXPECT_EQ(Conta(db(), "TITULOS"), 0);
      EXPECT_EQ(Conta(db(), "CAIXA where COD_PEDIDO = " + n), 0);
      EXPECT_EQ(faturado, "-");
      // The sale restored after the restart and paid on account again: one title, one sale.
      GanchosConclusao g;
      Conclui(db(), AUnicaVendaAberta(db()), 502, g, {});
      EXPECT_EQ(Conta(db(), "TITULOS where NROPED = " + n), 1);
      EXPECT_EQ(Valor(db(), "select COD_CONTROLE from TITULOS where NROPED = " + n), "502");
      EXPECT_EQ(Valor(db(), "select coalesce(FATURADO, '-') from PEDIDOS where NUMERO = " + n), "S");
    } else {
      EXPECT_EQ(Conta(db(), "TITULOS where NROPED = " + n + " and TP_LANCAMENTO = 'V' and COD_CONTROLE = 501"), 1);
      EXPECT_EQ(Conta(db(), "TITULOS"), 1);
      EXPECT_EQ(Conta(db(), "CAIXA where COD_PEDIDO = " + n), 1);
      EXPECT_EQ(faturado, "S");
      EXPECT_TRUE(sale::VendasInterrompidas(db(), 1).empty());
    }
  }
}

}  // namespace

}  // namespace
}  // namespace titulo_venda_crash_test
