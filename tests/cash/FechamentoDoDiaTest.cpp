// Both closing reports recomputed, line by line, from the cash rows a day left, the day made by the program's own
// writers on the demo data: the opening balance and a withdrawal and reinforcement from the entry dialog's store,
// sales completed by the completion (PIX and cash with change, a gift voucher and cash with change, a card the
// provider approved and refunded before the sale was paid in cash, a card that stands beside cash), a sale on
// account, and a receipt of the account paid in cash with change. Each figure is worked out here from CAIXA (and
// TEF and PEDIDOS for the card and order lines) by what the money did, not by the reports' own queries; the
// printed reports show each of them; and the sums agree with what each sale charged.
#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "cash/FigurasCaixa.h"
#include "cash/RelatoriosCaixa.h"
#include "customers/receber/ContaCorrenteCliente.h"
#include "db/demo/DemoData.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "tests/db/support/TestDatabase.h"
#include "tests/support/DiaDeCaixaPelaConclusao.h"
#include "tests/support/LivroDoCliente.h"

namespace fechamento_do_dia_test {
namespace {

using namespace morvela;

Currency C(const char* t) { return Currency::ParseBR(t); }

struct Caixa {
  db::Date dia{};
  int terminal = 0, operador = 0, forma = 0;
  std::string desc, tipo, fecha;
  Currency valor, troco;
  int pedido = 0;  // 0: none
  Currency Ficou() const { return valor - troco; }
};

struct Tef {
  db::Date dia{};
  int pedido = 0;
  std::string rede, forma, cnf;
  Currency valor;
};

struct Pedido {
  int numero = 0, operador = 0, pdv = 0;
  db::Date dia{};
  std::string finalidade, status;
  bool temTotal = false;
  Currency total, desconto, servico;
};

// One report's figures as this test works them out.
struct Esperado {
  std::map<int, Currency> especies;
  cash::FigurasCaixa f;
  std::map<std::pair<std::string, std::string>, Currency> tef;
};

class FechamentoDoDia : public ::testing::Test {
 protected:
  void SetUp() override {
    t = dbtest::TestDatabase::Terminal();
    demo::SeedDemoData(db());
    db().ExecuteImmediate(
        "update TBCONFIGURACOES set TIPO_TEF = 2, USA_TEF = 'S', TIPO_CR = 'C', BLOQUEIO_CLIENTE = 'N'");
    db().CommitRetaining();
    agora = db::AgoraLocal();
    hoje = db::DatePart(agora);
  }
  db::Database& db() { return t->Db(); }

