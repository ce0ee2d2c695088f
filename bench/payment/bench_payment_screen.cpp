// Opening the payment screen on the demo data, offscreen: the window built, the terminal
// switches read, the payment kinds loaded from ESPECIE into the grid and the totals worked out,
// which is what the operator waits for after [F4]. The second case is the load of the kinds
// alone (the query and the rows).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdlib>

#include "BareFirebird.h"
#include "BenchDatabase.h"
#include "BenchGroups.h"
#include "db/demo/DemoData.h"
#include "payment/model/PagamentoDb.h"
#include "payment/screen/TFrmFormaPagamento_API.h"

namespace bench_payment_screen {

using namespace morvela;

class DemoShop {
 public:
  DemoShop() {
    ::setenv("MORVELA_HOME", banco_.Folder().c_str(), 1);
    demo::SeedDemoData(Db());
  }
  db::Database& Db() { return banco_.Db(); }

 private:
  bench::TerminalDatabase banco_{"payment"};
};

DemoShop& Shop() {
  static DemoShop shop;
  return shop;
}

void BM_AbreTelaPagamento(benchmark::State& state) {
  for (auto _ : state) {
    payment::TFrmFormaPagamento_API tela(Shop().Db());
    tela.Dados.NumeroPedido = 1;
    tela.Dados.Vl_Total_Produtos = Currency::FromCents(2975);
    tela.Dados.SaldoPagar = tela.Dados.Vl_Total_Produtos;
    tela.FormShow();
    benchmark::DoNotOptimize(tela.Pagamento().registros());
  }
}

void BM_CarregaFormas(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(payment::CarregaFormasPagamento(Shop().Db()));
}

// Floors: the same rows of the payment forms through one bare prepared statement, and (for the screen)
// that read plus a bare dialog with one button per form, shown.
constexpr const char* kFormasAtivas = "select * from ESPECIE where ATIVA = 'S' order by CODIGO desc";

void BM_CarregaFormas_Floor(benchmark::State& state) {
  bench::BareStatement formas(Shop().Db().Attachment(), kFormasAtivas);
  for (auto _ : state) benchmark::DoNotOptimize(formas.FetchAll());
}

void BM_AbreTelaPagamento_Floor(benchmark::State& state) {
  bench::BareStatement formas(Shop().Db().Attachment(), kFormasAtivas);
  for (auto _ : state) {
    QDialog tela;
    auto* layout = new QVBoxLayout(&tela);
    const int n = formas.FetchAll();
    for (int i = 0; i < n; ++i) layout->addWidget(new QPushButton(QStringLiteral("Forma %1").arg(i), &tela));
    tela.show();
    benchmark::DoNotOptimize(n);
  }
}

// The group's benchmarks, registered only when the group is chosen.
void Registra() {
  BENCHMARK(BM_AbreTelaPagamento)->Unit(benchmark::kMillisecond);
  BENCHMARK(BM_CarregaFormas)->Unit(benchmark::kMicrosecond);
  BENCHMARK(BM_CarregaFormas_Floor)->Unit(benchmark::kMicrosecond);
  BENCHMARK(BM_AbreTelaPagamento_Floor)->Unit(benchmark::kMillisecond);
}

// The group's own run: what it sets up around its benchmarks.
int Roda(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  Shop();  // the demo database is built before anything is timed
  return morvela::bench::RodaBenchmarks(argc, argv);
}

}  // namespace bench_payment_screen

MORVELA_BENCH_GROUP_WITH_RUN(bench_payment_screen);
