// The report DANFCe: each kind written as PDF and read back with pdftotext, its QR code decoded with zbarimg
// to the note's QR text; printing and preview through the program's report output; the PDF file rules.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "NotasDANFCe.h"
#include "fiscal/document/NFe.h"
#include "fiscal/services/FormatosDFeReport.h"
#include "fiscal/services/TPdkNFe.h"
#include "nfce/danfce/DANFCeDoPDV.h"
#include "nfce/danfce/TPdkNFeDANFCeFortes.h"
#include "platform/print/report/FilaCups.h"
#include "platform/print/report/SaidaRelatorios.h"

namespace morvela::nfce::danfce {
namespace {

using namespace fiscal;

// MORVELA_DANFCE_PDF=<folder> keeps the PDFs there, to look at the receipts by eye.
class Pasta {
 public:
  // With the variable set, the folder is the caller's: it is created if absent and marked as kept,
  // so the destructor leaves it alone. Otherwise the object owns a fresh temporary folder and
  // removes it with its contents.
  Pasta() {
    if (const char* manter = std::getenv("MORVELA_DANFCE_PDF")) {
      caminho_ = manter;
      manter_ = true;
      std::filesystem::create_directories(caminho_);
      return;
    }
    // mkdtemp writes the chosen name over the six X in place, so the template has to be a writable
    // string of our own; caminho_ is taken from it only after the call.
    std::string modelo = (std::filesystem::temp_directory_path() / "morvela-danfce-XXXXXX").string();
    if (::mkdtemp(modelo.data()) == nullptr) throw std::runtime_error("mkdtemp");
    caminho_ = modelo;
  }
  ~Pasta() {
    if (manter_) return;
    // The error_code overload is used because an exception leaving a destructor would end the
    // whole test process.
    std::error_code ec;
    std::filesystem::remove_all(caminho_, ec);
  }
  const std::filesystem::path& operator()() const { return caminho_; }

