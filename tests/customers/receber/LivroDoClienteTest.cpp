// A customer's books against the money, on a real terminal database, every row made by the program's own
// writers (the register, the sale on account, the receipt screens' models, the completion, the cancellation): a
// receipt in each receivables mode with amounts of three decimals and cancelled again, where the cash taken is
// what the account records and the balance falls by exactly that (and comes back whole), or with a discount,
// refused with nothing charged; the one open balance the receipt screen, the sale on account and the limit
// warning all read; interest after moving through the list; deleting a customer with and without a balance.
#include <gtest/gtest.h>

#include "customers/cadastro/CadastroClientesDb.h"
#include "customers/identificacao/ClientesDb.h"
#include "customers/identificacao/SaldoAReceber.h"
#include "customers/prazo/ModeloVendaPrazo.h"
#include "customers/receber/ContaCorrenteCliente.h"
#include "customers/receber/ListagemContasReceber.h"
#include "nfce/cancelamento/EstornoPedido.h"
#include "platform/db/Query.h"
#include "tests/db/support/TestDatabase.h"
#include "tests/support/LivroDoCliente.h"

namespace livro_do_cliente_test {
namespace {

using namespace morvela;
using std::chrono::day;
using std::chrono::hours;
using std::chrono::month;
using std::chrono::year;

Currency C(const char* t) { return Currency::ParseBR(t); }
db::DateTime Em(int dia) { return db::MakeDateTime(year(2026) / 3 / dia, hours(10)); }

customers::receber::InteracaoConta NoDia20() {
  customers::receber::InteracaoConta i;
  i.Relogio = [] { return Em(20); };
  return i;
}

class LivroDoCliente : public ::testing::Test {
 protected:
  void SetUp() override { t = dbtest::TestDatabase::Terminal(); }
  db::Database& db() { return t->Db(); }
  void Executa(const std::string& sql) {
    db().ExecuteImmediate(sql);
    db().CommitRetaining();
  }
  void Modo(const std::string& modo) {
    Executa("update TBCONFIGURACOES set TIPO_CR = '" + modo + "', JURO_DIARIO = 0.033, BLOQUEIO_CLIENTE = 'N'");
  }
  // A customer saved through the register.
  int Cliente(const std::string& nome) {
    customers::FichaCliente f;
    f.Nome = nome;
    f.TipoPessoa = "F";
    f.TipoCliente = "1";
    f.Status = "A";
    f.Bloqueado = "N";
    f.Limite = C("1000,00");
    return customers::GravaFicha(db(), f);
  }
  Currency Moeda(const std::string& sql) {
    db::Query q(db());
    q.SQL.Add(sql);
    q.Open();
    return q.Eof() || q.Fields(0).IsNull() ? Currency() : q.Fields(0).AsCurrency();
  }
  // What the receipt sale left in the drawer: its money rows less the change.
  Currency Caixa(int pedido) {
    return Moeda("select sum(VALOR - coalesce(TROCO, 0)) from CAIXA where TIPO = 'C' and COD_PEDIDO = " +
                 std::to_string(pedido));
  }
  // What the account records as received by that sale.
  Currency Registrado(int pedido) {
    return Moeda(
        "select sum(VALOR) from TITULOS where TP_LANCAMENTO = 'P' and coalesce(FLG_CANCELA, 'N') <> 'S' "
        "and NROPED = " +
        std::to_string(pedido));
  }
  // The three screens' open balance of a customer: the sale on account, the limit warning and, on a current
  // account, the receipt screen (the account clicked). They are one figure.
  Currency UmSaldo(int cliente, const std::string& modo) {
    const Currency base = customers::SaldoEmAberto(db(), cliente, modo);
    EXPECT_EQ(customers::SaldoAReceberCliente(db(), std::to_string(cliente)), base) << "limit warning";
    customers::prazo::EntradaVendaPrazo e;
    e.codigoCliente = std::to_string(cliente);
    customers::prazo::ModeloVendaPrazo prazo(db(), customers::prazo::LeConfiguracaoVendaPrazo(db()), e, {});
    prazo.Mostra();
    EXPECT_EQ(prazo.Valor_Aberto(), base) << "sale on account";
    if (modo == "C") {
      customers::receber::ContaCorrenteCliente conta(db(), {});
      conta.Abre();
      conta.Pesquisa(std::to_string(cliente));
      for (int i = 0; i < static_cast<int>(conta.Clientes().size()); ++i)
        if (conta.Clientes()[static_cast<std::size_t>(i)].CODIGO == cliente) conta.EscolheCliente(i);
      EXPECT_EQ(conta.Vl_Receber, base) << "receipt screen";
    }
    return base;
  }
  nfce::cancelamento::DesfechoEstorno Cancela(int pedido) {
    nfce::cancelamento::PedidoACancelar p;
    p.pedido = pedido;
    p.comNota = false;
    p.observacao = "devolvido";
    nfce::cancelamento::ContextoEstorno c;
    c.usuario = "CAIXA";
    c.codigoUsuario = "1";
    return nfce::cancelamento::CancelaEEstorna(db(), p, c, Em(20));
  }

