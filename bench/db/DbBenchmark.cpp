// What the operator waits on at the counter, on the embedded engine:
// a product looked up by barcode (and by code) in a 100 000-product table, and
// one row inserted followed by commit-retaining (every write of a sale). Each
// has its floor beside it: the same statement prepared once through the bare
// Firebird API on the same attachment.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

#include "BareFirebird.h"
#include "BenchDatabase.h"
#include "BenchGroups.h"
#include "BenchScale.h"
#include "platform/db/Query.h"

namespace bench_db {

using namespace morvela;
using namespace morvela::db;

// Codes run from 1 to this count with no gaps, which lets the lookups below draw a code at random
// and demand exactly one row.
const int kProducts = bench::Scaled(100000, 500);

// Pads the code with zeros to ten digits behind a fixed prefix, so each barcode has 13 characters:
// 42 gives 7890000000042. The code must not be negative; up to ten digits fit, which covers every
// positive int. The last digit belongs to the code and is not a computed check digit.
std::string Barcode(int code) {
  std::string digits = std::to_string(code);
  return "789" + std::string(10 - digits.size(), '0') + digits;
}

// Fills the product table once in its constructor and then lends out the one database that all the
// benchmarks of this group share.
class Shop {
 public:
  Shop() {
    Query ins(Db());
    ins.SQL.Add("INSERT INTO PRODUTOS (CODIGO, CODBARRAS, CODIGOALTERNATIVO, DESCRICAO, UNIDADE, STATUS, PRECOVENDA,");
    ins.SQL.Add("  SALDO, TIPOPRODUTO) VALUES (:C, :B, :A, :D, 'UN', 'S', :P, 100, 'P')");
    for (int code = 1; code <= kProducts; ++code) {
      ins.ParamByName("C").AsInteger(code);
      ins.ParamByName("B").AsString(Barcode(code));
      ins.ParamByName("A").AsString("ALT" + std::to_string(code));
      ins.ParamByName("D").AsString("PRODUTO DE TESTE NUMERO " + std::to_string(code));
      // Prices cycle from 1.00 to 50.99: code 4999 gives 5099 cents, code 5000 starts again at
      // 100.
      ins.ParamByName("P").AsCurrency(Currency::FromCents(100 + code % 5000));
      ins.ExecSQL();
    }
    // The rows are committed before the index statistics are recomputed. Firebird does not refresh
    // an index's selectivity on inserts, so without this step the optimizer would plan the lookups
    // with the figure from before the fill. The second commit makes the statement take effect.
    Db().Commit();
    Query stats(Db());
    stats.SQL.Add("SET STATISTICS INDEX IDX_PRODUTOS_CODBARRAS");
    stats.ExecSQL();
    Db().Commit();
  }
  Database& Db() { return banco_.Db(); }