  std::vector<Caixa> LeCaixa() {
    db::Query q(db());
    q.SQL.Add("select DATA_MOV, CODCAIXA_PDV, COD_OPERADOR, COD_FORMA_PAG, DESC_TIPO, TIPO, VALOR, TROCO, COD_PEDIDO,");
    q.SQL.Add("  CTRL_FECHA from CAIXA");
    q.Open();
    std::vector<Caixa> r;
    for (; !q.Eof(); q.Next()) {
      Caixa c;
      c.dia = q.FieldByName("DATA_MOV").AsDate();
      c.terminal = q.FieldByName("CODCAIXA_PDV").AsInteger();
      c.operador = q.FieldByName("COD_OPERADOR").AsInteger();
      c.forma = q.FieldByName("COD_FORMA_PAG").AsInteger();
      c.desc = q.FieldByName("DESC_TIPO").AsString();
      c.tipo = q.FieldByName("TIPO").AsString();
      c.valor = q.FieldByName("VALOR").AsCurrency();
      c.troco = q.FieldByName("TROCO").IsNull() ? Currency() : q.FieldByName("TROCO").AsCurrency();
      c.pedido = q.FieldByName("COD_PEDIDO").IsNull() ? 0 : q.FieldByName("COD_PEDIDO").AsInteger();
      c.fecha = q.FieldByName("CTRL_FECHA").AsString();
      r.push_back(c);
    }
    return r;
  }
  std::vector<Tef> LeTef() {
    db::Query q(db());
    q.SQL.Add("select DATA_INCLUSAO, NUM_PED, REDE, TIPO_PAGAMENTO, CNF, VALOR from TEF");
    q.Open();
    std::vector<Tef> r;
    for (; !q.Eof(); q.Next())
      r.push_back({q.FieldByName("DATA_INCLUSAO").AsDate(), q.FieldByName("NUM_PED").AsInteger(),
                   q.FieldByName("REDE").AsString(), q.FieldByName("TIPO_PAGAMENTO").AsString(),
                   q.FieldByName("CNF").IsNull() ? std::string() : q.FieldByName("CNF").AsString(),
                   q.FieldByName("VALOR").AsCurrency()});
    return r;
  }
  std::map<int, Pedido> LePedidos() {
    db::Query q(db());
    q.SQL.Add("select NUMERO, COD_OPERADOR, PDV, DATASAIDA, FINALIDADE_NOTA, STATUS, VL_TOTAL, VL_DESCONTO,");
    q.SQL.Add("  TX_SERVICO from PEDIDOS");
    q.Open();
    std::map<int, Pedido> r;
    for (; !q.Eof(); q.Next()) {
      Pedido p;
      p.numero = q.FieldByName("NUMERO").AsInteger();
      p.operador = q.FieldByName("COD_OPERADOR").IsNull() ? 0 : q.FieldByName("COD_OPERADOR").AsInteger();
      p.pdv = q.FieldByName("PDV").IsNull() ? 0 : q.FieldByName("PDV").AsInteger();
      p.dia = q.FieldByName("DATASAIDA").IsNull() ? db::Date{} : q.FieldByName("DATASAIDA").AsDate();
      p.finalidade = q.FieldByName("FINALIDADE_NOTA").IsNull() ? "" : q.FieldByName("FINALIDADE_NOTA").AsString();
      p.status = q.FieldByName("STATUS").IsNull() ? "" : q.FieldByName("STATUS").AsString();
      p.temTotal = !q.FieldByName("VL_TOTAL").IsNull();
      p.total = p.temTotal ? q.FieldByName("VL_TOTAL").AsCurrency() : Currency();
      p.desconto = q.FieldByName("VL_DESCONTO").IsNull() ? Currency() : q.FieldByName("VL_DESCONTO").AsCurrency();
      p.servico = q.FieldByName("TX_SERVICO").IsNull() ? Currency() : q.FieldByName("TX_SERVICO").AsCurrency();
      r[p.numero] = p;
    }
    return r;
  }