  // The receipt the current-account screen hands over: the customer clicked, interest typed, then "Rec.Total"
  // or "Rec. Parcial" of `parcial`.
  customers::receber::Recebimento PelaConta(int cliente, const char* juros, const char* parcial) {
    customers::receber::ContaCorrenteCliente conta(db(), NoDia20());
    conta.Abre();
    conta.Pesquisa(std::to_string(cliente));
    conta.EscolheCliente(0);
    if (*juros) conta.Juros(C(juros));
    if (*parcial)
      EXPECT_TRUE(conta.RecebeParcial(C(parcial)));
    else
      EXPECT_TRUE(conta.RecebeTotal());
    EXPECT_TRUE(conta.ClienteEntregue());
    return {conta.Vl_Receber, conta.ClienteEntregue().value_or(customers::receber::ClienteRecebimento{}), {}};
  }
  // The receipt the receivables list hands over: the customer's open titles, each selected on its own (its
  // interest kept to four decimals until it goes to the sale), then "Receber".
  customers::receber::Recebimento PelaListagem(int cliente) {
    customers::receber::InteracaoListagem i;
    i.Relogio = [] { return Em(20); };
    i.JuroDiario = [this] { return customers::receber::LeJuroDiario(db()); };
    i.EscolheCliente = [this, cliente]() -> std::optional<customers::ClienteEscolhido> {
      return customers::ClientePorCodigo(db(), cliente);
    };
    customers::receber::PermissoesListagem p;
    p.receber = true;
    customers::receber::ListagemContasReceber l(db(), p, std::move(i));
    l.EscolheFiltro(customers::receber::Filtro::AReceber);
    EXPECT_TRUE(l.Cliente());
    l.Pesquisar();
    for (int linha = 0; linha < static_cast<int>(l.Linhas().size()); ++linha) l.ClicaCelula(linha, true);
    EXPECT_TRUE(l.Receber());
    const auto e = l.Entrega();
    if (!e) return {};
    const auto c = customers::receber::LeClienteRecebimento(db(), e->CODCLIENTE);
    return {e->Valor_Total + e->Valor_Juros, c.value_or(customers::receber::ClienteRecebimento{}), e->titulos};
  }

