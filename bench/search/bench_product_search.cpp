// The product search of [F2] by a two-word description over 100 000 products: the time until
// the first page of results is read (the query limited to its first rows, the day's
// promotional price of each row included). Words are chosen so that about 1 in 60 products
// holds both. Reports the median and the 99th percentile.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "BareFirebird.h"
#include "BenchDatabase.h"
#include "BenchGroups.h"
#include "BenchScale.h"
#include "platform/db/Query.h"
#include "sale/search/PesquisaProdutos.h"

namespace bench_product_search {

using namespace morvela;
using namespace morvela::sale::search;

const int kProducts = bench::Scaled(100000, 500);
const char* kNomes[] = {"ARROZ", "FEIJAO",   "ACUCAR", "CAFE", "LEITE",    "OLEO",
                        "SABAO", "BISCOITO", "SUCO",   "AGUA", "MACARRAO", "FARINHA"};
const char* kMedidas[] = {"1KG", "5KG", "500G", "2L", "350ML"};
const char* kMarcas[] = {"BOM", "FINO", "REAL", "SOL", "CASA"};

class Shop {
 public:
  Shop() : banco_("search") {
    db::Database& db = banco_.Db();
    db::Query ins(db);
    ins.SQL.Add("INSERT INTO PRODUTOS (CODIGO, CODBARRAS, DESCRICAO, UNIDADE, TIPOPRODUTO, STATUS, PRECOVENDA, SALDO)");
    ins.SQL.Add("VALUES (:C, :B, :D, 'UN', 'P', 'A', :P, 100)");
    for (int code = 1; code <= kProducts; ++code) {
      ins.ParamByName("C").AsInteger(code);
      ins.ParamByName("B").AsString("789" + std::to_string(1000000000 + code));
      ins.ParamByName("D").AsString(std::string(kNomes[code % 12]) + " " + kMarcas[(code / 12) % 5] + " " +
                                    kMedidas[(code / 7) % 5] + " " + std::to_string(code));
      ins.ParamByName("P").AsCurrency(Currency::FromCents(100 + code % 5000));
      ins.ExecSQL();
    }
    db.Commit();
    db::Query stats(db);
    stats.SQL.Add("SET STATISTICS INDEX IDX_PRODUTOS_DESCRICAO");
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

// The searches typed, each a pair of words: where their matches lie in description order decides how much of
// the index a search walks, so the figure and its floor go through the same pairs in the same order.
const std::pair<const char*, const char*> kTextos[] = {
    {"ARROZ", "5KG"}, {"CAFE", "BOM"}, {"LEITE", "2L"}, {"SABAO", "REAL"}};

void BM_SearchTwoWordsFirstPage(benchmark::State& state) {
  PesquisaProdutos pesquisa(TheShop().Db());
  const db::Date hoje = std::chrono::year{2026} / 3 / 10;
  std::vector<double> us;
  std::size_t i = 0, linhas = 0;
  for (auto _ : state) {
    const auto& t = kTextos[i++ % std::size(kTextos)];
    const auto consulta = MontaConsulta(FiltroPesquisa::Descricao, std::string(t.first) + " " + t.second, hoje);
    auto start = std::chrono::steady_clock::now();
    pesquisa.Abre(consulta);
    linhas += pesquisa.Linhas().size();
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  if (linhas == 0) std::abort();
  std::sort(us.begin(), us.end());
  auto at = [&](double q) { return us[std::min(us.size() - 1, static_cast<std::size_t>(q * (us.size() - 1)))]; };
  state.counters["median_us"] = at(0.5);
  state.counters["p99_us"] = at(0.99);
  state.counters["rows_per_page"] = static_cast<double>(linhas) / static_cast<double>(us.size());
}

void Variante(benchmark::State& state, const char* sql) {
  db::Query q(TheShop().Db());
  q.SQL.Add(sql);
  for (auto _ : state) {
    q.ParamByName("W1").AsString("%ARROZ%");
    q.ParamByName("W2").AsString("%5KG%");
    q.Open();
    benchmark::DoNotOptimize(q.RecordCount());
    q.Close();
  }
}
// Where the time goes: the bare query in description order (the index walked in order) and
// the same query in table order (which stops at the hundredth match).
void BM_SearchQueryInDescriptionOrder(benchmark::State& s) {
  Variante(s,
           "select p.CODIGO from PRODUTOS p where p.STATUS <> 'I' and p.DESCRICAO like :W1"
           " and p.DESCRICAO like :W2 order by p.DESCRICAO rows 1 to 100");
}
void BM_SearchQueryInTableOrder(benchmark::State& s) {
  Variante(s,
           "select p.CODIGO from PRODUTOS p where p.STATUS <> 'I' and p.DESCRICAO like :W1"
           " and p.DESCRICAO like :W2 rows 1 to 100");
}
// The floor: the same first pages (code, description, price in description order) through one bare
// prepared statement on the same attachment.
void BM_Search_Floor(benchmark::State& s) {
  bench::BareStatement q(TheShop().Db().Attachment(),
                         "select p.CODIGO, p.DESCRICAO, p.PRECOVENDA from PRODUTOS p where p.STATUS <> 'I'"
                         " and p.DESCRICAO like ? and p.DESCRICAO like ? order by p.DESCRICAO rows 1 to 100");
  std::size_t i = 0;
  for (auto _ : s) {
    const auto& t = kTextos[i++ % std::size(kTextos)];
    q.SetText(0, std::string("%") + t.first + "%");
    q.SetText(1, std::string("%") + t.second + "%");
    benchmark::DoNotOptimize(q.FetchAll());
  }
}

// The group's benchmarks, registered only when the group is chosen.
void Registra() {
  BENCHMARK(BM_Search_Floor)->Iterations(30)->Unit(benchmark::kMillisecond);
  BENCHMARK(BM_SearchQueryInDescriptionOrder)->Iterations(30)->Unit(benchmark::kMillisecond);
  BENCHMARK(BM_SearchQueryInTableOrder)->Iterations(30)->Unit(benchmark::kMillisecond);
  BENCHMARK(BM_SearchTwoWordsFirstPage)->Iterations(100)->Unit(benchmark::kMillisecond);
}

}  // namespace bench_product_search

MORVELA_BENCH_GROUP(bench_product_search);