  // The figures of one report from the rows: `turno` the open shift (open rows of any date, no receipts in the
  // list), else the day.
  Esperado Recalcula(bool turno) {
    const std::vector<Caixa> caixa = LeCaixa();
    const std::vector<Tef> tef = LeTef();
    const std::map<int, Pedido> pedidos = LePedidos();
    auto doRelatorio = [&](const Caixa& c) {
      return c.terminal == 1 && c.operador == 1 && (turno ? c.fecha == "A" : c.dia == hoje);
    };
    auto finalidade = [&](int pedido) {
      const auto i = pedidos.find(pedido);
      return i == pedidos.end() ? std::string() : i->second.finalidade;
    };
    Esperado e;
    cash::FigurasCaixa& f = e.f;
    for (const Caixa& c : caixa) {
      if (!doRelatorio(c)) continue;
      const bool recebimento = c.pedido != 0 && finalidade(c.pedido) == "PAGAMENTO";
      const bool venda = c.pedido != 0 && !recebimento;
      // Money a sale or a receipt took ('C'); a cancelled sale's rows are 'E', a withdrawal's cash 'S'.
      if (c.pedido != 0 && c.tipo == "C" && !(turno && recebimento)) e.especies[c.forma] += c.Ficou();
      if (c.pedido != 0 && c.tipo == "C" && recebimento) {
        f.contasReceber += c.Ficou();
        if (c.forma == 1) f.contasReceberDinheiro += c.Ficou();
      }
      if (venda && c.tipo == "C") {
        f.totalVendas += c.Ficou();
        if (c.forma == 1) f.dinheiroVendas += c.Ficou();
      }
      if (c.tipo == "S") {
        f.saqueTEF += c.valor;
        f.totalVendas -= c.valor;
      }
      if (c.pedido == 0) {
        Currency* entrada = c.desc == "Saldo Inicial" ? &f.saldoInicial
                            : c.desc == "Suprimento"  ? &f.suprimentos
                            : c.desc == "Recebimento" ? &f.recebimentos
                            : c.desc == "Sangria"     ? &f.sangria
                            : c.desc == "Pagamento"   ? &f.pagamentos
                                                      : nullptr;
        EXPECT_TRUE(entrada) << "a cash entry of no line: " << c.desc;
        if (entrada) *entrada += c.valor;
      }
      // The drawer itself: cash in less cash out, each row once.
      if (c.forma == 1)
        f.totalDinheiro += c.tipo == "C" ? c.Ficou() : c.tipo == "D" || c.tipo == "S" ? -c.valor : Currency();
    }
    for (const auto& [codigo, valor] : e.especies) f.totalMovimento += valor;

    // The orders of the report: the day's sale orders of the terminal, or the terminal's orders with an open row.
    auto doOperador = [&](const Pedido& p, bool soAbertas) {
      for (const Caixa& c : caixa)
        if (c.pedido == p.numero && c.operador == 1 && (!soAbertas || c.fecha == "A")) return true;
      return false;
    };
    for (const auto& [numero, p] : pedidos) {
      // A receipt of titles is no sale in either report.
      const bool doRelatorioP = p.pdv == 1 && p.finalidade == "VENDA" && (turno ? doOperador(p, true) : p.dia == hoje);
      if (!doRelatorioP) continue;
      const bool meu = p.operador == 1;
      const bool contada =
          p.temTotal &&
          (p.status.empty() || (p.status != "CANCELADA" && p.status != "PEDIDO-NFE" && p.status != "PAGAMENTO"));
      // "Qtd Vendas" and the average ticket count the same orders (a sale not emitted yet, its STATUS empty,
      // is in both).
      if (meu && contada) {
        ++f.qtdVendas;
        f.ticketMedio += p.total;  // summed here, divided below
      }
      if (meu && !p.status.empty() && p.status != "PEDIDO-NFE") {
        f.descontos += p.desconto;
        f.acrescimos += p.servico;
      }
      if (meu && (p.status.empty() || p.status == "PEDIDO" || p.status == "NÃO ENVIADA" || p.status == "DENEGADA"))
        f.pedidos += p.total;
      if (meu && p.status == "ENVIADA") f.notas += p.total;
      if (p.status == "OFFLINE" && doOperador(p, turno)) f.offline += p.total;
      if (p.status == "CANCELADA" && doOperador(p, turno)) f.cancelamentos += p.total;
    }
    f.ticketMedio = f.qtdVendas > 0 ? f.ticketMedio.DivideBy(f.qtdVendas) : Currency();

    // Card money: the TEF rows of the report's orders that stand (a refunded card paid nothing).
    for (const Tef& x : tef) {
      if (x.cnf == "EST") continue;
      const auto i = pedidos.find(x.pedido);
      if (i == pedidos.end() || i->second.pdv != 1 || i->second.status == "CANCELADA") continue;
      const bool entra = i->second.finalidade == "VENDA" &&
                         (turno ? doOperador(i->second, true) : x.dia == hoje && doOperador(i->second, false));
      if (!entra) continue;
      f.movimentoTEF += x.valor;
      if (!turno && i->second.operador == 1) e.tef[{x.rede, x.forma}] += x.valor;
    }
    return e;
  }