  std::unique_ptr<dbtest::TestDatabase> t;
};

enum class Depois { Fica, Cancelada, ComDesconto };

struct CasoRecebimento {
  const char* nome;
  const char* modo;
  const char* juros;    // current account: typed in the interest box
  const char* parcial;  // current account: "Rec. Parcial" (empty: "Rec.Total")
  Depois depois;
};

// Two sales on account of 100,00 and 33,33 on the 1st, due on the 10th, received on the 20th. Current account:
// interest and a partial amount typed with three decimals. Titles: 0,033 % a day for ten days and ten hours, each
// title's interest to four decimals on the list and in cents to the sale.
const CasoRecebimento kRecebimentos[] = {
    {"conta corrente: juros e parcial de três casas", "C", "1,255", "40,005", Depois::Fica},
    {"conta corrente: total com juros de três casas", "C", "0,125", "", Depois::Fica},
    {"conta corrente: recebimento cancelado", "C", "1,255", "40,005", Depois::Cancelada},
    {"títulos: juros de quatro casas", "T", "", "", Depois::Fica},
    {"títulos: recebimento cancelado", "T", "", "", Depois::Cancelada},
    {"conta corrente: recebimento com desconto", "C", "1,255", "40,005", Depois::ComDesconto},
    {"títulos: recebimento com desconto", "T", "", "", Depois::ComDesconto},
};

TEST_F(LivroDoCliente, TheCashTakenIsWhatTheAccountRecordsAndACancelledReceiptGivesTheDebtBack) {
  for (const CasoRecebimento& caso : kRecebimentos) {
    SCOPED_TRACE(caso.nome);
    const std::string modo = caso.modo;
    Modo(modo);
    const int cliente = Cliente(std::string("CLIENTE ") + caso.nome);
    testsupport::VendeAPrazo(db(), cliente, "100,00", Em(1), "9");
    testsupport::VendeAPrazo(db(), cliente, "33,33", Em(1), "9");
    ASSERT_EQ(UmSaldo(cliente, modo), C("133,33"));

    const customers::receber::Recebimento r =
        modo == "C" ? PelaConta(cliente, caso.juros, caso.parcial) : PelaListagem(cliente);
    ASSERT_GT(r.valor, Currency());
    ASSERT_EQ(r.cliente.CODIGO, cliente);
    EXPECT_EQ(r.valor, r.valor.RoundTo(2, Rounding::HalfEven)) << "the amount handed to the sale is in cents";
    // Before the sale: the interest the current-account screen wrote is owed, in cents.
    const Currency antes = UmSaldo(cliente, modo);
    const Currency juros = modo == "C" ? Moeda(
                                             "select sum(VL_JUROS) from TITULOS where TP_LANCAMENTO = 'J' and "
                                             "CODCLIENTE = " +
                                             std::to_string(cliente))
                                       : Currency();
    EXPECT_EQ(antes, C("133,33") + juros);
    EXPECT_EQ(juros, juros.RoundTo(2, Rounding::HalfEven));

    // Paid in cash with 10,00 handed back.
    const Currency cobrado = customers::receber::LinhaPagamentoBoleto(0, r.valor).TOTAL;
    if (caso.depois == Depois::ComDesconto) {
      // A receipt settles what is owed: a discount is refused whole, nothing charged and the titles as they were.
      const Currency caixaAntes = Moeda("select count(*) from CAIXA");
      const Currency titulosAntes = Moeda("select sum(SALDO) + count(*) from TITULOS");
      try {
        testsupport::RecebeNaVenda(db(), r, {{1, "DINHEIRO", 1, cobrado.FormatBRNoGrouping()}}, "0", Em(20), "5,00");
        ADD_FAILURE() << "a receipt took a discount";
      } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Erro PDV 20125"), std::string::npos) << e.what();
      }
      EXPECT_EQ(Moeda("select count(*) from CAIXA"), caixaAntes) << "nothing charged";
      EXPECT_EQ(Moeda("select sum(SALDO) + count(*) from TITULOS"), titulosAntes);
      EXPECT_EQ(UmSaldo(cliente, modo), antes) << "the debt is whole";
      continue;
    }
    const testsupport::ReciboGravado g = testsupport::RecebeNaVenda(
        db(), r, {{1, "DINHEIRO", 1, (cobrado + C("10,00")).FormatBRNoGrouping()}}, "10,00", Em(20));
    ASSERT_EQ(g.cobrado, cobrado);
    EXPECT_EQ(Caixa(g.numero), cobrado) << "the drawer kept what the sale charged";
    EXPECT_EQ(Registrado(g.numero), cobrado) << "the account records what the drawer kept";
    if (modo == "T") {
      // Each title settled for its principal and its interest in cents, nothing owed and nothing below zero.
      EXPECT_EQ(Moeda("select count(*) from TITULOS where NROPED = " + std::to_string(g.numero) +
                      " and VALOR <> VL_TOTAL + VL_JUROS"),
                Currency());
      EXPECT_GT(cobrado, C("133,33")) << "the interest was charged";
    }
    // The current account falls by what was paid; the titles received owe nothing more.
    EXPECT_EQ(UmSaldo(cliente, modo), modo == "C" ? antes - cobrado : Currency());

    if (caso.depois == Depois::Cancelada) {
      ASSERT_EQ(Cancela(g.numero), nfce::cancelamento::DesfechoEstorno::Estornado);
      EXPECT_EQ(Caixa(g.numero), Currency()) << "the money went back";
      EXPECT_EQ(Registrado(g.numero), Currency());
      EXPECT_EQ(UmSaldo(cliente, modo), antes) << "so the debt is back to the cent";
    }
  }
}

// The open balance is one figure on every screen, the current account's by its receipt screen's rule: sales and
// interest not cancelled less the payments not cancelled. 300,00 on account, 200,00 on account cancelled, 5,00 of
// interest and 110,00 received: 195,00. In titles mode a title received with interest owes nothing (never less).
TEST_F(LivroDoCliente, OneOpenBalanceOnEveryScreen) {
  Modo("C");
  const int cliente = Cliente("CLIENTE CONTA CORRENTE");
  testsupport::VendeAPrazo(db(), cliente, "300,00", Em(1));
  const int cancelada = testsupport::VendeAPrazo(db(), cliente, "200,00", Em(1));
  ASSERT_EQ(Cancela(cancelada), nfce::cancelamento::DesfechoEstorno::Estornado);
  {
    const customers::receber::Recebimento r = PelaConta(cliente, "5,00", "110,00");
    testsupport::RecebeNaVenda(db(), r, {{1, "DINHEIRO", 1, "110,00"}}, "0", Em(20));
  }
  EXPECT_EQ(UmSaldo(cliente, "C"), C("195,00"));

  Modo("T");
  const int outro = Cliente("CLIENTE TITULOS");
  testsupport::VendeAPrazo(db(), outro, "50,00", Em(1), "9");
  testsupport::VendeAPrazo(db(), outro, "20,00", Em(1), "60");  // not due: stays open
  const customers::receber::Recebimento r = PelaListagem(outro);
  ASSERT_EQ(r.titulos.size(), 2u);
  customers::receber::Recebimento soVencido = r;
  soVencido.titulos.erase(soVencido.titulos.begin() + 1);
  soVencido.valor = soVencido.titulos[0].Valor + soVencido.titulos[0].juros;
  ASSERT_GT(soVencido.titulos[0].juros, Currency());
  testsupport::RecebeNaVenda(db(), soVencido, {{1, "DINHEIRO", 1, soVencido.valor.FormatBRNoGrouping()}}, "0", Em(20));
  EXPECT_EQ(UmSaldo(outro, "T"), C("20,00"));
}

// Moving through the list after a click puts the account down: "Juros" writes nothing for anyone until a row is
// clicked, and then for that row's customer, whose account it is and whose receipt is handed over.
TEST_F(LivroDoCliente, InterestAfterMovingThroughTheListGoesToTheCustomerClicked) {
  Modo("C");
  const int ana = Cliente("ANA PAGADORA");
  const int anabela = Cliente("ANABELA DEVEDORA");
  testsupport::VendeAPrazo(db(), ana, "10,00", Em(1));
  testsupport::VendeAPrazo(db(), anabela, "40,00", Em(1));
  customers::receber::ContaCorrenteCliente conta(db(), NoDia20());
  conta.Abre();
  ASSERT_TRUE(conta.Pesquisa("ANA"));
  ASSERT_EQ(conta.Clientes().size(), 2u);
  conta.EscolheCliente(0);
  const int primeiro = conta.Clientes()[0].CODIGO, segundo = conta.Clientes()[1].CODIGO;
  conta.Avancar();
  EXPECT_FALSE(conta.Tela().juros);
  conta.Juros(C("5,00"));
  EXPECT_EQ(Moeda("select count(*) from TITULOS where TP_LANCAMENTO = 'J'"), Currency()) << "nobody's interest";
  EXPECT_FALSE(conta.RecebeTotal());

  conta.EscolheCliente(1);
  conta.Juros(C("5,00"));
  EXPECT_EQ(
      Moeda("select sum(VL_JUROS) from TITULOS where TP_LANCAMENTO = 'J' and CODCLIENTE = " + std::to_string(segundo)),
      C("5,00"));
  EXPECT_EQ(
      Moeda("select count(*) from TITULOS where TP_LANCAMENTO = 'J' and CODCLIENTE = " + std::to_string(primeiro)),
      Currency());
  ASSERT_TRUE(conta.RecebeTotal());
  ASSERT_TRUE(conta.ClienteEntregue());
  EXPECT_EQ(conta.ClienteEntregue()->CODIGO, segundo);
  EXPECT_EQ(conta.Vl_Receber, UmSaldo(segundo, "C"));
  EXPECT_EQ(conta.Vl_Receber, (segundo == anabela ? C("40,00") : C("10,00")) + C("5,00"));
}

// A customer who owes nothing can be deleted, also with the settled titles of its history; one who owes, or
// holds a credit, is refused and stays.
TEST_F(LivroDoCliente, DeletingACustomerReadsItsBalance) {
  struct Caso {
    const char* modo;
    const char* recebido;  // "": nothing received
    bool excluido;
  };
  for (const Caso& caso : {Caso{"C", "100,00", true}, Caso{"C", "60,00", false}, Caso{"C", "130,00", false},
                           Caso{"C", "", false}, Caso{"T", "100,00", true}, Caso{"T", "", false}}) {
    SCOPED_TRACE(std::string(caso.modo) + " recebido " + caso.recebido);
    Modo(caso.modo);
    const int cliente = Cliente(std::string("CLIENTE ") + caso.modo + caso.recebido);
    testsupport::VendeAPrazo(db(), cliente, "100,00", Em(1));
    if (*caso.recebido) {
      const customers::receber::Recebimento r =
          std::string(caso.modo) == "C" ? PelaConta(cliente, "", caso.recebido) : PelaListagem(cliente);
      testsupport::RecebeNaVenda(db(), r, {{1, "DINHEIRO", 1, r.valor.FormatBRNoGrouping()}}, "0", Em(20));
    }
    const Currency saldo = UmSaldo(cliente, caso.modo);
    EXPECT_EQ(saldo.IsZero(), caso.excluido);
    if (caso.excluido) {
      EXPECT_NO_THROW(customers::ExcluiCliente(db(), cliente));
    } else {
      try {
        customers::ExcluiCliente(db(), cliente);
        ADD_FAILURE() << "deleted with a balance of " << saldo.FormatBR();
      } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find((saldo.IsNegative() ? Currency() - saldo : saldo).FormatBR(2)),
                  std::string::npos)
            << e.what();
      }
    }
    EXPECT_EQ(customers::ClientePorCodigo(db(), cliente).has_value(), !caso.excluido);
  }
}

}  // namespace
}  // namespace livro_do_cliente_test
