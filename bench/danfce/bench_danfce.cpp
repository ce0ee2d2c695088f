// The DANFCe of a 50-item authorised sale: to ESC/POS bytes (layout and tag translation) and to a PDF page
// (report layout, QR code, PDF writer), the PDF also for 500 items. The floors: the tag translation of the
// finished lines alone, and a PDF page holding the same lines and QR code drawn by a bare painter.
#include <benchmark/benchmark.h>

#include <qrencode.h>

#include <algorithm>

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <string>

#include "BenchGroups.h"
#include "BenchMeta.h"
#include "NFCeSamples.h"
#include "fiscal/document/XmlElementRules.h"
#include "nfce/danfce/DANFCeDoPDV.h"
#include "platform/print/PosPrinter.h"
#include "platform/print/report/Renderizador.h"

namespace bench_danfce {

using namespace morvela;

fiscal::TNFe Venda(int itens) {
  fiscal::TNFe n = fiscal::test::NovaNFCe(fiscal::TdfCRT::crtSimplesNacional, 5050);
  for (int i = 0; i < itens; ++i)
    fiscal::test::AdicionarItem(n, "PRODUTO DA VENDA NUMERO " + std::to_string(i + 1), 1 + i % 3, 199 + i * 7);
  fiscal::test::FecharTotais(n);
  fiscal::test::AdicionarPagamento(n, fiscal::TdfFormaPagamento::fpDinheiro,
                                   static_cast<long>(n.Total.ICMSTot.vNF.Scaled() / 100));
  fiscal::test::CompletarComoAssinada(n);
  n.procNFe.nProt = "135240000123456";
  n.procNFe.cStat = 100;
  n.procNFe.dhRecbto = fiscal::xmlregras::CodificarDataHora(2024, 3, 5, 14, 30, 22);
  return n;
}

struct Montagem {
  print::PosPrinter impressora;
  nfce::danfce::DANFCesDoPDV d;
  fiscal::TNFe nota;
  explicit Montagem(int itens = 50) : nota(Venda(itens)) {
    impressora.Config().Modelo = print::ModeloPosPrinter::ppEscPosEpson;
    nfce::danfce::PrepararDANFCes(d, &impressora, "");
  }
};

std::string Juntar(const std::vector<std::string>& linhas) {
  std::string t;
  for (const auto& l : linhas) t += l + "\n";
  return t;
}

void BM_DANFCe50ItensEscPos(benchmark::State& state) {
  Montagem m;
  for (auto _ : state)
    benchmark::DoNotOptimize(m.impressora.TraduzirTags(Juntar(m.d.PdkNFeDANFeESCPOS.LinhasDANFE(m.nota))));
}

void BM_DANFCe50ItensEscPos_Floor(benchmark::State& state) {
  Montagem m;
  const std::string texto = Juntar(m.d.PdkNFeDANFeESCPOS.LinhasDANFE(m.nota));
  for (auto _ : state) benchmark::DoNotOptimize(m.impressora.TraduzirTags(texto));
}

// The PDF's goal: at most twice its floor, at 50 items as at 500.
void Pdf(benchmark::State& state, int itens) {
  Montagem m(itens);
  for (auto _ : state)
    benchmark::DoNotOptimize(print::report::PdfBytes(m.d.PdkNFeDANFCeFortes1.RelatorioVenda(m.nota, false)));
  bench::MetaRazao(state, 2.0);
}

// The floor of the PDF: the same text lines (those of the roll's DANFCe, tags left in) and the same QR code,
// encoded by bare libqrencode and drawn module by module, on an 80 mm page by a bare QPainter (300 mm long, longer
// when the lines need it).
void PdfFloor(benchmark::State& state, int itens) {
  Montagem m(itens);
  const std::vector<std::string> linhas = m.d.PdkNFeDANFeESCPOS.LinhasDANFE(m.nota);
  const std::string qr = m.nota.infNFeSupl.qrCode;
  for (auto _ : state) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
      QPdfWriter pdf(&buffer);
      const double alturaMm = std::max(300.0, (20.0 + 24.0 * static_cast<double>(linhas.size()) + 400.0) / 203 * 25.4);
      pdf.setPageSize(QPageSize(QSizeF(80, alturaMm), QPageSize::Millimeter));
      pdf.setResolution(203);
      QPainter p(&pdf);
      int y = 20;
      for (const auto& l : linhas) {
        p.drawText(10, y, QString::fromStdString(l));
        y += 24;
      }
      QRcode* codigo = QRcode_encodeString(qr.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
      for (int i = 0; i < codigo->width; ++i)
        for (int j = 0; j < codigo->width; ++j)
          if (codigo->data[i * codigo->width + j] & 1) p.fillRect(100 + j * 6, y + i * 6, 6, 6, Qt::black);
      QRcode_free(codigo);
    }
    benchmark::DoNotOptimize(bytes.size());
  }
}

void BM_DANFCe50ItensPdf(benchmark::State& state) { Pdf(state, 50); }
void BM_DANFCe50ItensPdf_Floor(benchmark::State& state) { PdfFloor(state, 50); }
void BM_DANFCe500ItensPdf(benchmark::State& state) { Pdf(state, 500); }
void BM_DANFCe500ItensPdf_Floor(benchmark::State& state) { PdfFloor(state, 500); }

// The group's benchmarks, registered only when the group is chosen.
void Registra() {
  BENCHMARK(BM_DANFCe50ItensEscPos)->Unit(benchmark::kMicrosecond);
  BENCHMARK(BM_DANFCe50ItensEscPos_Floor)->Unit(benchmark::kMicrosecond);
  BENCHMARK(BM_DANFCe50ItensPdf)->Unit(benchmark::kMillisecond);
  BENCHMARK(BM_DANFCe50ItensPdf_Floor)->Unit(benchmark::kMillisecond);
  BENCHMARK(BM_DANFCe500ItensPdf)->Unit(benchmark::kMillisecond);
  BENCHMARK(BM_DANFCe500ItensPdf_Floor)->Unit(benchmark::kMillisecond);
}

// The group's own run: what it sets up around its benchmarks.
int Roda(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return morvela::bench::RodaBenchmarks(argc, argv);
}

}  // namespace bench_danfce

MORVELA_BENCH_GROUP_WITH_RUN(bench_danfce);