  void Confere(const Esperado& e, const cash::FigurasCaixa& r, bool turno) {
    std::map<int, Currency> linhas;
    for (const cash::LinhaEspecie& l : r.especies) linhas[l.codigo] += l.Liquido();
    EXPECT_EQ(linhas, e.especies);
    const cash::FigurasCaixa& f = e.f;
#define MORVELA_CONFERE(campo) EXPECT_EQ(r.campo, f.campo) << #campo
    MORVELA_CONFERE(totalMovimento);
    if (!turno) {
      MORVELA_CONFERE(totalVendas);
    }
    MORVELA_CONFERE(movimentoTEF);
    MORVELA_CONFERE(contasReceber);
    MORVELA_CONFERE(saldoInicial);
    MORVELA_CONFERE(dinheiroVendas);
    MORVELA_CONFERE(recebimentos);
    MORVELA_CONFERE(suprimentos);
    MORVELA_CONFERE(contasReceberDinheiro);
    MORVELA_CONFERE(sangria);
    MORVELA_CONFERE(pagamentos);
    MORVELA_CONFERE(saqueTEF);
    MORVELA_CONFERE(totalDinheiro);
    MORVELA_CONFERE(qtdVendas);
    MORVELA_CONFERE(descontos);
    MORVELA_CONFERE(acrescimos);
    MORVELA_CONFERE(cancelamentos);
    MORVELA_CONFERE(ticketMedio);
    MORVELA_CONFERE(pedidos);
    MORVELA_CONFERE(notas);
    MORVELA_CONFERE(offline);
#undef MORVELA_CONFERE
    // The drawer's formula is the drawer.
    EXPECT_EQ(r.saldoInicial + r.dinheiroVendas + r.recebimentos + r.suprimentos + r.contasReceberDinheiro - r.sangria -
                  r.pagamentos - r.saqueTEF,
              f.totalDinheiro);
    if (!turno) {
      std::map<std::pair<std::string, std::string>, Currency> redes;
      for (const cash::LinhaTEF& l : r.tef) redes[{l.rede, l.forma}] += l.valor;
      EXPECT_EQ(redes, e.tef);
    }
  }

  // Each line of the printed report: its caption and, on the same line, its amount.
  static void Mostra(const std::string& texto, const std::string& rotulo, const std::string& valor) {
    const std::string r = std::regex_replace(rotulo, std::regex(R"([$|.()+\-])"), R"(\$&)");
    EXPECT_TRUE(std::regex_search(
        texto, std::regex(r + R"([^\n]*\s)" + std::regex_replace(valor, std::regex(R"([.])"), R"(\.)") + R"((\s|$))")))
        << rotulo << " " << valor << "\n"
        << texto;
  }
  void ConfereImpresso(const Esperado& e, const print::report::Relatorio& rel, bool turno) {
    const std::string t = rel.TextoPlano();
    auto v = [](Currency c) { return c.FormatBR(2); };
    const cash::FigurasCaixa& f = e.f;
    for (const auto& [codigo, valor] : e.especies) {
      db::Query q(db());
      q.SQL.Add("select ESPECIE from ESPECIE where CODIGO = :C");
      q.ParamByName("C").AsInteger(codigo);
      q.Open();
      Mostra(t, q.Eof() ? std::string() : q.Fields(0).AsString(), v(valor));
    }
    Mostra(t, turno ? "Total Vendas Espécie:" : "Total Movimento R$:", v(f.totalMovimento));
    if (!turno) Mostra(t, "Total em Vendas:", v(f.totalVendas));
    Mostra(t, turno ? "Total Vendas Via TEF:" : "Movimento Via TEF:", v(f.movimentoTEF));
    Mostra(t, turno ? "Contas à Receber:" : "Total Contas à Receber:", v(f.contasReceber));
    Mostra(t, "(+) Saldo Inicial:", v(f.saldoInicial));
    Mostra(t, "(+) Dinheiro Vendas:", v(f.dinheiroVendas));
    Mostra(t, "(+) Recebimentos:", v(f.recebimentos));
    Mostra(t, "(+) Suprimentos:", v(f.suprimentos));
    Mostra(t, "(+) Contas Receber R$", v(f.contasReceberDinheiro));
    Mostra(t, "(-) Sangria:", v(f.sangria));
    Mostra(t, "(-) Pagamentos:", v(f.pagamentos));
    Mostra(t, "(-) Saque TEF:", v(f.saqueTEF));
    Mostra(t, "Total Dinheiro no Caixa R$:", v(f.totalDinheiro));
    Mostra(t, "Qtd Vendas:", std::to_string(f.qtdVendas));
    Mostra(t, "Descontos:", v(f.descontos));
    Mostra(t, "Acréscimos:", v(f.acrescimos));
    Mostra(t, "Cancelamentos R$:", v(f.cancelamentos));
    Mostra(t, "Ticket Médio R$:", v(f.ticketMedio));
    Mostra(t, "Pedidos R$:", v(f.pedidos));
    Mostra(t, "Notas R$:", v(f.notas));
    Mostra(t, "OffLine R$:", v(f.offline));
    for (const auto& [rede, valor] : e.tef) {
      Mostra(t, rede.first, v(valor));
      Mostra(t, rede.second, v(valor));
    }
  }

