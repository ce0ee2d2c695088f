// One scan at the counter, without the window, as the sale screen makes it: the barcode looked up in a
// 100 000-product table, the line built, the total recomputed and the line written durably into the open
// sale's journal (VENDA_ABERTA_ITENS, one commit per scan), in sales of 200 lines. BM_ScanSemDiario is the
// same scan without the journal, to show the lookup's own share. Each case reports the median and the 99th
// percentile of single scans, and has its floor beside it: the bare prepared Firebird lookup by barcode
// and, for the scan, the bare insert of a journal row of the same columns with its commit, on the same
// attachment.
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
#include "sale/lifecycle/DiarioVenda.h"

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

void RunScans(benchmark::State& state, bool journal) {
  db::Database& db = TheShop().Db();
  SilentUi ui;
  ListaItens lista;
  sale::DiarioVendaDb diario(db);
  if (journal) lista.Diario = &diario;
  EntradaItem entrada(db, ui, lista);
  entrada.Log = [](std::string_view) {};
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> pick(1, kProducts);
  static std::int32_t pedido = 900000;
  entrada.IniciaVenda(++pedido);
  std::vector<double> us;
  us.reserve(static_cast<std::size_t>(state.max_iterations));
  for (auto _ : state) {
    if (lista.LbQuant() == kLinesPerSale) entrada.IniciaVenda(++pedido);
    const std::string code = Barcode(pick(rng));
    auto start = std::chrono::steady_clock::now();
    if (entrada.ProcessaCodigo(code) != ResultadoEntrada::Adicionado) std::abort();
    benchmark::DoNotOptimize(lista.Totvenda());
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  Report(state, us);
}

void BM_Scan(benchmark::State& state) { RunScans(state, true); }
void BM_ScanSemDiario(benchmark::State& state) { RunScans(state, false); }

// The journal row's columns, as the journal writes them.
const char* kBareJournalInsert =
    "INSERT INTO VENDA_ABERTA_ITENS (NROPED, ID_LINHA, KIT_ID, CODPRODUTO, DESCRICAO, UNIDADE, QUANTIDADE, PRECO, "
    "DESCONTO, TOTAL, VALOR_TOTAL, ACRESCIMO, PRECO_CUSTO, ALIQ_ICMS, CFOP, CSOSN, PESADO, PRECO_INFORMADO, "
    "GERA_CASHBACK, VUNIT_CASHBACK, VL_CASHBACK, PERC_CASHBACK, CST_IBSCBS, CCLASS_TRIB, PIBS_UF, PIBS_MUN, PCBS, "
    "PIBSREDALIQUF, PIBSREDALIQMUN, PCBSREDALIQ, VIBS_UF, VIBS_MUN, VCBS, PERC_COMISSAO, INSUMOS) VALUES "
    "(?, ?, NULL, ?, ?, 'UN', ?, ?, 0, ?, ?, 0, 1, 17, '5102', '102', 'N', 'N', 'N', 0, 0, 0, '000', '000001', 0, "
    "0, 0, 0, 0, 0, 0, 0, 0, 0, '')";

void RunBareScans(benchmark::State& state, bool journal) {
  db::Database& db = TheShop().Db();
  bench::BareStatement lookup(db.Attachment(), "SELECT DESCRICAO, PRECOVENDA FROM PRODUTOS WHERE CODBARRAS = ?");
  bench::BareStatement insert(db.Attachment(), kBareJournalInsert);
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> pick(1, kProducts);
  static int line = 0;
  std::vector<double> us;
  us.reserve(static_cast<std::size_t>(state.max_iterations));
  for (auto _ : state) {
    ++line;
    const int code = pick(rng);
    auto start = std::chrono::steady_clock::now();
    lookup.SetText(0, Barcode(code));
    if (!lookup.FetchFirst()) std::abort();
    if (journal) {
      insert.SetNumber(0, 800000 + line / kLinesPerSale);
      insert.SetNumber(1, line);
      insert.SetNumber(2, code);
      insert.SetText(3, "PRODUTO DE TESTE NUMERO " + std::to_string(code));
      insert.SetNumber(4, 1);
      for (unsigned i = 5; i <= 7; ++i) insert.SetNumber(i, 1.00);
      insert.ExecuteCommitRetaining();
    }
    benchmark::DoNotOptimize(lookup.Row());
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  Report(state, us);
}

void BM_Scan_Floor(benchmark::State& state) { RunBareScans(state, true); }
void BM_ScanSemDiario_Floor(benchmark::State& state) { RunBareScans(state, false); }

// The group's benchmarks, registered only when the group is chosen.
void Registra() {
  BENCHMARK(BM_Scan)->Iterations(400)->Unit(benchmark::kMicrosecond);
  BENCHMARK(BM_ScanSemDiario)->Iterations(4000)->Unit(benchmark::kMicrosecond);
  BENCHMARK(BM_Scan_Floor)->Iterations(400)->Unit(benchmark::kMicrosecond);
  BENCHMARK(BM_ScanSemDiario_Floor)->Iterations(4000)->Unit(benchmark::kMicrosecond);
}

}  // namespace bench_scan

MORVELA_BENCH_GROUP(bench_scan);
