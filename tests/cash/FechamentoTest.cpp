// The two closing reports over one fixture day: the value of every line, the PDF of each report,
// the operator closing and what the reports show after it.
#include <gtest/gtest.h>
#include <ibase.h>

#include <chrono>
#include <thread>

#include "CaixaFixture.h"
#include "cash/FechamentoOperador.h"
#include "cash/FigurasCaixa.h"
#include "cash/LancamentoCaixa.h"
#include "cash/RelatoriosCaixa.h"
#include "config/tabelas/Reconstrucoes.h"
#include "db/TerminalSchema.h"
#include "platform/db/SchemaMigrator.h"
#include "tests/config/tabelas/TabelasTeste.h"
#include "tests/support/VendaGravadaPelaConclusao.h"

namespace morvela::cash::teste {
namespace {

std::string V(Currency c) { return c.FormatBRNoGrouping(2); }

class Fechamento : public ::testing::Test {
 protected:
  void SetUp() override {
    GaranteAplicacao();
    banco = dbtest::TestDatabase::Terminal();
    CadastrosBasicos(Db());
    DiaDeCaixa(Db());
  }
  db::Database& Db() { return banco->Db(); }
  FiltroCaixa Filtro() const { return {kDia, kTerminal, kOperador}; }
  CabecalhoFechamento Cabecalho() const {
    CabecalhoFechamento c;
    c.empresa.FANTASIA = "MERCADO BOM PRECO";
    c.empresa.EMPRESA = "COMERCIO DE ALIMENTOS BOM PRECO LTDA";
    c.empresa.CGC = "11222333000181";
    c.operador = "CAIXA SETE";
    c.emissao = db::MakeDateTime(kDia, std::chrono::hours{18} + std::chrono::minutes{5});
    return c;
  }
  std::unique_ptr<dbtest::TestDatabase> banco;
};

struct Linha {
  const char* rotulo;
  std::string esperado;
  std::string obtido;
};

void ConfereLinhas(const std::vector<Linha>& linhas) {
  for (const auto& l : linhas) EXPECT_EQ(l.obtido, l.esperado) << l.rotulo;
}

// The texts must appear in this order in the text.
void EmOrdem(const std::string& texto, const std::vector<std::string>& partes) {
  std::size_t pos = 0;
  for (const auto& p : partes) {
    const auto achou = texto.find(p, pos);
    ASSERT_NE(achou, std::string::npos) << "'" << p << "' missing after position " << pos << " in:\n" << texto;
    pos = achou + p.size();
  }
}

// The per-kind lines as "code name value".
std::vector<std::string> LinhasEspecie(const FigurasCaixa& f) {
  std::vector<std::string> r;
  for (const auto& l : f.especies) r.push_back(std::to_string(l.codigo) + " " + l.nome + " " + V(l.Liquido()));
  return r;
}

// The figures of the day's report that do not depend on the payment kinds' names.
std::vector<Linha> LinhasDoDia(const FigurasCaixa& f) {
  return {
      {"Total Movimento (the gift voucher's 15,00 included)", "512,00", V(f.totalMovimento)},
      {"Total em Vendas (less the withdrawal's 20,00 handed out)", "392,00", V(f.totalVendas)},
      {"troco do dia", "25,00", V(f.troco)},
      {"Movimento Via TEF (the withdrawal's card charge included)", "190,00", V(f.movimentoTEF)},
      {"Total Contas a Receber", "100,00", V(f.contasReceber)},
      {"Saldo Inicial (not the other terminal's)", "100,00", V(f.saldoInicial)},
      {"Dinheiro Vendas", "122,00", V(f.dinheiroVendas)},
      {"Recebimentos", "5,00", V(f.recebimentos)},
      {"Suprimentos", "30,00", V(f.suprimentos)},
      {"Contas Receber R$", "100,00", V(f.contasReceberDinheiro)},
      {"Sangria", "57,00", V(f.sangria)},
      {"Pagamentos", "10,00", V(f.pagamentos)},
      {"Saque TEF", "20,00", V(f.saqueTEF)},
      // 100 + 122 + 5 + 30 + 100 - 57 - 10 - 20: the withdrawal left the drawer.
      {"Total Dinheiro no Caixa", "270,00", V(f.totalDinheiro)},
      {"Qtd Vendas", "10", std::to_string(f.qtdVendas)},
      {"Descontos", "5,00", V(f.descontos)},
      {"Acrescimos", "2,00", V(f.acrescimos)},
      {"Cancelamentos", "20,00", V(f.cancelamentos)},
      {"Ticket Medio (392 / 10)", "39,2000", f.ticketMedio.FormatBRNoGrouping(4)},
      {"Pedidos", "27,00", V(f.pedidos)},
      {"Notas", "320,00", V(f.notas)},
      {"OffLine", "45,00", V(f.offline)},
  };
}

// The figures of the shift's report that do not depend on the payment kinds' names.
std::vector<Linha> LinhasDoTurno(const FigurasCaixa& f) {
  return {
      {"Total Vendas Especie (the gift voucher's 15,00 included)", "412,00", V(f.totalMovimento)},
      // The shift's change is all of it, the 5,00 given beside a card too.
      {"troco do turno", "25,00", V(f.troco)},
      {"Total Vendas Via TEF (not the refunded card)", "190,00", V(f.movimentoTEF)},
      {"Contas a Receber", "100,00", V(f.contasReceber)},
      {"Saldo Inicial (not the other terminal's)", "100,00", V(f.saldoInicial)},
      {"Dinheiro Vendas", "122,00", V(f.dinheiroVendas)},
      {"Recebimentos", "5,00", V(f.recebimentos)},
      {"Suprimentos (with yesterday's open row)", "41,00", V(f.suprimentos)},
      {"Contas Receber R$", "100,00", V(f.contasReceberDinheiro)},
      {"Sangria (without today's closed row)", "50,00", V(f.sangria)},
      {"Pagamentos", "10,00", V(f.pagamentos)},
      {"Saque TEF", "20,00", V(f.saqueTEF)},
      // 100 + 122 + 5 + 41 + 100 - 50 - 10 - 20
      {"Total Dinheiro no Caixa", "288,00", V(f.totalDinheiro)},
      // The receipt of titles is no sale and no note, as in the report of the day.
      {"Qtd Vendas", "10", std::to_string(f.qtdVendas)},
      {"Descontos", "5,00", V(f.descontos)},
      {"Acrescimos", "2,00", V(f.acrescimos)},
      {"Cancelamentos", "20,00", V(f.cancelamentos)},
      {"Ticket Medio (392 / 10)", "39,2000", f.ticketMedio.FormatBRNoGrouping(4)},
      {"Pedidos", "27,00", V(f.pedidos)},
      {"Notas", "320,00", V(f.notas)},
      {"OffLine", "45,00", V(f.offline)},
  };
}

// Whatever the drawer report says, its cash lines add up to its total.
void DinheiroFecha(const FigurasCaixa& f) {
  EXPECT_EQ(V(f.saldoInicial + f.dinheiroVendas + f.recebimentos + f.suprimentos + f.contasReceberDinheiro - f.sangria -
              f.pagamentos - f.saqueTEF),
            V(f.totalDinheiro));
  Currency soma;
  for (const auto& l : f.especies) soma += l.Liquido();
  EXPECT_EQ(V(soma), V(f.totalMovimento));
}

TEST_F(Fechamento, ReportOfTheDayLineByLine) {
  const FigurasCaixa f = CalculaFechamentoDia(Db(), Filtro());
  EXPECT_EQ(LinhasEspecie(f),
            (std::vector<std::string>{"1 DINHEIRO 222,00", "3 CARTAO CREDITO 70,00", "4 CARTAO DEBITO 120,00",
                                      "5 CREDIARIO 60,00", "12 VALE PRESENTE 15,00", "120 PIX DA LOJA 25,00"}));
  ConfereLinhas(LinhasDoDia(f));
  DinheiroFecha(f);
  ASSERT_EQ(f.tef.size(), 2u);
  EXPECT_EQ(f.tef[0].rede + " " + f.tef[0].forma + " " + V(f.tef[0].valor), "CIELO Cartão de Crédito 70,00");
  EXPECT_EQ(f.tef[1].rede + " " + f.tef[1].forma + " " + V(f.tef[1].valor), "REDE Cartão de Débito 120,00");
}

TEST_F(Fechamento, ReportOfTheOpenShiftLineByLine) {
  const FigurasCaixa f = CalculaFechamentoTurno(Db(), Filtro());
  EXPECT_EQ(LinhasEspecie(f),
            (std::vector<std::string>{"1 DINHEIRO 122,00", "3 CARTAO CREDITO 70,00", "4 CARTAO DEBITO 120,00",
                                      "5 CREDIARIO 60,00", "12 VALE PRESENTE 15,00", "120 PIX DA LOJA 25,00"}));
  ConfereLinhas(LinhasDoTurno(f));
  DinheiroFecha(f);
  EXPECT_TRUE(f.tef.empty());
}

// Rebuilding the payment kinds renames the fixed ones; the shop's own kind keeps its code, so its
// past rows still show under its name, and no figure moves.
TEST_F(Fechamento, BothReportsAfterRebuildingThePaymentKinds) {
  config::tabelas::test::ProgressoGravado progresso;
  config::ConfigFeedbackRecorder retorno;
  ASSERT_TRUE(config::tabelas::ReconstroiEspecies(Db(), progresso, retorno));
  const FigurasCaixa dia = CalculaFechamentoDia(Db(), Filtro());
  EXPECT_EQ(LinhasEspecie(dia),
            (std::vector<std::string>{"1 Dinheiro 222,00", "3 Cartão Crédito 70,00", "4 Cartão Débito 120,00",
                                      "5 Crédito Loja 60,00", "12 Vale Presente 15,00", "120 PIX DA LOJA 25,00"}));
  ConfereLinhas(LinhasDoDia(dia));
  const FigurasCaixa turno = CalculaFechamentoTurno(Db(), Filtro());
  EXPECT_EQ(LinhasEspecie(turno),
            (std::vector<std::string>{"1 Dinheiro 122,00", "3 Cartão Crédito 70,00", "4 Cartão Débito 120,00",
                                      "5 Crédito Loja 60,00", "12 Vale Presente 15,00", "120 PIX DA LOJA 25,00"}));
  ConfereLinhas(LinhasDoTurno(turno));
  EmOrdem(TextoDoPdf(RelatorioFechamentoDia(dia, Cabecalho())),
          {"Movimentação por Espécie", "Dinheiro", "222,00", "PIX DA LOJA", "25,00", "Total Movimento R$:", "512,00"});
}

TEST_F(Fechamento, PdfOfTheDay) {
  const std::string t = TextoDoPdf(RelatorioFechamentoDia(CalculaFechamentoDia(Db(), Filtro()), Cabecalho()));
  EmOrdem(t, {"MERCADO BOM PRECO",
              "COMERCIO DE ALIMENTOS BOM PRECO LTDA",
              "CNPJ: 11222333000181",
              "Data Início: 10/03/2026",
              "Data Fim: 10/03/2026",
              "Relatório de Caixa",
              "Operador:",
              "CAIXA SETE",
              "Movimentação por Espécie",
              "DINHEIRO",
              "222,00",
              "CARTAO CREDITO",
              "70,00",
              "CARTAO DEBITO",
              "120,00",
              "CREDIARIO",
              "60,00",
              "VALE PRESENTE",
              "15,00",
              "PIX DA LOJA",
              "25,00",
              "Total Movimento R$:",
              "512,00",
              "Total em Vendas:",
              "392,00",
              "Movimento Via TEF:",
              "190,00",
              "Total Contas à Receber:",
              "100,00",
              "Movimentação à dinheiro",
              "(+) Saldo Inicial:",
              "100,00",
              "(+) Dinheiro Vendas:",
              "122,00",
              "(+) Recebimentos:",
              "5,00",
              "(+) Suprimentos:",
              "30,00",
              "(+) Contas Receber R$",
              "100,00",
              "(-) Sangria:",
              "57,00",
              "(-) Pagamentos:",
              "10,00",
              "(-) Saque TEF:",
              "20,00",
              "Total Dinheiro no Caixa R$:",
              "270,00",
              "Totalizações Adicionais",
              "Qtd Vendas:",
              "10",
              "Descontos:",
              "5,00",
              "Acréscimos:",
              "2,00",
              "Cancelamentos R$:",
              "20,00",
              "Ticket Médio R$:",
              "39,20",
              "Dados Referente à Pedidos e Notas",
              "Pedidos R$:",
              "27,00",
              "Notas R$:",
              "320,00",
              "OffLine R$:",
              "45,00",
              "Resumo Transações TEF",
              "Rede",
              "Forma Pagto",
              "Valor R$",
              "CIELO",
              "Cartão de Crédito",
              "70,00",
              "REDE",
              "Cartão de Débito",
              "120,00",
              "Data: 10/03/2026",
              "Hora Emissão: 18:05:00",
              "** RELATÓRIO DE CAIXA **"});
}

TEST_F(Fechamento, PdfOfTheOpenShift) {
  const std::string t = TextoDoPdf(RelatorioFechamentoTurno(CalculaFechamentoTurno(Db(), Filtro()), Cabecalho()));
  EmOrdem(t, {"MERCADO BOM PRECO",
              "Relatório de Caixa Especial",
              "CAIXA SETE",
              "Movimentação Venda p/ Espécie",
              "DINHEIRO",
              "122,00",
              "CREDIARIO",
              "60,00",
              "VALE PRESENTE",
              "15,00",
              "PIX DA LOJA",
              "25,00",
              "Total Vendas Espécie:",
              "412,00",
              "Total Vendas Via TEF:",
              "190,00",
              "Contas à Receber:",
              "100,00",
              "(+) Saldo Inicial:",
              "100,00",
              "(+) Dinheiro Vendas:",
              "122,00",
              "(+) Recebimentos:",
              "5,00",
              "(+) Suprimentos:",
              "41,00",
              "(+) Contas Receber R$",
              "100,00",
              "(-) Sangria:",
              "50,00",
              "(-) Pagamentos:",
              "10,00",
              "(-) Saque TEF:",
              "20,00",
              "Total Dinheiro no Caixa R$:",
              "288,00",
              "Qtd Vendas:",
              "10",
              "Ticket Médio R$:",
              "39,20",
              "Pedidos R$:",
              "27,00",
              "Notas R$:",
              "320,00",
              "OffLine R$:",
              "45,00",
              "** RELATÓRIO DE CAIXA **"});
  EXPECT_EQ(t.find("Resumo Transações TEF"), std::string::npos);
  EXPECT_EQ(t.find("Total em Vendas"), std::string::npos);
}

TEST_F(Fechamento, EmptyDayPrintsZeros) {
  const FigurasCaixa f = CalculaFechamentoDia(Db(), {std::chrono::year{2026} / 3 / 11, kTerminal, kOperador});
  EXPECT_TRUE(f.especies.empty());
  EXPECT_EQ(f.qtdVendas, 0);
  EXPECT_TRUE(f.ticketMedio.IsZero());
  EXPECT_TRUE(f.totalDinheiro.IsZero());
  const std::string t = TextoDoPdf(RelatorioFechamentoDia(f, Cabecalho()));
  EmOrdem(t, {"Total Movimento R$:", "0,00", "Qtd Vendas:", "0", "Ticket Médio R$:", "0,00"});
}

TEST_F(Fechamento, OperatorClosingClosesTheOperatorsOpenRowsAtEveryTerminalAndEmptiesTheShift) {
  ASSERT_TRUE(ExisteSaldoInicialAberto(Db(), kDia, kOperador));  // the other terminal's opening balance
  // 22 open rows of today here, 1 of yesterday, and the sale (cash and card) and the opening balance at terminal 2.
  EXPECT_EQ(FechaOperador(Db(), kOperador), 26u);
  const FigurasCaixa turno = CalculaFechamentoTurno(Db(), Filtro());
  EXPECT_TRUE(turno.especies.empty());
  EXPECT_EQ(turno.qtdVendas, 0);
  EXPECT_TRUE(turno.totalDinheiro.IsZero());
  EXPECT_TRUE(turno.saqueTEF.IsZero());
  EXPECT_TRUE(turno.movimentoTEF.IsZero());
  EXPECT_TRUE(turno.ticketMedio.IsZero());
  // Only the other operator's row stays open.
  db::Query q(Db());
  q.SQL.Add("select CODCAIXA_PDV, COD_OPERADOR from CAIXA where CTRL_FECHA = 'A'");
  q.Open();
  ASSERT_EQ(q.RecordCount(), 1u);
  EXPECT_EQ(q.FieldByName("CODCAIXA_PDV").AsInteger(), 1);
  EXPECT_EQ(q.FieldByName("COD_OPERADOR").AsInteger(), 8);
  // The report of the day still counts closed rows.
  EXPECT_EQ(V(CalculaFechamentoDia(Db(), Filtro()).totalDinheiro), "270,00");
  // A new opening balance is accepted the same day; a second run closes nothing.
  EXPECT_FALSE(ExisteSaldoInicialAberto(Db(), kDia, kOperador));
  EXPECT_EQ(FechaOperador(Db(), kOperador), 0u);
}

// Another terminal's schema upgrade drops the indexes the closing reports read through while this terminal's
// report statements sit idle: once this terminal has been idle a while (the other starts again a moment later)
// the upgrade goes through, and this terminal's next reports read what the tables hold now.
TEST_F(Fechamento, AnotherTerminalsUpgradeDropsTheIndexesOfTheIdleReports) {
  db::Database terminal;
  terminal.Connect(banco->Params());
  const FigurasCaixa dia = CalculaFechamentoDia(terminal, Filtro());
  ASSERT_FALSE(CalculaFechamentoTurno(terminal, Filtro()).especies.empty());
  terminal.CommitRetaining();

  std::vector<db::SchemaScript> scripts = schema::TerminalScripts();
  scripts.push_back({schema::LatestTerminalVersion() + 1, "sem_indices_do_caixa",
                     "DROP INDEX IDX_CAIXA_DIA_TIPO;\nDROP INDEX IDX_CAIXA_TURNO;\n"});
  // The other terminal starts a moment after this one's idle statements were freed (a connection keeps one
  // idle for 10 s), and once more a second later while the drop is refused, for well beyond that time.
  std::this_thread::sleep_for(std::chrono::seconds(11));
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    try {
      db::SchemaMigrator(Db()).Apply(scripts);
      break;
    } catch (const db::DatabaseError& e) {
      ASSERT_TRUE(e.HasCode(isc_obj_in_use)) << e.Message();
      ASSERT_LT(std::chrono::steady_clock::now(), limite) << e.Message();
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  db::Query indices(Db());
  indices.SQL.Add("select count(*) from RDB$INDICES where RDB$INDEX_NAME in ('IDX_CAIXA_DIA_TIPO', 'IDX_CAIXA_TURNO')");
  indices.Open();
  EXPECT_EQ(indices.Fields(0).AsInteger(), 0);

  // The other terminal closes the operator's shift; this one's reports see it.
  EXPECT_EQ(FechaOperador(Db(), kOperador), 26u);
  EXPECT_TRUE(CalculaFechamentoTurno(terminal, Filtro()).especies.empty());
  EXPECT_EQ(LinhasEspecie(CalculaFechamentoDia(terminal, Filtro())), LinhasEspecie(dia));
  EXPECT_EQ(V(CalculaFechamentoDia(terminal, Filtro()).totalDinheiro), "270,00");
}

// Every sale of the day that stands took its total: its cash rows less the change are the order's VL_TOTAL, and its
// rows add up to it.
TEST_F(Fechamento, EverySaleOfTheDayTookItsTotal) {
  db::Query q(Db());
  q.SQL.Add("select NUMERO from PEDIDOS where STATUS is distinct from 'CANCELADA' order by NUMERO");
  q.Open();
  int vendas = 0;
  for (; !q.Eof(); q.Next(), ++vendas) {
    const int numero = q.FieldByName("NUMERO").AsInteger();
    SCOPED_TRACE(numero);
    const testsupport::ContasDaVendaGravada c = testsupport::ContasDaVenda(Db(), numero);
    EXPECT_EQ(V(c.caixa), V(c.vlTotal));
    EXPECT_EQ(V(c.itensLiquidos), V(c.vlTotal));
  }
  EXPECT_EQ(vendas, 14);
  // What went on account is the customer's title.
  db::Query prazo(Db());
  prazo.SQL.Add("select (select sum(VALOR) from CAIXA where COD_FORMA_PAG = 5 and TIPO = 'C') as CAIXA,");
  prazo.SQL.Add("  (select sum(VL_TOTAL) from TITULOS where TP_LANCAMENTO = 'V') as TITULOS from RDB$DATABASE");
  prazo.Open();
  EXPECT_EQ(V(prazo.FieldByName("TITULOS").AsCurrency()), "60,00");
  EXPECT_EQ(V(prazo.FieldByName("TITULOS").AsCurrency()), V(prazo.FieldByName("CAIXA").AsCurrency()));
}

TEST_F(Fechamento, TerminalNumberAsTyped) {
  EXPECT_EQ(NumeroTerminal("001"), 1);
  EXPECT_EQ(NumeroTerminal(" 12 "), 12);
  EXPECT_EQ(NumeroTerminal("A1"), 0);
  EXPECT_EQ(NumeroTerminal(""), 0);
}

}  // namespace
}  // namespace morvela::cash::teste