  std::unique_ptr<dbtest::TestDatabase> t;
  db::DateTime agora{};
  db::Date hoje{};
};

TEST_F(FechamentoDoDia, EveryLineOfBothReportsIsWhatTheCashRowsSay) {
  Currency vendido;  // what the sales charged
  testsupport::LancaNoCaixa(db(), "Saldo Inicial", "100,00", "Troco do dia", hoje);
  // 16,30 paid with 5,00 by PIX and 20,00 in cash: 8,70 back.
  {
    testsupport::VendaComCartoes v;
    v.itens = {{1, "1", "16,30", "0", true}};
    v.pagamentos = {{17, "Pagamento Instantâneo (PIX)", 17, "5,00"}, {1, "Dinheiro", 1, "20,00"}};
    v.troco = "8,70";
    v.quando = agora;
    vendido += testsupport::GravaVendaComCartoes(db(), v).cobrado;
  }
  // 30,00 paid with a gift voucher of 15,00 and 20,00 in cash: 5,00 back.
  {
    testsupport::VendaComCartoes v;
    v.itens = {{1, "1", "30,00", "0", true}};
    v.pagamentos = {{12, "Vale Presente", 12, "15,00"}, {1, "Dinheiro", 1, "20,00"}};
    v.troco = "5,00";
    v.quando = agora;
    vendido += testsupport::GravaVendaComCartoes(db(), v).cobrado;
  }
  // 40,00: the card approved and refunded, then 50,00 in cash with 10,00 back.
  {
    testsupport::VendaComCartoes v;
    v.itens = {{1, "1", "40,00", "0", true}};
    v.pagamentos = {{1, "Dinheiro", 1, "50,00"}};
    v.troco = "10,00";
    v.quando = agora;
    vendido += testsupport::GravaVendaComCartoes(db(), v, [this](int pedido) {
                 testsupport::CartaoEstornadoNaVenda(db(), pedido, "40,00", "777001", "PG-777");
               }).cobrado;
  }
  // 50,00: 25,00 on a credit card that stands and 30,00 in cash with 5,00 back.
  {
    testsupport::VendaComCartoes v;
    v.itens = {{1, "1", "50,00", "0", true}};
    v.pagamentos = {{3, "Cartão Crédito", 3, "25,00"}, {1, "Dinheiro", 1, "30,00"}};
    v.cartoes = {{3, "03", "25,00", "888001", "CIELO"}};
    v.troco = "5,00";
    v.quando = agora;
    vendido += testsupport::GravaVendaComCartoes(db(), v).cobrado;
  }
  // 128,06 on MARIA's account, and 128,06 of her account received with 138,06 in cash.
  testsupport::VendeAPrazo(db(), demo::kClienteMaria, "128,06", agora);
  vendido += C("128,06");
  Currency recebido;
  {
    customers::receber::ContaCorrenteCliente conta(db(), {});
    conta.Abre();
    conta.Pesquisa(std::to_string(demo::kClienteMaria));
    for (int i = 0; i < static_cast<int>(conta.Clientes().size()); ++i)
      if (conta.Clientes()[static_cast<std::size_t>(i)].CODIGO == demo::kClienteMaria) conta.EscolheCliente(i);
    ASSERT_TRUE(conta.RecebeParcial(C("128,06")));
    const customers::receber::Recebimento r{conta.Vl_Receber, *conta.ClienteEntregue(), {}};
    recebido = testsupport::RecebeNaVenda(db(), r, {{1, "Dinheiro", 1, "138,06"}}, "10,00", agora).cobrado;
  }
  testsupport::LancaNoCaixa(db(), "Sangria", "50,00", "Depósito no banco", hoje);
  testsupport::LancaNoCaixa(db(), "Suprimento", "30,00", "Moedas", hoje);

  cash::FiltroCaixa filtro;
  filtro.dia = hoje;
  filtro.terminal = 1;
  filtro.operador = 1;
  cash::CabecalhoFechamento cab;
  cab.operador = "CAIXA";
  cab.emissao = agora;
  for (const bool turno : {false, true}) {
    SCOPED_TRACE(turno ? "report of the open shift" : "report of the day");
    const Esperado e = Recalcula(turno);
    const cash::FigurasCaixa r =
        turno ? cash::CalculaFechamentoTurno(db(), filtro) : cash::CalculaFechamentoDia(db(), filtro);
    Confere(e, r, turno);
    ConfereImpresso(e, turno ? cash::RelatorioFechamentoTurno(r, cab) : cash::RelatorioFechamentoDia(r, cab), turno);

    // What the money did, as the day made it: cash kept 11,30 + 15,00 + 40,00 + 25,00 (+ 128,06 received), the
    // refunded card on no line, every kind on one line, the sales and the receipt each once.
    const Currency dinheiroVendas = C("91,30");
    EXPECT_EQ(r.dinheiroVendas, dinheiroVendas);
    EXPECT_EQ(r.movimentoTEF, C("25,00"));
    EXPECT_EQ(r.totalDinheiro, C("100,00") + dinheiroVendas + recebido + C("30,00") - C("50,00"));
    EXPECT_EQ(r.totalMovimento, turno ? vendido : vendido + recebido);
    if (!turno) {
      EXPECT_EQ(r.totalVendas, vendido);
    }
    EXPECT_EQ(r.contasReceber, recebido);
  }
}

// A receipt of MARIA's titles (an order of its own, no note) and one sale: the receipt is no sale on either report.
// Both count the one sale, its ticket is its total, and what the notes and the orders hold is the sale alone; the
// receipt's money is on the receivables line.
TEST_F(FechamentoDoDia, AReceiptOfTitlesIsNoSaleOnEitherReport) {
  Currency recebido;
  {
    customers::receber::ContaCorrenteCliente conta(db(), {});
    conta.Abre();
    conta.Pesquisa(std::to_string(demo::kClienteMaria));
    for (int i = 0; i < static_cast<int>(conta.Clientes().size()); ++i)
      if (conta.Clientes()[static_cast<std::size_t>(i)].CODIGO == demo::kClienteMaria) conta.EscolheCliente(i);
    ASSERT_TRUE(conta.RecebeParcial(C("171,00")));
    const customers::receber::Recebimento r{conta.Vl_Receber, *conta.ClienteEntregue(), {}};
    recebido = testsupport::RecebeNaVenda(db(), r, {{1, "Dinheiro", 1, "171,00"}}, "0", agora).cobrado;
  }
  testsupport::VendaComCartoes v;
  v.itens = {{1, "1", "7,70", "0", true}};
  v.pagamentos = {{1, "Dinheiro", 1, "8,70"}};
  v.troco = "1,00";
  v.quando = agora;
  const Currency vendido = testsupport::GravaVendaComCartoes(db(), v).cobrado;
  ASSERT_EQ(vendido, C("7,70"));

  cash::FiltroCaixa filtro;
  filtro.dia = hoje;
  filtro.terminal = 1;
  filtro.operador = 1;
  for (const bool turno : {false, true}) {
    SCOPED_TRACE(turno ? "report of the open shift" : "report of the day");
    const cash::FigurasCaixa r =
        turno ? cash::CalculaFechamentoTurno(db(), filtro) : cash::CalculaFechamentoDia(db(), filtro);
    EXPECT_EQ(r.qtdVendas, 1);
    EXPECT_EQ(r.ticketMedio, vendido);
    EXPECT_EQ(r.notas + r.pedidos, vendido);
    EXPECT_EQ(r.contasReceber, recebido);
    Confere(Recalcula(turno), r, turno);
  }
}

}  // namespace
}  // namespace fechamento_do_dia_test
