// The report layer: PDFs read back with pdftotext, QR codes read back with zbarimg,
// the roll's length following its content, A4 broken into pages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/print/report/Relatorio.h"
#include "platform/print/report/Renderizador.h"
#include "tests/support/AplicacaoQt.h"

using namespace morvela::print::report;

namespace {

class Report : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { morvela::testsupport::GaranteAplicacaoQt(); }
  void SetUp() override {
    pasta = std::filesystem::temp_directory_path() / ("morvela_report_" + std::to_string(::getpid()));
    std::filesystem::create_directories(pasta);
  }
  void TearDown() override { std::filesystem::remove_all(pasta); }
  static std::string Saida(const std::string& comando) {
    std::string out;
    if (FILE* p = ::popen(comando.c_str(), "r")) {
      char b[4096];
      std::size_t n;
      while ((n = std::fread(b, 1, sizeof b, p)) > 0) out.append(b, n);
      ::pclose(p);
    }
    return out;
  }
  std::filesystem::path pasta;
};

int Paginas(const std::string& pdfinfo) {
  auto p = pdfinfo.find("Pages:");
  return p == std::string::npos ? 0 : std::atoi(pdfinfo.c_str() + p + 6);
}

Relatorio Exemplo(Papel papel, int linhas, const std::string& qr) {
  Relatorio r("Teste", papel);
  auto& b = r.NovaBanda("corpo");
  b.Texto("MERCADO BOM PREÇO", {.negrito = true, .tamanho = 10, .alinhamento = Alinhamento::Centro});
  b.Traco();
  for (int i = 1; i <= linhas; ++i) b.Valor("Item " + std::to_string(i) + " pão de açúcar", std::to_string(i) + ",50");
  b.Valor("TOTAL R$", "1.234,56", {.negrito = true});
  if (!qr.empty()) b.QRCode(qr, 35);
  b.Texto("FIM DO RELATÓRIO", {.alinhamento = Alinhamento::Centro});
  return r;
}

TEST_F(Report, PdfCarriesTheTextsAndAReadableQrCode) {
  const std::string qr =
      "https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx?p=43260311222333000181650010000008811000008815|2|1|1|ABCDEF";
  const auto pdf = pasta / "r.pdf";
  GravarPdf(Exemplo(Papel::Bobina80mm, 3, qr), pdf);
  const std::string texto = Saida("pdftotext -layout '" + pdf.string() + "' -");
  for (const char* t :
       {"MERCADO BOM PREÇO", "Item 1 pão de açúcar", "1,50", "Item 3", "TOTAL R$", "1.234,56", "FIM DO RELATÓRIO"})
    EXPECT_NE(texto.find(t), std::string::npos) << t << " in\n" << texto;
  ASSERT_EQ(
      std::system(("pdftoppm -r 200 -png -singlefile '" + pdf.string() + "' '" + (pasta / "r").string() + "'").c_str()),
      0);
  EXPECT_EQ(Saida("zbarimg -q --raw '" + (pasta / "r.png").string() + "'"), qr + "\n");
  // The roll is one page, 80 mm wide.
  const std::string info = Saida("pdfinfo '" + pdf.string() + "'");
  EXPECT_EQ(Paginas(info), 1) << info;
  EXPECT_NE(info.find(" 227 x "), std::string::npos) << info;  // 80 mm = 226.77 pt
}

TEST_F(Report, RollGrowsWithItsContentAndA4BreaksIntoPages) {
  EXPECT_GT(AlturaConteudoMm(Exemplo(Papel::Bobina80mm, 40, "")),
            AlturaConteudoMm(Exemplo(Papel::Bobina80mm, 4, "")) + 50);
  const auto pdf = pasta / "a4.pdf";
  GravarPdf(Exemplo(Papel::A4, 200, ""), pdf);
  const std::string info = Saida("pdfinfo '" + pdf.string() + "'");
  EXPECT_GT(Paginas(info), 1) << info;
  EXPECT_NE(info.find(" 595 x 842 "), std::string::npos) << info;
  const std::string texto = Saida("pdftotext '" + pdf.string() + "' -");
  EXPECT_NE(texto.find("Item 200 pão"), std::string::npos);
  EXPECT_NE(texto.find("FIM DO RELATÓRIO"), std::string::npos);
}

// A printer paints at its own resolution: the roll stays one page as long as its content, with nothing cut
// off at its end.
TEST_F(Report, RollIsOnePageAtEveryPrinterResolution) {
  const std::string qr = "https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx?p=4326031122233300018165001|2|1|1|AB";
  for (const int linhas : {3, 40})
    for (const int dpi : {96, 203, 1200}) {
      SCOPED_TRACE(std::to_string(linhas) + " lines at " + std::to_string(dpi) + " dpi");
      const Relatorio r = Exemplo(Papel::Bobina80mm, linhas, qr);
      const auto pdf = pasta / "rolo.pdf";
      {
        QPdfWriter escritor(QString::fromStdString(pdf.string()));
        escritor.setResolution(dpi);
        PreparaPagina(escritor, r);
        QPainter painter(&escritor);
        Pintar(r, painter, escritor);
      }
      const std::string info = Saida("pdfinfo '" + pdf.string() + "'");
      EXPECT_EQ(Paginas(info), 1) << info;
      const std::string texto = Saida("pdftotext '" + pdf.string() + "' -");
      EXPECT_NE(texto.find("Item " + std::to_string(linhas) + " pão"), std::string::npos) << texto;
      EXPECT_NE(texto.find("FIM DO RELATÓRIO"), std::string::npos) << texto;
    }
}

struct Palavra {
  double xMin, xMax;
  std::string texto;
};

