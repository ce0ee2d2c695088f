// Opening the payment screen on the demo data, offscreen: the window built, the terminal
// switches read, the payment kinds loaded from ESPECIE into the grid and the totals worked out,
// which is what the operator waits for after [F4]. The second case is the load of the kinds
// alone (the query and the rows).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>
#include <string>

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
  std::string Folder() const { return banco_.Folder().string(); }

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

// Floors: the same rows of the payment forms through one bare prepared statement; and, for the screen, the
// statements it runs at opening (the terminal's switches, the count that makes sure the forms exist, the forms)
// by bare statements, one line appended to a log file, and a bare dialog with the widgets the screen builds at
// opening, of the same kinds in the same layouts, the forms' grid filled with their names and amounts (the card
// panel is built the first time a card payment shows it), sized to its layout. Neither is shown.
constexpr const char* kFormasAtivas = "Select * From Especie where ativa ='S' order by codigo desc";
constexpr const char* kConfiguracao = "SELECT USA_TEF, TIPO_TEF, USA_CASHBACK, NSU, USA_VOXA FROM TBCONFIGURACOES";
constexpr const char* kContaFormas = "select count(*) as N from ESPECIE";

void BM_CarregaFormas_Floor(benchmark::State& state) {
  bench::BareStatement formas(Shop().Db().Attachment(), kFormasAtivas);
  for (auto _ : state) benchmark::DoNotOptimize(formas.FetchAll());
}

// Bold type some points larger, as the screen's grid and its large amounts have.
void Grande(QWidget* w, int pontos) {
  QFont f = w->font();
  f.setPointSize(f.pointSize() + pontos);
  f.setBold(true);
  w->setFont(f);
}

void BM_AbreTelaPagamento_Floor(benchmark::State& state) {
  bench::BareStatement configuracao(Shop().Db().Attachment(), kConfiguracao);
  bench::BareStatement contaFormas(Shop().Db().Attachment(), kContaFormas);
  bench::BareStatement formas(Shop().Db().Attachment(), kFormasAtivas);
  const std::string log = Shop().Folder() + "/bench-piso.log";
  for (auto _ : state) {
    configuracao.FetchAll();
    contaFormas.FetchAll();
    const int n = formas.FetchAll();
    if (FILE* f = std::fopen(log.c_str(), "a")) {
      std::fputs("1682 - FormShow do FormaPagamento_API - Pedido: 1\n", f);
      std::fclose(f);
    }
    QDialog tela;
    auto* raiz = new QHBoxLayout(&tela);
    auto* botoes = new QVBoxLayout;
    for (int i = 0; i < 14; ++i) botoes->addWidget(new QPushButton(QStringLiteral("F%1 - Botao").arg(i), &tela));
    raiz->addLayout(botoes);
    auto* meio = new QVBoxLayout;
    auto* grade = new QTableWidget(n, 2, &tela);
    Grande(grade, 4);
    for (int r = 0; r < n; ++r) {
      grade->setItem(r, 0, new QTableWidgetItem(QStringLiteral("Forma %1").arg(r)));
      grade->setItem(r, 1, new QTableWidgetItem(QStringLiteral("0,00")));
    }
    meio->addWidget(grade);
    // The two discount panels: a caption, a box and two buttons each.
    for (int i = 0; i < 2; ++i) {
      auto* p = new QWidget(&tela);
      auto* l = new QHBoxLayout(p);
      l->addWidget(new QLabel(QStringLiteral("Desconto:"), p));
      l->addWidget(new QLineEdit(p));
      l->addWidget(new QPushButton(QStringLiteral("Confirma"), p));
      l->addWidget(new QPushButton(QStringLiteral("Cancela"), p));
      p->hide();
      meio->addWidget(p);
    }
    raiz->addLayout(meio, 1);
    // The amounts: nine captions and boxes, one pair in a panel of its own, two in large type.
    auto* direita = new QWidget(&tela);
    auto* valores = new QGridLayout(direita);
    for (int i = 0; i < 9; ++i) {
      QWidget* dono = direita;
      if (i == 4) {
        dono = new QWidget(direita);
        new QHBoxLayout(dono);
        valores->addWidget(dono, i, 0, 1, 2);
      }
      auto* legenda = new QLabel(QStringLiteral("Valor %1").arg(i), dono);
      auto* valor = new QLineEdit(QStringLiteral("0,00"), dono);
      if (i == 4) {
        dono->layout()->addWidget(legenda);
        dono->layout()->addWidget(valor);
      } else {
        valores->addWidget(legenda, i, 0);
        valores->addWidget(valor, i, 1);
      }
      if (i == 6 || i == 7) Grande(valor, valor->font().pointSize() + 4);
    }
    raiz->addWidget(direita);
    // Sized to its layout, as the screen sizes itself once its forms are in.
    raiz->activate();
    tela.resize(tela.sizeHint().expandedTo(tela.minimumSizeHint()));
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
