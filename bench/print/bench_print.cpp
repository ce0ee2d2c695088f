// What a printout costs before it reaches a port: an order receipt of 100
// lines turned into printer bytes (the 48-column order receipt, and a tagged
// receipt through the ESC/POS command table), and a one-page report to PDF.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <cstdio>
#include <string>

#include "BenchGroups.h"
#include "platform/print/TagTranslator.h"
#include "platform/print/report/Relatorio.h"
#include "platform/print/report/Renderizador.h"
#include "sale/printouts/CupomPedido.h"

namespace bench_print {

using namespace morvela;

sale::printouts::DadosCupomPedido Cupom(int itens) {
  sale::printouts::DadosCupomPedido d;
  d.empresa = {"COMERCIO DE ALIMENTOS BOM PRECO LTDA",
               "MERCADO BOM PRECO",
               "RUA DAS FLORES",
               "120",
               "",
               "CENTRO",
               "PORTO ALEGRE",
               "RS",
               "90010150",
               "5132215566",
               "11222333000181",
               "0961234567"};
  d.numeroPedido = 1234;
  for (int i = 0; i < itens; ++i)
    d.itens.push_back({i + 1,
                       1000 + i,
                       "PÃO FRANCÊS KG ESPECIAL DA CASA " + std::to_string(i),
                       "KG",
                       0.512,
                       0,
                       Currency::ParseBR("14,90"),
                       Currency::ParseBR("7,63"),
                       {}});
  d.nomeCliente = "MARIA DA CONCEIÇÃO";
  d.recebido = Currency::FromUnits(400);
  d.agora = db::MakeDateTime(std::chrono::year{2026} / 3 / 10, std::chrono::hours{12});
  return d;
}

// 100 lines in all: 34 items of two lines plus the header and the totals.
void BM_CupomPedido100Linhas(benchmark::State& state) {
  const auto dados = Cupom(34);
  state.counters["linhas"] = static_cast<double>(sale::printouts::LinhasCupomPedido(dados).size());
  for (auto _ : state) benchmark::DoNotOptimize(sale::printouts::BytesCupomPedido(dados));
}

// Floor of the receipt: the same 100 lines of 48 columns formatted with bare snprintf.
void BM_CupomPedido100Linhas_Floor(benchmark::State& state) {
  const auto dados = Cupom(34);
  for (auto _ : state) {
    std::string out;
    out.reserve(100 * 50);
    char linha[64];
    for (int i = 0; i < 100; ++i) {
      const auto& item = dados.itens[static_cast<std::size_t>(i % 34)];
      std::snprintf(linha, sizeof linha, "%03d %-28.28s %6.3f %9s\n", i, item.DESCRICAO.c_str(), 0.512, "7,63");
      out += linha;
    }
    benchmark::DoNotOptimize(out);
  }
}

std::string TextoComTags() {
  std::string texto = "</zera></ce><n>MERCADO BOM PREÇO</n>\n</ae><c>";
  for (int i = 0; i < 96; ++i) texto += "00" + std::to_string(i) + " PÃO FRANCÊS KG   0,512 X 14,90      7,63\n";
  texto +=
      "</c></linha_simples>\n<e>TOTAL R$ "
      "259,42</e>\n<qrcode>https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx?p=4326</qrcode></corte>";
  return texto;
}

void BM_Tags100LinhasEscPos(benchmark::State& state) {
  const std::string texto = TextoComTags();
  print::OpcoesTraducao o;
  o.modelo = print::ModeloPosPrinter::ppEscPosEpson;
  for (auto _ : state) benchmark::DoNotOptimize(print::TraduzirTags(texto, o));
}

// Floor of the tags: one pass over the same text copying what lies outside the tags.
void BM_Tags100LinhasEscPos_Floor(benchmark::State& state) {
  const std::string texto = TextoComTags();
  for (auto _ : state) {
    std::string out;
    out.reserve(texto.size());
    bool dentro = false;
    for (char c : texto) {
      if (c == '<')
        dentro = true;
      else if (c == '>')
        dentro = false;
      else if (!dentro)
        out += c;
    }
    benchmark::DoNotOptimize(out);
  }
}

void BM_RelatorioUmaPaginaPdf(benchmark::State& state) {
  print::report::Relatorio r("Extrato", print::report::Papel::A4);
  auto& b = r.NovaBanda("corpo");
  b.Texto("MERCADO BOM PREÇO", {.negrito = true, .tamanho = 12, .alinhamento = print::report::Alinhamento::Centro});
  b.Traco();
  for (int i = 0; i < 50; ++i) b.Valor("Item " + std::to_string(i) + " pão de açúcar", std::to_string(i) + ",90");
  b.QRCode("https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx?p=43260311222333000181650010000008811000008815|2|1", 30);
  for (auto _ : state) benchmark::DoNotOptimize(print::report::PdfBytes(r));
}

// Floor of the report: an A4 PDF page with the same 52 lines drawn by a bare QPainter.
void BM_RelatorioUmaPaginaPdf_Floor(benchmark::State& state) {
  for (auto _ : state) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
      QPdfWriter pdf(&buffer);
      pdf.setPageSize(QPageSize(QPageSize::A4));
      QPainter p(&pdf);
      p.drawText(100, 100, QStringLiteral("MERCADO BOM PREÇO"));
      for (int i = 0; i < 50; ++i)
        p.drawText(100, 300 + i * 200, QStringLiteral("Item %1 pão de açúcar   %1,90").arg(i));
    }
    benchmark::DoNotOptimize(bytes.size());
  }
}

// The group's benchmarks, registered only when the group is chosen.
void Registra() {
  BENCHMARK(BM_CupomPedido100Linhas)->Unit(benchmark::kMicrosecond);
  BENCHMARK(BM_CupomPedido100Linhas_Floor)->Unit(benchmark::kMicrosecond);
  BENCHMARK(BM_Tags100LinhasEscPos)->Unit(benchmark::kMicrosecond);
  BENCHMARK(BM_Tags100LinhasEscPos_Floor)->Unit(benchmark::kMicrosecond);
  BENCHMARK(BM_RelatorioUmaPaginaPdf)->Unit(benchmark::kMillisecond);
  BENCHMARK(BM_RelatorioUmaPaginaPdf_Floor)->Unit(benchmark::kMillisecond);
}

// The group's own run: what it sets up around its benchmarks.
int Roda(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return morvela::bench::RodaBenchmarks(argc, argv);
}

}  // namespace bench_print

MORVELA_BENCH_GROUP_WITH_RUN(bench_print);
