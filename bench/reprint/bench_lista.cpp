// The reprint screen's list: a month of N sales of this terminal (each with one or two cash rows, half of
// them with change), beside the same volume of another terminal, listed under "Todas" for the whole month.
// The floor reads the same rows with a bare query of the same columns and no change column.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "BenchDatabase.h"
#include "BenchGroups.h"
#include "BenchScale.h"
#include "nfce/reprint/ListaReimpressao.h"
#include "platform/db/Query.h"

namespace bench_reimpressao {

using namespace morvela;

class Mes {
 public:
  explicit Mes(int vendas) {
    Insere(vendas, 1, 0);
    Insere(vendas, 2, 5000000);
    Db().CommitRetaining();
  }
  db::Database& Db() { return banco_.Db(); }

 private:
  void Insere(int vendas, int pdv, int base) {
    db::Query q(Db());
    q.ParamCheck = false;
    q.SQL.Add("execute block as declare i integer = 0; declare n integer; begin");
    q.SQL.Add("while (i < " + std::to_string(vendas) + ") do begin");
    q.SQL.Add("  n = " + std::to_string(base) + " + i + 1;");
    q.SQL.Add("  insert into PEDIDOS (NUMERO, DATAPED, HORASAIDA, PDV, CODIGO_EMPRESA, EMITE_NFE, STATUS, TIPODOC,");
    q.SQL.Add("    VL_TOTAL, VL_PROD, NRONOTA, CHAVEACESSO, FINALIDADE_NOTA) values (:n,");
    q.SQL.Add("    dateadd(mod(:i, 30) day to date '2026-03-01'), '10:00:00', " + std::to_string(pdv) + ", 1, 'S',");
    q.SQL.Add("    case when mod(:i, 40) = 0 then 'OFFLINE' else 'ENVIADA' end, 'Nfce', 30, 30, :n,");
    q.SQL.Add("    '43260311222333000181650010000000011000000010', 'VENDA');");
    q.SQL.Add(
        "  insert into CAIXA (DATA_MOV, CODCAIXA_PDV, COD_OPERADOR, COD_FORMA_PAG, DESC_TIPO, TIPO, VALOR, TROCO,");
    q.SQL.Add("    COD_PEDIDO, CTRL_FECHA) values (date '2026-03-01', " + std::to_string(pdv) +
              ", 7, 1, 'CUPOM', 'C', 50, case when mod(:i, 2) = 0 then 20 else 0 end, :n, 'A');");
    q.SQL.Add("  if (mod(i, 3) = 0) then insert into CAIXA (DATA_MOV, CODCAIXA_PDV, COD_OPERADOR, COD_FORMA_PAG,");
    q.SQL.Add("    DESC_TIPO, TIPO, VALOR, COD_PEDIDO, CTRL_FECHA) values (date '2026-03-01', " + std::to_string(pdv) +
              ", 7, 5, 'CUPOM', 'C', 5, :n, 'A');");
    q.SQL.Add("  i = i + 1;");
    q.SQL.Add("end end");
    q.ExecSQL();
  }

  bench::TerminalDatabase banco_{"reimp"};
};

std::map<int, std::unique_ptr<Mes>> meses;
Mes& DoMes(int vendas) {
  auto& m = meses[vendas];
  if (!m) m = std::make_unique<Mes>(vendas);
  return *m;
}

nfce::reprint::ParametrosLista Parametros() {
  nfce::reprint::ParametrosLista p;
  p.pdv = 1;
  p.dataInicial = std::chrono::year{2026} / 3 / 1;
  p.dataFinal = std::chrono::year{2026} / 3 / 31;
  return p;
}

void BM_ListaReimpressaoMes(benchmark::State& state) {
  auto& m = DoMes(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto linhas = nfce::reprint::ConsultaLista(m.Db(), Parametros());
    if (static_cast<int>(linhas.size()) != state.range(0)) state.SkipWithError("wrong row count");
    benchmark::DoNotOptimize(linhas);
  }
  state.counters["vendas"] = static_cast<double>(state.range(0));
}

// The bare query of the same rows, read column by column.
void BM_ListaReimpressaoMes_Floor(benchmark::State& state) {
  auto& m = DoMes(static_cast<int>(state.range(0)));
  const auto p = Parametros();
  for (auto _ : state) {
    db::Query q(m.Db());
    q.SQL.Add("select NUMERO, NRONOTA, DATAPED, HORASAIDA, VL_TOTAL, STATUS, CHAVEACESSO, MOTIVO, CPF_CNPJ, PDV");
    q.SQL.Add("from PEDIDOS where PDV = :P and DATAPED between :I and :F and EMITE_NFE = 'S' order by NUMERO desc");
    q.ParamByName("P").AsInteger(p.pdv);
    q.ParamByName("I").AsDate(p.dataInicial);
    q.ParamByName("F").AsDate(p.dataFinal);
    q.Open();
    long n = 0;
    for (; !q.Eof(); q.Next()) n += q.FieldByName("NUMERO").AsInteger() + q.FieldByName("STATUS").AsString().size();
    benchmark::DoNotOptimize(n);
  }
}

// The group's benchmarks, registered only when the group is chosen.
void Registra() {
  BENCHMARK(BM_ListaReimpressaoMes)->Arg(bench::Scaled(10000, 100))->Unit(benchmark::kMillisecond);
  BENCHMARK(BM_ListaReimpressaoMes_Floor)->Arg(bench::Scaled(10000, 100))->Unit(benchmark::kMillisecond);
}

// The group's own run: what it sets up around its benchmarks.
int Roda(int argc, char** argv) {
  const int resultado = morvela::bench::RodaBenchmarks(argc, argv);
  meses.clear();
  return resultado;
}

}  // namespace bench_reimpressao

MORVELA_BENCH_GROUP_WITH_RUN(bench_reimpressao);
