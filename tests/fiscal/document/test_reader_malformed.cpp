// Malformed and truncated documents are refused cleanly: an EPdkException
// with a message, and the note untouched. The seed documents are replayed cut
// at every length and then mutated at random for a bounded time, through the
// same check the libFuzzer target runs (fuzz/NFeXmlReaderFuzzInput.cpp).
#include <gtest/gtest.h>

#include "platform/xml/XmlDocument.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/NFeXmlReaderFuzzInput.h"
#include "test_reader_support.h"
#include "tests/support/caminhos/Caminhos.h"

namespace morvela::fiscal::test {
namespace {

// Checks that the NF-e XML reader refuses broken input and, for a DTD, leaves the note as it was.
// The seed files feed three tests: read whole they must give 1 from Ler, cut short they must give
// 0, and randomly mutated they may give either. Hand-written cases go through ErroAoLer instead,
// because there the exception's message matters too. Seeds are read in binary mode, so their bytes
// reach the reader unchanged.
std::vector<std::string> Sementes() {
  std::vector<std::string> r;
  const std::filesystem::path pasta =
      std::filesystem::path(testsupport::PastaFontes()) / "tests/fiscal/document/fuzz/seeds";
  for (const auto& e : std::filesystem::directory_iterator(pasta)) {
    std::ifstream f(e.path(), std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    r.push_back(ss.str());
  }
  return r;
}

// The size is passed along with the pointer, so a zero byte put in by a mutation does not end the
// input early.
int Ler(const std::string& s) { return LerEntradaFuzz(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()); }

TEST(LeitorMalformado, SementesSaoLidas) {
  const auto sementes = Sementes();
  // The other seed tests loop over whatever Sementes returns, and a loop over an empty list would
  // pass without checking anything; this minimum catches a seed folder that has lost its files.
  ASSERT_GE(sementes.size(), 4u);
  for (const auto& s : sementes) EXPECT_EQ(Ler(s), 1) << s.substr(0, 200);
}

TEST(LeitorMalformado, DocumentoCortadoEmQualquerPontoFalhaLimpo) {
  for (const auto& s : Sementes()) {
    // The limit is the last '>' rather than the file size, because a cut that only drops a newline
    // after the root's closing tag leaves a complete document, which is rightly accepted.
    const std::size_t fimDaRaiz = s.rfind('>');
    for (std::size_t n = 0; n < fimDaRaiz; ++n) ASSERT_EQ(Ler(s.substr(0, n)), 0) << "cortado em " << n;
  }
}

// nome becomes part of the test's name, so it must be unique and made of letters and digits only.
// mensagem is dereferenced to see whether it is empty, so use "" and not a null pointer.
struct CasoMalformado {
  const char* nome;
  std::string xml;
  const char* mensagem;  // empty: any message of the parser
};

class LeitorRecusa : public ::testing::TestWithParam<CasoMalformado> {};

TEST_P(LeitorRecusa, ComMensagemClara) {
  const std::string msg = ErroAoLer(GetParam().xml);
  EXPECT_FALSE(msg.empty());
  if (*GetParam().mensagem) {
    EXPECT_EQ(msg, GetParam().mensagem);
  }
}

// The tags are left open on purpose: Aninhado(2) gives "<a><a>". With 100000 levels the parser
// meets extreme depth before it can notice that the closing tags are missing.
std::string Aninhado(int niveis) {
  std::string s;
  for (int i = 0; i < niveis; ++i) s += "<a>";
  return s;
}

// Each entity refers ten times to the one before it, so l1 stands for 10 copies of l0, l2 for 100
// and l9 for 1,000,000,000. The text itself stays small; only a parser that expands &l9; would run
// out of memory or time.
std::string RisadaDeBilhoes() {
  std::string d = "<!DOCTYPE NFe [<!ENTITY l0 \"lollollollollollollollollollol\">";
  for (int i = 1; i < 10; ++i) {
    d += "<!ENTITY l" + std::to_string(i) + " \"";
    for (int j = 0; j < 10; ++j) d += "&l" + std::to_string(i - 1) + ";";
    d += "\">";
  }
  return d + "]>" + NotaXml("<ide><natOp>&l9;</natOp></ide>");
}

// Some cases fail for subtle reasons. The byte C9 opens a two-byte UTF-8 sequence, but '<' follows
// it. 2025-02-29 has the right shape, yet 2025 is not a leap year. Cases with an exact message
// come from the reader's own checks, so rewording those messages means changing them here.
INSTANTIATE_TEST_SUITE_P(
    Casos, LeitorRecusa,
    ::testing::Values(CasoMalformado{"TagsTrocadas", "<NFe><infNFe></NFe></infNFe>", ""},
                      CasoMalformado{"EntidadeDesconhecida", NotaXml("<ide><natOp>&nada;</natOp></ide>"), ""},
                      CasoMalformado{"BytesQueNaoSaoUTF8", NotaXml("<ide><natOp>CAF\xC9</natOp></ide>"), ""},
                      CasoMalformado{"DuasRaizes", NotaXml("") + NotaXml(""), ""},
                      CasoMalformado{"AninhamentoProfundo", Aninhado(100000), ""},
                      CasoMalformado{"EntidadesQueExplodem", RisadaDeBilhoes(), ""},
                      CasoMalformado{"SoDeclaracao", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", ""},
                      CasoMalformado{"DataMalformada", NotaXml("<ide><dhEmi>2025-02-29T10:00:00</dhEmi></ide>"),
                                     "'2025-02-29T10:00:00' não é uma data válida"},
                      CasoMalformado{"HoraMalformada", NotaXml("<ide><hSaiEnt>xx:10:00</hSaiEnt></ide>", "2.00"),
                                     "'xx:10:00' não é uma hora válida"},
                      CasoMalformado{"ProcessadoSemNota",
                                     "<nfeProc><protNFe><infProt><nProt>1</nProt></infProt></protNFe></nfeProc>",
                                     "Arquivo xml incorreto."}),
    [](const auto& info) { return std::string(info.param.nome); });

// A fiscal document has no DTD: any DOCTYPE or entity declaration is refused
// before anything is read, however small or large the entity.
TEST(LeitorMalformado, DoctypeEDeclaracaoDeEntidadeSaoRecusados) {
  const std::string grande(5000, 'x');
  std::string referencias;
  // 2000 references to a 5000-character entity would expand to 10,000,000 characters from about
  // 11,000 in the source.
  for (int i = 0; i < 2000; ++i) referencias += "&g;";
  struct Caso {
    const char* nome;
    std::string prologo;
    std::string natOp;
  };
  const Caso casos[] = {
      {"EntidadeGrandeMuitasVezes", "<!DOCTYPE NFe [<!ENTITY g \"" + grande + "\">]>", referencias},
      {"EntidadeNaoUsada", "<!DOCTYPE NFe [<!ENTITY a \"b\">]>", "VENDA"},
      {"DoctypeSemDeclaracoes", "<!DOCTYPE NFe>", "VENDA"},
      {"DoctypeVazio", "<!DOCTYPE NFe []>", "VENDA"},
      {"DtdExterno", "<!DOCTYPE NFe SYSTEM \"file:///etc/hostname\">", "VENDA"},
      {"EntidadeDeParametro", "<!DOCTYPE NFe [<!ENTITY % p \"<!ENTITY q 'r'>\"> %p;]>", "VENDA"},
  };
  for (const Caso& c : casos) {
    const std::string xml =
        "<?xml version=\"1.0\"?>" + c.prologo + NotaXml("<ide><natOp>" + c.natOp + "</natOp></ide>");
    TNFe nfe;
    // A marker value shows that the note was untouched; with an empty field, a reader that cleared
    // it before refusing would go unnoticed.
    nfe.Ide.natOp = "ANTES";
    // The local variable xml does not hide the namespace here, since lookup of a name before ::
    // ignores variables.
    EXPECT_EQ(ErroAoLer<EPdkXmlException>(xml, &nfe), xml::kMsgDtdRecusado) << c.nome;
    EXPECT_EQ(nfe.Ide.natOp, "ANTES") << c.nome;
  }
  // Without a DOCTYPE the same note is accepted, so the refusals above come from the prologue and
  // not from the body.
  EXPECT_EQ(Ler(NotaXml("<ide><natOp>VENDA</natOp></ide>")), 1);
}

TEST(LeitorMalformado, EntidadeExternaNaoELida) {
  const std::string xml =
      "<!DOCTYPE NFe [<!ENTITY x SYSTEM \"file:///etc/hostname\">]>" + NotaXml("<ide><natOp>&x;</natOp></ide>");
  TNFe nfe;
  TNFeXmlReader leitor(&nfe);
  leitor.Arquivo = xml;
  // Refusing the document is a valid outcome, so that exception is swallowed; one of an unrelated
  // type would still fail the test. What counts is that no text from the local file ends up in
  // natOp.
  try {
    leitor.LerXml();
  } catch (const EPdkException&) {}
  EXPECT_EQ(nfe.Ide.natOp, "");
}

// A fixed run of seeded random mutations of the seeds: the same inputs on every
// machine; the open-ended search is the fuzz target's.
TEST(LeitorMalformado, MutacoesAleatoriasNaoDerrubamOLeitor) {
  const auto sementes = Sementes();
  const std::vector<std::string> fichas = {"<",
                                           ">",
                                           "</",
                                           "/>",
                                           "&amp;",
                                           "&#0;",
                                           "<![CDATA[",
                                           "]]>",
                                           "<det nItem=\"1\">",
                                           "<ICMS>",
                                           "<ICMS00>",
                                           "<IBSCBS>",
                                           "<CST>",
                                           "999",
                                           "-03:00",
                                           "0000-00-00",
                                           "2025-13-40T99:99:99",
                                           "1.234,56",
                                           "99999999999999",
                                           "<infNFe Id=\"NFe1\" versao=\"4.00\">",
                                           "</infNFe>",
                                           "<nfeProc>",
                                           "<pag><detPag>",
                                           "<indPag>",
                                           "\xC3",
                                           "<competApur>",
                                           "<forDia dia=\"",
                                           "\""};
  std::mt19937 sorteio(20240305);
  // The upper bound is inclusive, hence the size() - 1 in calls that pick an index. The generator
  // is captured by reference, so successive draws continue one sequence.
  auto ate = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n)(sorteio); };
  int lidos = 0, recusados = 0;
  for (int rodada = 0; rodada < 4000; ++rodada) {
    std::string s = sementes[ate(sementes.size() - 1)];
    const int mutacoes = 1 + static_cast<int>(ate(4));
    // An erase can leave the string empty, and size() - 1 would then wrap round to a huge index;
    // the loop stops before that.
    for (int m = 0; m < mutacoes && !s.empty(); ++m) {
      const std::size_t p = ate(s.size() - 1);
      switch (ate(4)) {
        case 0: s[p] = static_cast<char>(ate(255)); break;
        // erase cuts the count off at the end of the string, so a position near the end is fine; a
        // count of 0 changes nothing.
        case 1: s.erase(p, ate(64)); break;
        case 2: s.insert(p, fichas[ate(fichas.size() - 1)]); break;
        // substr makes its own copy before the insertion, so a piece of the document is duplicated
        // without reading from the string being changed.
        case 3: s.insert(p, s.substr(ate(s.size() - 1), ate(128))); break;
        default:
          // Swapping a digit for a digit keeps the markup intact, so such documents can get past
          // the parser and exercise the checks on values. At a non-digit position this step does
          // nothing.
          if (s[p] >= '0' && s[p] <= '9') s[p] = static_cast<char>('0' + ate(9));
          break;
      }
    }
    (Ler(s) ? lidos : recusados)++;
  }
  EXPECT_GT(lidos + recusados, 100);
  // At least one refusal shows that the mutations really damage the seeds.
  EXPECT_GT(recusados, 0);
}

}  // namespace
}  // namespace morvela::fiscal::test