 private:
  std::filesystem::path caminho_;
  bool manter_ = false;
};

// The final "-" sends the text to standard output, where Executar collects it; the quotes keep a
// path with blanks as one shell argument.
std::string Texto(const std::string& pdf) { return test::Executar("pdftotext -layout '" + pdf + "' -"); }

// Draws the first page only (-singlefile, which also keeps a page number out of the name), so the
// QR code must be on that page. The image is pagina.png on each call and replaces the previous
// one. zbarimg --raw ends each decoded code with a line break, hence the "\n" in the callers'
// comparisons; a second code on the page would add a line and fail them.
std::string QRCodes(const std::string& pdf, const std::filesystem::path& pasta) {
  const auto png = pasta / "pagina";
  test::Executar("pdftoppm -r 300 -png -singlefile '" + pdf + "' '" + png.string() + "'");
  return test::Executar("zbarimg -q --raw '" + png.string() + ".png'");
}

// Blanks and line breaks of pdftotext's layout left out, so a text is found whatever its wrapping.
std::string Compacto(std::string t) {
  // Works byte by byte, which leaves accented letters whole: no byte of a multi-byte UTF-8
  // character equals one of these four. "VALOR TOTAL R$   30,48" becomes "VALORTOTALR$30,48".
  t.erase(std::remove_if(t.begin(), t.end(), [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\f'; }),
          t.end());
  return t;
}

// Gives each test its own components and output folder, so an option one test switches on does not
// reach the next. danfe points into dfes and is valid only as long as the fixture.
class DanfcePdf : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::GarantirAplicacaoQt(); }
  void SetUp() override {
    DANFCesDoPDV padrao;
    PrepararDANFCes(padrao, nullptr, "");
    danfe = &dfes.PdkNFeDANFCeFortes1;
    PrepararDANFCes(dfes, nullptr, "");
    danfe->SetPathPDF(pasta().string());
    danfe->vTroco = Currency::Zero();
  }
  // Prints the full or the summary receipt and returns the path the component reports for the file
  // just written; a later print changes what ArquivoPDF gives.
  std::string Pdf(TNFe& n, bool resumido = false) {
    if (resumido)
      danfe->ImprimirDANFEResumidoPDF(&n);
    else
      danfe->ImprimirDANFEPDF(&n);
    return danfe->ArquivoPDF();
  }
  // Declared before dfes so that it is destroyed after it: the folder outlasts the components that
  // write there.
  Pasta pasta;
  DANFCesDoPDV dfes;
  TPdkNFeDANFCeFortes* danfe = nullptr;
};

// 30,48 of items and 5,00 of ICMS-ST charged on top: no discount, freight or addition, yet the amount due is not
// the items' total.
TNFe VendaComICMSST() {
  TNFe n = test::VendaAutorizada();
  n.Total.ICMSTot.vST = Currency::FromCents(500);
  // The total is worked out again because the sale was already closed without the tax: 30,48 +
  // 5,00 = 35,48, the amount the icms_st case looks for as VALORAPAGAR.
  n.Total.ICMSTot.vNF = n.Total.ICMSTot.vProd + n.Total.ICMSTot.vST;
  return n;
}

// One receipt to print: nota builds the note afresh for the case, and both text lists go through
// Compacto before the search, so their entries may be written with or without blanks.
struct CasoPdf {
  const char* nome;
  TNFe (*nota)();
  bool resumido;
  std::vector<std::string> presentes;
  std::vector<std::string> ausentes;
};

// The first two cases print the same sale, hence the same key and file name: the summary replaces
// the full receipt on disk, which is harmless because each round reads its file before the next
// one prints.
TEST_F(DanfcePdf, EachKindReadsBackWithItsTextsAndQrCode) {
  const std::vector<CasoPdf> casos = {
      {"autorizada",
       test::VendaAutorizada,
       false,
       {"MERCADINHOBOAVISTA", "CNPJ:12.345.678/0001-95", "DOCUMENTOAUXILIARDANOTAFISCALDECONSUMIDORELETRÔNICA",
        "REFRIGERANTECOLA2L", "QTD.TOTALDEITENS002", "VALORTOTALR$30,48", "ProtocolodeAutorização:135240000123456",
        "DatadeAutorização05/03/202414:30:22", "CONSUMIDORNÃOIDENTIFICADO", "NFC-enº000000101Série001",
        "TributosTotaisIncidentes(LeiFederal12.741/12):R$4,12", "ZelmorSoftwares"},
       {"VALORAPAGAR", "CONTINGÊNCIA", "HOMOLOGAÇÃO"}},
      {"resumido",
       test::VendaAutorizada,
       true,
       {"QTD.TOTALDEITENS002", "VALORTOTALR$30,48"},
       {"REFRIGERANTE", "Vl Unit."}},
      {"ajustes",
       test::VendaComAjustesETroco,
       false,
       {"Descontos R$", "-1,94", "Frete R$", "+5,00", "Acréscimos R$", "+1,00", "VALORAPAGARR$", "Troco R$",
        "ValorLíquido"},
       {}},
      {"icms_st", VendaComICMSST, false, {"VALORTOTALR$30,48", "Impostos(ST/IPI)R$+5,00", "VALORAPAGARR$35,48"}, {}},
      {"cpf", test::VendaComCPF, false, {"CONSUMIDORCPF:123.456.789-09", "MARIADASILVA", "AVENIDABRASIL1500"}, {}},
      {"contingencia",
       test::VendaContingencia,
       false,
       {"EMITIDAEMCONTINGÊNCIA", "PendentedeAutorização", "ViaEmpresa"},
       {"Protocolo de Autorização", "NÃOENVIADA"}},
      {"homologacao", test::VendaHomologacao, false, {"EMITIDAEMAMBIENTEDEHOMOLOGAÇÃO", "SEMVALORFISCAL"}, {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    TNFe n = c.nota();
    danfe->ImprimeDescAcrescItem = true;
    const std::string pdf = Pdf(n, c.resumido);
    // The file is named after the digits of the key, in the folder given to SetPathPDF.
    EXPECT_EQ(pdf, (pasta() / (TPdkNFeDANFCEClass::ChaveDigitos(n) + "-nfe.pdf")).string());
    const std::string t = Texto(pdf);
    const std::string compacto = Compacto(t);
    EXPECT_NE(compacto.find(Compacto(formatos::ChaveEmGrupos(TPdkNFeDANFCEClass::ChaveDigitos(n)))), std::string::npos)
        << t;
    // The compacted search above would also accept a key printed in one run; this one looks for
    // its beginning in the raw text, blanks included, and so proves the grouping.
    EXPECT_NE(t.find(formatos::ChaveEmGrupos(TPdkNFeDANFCEClass::ChaveDigitos(n)).substr(0, 14)), std::string::npos)
        << t;
    for (const auto& p : c.presentes) EXPECT_NE(compacto.find(Compacto(p)), std::string::npos) << p << "\n" << t;
    for (const auto& a : c.ausentes) EXPECT_EQ(compacto.find(Compacto(a)), std::string::npos) << a << "\n" << t;
    // Holds for the summary and the contingency receipt as well: whatever the layout leaves out,
    // the code must decode to the note's own text.
    EXPECT_EQ(QRCodes(pdf, pasta()), n.infNFeSupl.qrCode + "\n");
  }
}

// Covers the cancellation receipt, which still carries the sale's protocol and QR code, and then a
// sale that has neither been sent nor authorised.
TEST_F(DanfcePdf, CancelledReceiptAndNotSentKey) {
  TNFe n = test::VendaAutorizada();
  danfe->ImprimirEVENTOPDF(&n);
  const std::string t = Compacto(Texto(danfe->ArquivoPDF()));
  for (const char* p : {"DOCUMENTOCANCELADO", "NFC-eCANCELADA", "CHAVEDEACESSO", "Consultavialeitorde QRCode",
                        "ProtocolodeAutorização:13524000012345605/03/202414:30:22", "ViaEstabelecimento"})
    EXPECT_NE(t.find(Compacto(p)), std::string::npos) << p << "\n" << t;
  EXPECT_EQ(QRCodes(danfe->ArquivoPDF(), pasta()), n.infNFeSupl.qrCode + "\n");
  // Normal emission printed before any answer: the key gives way to the not-sent text.
  TNFe naoEnviada = fiscal::test::VendaDinheiroConsumidorAnonimo();
  // This print moves ArquivoPDF to another file, so the checks on the cancellation receipt have to
  // come before it.
  danfe->ImprimirDANFEPDF(&naoEnviada);
  EXPECT_NE(Compacto(Texto(danfe->ArquivoPDF())).find("NFC-ENÃOENVIADAPARASEFAZ"), std::string::npos);
}

// The print job keeps the note's file name; the preview window names the note as the operator reads it.
TEST_F(DanfcePdf, PreviewWindowNamesTheNoteNotItsFile) {
  TNFe n = test::VendaAutorizada();
  const auto venda = danfe->RelatorioVenda(n, false);
  // The title is also the job name SaidaNaFila hands to the queue further down, while the caption
  // is meant for reading.
  EXPECT_EQ(venda.Titulo(), TPdkNFeDANFCEClass::ChaveDigitos(n) + "-nfe.xml");
  EXPECT_EQ(venda.Legenda(), "DANFCe - NFC-e nº 000000101 Série 001");
  const auto cancelamento = danfe->RelatorioCancelamento(n);
  EXPECT_EQ(cancelamento.Legenda(), "DANFCe - NFC-e nº 000000101 Série 001 - Cancelamento");
}

TEST_F(DanfcePdf, LateralQrCodeAndStream) {
  TNFe n = test::VendaComCPF();
  danfe->ImprimeQRCodeLateral = true;
  std::ostringstream fluxo;
  // The stream overload puts the PDF in memory; the test saves it itself, since pdftotext and
  // pdftoppm are given a path.
  danfe->ImprimirDANFEPDF(fluxo, &n);
  const auto arquivo = pasta() / "fluxo.pdf";
  // The unnamed stream is closed at the end of this statement, so the file is complete before the
  // tools open it. Binary mode keeps the bytes unchanged.
  std::ofstream(arquivo, std::ios::binary) << fluxo.str();
  // rfind with position 0 matches only at the start: the stream must begin with the PDF signature,
  // with nothing written ahead of it.
  ASSERT_EQ(fluxo.str().rfind("%PDF", 0), 0u);
  const std::string t = Compacto(Texto(arquivo.string()));
  EXPECT_NE(t.find("CONSUMIDORCPF:123.456.789-09"), std::string::npos) << t;
  EXPECT_EQ(QRCodes(arquivo.string(), pasta()), n.infNFeSupl.qrCode + "\n");
}

// Prints one long sale twice, first on separate pages and then as a roll, and checks in both that
// the closing item count is still there, so the page breaks did not cut off the end.
TEST_F(DanfcePdf, NineHundredNinetyItemsBreakIntoPagesWhenNotContinuous) {
  TNFe n = test::VendaDeItens(990);
  danfe->FormularioContinuo = false;
  const std::string pdf = Pdf(n);
  const std::string info = test::Executar("pdfinfo '" + pdf + "'");
  const auto p = info.find("Pages:");
  ASSERT_NE(p, std::string::npos);
  // Skips the six characters of "Pages:"; stoi passes over the blanks that follow and stops after
  // the number.
  EXPECT_GT(std::stoi(info.substr(p + 6)), 5);
  const std::string t = Compacto(Texto(pdf));
  // The two literals join into one string. It ends with the name of the last item added, so
  // finding it shows the list was printed to its end.
  EXPECT_NE(t.find("990"
                   "1990PRODUTODETESTENUMERO990"),
            std::string::npos);
  EXPECT_NE(t.find("QTD.TOTALDEITENS990"), std::string::npos);
  // Continuous: a roll as long as the content, broken only where a page would pass the 200 inches
  // (14400 points) PDF readers accept; about 6 m of receipt make two pages.
  danfe->FormularioContinuo = true;
  // Same note, same file name: the roll overwrites the paged PDF, whose page count and text were
  // read above.
  const std::string rolo = Pdf(n);
  const std::string inforolo = test::Executar("pdfinfo '" + rolo + "'");
  const auto pr = inforolo.find("Pages:");
  ASSERT_NE(pr, std::string::npos);
  EXPECT_EQ(std::stoi(inforolo.substr(pr + 6)), 2) << inforolo;
  // pdfinfo gives the size as width x height. The search starts at "Page size:" so that an " x "
  // in an earlier line is not taken, and the number three characters on is the height in points.
  const auto tamanho = inforolo.find(" x ", inforolo.find("Page size:"));
  ASSERT_NE(tamanho, std::string::npos);
  EXPECT_LT(std::stod(inforolo.substr(tamanho + 3)), 14400.0) << inforolo;
  EXPECT_NE(Compacto(Texto(rolo)).find("QTD.TOTALDEITENS990"), std::string::npos);
}

// Checks where the files go: one per note under its key when the whole list is printed, or the
// name set by SetNomeDocumento.
TEST_F(DanfcePdf, PdfFileRules) {
  TPdkNFe pdk;
  danfe->SetPdkNFe(&pdk);
  pdk.NotasFiscais().Add().NFe() = test::VendaAutorizada();
  pdk.NotasFiscais().Add().NFe() = test::VendaComCPF();
  const std::string primeira = TPdkNFeDANFCEClass::ChaveDigitos(pdk.NotasFiscais().Items(0).NFe());
  const std::string segunda = TPdkNFeDANFCEClass::ChaveDigitos(pdk.NotasFiscais().Items(1).NFe());
  // A null note means all the notes of the linked component. ArquivoPDF then names the last one
  // written, so the first is looked for on disk.
  danfe->ImprimirDANFEPDF(nullptr);
  EXPECT_EQ(danfe->ArquivoPDF(), (pasta() / (segunda + "-nfe.pdf")).string());
  EXPECT_TRUE(std::filesystem::exists(pasta() / (primeira + "-nfe.pdf")));
  // The second names its buyer and the buyer's CPF: each DANFCe file is its owner's only, as its note is.
  for (const std::string& chave : {primeira, segunda})
    EXPECT_EQ(std::filesystem::status(pasta() / (chave + "-nfe.pdf")).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
        << chave;
  EXPECT_EQ(danfe->IndexImpressaoIndividual, 0);
  // The folder "sub" does not exist yet and the name has no extension: the print has to end with
  // the folder made and ".pdf" added.
  danfe->SetNomeDocumento((pasta() / "sub" / "cupom").string());
  pdk.NotasFiscais().Items(0).ImprimirPDF();
  EXPECT_EQ(danfe->ArquivoPDF(), (pasta() / "sub" / "cupom.pdf").string());
  EXPECT_TRUE(std::filesystem::exists(danfe->ArquivoPDF()));
}

// What the program's report output receives: a print on the named printer, or a preview.
class SaidaCapturada : public print::report::SaidaRelatorios {
 public:
  // The text is taken during the call, as the report is only lent by reference.
  void Imprimir(const print::report::Relatorio& r, const std::string& impressora, int copias) override {
    impressos.push_back({r.TextoPlano(), impressora, copias});
  }
  void Visualizar(const print::report::Relatorio& r, const std::string& impressora) override {
    visualizados.push_back({r.TextoPlano(), impressora, 0});
  }
  struct Registro {
    std::string texto, impressora;
    int copias;
  };
  std::vector<Registro> impressos, visualizados;
};

TEST_F(DanfcePdf, ComponentPrintsTheSaleThroughTheReportOnTheNamedPrinterOrPreview) {
  // The test keeps its own shared pointer, so the records can still be read after the program's
  // output is reset.
  auto saida = std::make_shared<SaidaCapturada>();
  print::report::SetSaidaDoPrograma(saida);
  TPdkNFe pdk;
  DANFCesDoPDV d;
  PrepararDANFCes(d, nullptr, "CAIXA_01");
  AjustesDANFCeRelatorio ajustes;
  ajustes.MostraPreview = false;
  ajustes.LarguraBobina = 280;
  ajustes.ImprimeQRCodeLateral = false;
  AplicarAjustes({}, ajustes, d);
  VincularDANFCe(d, DanfeDaEmissao::Relatorio, pdk);
  EXPECT_EQ(pdk.DANFE(), &d.PdkNFeDANFCeFortes1);
  NotaFiscal& nota = pdk.NotasFiscais().Add();
  nota.NFe() = test::VendaContingencia();
  // The same contingency note is printed twice with this switch changed in between; the first
  // record must name the consumer's copy and the second the company's.
  d.PdkNFeDANFCeFortes1.ViaConsumidor = true;
  nota.Imprimir();
  d.PdkNFeDANFCeFortes1.ViaConsumidor = false;
  pdk.NotasFiscais().Imprimir();
  ajustes.MostraPreview = true;
  // Applying the settings again is enough to turn the next print into a preview; the link to pdk
  // stays as it was.
  AplicarAjustes({}, ajustes, d);
  pdk.NotasFiscais().ImprimirResumido();
  // The output is shared by the whole program, so it is reset before the ASSERTs: a failed one
  // returns at once and would leave this test's output in place for later tests.
  print::report::SetSaidaDoPrograma(nullptr);
  ASSERT_EQ(saida->impressos.size(), 2u);
  EXPECT_EQ(saida->impressos[0].impressora, "CAIXA_01");
  EXPECT_NE(saida->impressos[0].texto.find("Via Consumidor"), std::string::npos);
  EXPECT_NE(saida->impressos[1].texto.find("Via Empresa"), std::string::npos);
  EXPECT_NE(saida->impressos[1].texto.find("EMITIDA EM CONTINGÊNCIA"), std::string::npos);
  ASSERT_EQ(saida->visualizados.size(), 1u);
  EXPECT_EQ(saida->visualizados[0].texto.find("AGUA MINERAL"), std::string::npos);  // summary: no items
  // The ESC/POS layout can be linked instead.
  VincularDANFCe(d, DanfeDaEmissao::EscPos, pdk);
  EXPECT_EQ(pdk.DANFE(), &d.PdkNFeDANFeESCPOS);
  // Linking one layout must also release the other, so that the report component no longer refers
  // to pdk.
  EXPECT_EQ(d.PdkNFeDANFCeFortes1.PdkNFe(), nullptr);
}

// The sale's DANFCe on a CUPS queue (the queue's answers played by a script): a queue that refuses jobs or is
// stopped, or a job that fails, is an error out of the print (the emission then leaves the note unmarked); a
// job the queue took without saying it printed goes on, logged as sent, never as printed.
class FilaDoCaixa final : public print::report::FilaCups {
 public:
  // Starts as a queue that takes jobs and is not stopped. In the cases below the second flag is
  // false for the refusing queue and the third is true for the stopped one.
  print::report::EstadoFila estado{true, true, false, {}};
  std::optional<print::report::SituacaoTrabalho> trabalho;  // none: the queue knows no such job
  // Set by the send step of SaidaNaFila; until then Trabalho reports no job, so a result cannot be
  // seen before the job was handed over.
  bool enviado = false;
  print::report::EstadoFila Estado(const std::string&) override { return estado; }
  std::optional<print::report::EstadoTrabalho> Trabalho(const std::string&, const std::string&, int) override {
    if (!enviado || !trabalho) return std::nullopt;
    return print::report::EstadoTrabalho{9, *trabalho, {}};
  }
};

class SaidaNaFila final : public print::report::SaidaRelatorios {
 public:
  explicit SaidaNaFila(FilaDoCaixa& f) : fila(f) {}
  void Imprimir(const print::report::Relatorio& r, const std::string& impressora, int) override {
    // Cleared first because AcompanharTrabalho may throw: a failed print then does not keep the
    // notice of an earlier one.
    AvisoUltimaImpressao.clear();
    // The send step only flips a flag, so nothing reaches a real printer; the outcome comes from
    // what fila answers when asked about the job.
    AvisoUltimaImpressao = print::report::AcompanharTrabalho(
                               fila, impressora, r.Titulo(), [this] { fila.enviado = true; }, 50, 5)
                               .Aviso;
  }
  void Visualizar(const print::report::Relatorio&, const std::string&) override {}
  // Held by reference: the queue must live until this output is no longer the program's.
  FilaDoCaixa& fila;
};

// Runs each queue answer through a complete print. For "recusa" the queue does not accept jobs, so
// Imprimir must throw with "recusa trabalhos" in its text; for "sem confirmacao" the job is still
// queued, so the print succeeds but is logged as sent.
TEST_F(DanfcePdf, DanfceNaFilaCupsDizOQueAFilaFez) {
  using print::report::SituacaoTrabalho;
  struct Caso {
    const char* nome;
    print::report::EstadoFila estado;
    std::optional<SituacaoTrabalho> trabalho;
    const char* erro;  // null: printed or sent
    bool enviado;      // logged as only sent
  };
  const Caso casos[] = {
      {"concluido", {true, true, false, {}}, SituacaoTrabalho::Concluido, nullptr, false},
      {"sem confirmacao", {true, true, false, {}}, SituacaoTrabalho::NaFila, nullptr, true},
      {"recusa", {true, false, false, "Rejecting Jobs"}, std::nullopt, "recusa trabalhos", false},
      {"parada", {true, true, true, "Paused"}, std::nullopt, "está parada", false},
      {"falha", {true, true, false, {}}, SituacaoTrabalho::Abortado, "falhou", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    FilaDoCaixa fila;
    fila.estado = c.estado;
    fila.trabalho = c.trabalho;
    print::report::SetSaidaDoPrograma(std::make_shared<SaidaNaFila>(fila));
    TPdkNFe pdk;
    std::vector<std::string> log;
    pdk.OnGerarLog = [&](const std::string& l, bool&) { log.push_back(l); };
    DANFCesDoPDV d;
    PrepararDANFCes(d, nullptr, "CAIXA_01");
    AjustesDANFCeRelatorio ajustes;
    ajustes.MostraPreview = false;
    AplicarAjustes({}, ajustes, d);
    VincularDANFCe(d, DanfeDaEmissao::Relatorio, pdk);
    NotaFiscal& nota = pdk.NotasFiscais().Add();
    nota.NFe() = test::VendaContingencia();
    bool falhou = false;
    std::string texto;
    // The error is caught and kept, so that the program's output is reset before any check and
    // before fila goes out of scope.
    try {
      nota.Imprimir();
    } catch (const std::exception& e) {
      falhou = true;
      texto = e.what();
    }
    print::report::SetSaidaDoPrograma(nullptr);
    // Checks both ways: a case with an expected text must throw, and one without must not.
    EXPECT_EQ(falhou, c.erro != nullptr) << texto;
    if (c.erro) EXPECT_NE(texto.find(c.erro), std::string::npos) << texto;
    bool logouEnviado = false;
    // Only a log line that begins with this text counts. The confirmed job must not produce it,
    // nor must the three that fail.
    for (const std::string& l : log) logouEnviado = logouEnviado || l.find("DANFCe enviado à impressora CAIXA_01") == 0;
    EXPECT_EQ(logouEnviado, c.enviado);
  }
}

}  // namespace
}  // namespace morvela::nfce::danfce
