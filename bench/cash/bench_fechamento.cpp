// The closing report of a day: every figure computed by its own query and the report laid out on
// the 80 mm roll, for a day of N sales and 1.5 N cash rows of the operator at the terminal (cash,
// card with TEF, on account, change, cancelled and contingency sales), beside the same volume of
// another terminal and of the previous day. Sizes 1 000, 10 000 and 100 000 sales show how it grows.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BareFirebird.h"
#include "BenchDatabase.h"
#include "BenchGroups.h"
#include "BenchScale.h"
#include "cash/ConsultasFechamento.h"
#include "cash/FigurasCaixa.h"
#include "cash/RelatoriosCaixa.h"
#include "platform/db/Query.h"
#include "platform/print/report/Renderizador.h"

namespace bench_cash_fechamento {

using namespace morvela;

const db::Date kDia = std::chrono::year{2026} / 3 / 10;

class DiaDeCaixa {
 public:
  explicit DiaDeCaixa(int vendas) {
    Insere(vendas, "2026-03-10", 1);      // the day at this terminal
    Insere(vendas / 2, "2026-03-10", 2);  // another terminal
    Insere(vendas / 2, "2026-03-09", 1);  // the day before
    db::Query q(Db());
    q.SQL.Add("insert into ESPECIE (CODIGO, ESPECIE) values (1, 'DINHEIRO')");
    q.ExecSQL();
    Db().CommitRetaining();
  }
  db::Database& Db() { return banco_.Db(); }

 private:
  // N sales of operator 7: every other one paid in cash with change, the rest by card with a TEF row;
  // one in ten also has a second row (on account); one in fifty cancelled, one in forty offline.
  void Insere(int vendas, const char* dia, int pdv) {
    db::Query q(Db());
    q.ParamCheck = false;
    const std::string base = std::to_string(pdv * 10000000 + (std::string(dia) == "2026-03-09" ? 5000000 : 0));
    q.SQL.Add("execute block as declare i integer = 0; declare n integer; declare s varchar(20); begin");
    q.SQL.Add("while (i < " + std::to_string(vendas) + ") do begin");
    q.SQL.Add("  n = " + base + " + i;");
    q.SQL.Add("  s = case when mod(i, 50) = 0 then 'CANCELADA' when mod(i, 40) = 0 then 'OFFLINE' else 'ENVIADA' end;");
    q.SQL.Add("  insert into PEDIDOS (NUMERO, DATASAIDA, FINALIDADE_NOTA, PDV, COD_OPERADOR, STATUS, VL_TOTAL,");
    q.SQL.Add("    VL_DESCONTO, TX_SERVICO) values (:n, '" + std::string(dia) + "', 'VENDA', " + std::to_string(pdv) +
              ", 7, :s, 30, 1, 0);");
    q.SQL.Add("  if (mod(i, 2) = 0) then");
    q.SQL.Add(
        "    insert into CAIXA (DATA_MOV, CODCAIXA_PDV, COD_OPERADOR, COD_FORMA_PAG, DESC_TIPO, TIPO, VALOR, TROCO,");
    q.SQL.Add("      COD_PEDIDO, CTRL_FECHA) values ('" + std::string(dia) + "', " + std::to_string(pdv) +
              ", 7, 1, 'CUPOM', 'C', 50, 20, :n, 'A');");
    q.SQL.Add("  else begin");
    q.SQL.Add(
        "    insert into CAIXA (DATA_MOV, CODCAIXA_PDV, COD_OPERADOR, COD_FORMA_PAG, DESC_TIPO, TIPO, VALOR, TROCO,");
    q.SQL.Add("      COD_PEDIDO, CTRL_FECHA, TEF) values ('" + std::string(dia) + "', " + std::to_string(pdv) +
              ", 7, 3, 'CUPOM', 'C', 30, 0, :n, 'A', 'S');");
    q.SQL.Add("    insert into TEF (NSU, ITEM, DATA_INCLUSAO, NUM_PED, TIPO_PAGAMENTO, VALOR, REDE) values (:n, 1, '" +
              std::string(dia) + "', :n, 'CREDITO', 30, case when mod(:i, 4) = 1 then 'CIELO' else 'REDE' end);");
    q.SQL.Add("  end");
    q.SQL.Add("  if (mod(i, 2) = 1) then");  // half a row more per sale on average: on account, entries
    q.SQL.Add("    insert into CAIXA (DATA_MOV, CODCAIXA_PDV, COD_OPERADOR, COD_FORMA_PAG, DESC_TIPO, TIPO, VALOR,");
    q.SQL.Add("      COD_PEDIDO, CTRL_FECHA) values ('" + std::string(dia) + "', " + std::to_string(pdv) +
              ", 7, 5, case when mod(:i, 20) = 1 then 'Sangria' else 'CUPOM' end, 'C', 5, :n, 'A');");
    q.SQL.Add("  i = i + 1;");
    q.SQL.Add("end end");
    q.ExecSQL();
  }

