// The component's own rules: failures through GerarException and the log hook, saving files, status, status
// codes, schema files, and the two-way link to the receipt printer object.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ComponenteTeste.h"
#include "fiscal/services/PastaSchemas.h"
#include "fiscal/services/TPdkDFeDANFeReport.h"

namespace morvela::fiscal::test {
namespace {

using Componente = ComComponente;

// One hook serves both halves of the test: it records each line and answers with the current value
// of tratar. Changing that local variable is enough to turn a raised failure into a handled one.
TEST_F(Componente, GerarExceptionOffersTheTextToTheLogHookAndRaisesUnlessHandled) {
  std::vector<std::string> linhas;
  bool tratar = false;
  pdk->OnGerarLog = [&](const std::string& linha, bool& tratado) {
    linhas.push_back(linha);
    tratado = tratar;
  };
  const std::runtime_error causa("disco cheio");
  try {
    pdk->GerarException("Falha ao gravar", &causa);
    FAIL() << "não levantou";
  } catch (const EPdkDFeException& e) {
    // The cause is appended on a new line. The ERRO prefix belongs to the log line only and must
    // not reach the exception text.
    EXPECT_STREQ(e.what(), "Falha ao gravar\r\ndisco cheio");
  }
  ASSERT_EQ(linhas.size(), 1u);
  EXPECT_EQ(linhas[0], "ERRO: Falha ao gravar\r\ndisco cheio");

  tratar = true;
  // With no message of its own the failure is described by the cause alone, without a leading line
  // break.
  EXPECT_NO_THROW(pdk->GerarException("", &causa));
  EXPECT_EQ(linhas.back(), "ERRO: disco cheio");

  // Without a hook every failure raises.
  pdk->OnGerarLog = nullptr;
  EXPECT_THROW(pdk->GerarException("x"), EPdkDFeException);
}

struct CasoGravar {
  const char* nome;
  std::string conteudo;
  // Says how the bytes of conteudo are encoded. When false they are ANSI and have to be converted,
  // because the file is always expected in UTF-8.
  bool ehUTF8;
  std::string esperado;
};

TEST_F(Componente, GravarWritesOneUtf8DeclarationAndNeverEditsSignedContent) {
  const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  // The marker pair is also put inside a signed document. In unsigned content it is removed, as
  // 1<-><->2 becomes 12, but here it must survive, because altering signed content would
  // invalidate the signature.
  const std::string assinado = "<NFe><infNFe>a<-><->b</infNFe><Signature>s</Signature></NFe>";
  // Each case is a file name, the content, its encoding and the exact bytes expected on disk. The
  // ansi case holds the single byte E9, which must come back as the two-byte UTF-8 é.
  const CasoGravar casos[] = {
      {"sem-declaracao", "<a>x</a>", true, decl + "<a>x</a>"},
      {"ja-utf8", "<?xml version='1.0' encoding='utf-8'?><a>é</a>", true,
       "<?xml version='1.0' encoding='utf-8'?><a>é</a>"},
      // another declaration is replaced, never doubled
      {"outra-declaracao", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>é</a>", true, decl + "<a>é</a>"},
      {"ansi", std::string("<a>\xE9</a>"), false, decl + "<a>é</a>"},
      {"marcador", "<a>1<-><->2</a>", true, decl + "<a>12</a>"},
      {"assinado", assinado, true, decl + assinado},
  };
  for (const auto& k : casos) {
    // Stops at the first failed save, since reading a file that was not written would only hide
    // the reason. The folder g is not created beforehand by this test.
    ASSERT_TRUE(pdk->Gravar(std::string(k.nome) + ".xml", k.conteudo, (raiz / "g").string(), k.ehUTF8));
    EXPECT_EQ(LerArquivo(raiz / "g" / (std::string(k.nome) + ".xml")), k.esperado) << k.nome;
  }
}

TEST_F(Componente, GravarFolderRulesAndEmptyName) {
  // The text is checked in the inner catch and the exception thrown again, so that EXPECT_THROW
  // sees it too. A call that raised nothing would slip past a plain catch but fails here.
  EXPECT_THROW(
      {
        try {
          pdk->Gravar("", "<a/>");
        } catch (const EPdkDFeException& e) {
          EXPECT_STREQ(e.what(), "Nome de arquivo não informado");
          throw;
        }
      },
      EPdkDFeException);
  // A name without a folder and no folder argument goes to the Docs folder under the test root.
  ASSERT_TRUE(pdk->Gravar("bare.xml", "<a/>"));
  EXPECT_TRUE(std::filesystem::exists(raiz / "Docs" / "bare.xml"));
  // A folder in the name wins over the one given.
  ASSERT_TRUE(pdk->Gravar((raiz / "propria" / "n.xml").string(), "<a/>", (raiz / "outra").string()));
  EXPECT_TRUE(std::filesystem::exists(raiz / "propria" / "n.xml"));
  EXPECT_FALSE(std::filesystem::exists(raiz / "outra"));
  // The contingency folder is one folder however it is spelled.
  std::filesystem::create_directories(raiz / "Contingencia");
  // The folder exists with a capital C and is requested in lower case; the file must join the
  // existing one. The last check needs a case-sensitive file system, because elsewhere both
  // spellings name the same folder.
  ASSERT_TRUE(pdk->Gravar("c.xml", "<a/>", (raiz / "contingencia").string()));
  EXPECT_TRUE(std::filesystem::exists(raiz / "Contingencia" / "c.xml"));
  EXPECT_FALSE(std::filesystem::exists(raiz / "contingencia"));
}

TEST_F(Componente, GravarFailureIsErroAoSalvarWithTheCause) {
  GravarArquivo(raiz / "arquivo", "x");  // a file where the folder should be
  try {
    pdk->Gravar("n.xml", "<a/>", (raiz / "arquivo" / "sub").string());
    FAIL();
  } catch (const EPdkDFeException& e) {
    // rfind with position 0 works as a starts-with test. Only the fixed first line is compared, as
    // the cause after it may vary with the system.
    EXPECT_EQ(std::string(e.what()).rfind("Erro ao salvar.\r\n", 0), 0u) << e.what();
  }
}

TEST_F(Componente, StatusTellsOnlyChanges) {
  int avisos = 0;
  pdk->OnStatusChange = [&] { ++avisos; };
  pdk->SetStatus(TStatusPdkNFe::stNFeRecepcao);
  pdk->SetStatus(TStatusPdkNFe::stNFeRecepcao);
  pdk->SetStatus(TStatusPdkNFe::stIdle);
  // Three calls give two notices: entering stNFeRecepcao and returning to stIdle. The repeated
  // value in between is silent.
  EXPECT_EQ(avisos, 2);
  EXPECT_EQ(pdk->Status(), TStatusPdkNFe::stIdle);
}

TEST_F(Componente, NowFollowsTheOneTimeZoneSettingAndTheSettingsState) {
  using namespace std::chrono;
  auto& c = pdk->Configuracoes();
  // The clock is fixed at 12:00 UTC, so the result depends on the settings alone. With tzDF the
  // offset follows the state: AC is at -05:00, hence 07:00 on the same day.
  c.SetRelogio([] { return system_clock::time_point{sys_days{2025y / June / 1} + hours{12}}; });
  c.WebServices().SetUF("AC");
  c.WebServices().SetTimeZoneConf({TTimeZoneModoDeteccao::tzDF, ""});
  EXPECT_EQ(DataHoraComFuso(pdk->AgoraNoFusoHorario(), 12), "2025-06-01T07:00:00-05:00");
}

TEST(StatusCodes, PredicatesAndAuthorisation) {
  for (int c : {100, 120, 150}) EXPECT_TRUE(TPdkNFe::CstatProcessado(c) && TPdkNFe::CstatConfirmada(c)) << c;
  // The cancellation codes 101 and 135 are in this list too: a cancelled note must not count as
  // processed.
  for (int c : {110, 301, 101, 135, 0}) EXPECT_FALSE(TPdkNFe::CstatProcessado(c)) << c;
  for (int c : {101, 135, 151, 155}) EXPECT_TRUE(TPdkNFe::CstatCancelada(c)) << c;
  EXPECT_FALSE(TPdkNFe::CstatCancelada(100));

  struct Caso {
    TdfVersaoDF versao;
    TdfModeloDF modelo;
    int uf;
    bool esperado;
  };
  // The first row is the exception among the 3.10 cases: NFC-e in state 13 is refused, while the
  // same version passes for state 35 or for model NF-e, and version 4.00 passes in state 13.
  // Versions 2.00 and 3.00 are not authorisation for the models tried.
  for (const Caso& k :
       {Caso{TdfVersaoDF::ve310, TdfModeloDF::moNFCe, 13, false},
        Caso{TdfVersaoDF::ve310, TdfModeloDF::moNFCe, 35, true},
        Caso{TdfVersaoDF::ve400, TdfModeloDF::moNFCe, 13, true}, Caso{TdfVersaoDF::ve310, TdfModeloDF::moNFe, 13, true},
        Caso{TdfVersaoDF::ve200, TdfModeloDF::moNFe, 35, false},
        Caso{TdfVersaoDF::ve300, TdfModeloDF::moNFCe, 35, false}})
    EXPECT_EQ(TPdkNFe::EhAutorizacao(k.versao, k.modelo, k.uf), k.esperado);
}

TEST(SchemaNames, IdentificaSchema) {
  struct Caso {
    const char* xml;
    TSchemaNFe esperado;
  };
  // The schema is deduced from the element found in the text, and for events from the tpEvento
  // code, whose surrounding blanks are ignored. Content with no known element falls back to
  // schNfe.
  for (const Caso& k :
       {Caso{"<NFe><infNFe Id=\"x\"/></NFe>", TSchemaNFe::schNfe}, Caso{"<x><infCanc/></x>", TSchemaNFe::schcancNFe},
        Caso{"<x><infInut/></x>", TSchemaNFe::schInutNFe}, Caso{"<x/>", TSchemaNFe::schNfe},
        Caso{"<e><infEvento><tpEvento> 110111 </tpEvento></infEvento></e>", TSchemaNFe::schEnvEventoCancNFe},
        Caso{"<e><infEvento><tpEvento>210240</tpEvento></infEvento></e>", TSchemaNFe::schEnvConfRecebto},
        Caso{"<e><infEvento><tpEvento>110140</tpEvento></infEvento></e>", TSchemaNFe::schEnvEPEC},
        Caso{"<e><infEvento><tpEvento>110110</tpEvento></infEvento></e>", TSchemaNFe::schEnvCCe}})
    EXPECT_EQ(TPdkNFe::IdentificaSchema(k.xml), k.esperado) << k.xml;
}

TEST_F(Componente, SchemaFileExactElseHighestLowerVersion) {
  const auto pasta = raiz / "xsd";
  pdk->Configuracoes().Arquivos().SetPathSchemas(pasta.string());
  GravarArquivo(pasta / "consStatServ_v3.10.xsd", "");
  GravarArquivo(pasta / "consStatServ_v2.00.xsd", "");
  // The version is passed in and out: 4.0 is requested, 3.10 is the highest one present below it,
  // and the variable must end up holding the version actually found.
  double v = 4.0;
  EXPECT_EQ(pdk->LocalizarArquivoSchema("consStatServ", v), (pasta / "consStatServ_v3.10.xsd").string());
  EXPECT_DOUBLE_EQ(v, 3.10);
  // The list is kept per folder: a new file in the same folder is seen only after the folder changes.
  pdk->Configuracoes().Arquivos().SetPathSchemas(Schemas("PL_009_V4"));
  EXPECT_EQ(pdk->GerarNomeArqSchema(TLayOut::LayNfeStatusServico, 4.0),
            Schemas("PL_009_V4") + "/consStatServ_v4.00.xsd");
  EXPECT_EQ(pdk->GerarNomeArqSchema(TLayOut::LayNfeAutorizacao, 4.0), Schemas("PL_009_V4") + "/nfe_v4.00.xsd");
  // The cancellation schema is looked up by its event code, giving e110111. An event type that has
  // no file name yields an empty string instead of an exception, as the next check shows.
  EXPECT_EQ(pdk->GerarNomeArqSchemaEvento(TSchemaNFe::schcancNFe, 1.0), Schemas("PL_009_V4") + "/e110111_v1.00.xsd");
  EXPECT_EQ(pdk->GerarNomeArqSchemaEvento(TSchemaNFe::schEnvEventoCancNFe, 0), "");

  // An existing but empty folder must raise, and the message shows the path with a trailing slash
  // even though it was configured without one.
  std::filesystem::create_directories(raiz / "vazia");
  pdk->Configuracoes().Arquivos().SetPathSchemas((raiz / "vazia").string());
  try {
    pdk->GerarNomeArqSchema(TLayOut::LayNfeStatusServico, 4.0);
    FAIL();
  } catch (const EPdkDFeException& e) {
    EXPECT_EQ(std::string(e.what()),
              "Nenhum arquivo de Schema encontrado na pasta: \r\n" + (raiz / "vazia").string() + "/");
  }
}

TEST(SchemaNames, VersionTexts) {
  EXPECT_EQ(TPdkDFe::VersaoSchemaParaTexto(4), "4.00");
  // Zero stands for no version and gives an empty text. In the other direction a comma is accepted
  // as the decimal separator, and text that is not a number gives zero.
  EXPECT_EQ(TPdkDFe::VersaoSchemaParaTexto(0), "");
  EXPECT_DOUBLE_EQ(TPdkDFe::TextoParaVersaoSchema("3,10"), 3.10);
  EXPECT_DOUBLE_EQ(TPdkDFe::TextoParaVersaoSchema("x"), 0);
}

// A printer that records instead of printing. It reads the cancelled flag while the call is
// running, because the flag holds only during that call, and it records before throwing so that a
// failed print can still be inspected. The note pointers are not owned.
class ImpressoraDeTeste : public TPdkDFeDANFeReport {
 public:
  void ImprimirDANFE(TNFe* nfe) override {
    impressoes.push_back(nfe);
    canceladaNaImpressao = Cancelada();
    if (falhar) throw std::runtime_error("sem papel");
  }
  std::vector<TNFe*> impressoes;
  bool canceladaNaImpressao = false;
  bool falhar = false;
};

TEST_F(Componente, DanfeLinkIsTwoWayAndClearedWhenThePrinterGoes) {
  {
    // The printer lives in an inner block so that it is destroyed while the component still
    // exists; the check after the block proves that its destruction clears the link.
    ImpressoraDeTeste danfe;
    pdk->SetDANFE(&danfe);
    EXPECT_EQ(danfe.PdkNFe(), pdk.get());
    TPdkNFe outro;
    // Moving the printer to another component from its own side must detach the first one. Moving
    // it back does the same to the second, so a printer is never held by two components at once.
    danfe.SetPdkNFe(&outro);
    EXPECT_EQ(pdk->DANFE(), nullptr);
    EXPECT_EQ(outro.DANFE(), &danfe);
    danfe.SetPdkNFe(pdk.get());
    EXPECT_EQ(outro.DANFE(), nullptr);

    NotaFiscal& n = NovaNota();
    n.Imprimir();
    ASSERT_EQ(danfe.impressoes.size(), 1u);
    // Compares addresses: the printer must receive the note itself, not a copy.
    EXPECT_EQ(danfe.impressoes[0], &n.NFe());
    danfe.falhar = true;
    // The printer's exception must reach the caller unchanged, and the cancelled flag must have
    // been set during the attempt.
    EXPECT_THROW(pdk->NotasFiscais().ImprimirCancelado(), std::runtime_error);
    EXPECT_TRUE(danfe.canceladaNaImpressao);
    EXPECT_FALSE(danfe.Cancelada());  // cleared also on failure
  }
  EXPECT_EQ(pdk->DANFE(), nullptr);
  try {
    // With no printer, printing the collection and printing a single note raise different texts,
    // DANFE in the first and DANFCe in the second.
    pdk->NotasFiscais().Imprimir();
    FAIL();
  } catch (const EPdkNFeException& e) {
    EXPECT_STREQ(e.what(), "Componente DANFE não associado.");
  }
  try {
    NovaNota().Imprimir();
    FAIL();
  } catch (const EPdkNFeException& e) {
    EXPECT_STREQ(e.what(), "Componente DANFCe não associado.");
  }
}

TEST_F(Componente, PrinterBaseReportsEveryOperationAsNotImplemented) {
  TPdkDFeDANFeReport base;
  pdk->SetDANFE(&base);
  try {
    pdk->ImprimirEvento();
    FAIL();
  } catch (const EPdkNFeException& e) {
    // The message names both the operation and the class, so a printer that lacks an operation can
    // be identified from the error alone.
    EXPECT_STREQ(e.what(), "ImprimirEVENTO não implementado em: TPdkDFeDANFeReport");
  }
  EXPECT_THROW(pdk->NotasFiscais().ImprimirResumidoPDF(), EPdkNFeException);
  // A null note is enough here because the base class raises instead of printing. The cancelled
  // flag must be off again afterwards.
  EXPECT_THROW(base.ImprimirDANFECancelado(nullptr), EPdkNFeException);
  EXPECT_FALSE(base.Cancelada());
  // Detaching from the component's side also clears the printer's reference back to it.
  pdk->SetDANFE(nullptr);
  EXPECT_EQ(base.PdkNFe(), nullptr);
}

TEST_F(Componente, ContingencyKeyCheckDigit) {
  TNFe n = VendaComItens(2);
  n.Dest.CNPJCPF = "12345678909";
  n.Dest.EnderDest.cMun = 3550308;
  const std::string chave = pdk->GerarChaveContingencia(n);
  // The length is asserted first because the substrings and the index 35 below rely on it.
  ASSERT_EQ(chave.size(), 36u);
  EXPECT_EQ(chave.substr(0, 3), "350");
  // The eleven-digit recipient document is padded with three zeros to fill fourteen positions.
  EXPECT_EQ(chave.substr(3, 14), "00012345678909");
  // The weights run 2 to 9 from right to left and start over, so the 35th digit is multiplied by
  // 2, the 28th by 9 and the 27th by 2 again.
  static constexpr char pesos[] = "43298765432987654329876543298765432";
  int soma = 0;
  for (int i = 0; i < 35; ++i) soma += (chave[i] - '0') * (pesos[i] - '0');
  // Remainders 0 and 1 give 0, because 11 minus them would be 11 or 10 and not fit in one digit. A
  // remainder of 5 gives 6. The digit is worked out here independently of the component.
  const int dv = soma % 11 < 2 ? 0 : 11 - soma % 11;
  EXPECT_EQ(chave[35] - '0', dv);
}

// The schema folder is told apart from an unreachable authority before any call: what is wrong with it, or
// nothing when a schema can be read.
TEST(SchemaFolder, WhatIsWrongWithIt) {
  const auto raiz = std::filesystem::path(::testing::TempDir()) / "pasta-schemas";
  // Leftovers of an earlier run are removed first; an existing link, for one, would make
  // create_symlink throw.
  std::filesystem::remove_all(raiz);
  std::filesystem::create_directories(raiz / "vazia");
  std::filesystem::create_directories(raiz / "boa");
  GravarArquivo(raiz / "boa" / "consStatServ_v4.00.xsd", "<xs:schema/>");
  std::filesystem::create_directories(raiz / "quebrada");
  // A link to a file that does not exist appears in the folder listing but cannot be opened, which
  // separates a schema that is present but unreadable from an empty folder.
  std::filesystem::create_symlink(raiz / "nada.xsd", raiz / "quebrada" / "nfe_v4.00.xsd");
  // A folder whose name ends in .xsd must not be counted as a schema file.
  std::filesystem::create_directories(raiz / "so-pastas" / "x.xsd");
  struct Caso {
    std::string pasta;
    // No value means the folder is usable; otherwise it holds the exact text expected.
    std::optional<std::string> falha;
  };
  const std::vector<Caso> casos = {
      {(raiz / "boa").string(), std::nullopt},
      {"", "nenhuma pasta de Schemas configurada"},
      {(raiz / "falta").string(), "a pasta de Schemas não existe: " + (raiz / "falta").string()},
      {(raiz / "vazia").string(), "nenhum arquivo de Schema (*.xsd) na pasta: " + (raiz / "vazia").string()},
      {(raiz / "so-pastas").string(), "nenhum arquivo de Schema (*.xsd) na pasta: " + (raiz / "so-pastas").string()},
      {(raiz / "quebrada").string(), "o Schema não pode ser lido: " + (raiz / "quebrada" / "nfe_v4.00.xsd").string()},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.pasta);
    EXPECT_EQ(FalhaPastaSchemas(c.pasta), c.falha);
  }
  TPdkNFe pdk;
  pdk.Configuracoes().Arquivos().SetPathSchemas(Schemas("PL_009_V4"));
  // This overload takes the component and checks the schema folder from its settings.
  EXPECT_EQ(FalhaPastaSchemas(pdk), std::nullopt);
}

}  // namespace
}  // namespace morvela::fiscal::test