 private:
  bench::TerminalDatabase banco_{"db"};
};

// The table is filled on the first call. Each benchmark calls this ahead of its loop, so the fill
// stays outside the timing.
Shop& TheShop() {
  static Shop shop;
  return shop;
}

void BM_ProductByBarcode(benchmark::State& state) {
  Database& d = TheShop().Db();
  Query q(d);
  q.SQL.Add("Select * from produtos ");
  // Every row of the shop has type 'P' and status 'S', so these two conditions never reject a
  // product; they are here for their cost.
  q.SQL.Add("Where codbarras = :PCod and TipoProduto <> 'I' and Status <> 'I' ");
  // The fixed seed, equal to the floor's, makes both draw the same codes in the same order.
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> pick(1, kProducts);
  for (auto _ : state) {
    q.ParamByName("PCod").AsString(Barcode(pick(rng)));
    q.Open();
    if (q.RecordCount() != 1) state.SkipWithError("product not found");
    benchmark::DoNotOptimize(q.FieldByName("DESCRICAO").AsString());
    benchmark::DoNotOptimize(q.FieldByName("PRECOVENDA").AsCurrency());
  }
}

void BM_ProductByBarcode_Floor(benchmark::State& state) {
  bench::BareStatement q(TheShop().Db().Attachment(), bench::kBareBarcodeLookup);
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> pick(1, kProducts);
  for (auto _ : state) {
    q.SetText(0, Barcode(pick(rng)));
    if (!q.FetchFirst()) state.SkipWithError("product not found");
    benchmark::DoNotOptimize(q.Row());
  }
}

void BM_ProductByCode(benchmark::State& state) {
  Database& d = TheShop().Db();
  Query q(d);
  q.SQL.Add("Select * from produtos ");
  q.SQL.Add("Where codigo = :Pcod and TipoProduto <> 'I' and Status <> 'I' ");
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> pick(1, kProducts);
  for (auto _ : state) {
    q.ParamByName("Pcod").AsString(std::to_string(pick(rng)));  // typed text, as the code field gives it
    q.Open();
    if (q.RecordCount() != 1) state.SkipWithError("product not found");
    benchmark::DoNotOptimize(q.FieldByName("DESCRICAO").AsString());
  }
}

void BM_ProductByCode_Floor(benchmark::State& state) {
  // Only two columns are named here, while the measured query selects all of them; the cost of the
  // wider row therefore shows in the gap between the two figures.
  bench::BareStatement q(TheShop().Db().Attachment(),
                         "SELECT DESCRICAO, PRECOVENDA FROM PRODUTOS WHERE CODIGO = ? AND TIPOPRODUTO <> 'I' "
                         "AND STATUS <> 'I'");
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> pick(1, kProducts);
  for (auto _ : state) {
    // Bound as a number, so the text form that the measured lookup passes has no counterpart in
    // the floor.
    q.SetNumber(0, pick(rng));
    if (!q.FetchFirst()) state.SkipWithError("product not found");
    benchmark::DoNotOptimize(q.Row());
  }
}

void BM_InsertRowCommitRetaining(benchmark::State& state) {
  Database& d = TheShop().Db();
  Query q(d);
  q.SQL.Add("INSERT INTO ITENS (NROPED, SEQ, CODPRODUTO, QUANTIDADE, PRECO, VALOR_TOTAL, DESCONTO, CFOP)");
  q.SQL.Add("VALUES (:NROPED, :SEQ, :COD, :QTD, :PRECO, :TOTAL, 0, '5102')");
  int seq = 0;
  for (auto _ : state) {
    ++seq;
    q.ParamByName("NROPED").AsInteger(1 + seq / 50);
    q.ParamByName("SEQ").AsInteger(seq % 50 + 1);
    // Stays within the existing codes: with 100000 products, seq 99999 gives 100000 and seq 100000
    // wraps to 1.
    q.ParamByName("COD").AsInteger(seq % kProducts + 1);
    q.ParamByName("QTD").AsDouble(1.5);
    q.ParamByName("PRECO").AsCurrency(Currency::FromCents(333));
    // 1.5 times 3.33 is 4.995, stored as 5.00.
    q.ParamByName("TOTAL").AsCurrency(Currency::FromCents(500));
    q.ExecSQL();
    // A retaining commit keeps the transaction context open, so the next iteration can go on
    // without starting a new transaction.
    d.CommitRetaining();
  }
}

void BM_InsertRowCommitRetaining_Floor(benchmark::State& state) {
  bench::BareStatement q(TheShop().Db().Attachment(), bench::kBareItemInsert);
  int seq = 0;
  for (auto _ : state) {
    ++seq;
    // Order numbers start at 500000 to keep these rows apart from those of the measured insert,
    // which counts up from 1.
    q.SetNumber(0, 500000 + seq / 50);
    q.SetNumber(1, seq % 50 + 1);
    q.SetNumber(2, seq % kProducts + 1);
    q.SetNumber(3, 1.5);
    q.SetNumber(4, 3.33);
    q.SetNumber(5, 5.00);
    q.ExecuteCommitRetaining();
  }
}

// The group's benchmarks, registered only when the group is chosen.
void Registra() {
  // The macro declares a static object, local to this function here, so registration happens when
  // Registra runs and not at program start.
  BENCHMARK(BM_ProductByBarcode)->Unit(benchmark::kMicrosecond);
  BENCHMARK(BM_ProductByBarcode_Floor)->Unit(benchmark::kMicrosecond);
  BENCHMARK(BM_ProductByCode)->Unit(benchmark::kMicrosecond);
  BENCHMARK(BM_ProductByCode_Floor)->Unit(benchmark::kMicrosecond);
  BENCHMARK(BM_InsertRowCommitRetaining)->Unit(benchmark::kMicrosecond);
  BENCHMARK(BM_InsertRowCommitRetaining_Floor)->Unit(benchmark::kMicrosecond);
}

}  // namespace bench_db

MORVELA_BENCH_GROUP(bench_db);