  bench::TerminalDatabase banco_{"cash"};
};

// The databases of the run; closed before the program ends, while the engine still runs.
std::map<int, std::unique_ptr<DiaDeCaixa>> dias;

DiaDeCaixa& Dia(int vendas) {
  auto& d = dias[vendas];
  if (!d) d = std::make_unique<DiaDeCaixa>(vendas);
  return *d;
}

cash::CabecalhoFechamento Cabecalho() {
  cash::CabecalhoFechamento c;
  c.empresa.FANTASIA = "MERCADO BOM PRECO";
  c.operador = "CAIXA";
  c.emissao = db::MakeDateTime(kDia, std::chrono::hours{18});
  return c;
}

void BM_FechamentoDia(benchmark::State& state) {
  auto& d = Dia(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const auto f = cash::CalculaFechamentoDia(d.Db(), {kDia, 1, 7});
    auto r = cash::RelatorioFechamentoDia(f, Cabecalho());
    benchmark::DoNotOptimize(r);
  }
  state.counters["vendas"] = static_cast<double>(state.range(0));
}

void BM_FechamentoTurno(benchmark::State& state) {
  auto& d = Dia(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const auto f = cash::CalculaFechamentoTurno(d.Db(), {kDia, 1, 7});
    auto r = cash::RelatorioFechamentoTurno(f, Cabecalho());
    benchmark::DoNotOptimize(r);
  }
}

// The same with the report painted to PDF (what a print or a preview adds).
void BM_FechamentoDiaComPdf(benchmark::State& state) {
  auto& d = Dia(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const auto f = cash::CalculaFechamentoDia(d.Db(), {kDia, 1, 7});
    benchmark::DoNotOptimize(print::report::PdfBytes(cash::RelatorioFechamentoDia(f, Cabecalho())));
  }
}

// The floors: the statements each report runs (the same texts), prepared once by the bare Firebird API on
// the same attachment and run one after the other with the same day, terminal and operator: the figures'
// reading without the query layer, their rules and the layout.
class ConsultasNuas {
 public:
  ConsultasNuas(db::Database& banco, const cash::ConsultasFechamento& consultas) {
    for (const std::string& sql : consultas.Todas()) {
      const bench::PositionalSql posicional = bench::ToPositional(sql);
      auto& s =
          *comandos_.emplace_back(std::make_unique<bench::BareStatement>(banco.Attachment(), posicional.sql.c_str()));
      for (unsigned i = 0; i < posicional.names.size(); ++i) {
        const std::string& nome = posicional.names[i];
        if (nome == "DIA")
          s.SetDate(i, 2026, 3, 10);
        else
          s.SetNumber(i, nome == "PDV" ? 1 : 7);
      }
    }
  }
  int Roda() {
    int linhas = 0;
    for (auto& c : comandos_) linhas += c->FetchAll();
    return linhas;
  }

 private:
  std::vector<std::unique_ptr<bench::BareStatement>> comandos_;
};

void BM_FechamentoDia_Floor(benchmark::State& state) {
  ConsultasNuas consultas(Dia(static_cast<int>(state.range(0))).Db(), cash::ConsultasFechamentoDia());
  for (auto _ : state) benchmark::DoNotOptimize(consultas.Roda());
}

void BM_FechamentoTurno_Floor(benchmark::State& state) {
  ConsultasNuas consultas(Dia(static_cast<int>(state.range(0))).Db(), cash::ConsultasFechamentoTurno());
  for (auto _ : state) benchmark::DoNotOptimize(consultas.Roda());
}

void Tamanhos(benchmark::internal::Benchmark* b) {
  if (bench::Smoke()) {
    b->Arg(100);
    return;
  }
  b->Arg(1000)->Arg(10000)->Arg(100000);
}

// The group's benchmarks, registered only when the group is chosen.
void Registra() {
  BENCHMARK(BM_FechamentoDia)->Apply(Tamanhos)->Unit(benchmark::kMillisecond);
  BENCHMARK(BM_FechamentoTurno)->Apply(Tamanhos)->Unit(benchmark::kMillisecond);
  BENCHMARK(BM_FechamentoDiaComPdf)->Arg(bench::Scaled(10000, 100))->Unit(benchmark::kMillisecond);
  BENCHMARK(BM_FechamentoDia_Floor)->Apply(Tamanhos)->Unit(benchmark::kMillisecond);
  BENCHMARK(BM_FechamentoTurno_Floor)->Apply(Tamanhos)->Unit(benchmark::kMillisecond);
}

// The group's own run: what it sets up around its benchmarks.
int Roda(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int resultado = morvela::bench::RodaBenchmarks(argc, argv);
  dias.clear();
  return resultado;
}

}  // namespace bench_cash_fechamento

MORVELA_BENCH_GROUP_WITH_RUN(bench_cash_fechamento);
