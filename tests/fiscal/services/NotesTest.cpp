// The notes collection: sign, verify independently with xmlsec1, validate against both schema packages; the
// digest check of the text that will leave; file names and folders; loading files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "ComponenteTeste.h"
#include "fiscal/document/XmlElementRules.h"
#include "platform/types/TextEncoding.h"

namespace morvela::fiscal::test {
namespace {

using Notas = ComComponente;

// Checks the signature with a program outside the component. xmlsec1 does not know by itself that
// Id is an identifier, so --id-attr names it for infNFe; without it the signature's reference to
// that element cannot be resolved. Returns 0 on success and leaves the program's output beside the
// file, with .log added to the name.
int VerificarComXmlsec1(const std::string& xml, const std::filesystem::path& arquivo) {
  GravarArquivo(arquivo, xml);
  const std::string comando = "xmlsec1 --verify --trusted-pem '" + Pki().caPem +
                              "' --id-attr:Id http://www.portalfiscal.inf.br/nfe:infNFe '" + arquivo.string() + "' >'" +
                              arquivo.string() + ".log' 2>&1";
  return std::system(comando.c_str());
}

TEST_F(Notas, SignedNoteVerifiesIndependentlyAndValidatesOnBothPackages) {
  for (const char* pacote : {"PL_009_V4", "PL_010_V1.30"}) {
    // The collection-wide check at the end covers the notes held, so the first package's note is
    // dropped before the second round.
    pdk->NotasFiscais().Clear();
    pdk->Configuracoes().Arquivos().SetPathSchemas(Schemas(pacote));
    NotaFiscal& n = NovaNota(5);
    n.Assinar();
    const std::string xml = n.XMLAssinado();
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe", 0), 0u);
    // The supplement (QR code, consultation address) stands between infNFe and the signature.
    const auto supl = xml.find("<infNFeSupl>"), sig = xml.find("<Signature");
    ASSERT_NE(supl, std::string::npos);
    EXPECT_LT(xml.find("</infNFe>"), supl);
    EXPECT_LT(supl, sig);
    // After the key come the fixture's settings: QR code version 2, environment 1 (production) and
    // CSC id 1.
    EXPECT_NE(xml.find("<qrCode>https://www.nfce.fazenda.sp.gov.br/qrcode?p=" + n.NumID() + "|2|1|1|"),
              std::string::npos)
        << xml.substr(supl, 300);
    EXPECT_FALSE(n.NFe().signature.DigestValue.empty());
    EXPECT_EQ(VerificarComXmlsec1(xml, raiz / (std::string(pacote) + ".xml")), 0)
        << LerArquivo(raiz / (std::string(pacote) + ".xml.log"));
    EXPECT_NO_THROW(n.Validar()) << pacote;
    EXPECT_TRUE(n.VerificarAssinatura()) << n.ErroValidacao();
    EXPECT_TRUE(n.DigestConfere());
    std::string erros;
    EXPECT_TRUE(pdk->NotasFiscais().VerificarAssinatura(erros)) << erros;
  }
}

TEST_F(Notas, TextWhoseInfNFeChangedAfterSigningIsCaught) {
  NotaFiscal& n = NovaNota();
  n.Assinar();
  ASSERT_TRUE(n.DigestConfere());
  // A change of the model after signing: the regenerated text still carries the old signature.
  n.NFe().Det[0].Prod.xProd = "OUTRO PRODUTO";
  n.GerarXML();
  EXPECT_FALSE(n.XMLAssinado().empty());
  EXPECT_FALSE(n.DigestConfere());
  EXPECT_FALSE(n.VerificarAssinatura());
  EXPECT_NE(n.ErroValidacao().find("Falha na validação da assinatura da nota: 107"), std::string::npos);
  // Signing again makes it whole.
  n.Assinar();
  EXPECT_TRUE(n.DigestConfere());
}

// The signed NFC-e is the document its model gives: building it again from the signed model gives the same bytes,
// whichever QR code (with or without the digest in it), emission type or earlier signature the note has.
TEST_F(Notas, SignedTextIsTheTextTheSignedModelGivesAgain) {
  struct Caso {
    const char* nome;
    TdfVersaoQrCode qrCode;
    TPdkTipoEmissao tpEmis;
    bool assinadaAntes;
  };
  const Caso casos[] = {
      {"NFC-e, QR code 2", TdfVersaoQrCode::veqr200, TPdkTipoEmissao::teNormal, false},
      {"NFC-e offline, QR code 2 com o digest", TdfVersaoQrCode::veqr200, TPdkTipoEmissao::teOffLine, false},
      {"NFC-e, QR code 1 com o digest", TdfVersaoQrCode::veqr100, TPdkTipoEmissao::teNormal, false},
      {"NFC-e offline, QR code 3 assinado", TdfVersaoQrCode::veqr300, TPdkTipoEmissao::teOffLine, false},
      {"NFC-e assinada de novo em contingência", TdfVersaoQrCode::veqr200, TPdkTipoEmissao::teOffLine, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    pdk->NotasFiscais().Clear();
    pdk->Configuracoes().Geral().SetVersaoQRCode(c.qrCode);
    NotaFiscal& n = NovaNota(4);
    if (c.assinadaAntes) {
      // As an online note replaced offline: signed with its QR code, then marked and signed again.
      n.Assinar();
      n.NFe().procNFe = TProcNFe{};
    }
    // Set before signing because tpEmis lies inside infNFe, the part the signature covers; changed
    // afterwards, it would no longer match the digest.
    n.NFe().Ide.tpEmis = c.tpEmis;
    n.Assinar();
    const std::string assinado = n.XMLAssinado();
    ASSERT_NE(assinado.find("<Signature"), std::string::npos);
    EXPECT_NE(assinado.find("<infNFeSupl>"), std::string::npos);
    EXPECT_TRUE(n.DigestConfere());
    EXPECT_TRUE(n.VerificarAssinatura()) << n.ErroValidacao();
    // assinado is a copy taken before this call, so the two checks show that regeneration returns
    // the signed text and also leaves the note's own signed text unchanged.
    EXPECT_EQ(n.GerarXML(), assinado);
    EXPECT_EQ(n.XMLAssinado(), assinado);
  }
}

TEST_F(Notas, CertificateOfAnotherCompanyIsRefusedBeforeAnythingChanges) {
  NotaFiscal& n = NovaNota();
  // The certificate is made for kCNPJEmitente, so this other CNPJ must stop Assinar. The original
  // text is still empty afterwards because the check comes before the XML is made.
  n.NFe().Emit.CNPJCPF = "11222333000181";
  EXPECT_THROW(n.Assinar(), EPdkDFeException);
  EXPECT_TRUE(n.XMLOriginal().empty());
}

TEST_F(Notas, SchemaFailureMessagesFollowExibirErroSchema) {
  NotaFiscal& n = NovaNota();
  // Signed first so that the regenerated text still has a signature block and the empty name is
  // what the schema objects to.
  n.Assinar();
  n.NFe().Emit.xNome.clear();  // required element left empty
  n.GerarXML();
  for (bool completo : {true, false}) {
    pdk->Configuracoes().Geral().SetExibirErroSchema(completo);
    try {
      n.Validar();
      FAIL();
    } catch (const EPdkNFeException& e) {
      const std::string msg = e.what();
      EXPECT_EQ(msg.rfind("Falha na validação dos dados da nota: 107\r\n", 0), 0u) << msg;
      EXPECT_EQ(msg == n.ErroValidacaoCompleto(), completo);
      EXPECT_EQ(msg == n.ErroValidacao(), !completo);
      // The full text must be longer than the short one, so the two comparisons above cannot both
      // match the same message.
      EXPECT_GT(n.ErroValidacaoCompleto().size(), n.ErroValidacao().size());
    }
  }
}

TEST_F(Notas, EmptyCollectionAndNoNFeElement) {
  auto& notas = pdk->NotasFiscais();
  EXPECT_NO_THROW(notas.GerarNFe());
  EXPECT_NO_THROW(notas.Validar());
  EXPECT_TRUE(notas.GravarXML());
  std::string erros;
  // Unlike the calls above, which accept an empty collection, verification reports failure when
  // there is no note to verify.
  EXPECT_FALSE(notas.VerificarAssinatura(erros));
  EXPECT_EQ(erros, "Nenhuma NFCe carregada");
  NotaFiscal& n = notas.Add();
  // Well-formed XML without an NFe element. It is set directly on an added note, since loading
  // such a text adds no note.
  n.SetXMLOriginal("<outro/>");
  try {
    n.Validar();
    FAIL();
  } catch (const EPdkNFeException& e) {
    EXPECT_NE(std::string(e.what()).find("NFe não encontrada no XML"), std::string::npos);
  }
}

TEST_F(Notas, SignedFileGoesUnderModelAndMonthOfTheNotesDate) {
  auto& arq = pdk->Configuracoes().Arquivos();
  arq.SetSalvar(true);
  arq.SetEmissaoPathNFe(true);
  NotaFiscal& n = NovaNota();
  // 2024-03-31 23:30 in São Paulo: the month folder is March, as the note's own date says.
  n.NFe().Ide.dEmi = xmlregras::CodificarDataHora(2024, 3, 31, 23, 30, 0);
  n.Assinar();
  const auto arquivo = raiz / "NFe" / "NFCe" / "202403" / (n.NumID() + "-nfe.xml");
  ASSERT_TRUE(std::filesystem::exists(arquivo));
  EXPECT_EQ(LerArquivo(arquivo), n.XMLAssinado());
  EXPECT_NE(n.XMLAssinado().find("<dhEmi>2024-03-31T23:30:00-03:00</dhEmi>"), std::string::npos);
  // Saving as part of signing leaves NomeArq empty; it is GravarXML that fills it, as
  // FileNameRules shows.
  EXPECT_TRUE(n.NomeArq().empty());

  // Saving only authorised notes: signing writes nothing.
  arq.SetSalvarApenasNFeProcessadas(true);
  NotaFiscal& m = NovaNota();
  // Another number gives another key, so the file written for the first note cannot be mistaken
  // for this one's.
  m.NFe().Ide.nNF = 108;
  m.Assinar();
  EXPECT_FALSE(std::filesystem::exists(raiz / "NFe" / "NFCe" / "202403" / (m.NumID() + "-nfe.xml")));
}

TEST_F(Notas, FileNameRules) {
  NotaFiscal& n = NovaNota();
  try {
    n.CalcularNomeArquivoCompleto();
    FAIL();
  } catch (const EPdkNFeException& e) {
    EXPECT_STREQ(e.what(), "ID Inválido. Impossível Salvar XML");
  }
  // A key that would lead out of the folder is no key.
  n.NFe().infNFe.ID = "NFe35/../../../../etc/passwd0000000000000000000000000000000";
  EXPECT_THROW(n.CalcularNomeArquivoCompleto(), EPdkNFeException);
  // GerarXML replaces the bad ID with a key built from the note's data; NumID gives its 44
  // characters without the NFe prefix.
  n.GerarXML();
  const std::string chave = n.NumID();
  ASSERT_EQ(chave.size(), 44u);
  // A name with its own folder wins over the folder given.
  EXPECT_EQ(n.CalcularNomeArquivoCompleto((raiz / "a" / "x.xml").string(), (raiz / "b").string()),
            (raiz / "a" / "x.xml").string());
  EXPECT_EQ(n.CalcularNomeArquivoCompleto("", (raiz / "b").string()), (raiz / "b").string() + "/" + chave + "-nfe.xml");
  ASSERT_TRUE(n.GravarXML());
  EXPECT_TRUE(std::filesystem::exists(n.NomeArq()));
  EXPECT_EQ(LerArquivo(n.NomeArq()), n.XMLOriginal());
}

// Tests of loading. SetUp signs one note, keeps its text in strings and empties the collection, so
// the counts in the tests cover loaded notes only. assinada has the XML declaration, corpo starts
// at <NFe, and proc wraps corpo together with a protocol.
class Carregar : public ComComponente {
 protected:
  // A signed note text and its processed form, made once.
  void SetUp() override {
    ComComponente::SetUp();
    NotaFiscal& n = NovaNota(2);
    n.Assinar();
    assinada = n.XMLAssinado();
    chave = n.NumID();
    // An XML declaration may stand only at the start of a document, so it is cut off before the
    // note goes inside nfeProc.
    corpo = assinada.substr(assinada.find("<NFe"));
    proc = "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">" + corpo +
           "<protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><verAplic>SP_NFCE</verAplic><chNFe>" + chave +
           "</chNFe><dhRecbto>2024-03-05T14:30:20-03:00</dhRecbto><nProt>135240000000001</nProt><digVal>" +
           n.NFe().signature.DigestValue +
           "</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>"
           "</infProt></protNFe></nfeProc>";
    // The strings are copies, so they stay valid when Clear drops the note that n refers to.
    pdk->NotasFiscais().Clear();
  }
  std::string assinada, chave, corpo, proc;
};

TEST_F(Carregar, FilesWithBomDeclarationsAndSeveralDocuments) {
  struct Caso {
    const char* nome;
    std::string conteudo;
    int notas;
  };
  const std::string bom = "\xEF\xBB\xBF";
  const Caso casos[] = {
      {"bom-sem-declaracao", bom + corpo, 1},
      {"com-declaracao", assinada, 1},
      {"proc-e-nota", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + proc + "\n" + corpo, 2},
      {"nota-e-proc", corpo + "\r\n" + proc, 2},
      {"sem-nota", "<?xml version=\"1.0\"?><outro/>", 0},
  };
  for (const auto& k : casos) {
    auto& notas = pdk->NotasFiscais();
    notas.Clear();
    const auto arquivo = raiz / (std::string(k.nome) + ".xml");
    GravarArquivo(arquivo, k.conteudo);
    // The result tells whether a note was found: false for sem-nota, true for the other cases.
    // Passing false leaves out regeneration from the model, so the signature check below is made
    // on the text as it was read.
    EXPECT_EQ(notas.LoadFromFile(arquivo.string(), false), k.notas > 0) << k.nome;
    ASSERT_EQ(notas.Count(), k.notas) << k.nome;
    for (int i = 0; i < notas.Count(); ++i) {
      EXPECT_EQ(notas.Items(i).NomeArq(), arquivo.string()) << k.nome;
      EXPECT_EQ(notas.Items(i).NumID(), chave) << k.nome;
      // The kept text starts with a UTF-8 declaration even in the first case, where the file had a
      // byte order mark and no declaration.
      EXPECT_EQ(notas.Items(i).XMLOriginal().rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
      EXPECT_TRUE(notas.Items(i).VerificarAssinatura()) << k.nome << ": " << notas.Items(i).ErroValidacao();
    }
  }
  auto& notas = pdk->NotasFiscais();
  notas.Clear();
  // The same note twice, with the same key: duplicates are not merged, and the protocol goes only
  // to the note inside nfeProc.
  notas.LoadFromString(proc + corpo, false);
  ASSERT_EQ(notas.Count(), 2);
  EXPECT_EQ(notas.Items(0).NFe().procNFe.nProt, "135240000000001");
  EXPECT_TRUE(notas.Items(0).Confirmada());
  EXPECT_TRUE(notas.Items(1).NFe().procNFe.nProt.empty());
}

TEST_F(Carregar, DeclarationOfAnotherEncodingIsReadAndKeptAsUtf8) {
  // The issuer's name with an accented letter, saved in ISO-8859-1 bytes.
  NotaFiscal& n = NovaNota(1);
  // Must be off before GerarXML, or the accented letters this test is about would not stay in the
  // text.
  pdk->Configuracoes().Geral().SetRetirarAcentos(false);
  n.NFe().Emit.xNome = "PADARIA SÃO JOÃO LTDA";
  n.GerarXML();
  const std::string utf8 = n.XMLOriginal().substr(n.XMLOriginal().find("<NFe"));
  // Windows-1252 and ISO-8859-1 differ only in bytes 80 to 9F, so the result fits the declaration:
  // Ã becomes the single byte C3 where UTF-8 has C3 83.
  const std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + text::Utf8ToCp1252(utf8);
  pdk->NotasFiscais().Clear();
  const auto arquivo = raiz / "latin1.xml";
  GravarArquivo(arquivo, latin1);
  ASSERT_TRUE(pdk->NotasFiscais().LoadFromFile(arquivo.string(), false));
  ASSERT_EQ(pdk->NotasFiscais().Count(), 1);
  const NotaFiscal& lida = pdk->NotasFiscais().Items(0);
  EXPECT_EQ(lida.NFe().Emit.xNome, "PADARIA SÃO JOÃO LTDA");
  // The kept text is converted as well as the model: its declaration now says UTF-8 and its bytes
  // equal those from before the conversion.
  EXPECT_EQ(lida.XMLOriginal(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + utf8);
}

TEST_F(Carregar, StreamAndRegeneration) {
  std::istringstream in(assinada);
  // Position 10 lies inside the XML declaration; the load must still read the text from its start.
  in.seekg(10);
  ASSERT_TRUE(pdk->NotasFiscais().LoadFromStream(in, true));
  // Regenerated from the model read: the same signed text.
  EXPECT_EQ(pdk->NotasFiscais().Items(0).XMLOriginal(), assinada);
  EXPECT_TRUE(pdk->NotasFiscais().Items(0).DigestConfere());
}

}  // namespace
}  // namespace morvela::fiscal::test