// The words of a PDF's text with their left and right edges in points, in reading order (pdftotext -bbox).
std::vector<Palavra> Palavras(const std::string& bbox) {
  std::vector<Palavra> r;
  const std::regex palavra("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"[^>]*>([^<]*)</word>");
  for (auto it = std::sregex_iterator(bbox.begin(), bbox.end(), palavra); it != std::sregex_iterator(); ++it)
    r.push_back({std::stod((*it)[1].str()), std::stod((*it)[2].str()), (*it)[3].str()});
  return r;
}

// A spread field fills its share of the row: its text, blanks put in at its "|", spans the field's width less
// than one blank short of it, and never crosses it; a text too wide for its field is painted as it is.
TEST_F(Report, SpreadFieldFillsItsShareOfTheRow) {
  struct Caso {
    const char* nome;
    std::string texto;
    double parte;  // the field's share of the row; an empty field takes the rest
    Estilo estilo;
    std::vector<std::string> palavras;
  };
  const Estilo legenda{.negrito = true, .tamanho = 6.75, .alinhamento = Alinhamento::Direita, .espacejar = true};
  const Estilo item{.tamanho = 8, .monoespacada = true, .espacejar = true};
  const Estilo simples{.espacejar = true};
  const std::vector<Caso> casos = {
      {"legend",
       "#|Cód|Descrição|Qtd|Un|Vl Unit.|Vl Total",
       1.0,
       legenda,
       {"#", "Cód", "Descrição", "Qtd", "Un", "Vl", "Unit.", "Vl", "Total"}},
      {"item line", "| 1,000|UN X 1,99|", 0.72, item, {"1,000", "UN", "X", "1,99"}},
      {"two parts", "TOTAL|R$ 10,00", 0.5, simples, {"TOTAL", "R$", "10,00"}},
      {"one part", "|SOZINHO|", 0.6, simples, {"SOZINHO"}},
  };
  constexpr double kPtPorMm = 72.0 / 25.4;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    Relatorio r("Teste");
    r.NovaBanda("linha").Campos({Campo{c.texto, c.parte, c.estilo}, Campo{"", 1.0 - c.parte}});
    const auto pdf = pasta / "espalhado.pdf";
    GravarPdf(r, pdf);
    const std::string bbox = Saida("pdftotext -bbox '" + pdf.string() + "' -");
    const std::vector<Palavra> p = Palavras(bbox);
    std::vector<std::string> textos;
    for (const auto& w : p) textos.push_back(w.texto);
    ASSERT_EQ(textos, c.palavras) << bbox;
    const double esquerda = r.MargemEsquerdaMm() * kPtPorMm;
    const double campo = (r.LarguraPapelMm() - r.MargemEsquerdaMm() - r.MargemDireitaMm()) * c.parte * kPtPorMm;
    const double branco = LarguraTextoMm(" ", c.estilo) * kPtPorMm;
    // Half a point: the reader's glyph widths are the font's own, the painter's the ones hinted at 300 dpi.
    constexpr double kFolga = 0.5;
    EXPECT_GE(p.front().xMin, esquerda - kFolga) << bbox;
    EXPECT_LE(p.back().xMax, esquerda + campo + kFolga) << bbox;
    const double vao = campo - (p.back().xMax - p.front().xMin);
    if (c.palavras.size() > 1) EXPECT_LT(vao, branco + kFolga) << bbox;
  }
  // Wider than its field: the text with one blank at each "|", broken into rows that stay inside the field.
  Relatorio r("Teste");
  r.NovaBanda("linha").Campos({Campo{"MUITO|LONGO|PARA|CABER|NO|CAMPO", 0.2, simples}, Campo{"", 0.8}});
  const auto pdf = pasta / "largo.pdf";
  GravarPdf(r, pdf);
  const std::string bbox = Saida("pdftotext -bbox '" + pdf.string() + "' -");
  std::vector<std::string> textos;
  for (const auto& w : Palavras(bbox)) {
    textos.push_back(w.texto);
    EXPECT_LE(w.xMax, (r.MargemEsquerdaMm() + (r.LarguraPapelMm() - 6) * 0.2) * kPtPorMm + 0.5) << bbox;
  }
  EXPECT_EQ(textos, (std::vector<std::string>{"MUITO", "LONGO", "PARA", "CABER", "NO", "CAMPO"})) << bbox;
}

TEST_F(Report, QrImageDecodes) {
  const std::string dados = "CHAVE 4326 0311 2223 3300 0181 6500 1000 0008 8110 0000 8815";
  QImage img = ImagemQRCode(dados, 6);
  ASSERT_FALSE(img.isNull());
  const auto png = pasta / "qr.png";
  ASSERT_TRUE(img.save(QString::fromStdString(png.string())));
  EXPECT_EQ(Saida("zbarimg -q --raw '" + png.string() + "'"), dados + "\n");
}

TEST_F(Report, UnknownPrinterNameMeansTheDefaultPrinter) {
  EXPECT_EQ(ResolverImpressora("Impressora Que Nao Existe 42"), QPrinterInfo::defaultPrinterName().toStdString());
  for (const auto& nome : QPrinterInfo::availablePrinterNames())
    EXPECT_EQ(ResolverImpressora(nome.toLower().toStdString()), nome.toStdString());
}

TEST(ReportText, PlainTextKeepsRowsInOrder) {
  Relatorio r;
  r.NovaBanda("a").Texto("linha 1\r\nlinha 2").Campos({{"A", 1}, {"", 1}, {"B", 1}}).QRCode("q", 10);
  EXPECT_EQ(r.TextoPlano(), "linha 1\nlinha 2\nA B\n[QR q]\n");
}

}  // namespace
