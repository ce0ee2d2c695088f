// One scan at the counter, without the window: the barcode looked up in a
// 100 000-product table, the line built, the total recomputed, in sales of
// 200 lines. The second case also writes the line into ITENS with
// commit-retaining at every scan, to show what a write per scan costs.
// Each case reports the median and the 99th percentile of single scans, and
// has its floor beside it: the bare prepared Firebird lookup by barcode (and
// the bare insert) on the same attachment.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BareFirebird.h"
#include "BenchDatabase.h"
#include "BenchGroups.h"
#include "BenchScale.h"
#include "platform/db/Query.h"
#include "sale/items/EntradaItem.h"
#include "sale/items/ItensDb.h"

namespace bench_scan {

using namespace morvela;
using namespace morvela::sale::items;

const int kProducts = bench::Scaled(100000, 500);
constexpr int kLinesPerSale = 200;

std::string Barcode(int code) {
  std::string digits = std::to_string(code);
  return "789" + std::string(10 - digits.size(), '0') + digits;
}

class SilentUi : public ItemEntryUi {
 public:
  void Aviso(const std::string&, int) override { std::abort(); }
  void Mensagem(const std::string&) override { std::abort(); }
  std::optional<Currency> EntraValor() override { return std::nullopt; }
  std::optional<Currency> EntraQuantidade(const std::string&) override { return std::nullopt; }
};

class Shop {
 public:
  Shop() : banco_("scan") {
    db::Database& db = banco_.Db();
    db::Query ins(db);
    ins.SQL.Add("INSERT INTO PRODUTOS (CODIGO, CODBARRAS, CODIGOALTERNATIVO, DESCRICAO, UNIDADE, STATUS, PRECOVENDA,");
    ins.SQL.Add("  PRECOCUSTO, SALDO, KIT, CST_IBS_CBS, COD_CLASS_TRIB, CFOP_SAIDA_DENTRO, ICMS, CSOSN)");
    ins.SQL.Add("VALUES (:C, :B, :A, :D, 'UN', 'A', :P, 1, 100, 'N', '000', '000001', '5102', 17, '102')");
    for (int code = 1; code <= kProducts; ++code) {
      ins.ParamByName("C").AsInteger(code);
      ins.ParamByName("B").AsString(Barcode(code));
      ins.ParamByName("A").AsString("ALT" + std::to_string(code));
      ins.ParamByName("D").AsString("PRODUTO DE TESTE NUMERO " + std::to_string(code));
      ins.ParamByName("P").AsCurrency(Currency::FromCents(100 + code % 5000));
      ins.ExecSQL();
    }
    db.Commit();
    db::Query stats(db);
    stats.SQL.Add("SET STATISTICS INDEX IDX_PRODUTOS_CODBARRAS");
    stats.ExecSQL();
    db.Commit();
  }
  db::Database& Db() { return banco_.Db(); }

 private:
  bench::TerminalDatabase banco_;
};

Shop& TheShop() {
  static Shop shop;
  return shop;
}

void Report(benchmark::State& state, std::vector<double>& us) {
  std::sort(us.begin(), us.end());
  auto at = [&](double q) { return us[std::min(us.size() - 1, static_cast<std::size_t>(q * (us.size() - 1)))]; };
  state.counters["median_us"] = at(0.5);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = us.back();
}

void RunScans(benchmark::State& state, bool writeItens) {
  db::Database& db = TheShop().Db();
  SilentUi ui;
  ListaItens lista;
  EntradaItem entrada(db, ui, lista);
  entrada.Log = [](std::string_view) {};
  ItensDb itens(db);
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> pick(1, kProducts);
  std::int32_t pedido = writeItens ? 900000 : 1;
  entrada.IniciaVenda(pedido);
  std::vector<double> us;
  us.reserve(static_cast<std::size_t>(state.max_iterations));
  for (auto _ : state) {
    if (lista.LbQuant() == kLinesPerSale) entrada.IniciaVenda(++pedido);
    const std::string code = Barcode(pick(rng));
    auto start = std::chrono::steady_clock::now();
    if (entrada.ProcessaCodigo(code) != ResultadoEntrada::Adicionado) std::abort();
    if (writeItens) {
      itens.Insere(lista.Linhas().back());
      db.CommitRetaining();
    }
    benchmark::DoNotOptimize(lista.Totvenda());
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  Report(state, us);
}

void BM_Scan(benchmark::State& state) { RunScans(state, false); }
void BM_ScanWritingItensRow(benchmark::State& state) { RunScans(state, true); }

void RunBareScans(benchmark::State& state, bool writeItens) {
  db::Database& db = TheShop().Db();
  bench::BareStatement lookup(db.Attachment(), "SELECT DESCRICAO, PRECOVENDA FROM PRODUTOS WHERE CODBARRAS = ?");
  bench::BareStatement insert(db.Attachment(), bench::kBareItemInsert);
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> pick(1, kProducts);
  int line = 0;
  std::vector<double> us;
  us.reserve(static_cast<std::size_t>(state.max_iterations));
  for (auto _ : state) {
    ++line;
    const int code = pick(rng);
    auto start = std::chrono::steady_clock::now();
    lookup.SetText(0, Barcode(code));
    if (!lookup.FetchFirst()) std::abort();
    if (writeItens) {
      insert.SetNumber(0, 800000 + line / kLinesPerSale);
      insert.SetNumber(1, line % kLinesPerSale + 1);
      insert.SetNumber(2, code);
      insert.SetNumber(3, 1);
      insert.SetNumber(4, 1.00);
      insert.SetNumber(5, 1.00);
      insert.ExecuteCommitRetaining();
    }
    benchmark::DoNotOptimize(lookup.Row());
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  Report(state, us);
}

void BM_Scan_Floor(benchmark::State& state) { RunBareScans(state, false); }
void BM_ScanWritingItensRow_Floor(benchmark::State& state) { RunBareScans(state, true); }

// The group's benchmarks, registered only when the group is chosen.
void Registra() {
  BENCHMARK(BM_Scan)->Iterations(4000)->Unit(benchmark::kMicrosecond);
  BENCHMARK(BM_ScanWritingItensRow)->Iterations(400)->Unit(benchmark::kMicrosecond);
  BENCHMARK(BM_Scan_Floor)->Iterations(4000)->Unit(benchmark::kMicrosecond);
  BENCHMARK(BM_ScanWritingItensRow_Floor)->Iterations(400)->Unit(benchmark::kMicrosecond);
}

}  // namespace bench_scan

MORVELA_BENCH_GROUP(bench_scan);
