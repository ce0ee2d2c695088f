// The request messages the services send: free text escaped by the serialiser, each request body valid in the
// published schema of its service and answered with success by the double, the signed note and event still
// verifying inside the envelope, and the envelope's bytes (declaration, prefixes, namespaces) as the authority
// has always received them.
#include <gtest/gtest.h>

#include "AmbienteEventos.h"
#include "fiscal/document/NFeXmlReaderValues.h"
#include "fiscal/services/webservices/ServiceRequests.h"
#include "platform/dfe/SchemaValidator.h"
#include "platform/xml/XmlDocument.h"

namespace morvela::fiscal::teste {
namespace {

// One text, checked in two forms: `escrito` is compared with the raw bytes between the tags,
// `lido` with what the parser returns. They are separate because `lido` need not equal `valor`: a
// control character goes in as one byte and comes back as a blank.
struct CasoEscape {
  const char* nome;
  std::string valor;
  std::string escrito;  // as it stands in the element
  std::string lido;     // what a reader gets back
};

class EscapeDoTextoLivre : public ::testing::TestWithParam<CasoEscape> {};

// Runs each text through two request builders, the voiding and the receipt query, so that both are
// held to the same escaping rules.
TEST_P(EscapeDoTextoLivre, JustificativaERecibo) {
  const CasoEscape& c = GetParam();
  TinutNFe inut;
  inut.cUF = 43;
  inut.ano = 2026;
  inut.CNPJ = "11222333000181";
  inut.modelo = 65;
  inut.serie = 1;
  inut.nNFIni = 5;
  inut.nNFFin = 9;
  inut.xJust = c.valor;
  inut.Versao = "4.00";
  TConsReciDFe rec("4.00", kNameSpaceNFe, "NFe");
  rec.nRec = c.valor;
  // Must run before the table below is built: the receipt request leaves its text in
  // `Gerador.ArquivoFormatoXML`, whereas the voiding returns its own.
  rec.GerarXML();
  const std::pair<std::string, const char*> pedidos[] = {{inut.GerarXML(), "xJust"},
                                                         {rec.Gerador.ArquivoFormatoXML, "nRec"}};
  for (const auto& [texto, elemento] : pedidos) {
    const std::string tag = std::string("<") + elemento + ">";
    EXPECT_NE(texto.find(tag + c.escrito + "</" + elemento + ">"), std::string::npos) << texto;
    std::string erro;
    xml::XmlDocPtr doc = xml::LerXml(texto, erro);
    // Stops here when the text does not parse, since the root would be null and is dereferenced
    // below.
    ASSERT_TRUE(doc) << erro << "\n" << texto;
    const xmlNode* raiz = xmlDocGetRootElement(doc.get());
    // `xJust` sits one level down, in the root's first child, while `nRec` hangs directly from the
    // root.
    const xmlNode* grupo = std::string(elemento) == "xJust" ? raiz->children : raiz;
    EXPECT_EQ(xml::TextoLiberado(xmlNodeGetContent(nfeleitura::Filho(grupo, elemento))), c.lido);
  }
}

// Quotes stay as they are because element text needs no escape for them. A carriage return has to
// go as `&#13;`, since a parser turns a bare one into a line feed; tab and line feed survive
// unescaped. Text that already looks like a reference is escaped again, so `&#60;` is read back as
// those five characters and not as `<`.
INSTANTIATE_TEST_SUITE_P(
    Casos, EscapeDoTextoLivre,
    ::testing::Values(CasoEscape{"EComercial", "a & b", "a &amp; b", "a & b"},
                      CasoEscape{"Marcacao", "<b>x</b> > y", "&lt;b&gt;x&lt;/b&gt; &gt; y", "<b>x</b> > y"},
                      CasoEscape{"Aspas", "diz \"sim\" e 'nao'", "diz \"sim\" e 'nao'", "diz \"sim\" e 'nao'"},
                      CasoEscape{"Acentos", "numeração inútil € ü", "numeração inútil € ü", "numeração inútil € ü"},
                      CasoEscape{"ReferenciaEscrita", "&amp; &#60;", "&amp;amp; &amp;#60;", "&amp; &#60;"},
                      CasoEscape{"RetornoDeCarro", "linha\rduas", "linha&#13;duas", "linha\rduas"},
                      CasoEscape{"TabELinha", "a\tb\nc", "a\tb\nc", "a\tb\nc"},
                      // A character XML cannot carry would make the request unreadable: it goes as a blank.
                      CasoEscape{"Controle", std::string("fim\x01", 4) + "x", "fim x", "fim x"}),
    [](const auto& i) { return std::string(i.param.nome); });

using PedidosDosServicos = ComEventos;

// The request inside the body element of a received envelope.
std::string DadosDoEnvelope(const std::string& envelope) {
  // The search for `>` starts at the tag's name, so the namespace attribute is skipped whatever
  // its value. Without the element both positions wrap around and the whole text comes back.
  const auto abre = envelope.find('>', envelope.find("<nfeDadosMsg"));
  return envelope.substr(abre + 1, envelope.rfind("</nfeDadosMsg>") - abre - 1);
}

// The opening tag is sought without its `>`, as these elements carry attributes; hence a longer
// name with the same beginning would match too. The cut ends at the first closing tag, so the
// element must not nest in itself. A name that is absent makes `substr` throw.
std::string Elemento(const std::string& texto, const std::string& nome) {
  const auto inicio = texto.find("<" + nome);
  const std::string fim = "</" + nome + ">";
  return texto.substr(inicio, texto.find(fim, inicio) + fim.size() - inicio);
}

// Ends inside the `xmlns` value on purpose: each use appends the service's name and the closing
// quote, as in `NFeStatusServico4">`.
constexpr const char* kAbertura =
    "<soap12:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\">"
    "<soap12:Body><nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/";

// One running session, in which order matters: `UltimoEnvelope` gives the latest request, so it is
// read before the next call, and the cancellation at the end relies on the note authorised at the
// start.
TEST_F(PedidosDosServicos, CadaPedidoValeNoSchemaEEhAtendido) {
  const auto valido = [&](const std::string& envelope, const std::string& schema) {
    std::string msg;
    EXPECT_TRUE(dfe::ValidarContraSchema(DadosDoEnvelope(envelope), kSchemas + "/" + schema, msg))
        << schema << ": " << msg << "\n"
        << envelope;
  };
  std::string msg;

  ASSERT_TRUE(pdk->StatusServico());
  EXPECT_EQ(Ws().StatusServico().cStat, 107);
  // Compares the whole envelope, so a moved namespace or an added blank fails here even though the
  // schema would accept it.
  EXPECT_EQ(duplo.UltimoEnvelope(),
            std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + kAbertura +
                "NFeStatusServico4\"><consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                "<tpAmb>2</tpAmb><cUF>43</cUF><xServ>STATUS</xServ></consStatServ></nfeDadosMsg></soap12:Body>"
                "</soap12:Envelope>");
  valido(duplo.UltimoEnvelope(), "consStatServ_v4.00.xsd");

  NotaFiscal& nota = CarregarNota();
  ASSERT_TRUE(pdk->Enviar("1", false, true));
  EXPECT_EQ(Ws().Enviar().cStat, 100);
  // Copied now because the list of notes is cleared before the cancellation needs this protocol.
  const std::string nProt = nota.NFe().procNFe.nProt;
  const std::string lote = duplo.UltimoEnvelope();
  valido(lote, "enviNFe_v4.00.xsd");
  // The note inside the batch is the signed text itself, and its signature holds there.
  const std::string notaEnviada = Elemento(lote, "NFe");
  // The signature covers the signed content's canonical form, so the note has to enter the batch
  // without being serialised anew.
  EXPECT_EQ(notaEnviada, Elemento(nota.XMLAssinado(), "NFe"));
  EXPECT_TRUE(pdk->SSL().VerificarAssinatura(notaEnviada, msg, "infNFe")) << msg;
  // A signed request goes without the declaration, as always.
  EXPECT_EQ(lote.rfind(std::string(kAbertura) + "NFeAutorizacao4\"><enviNFe xmlns=", 0), 0u) << lote;

  // A batch the authority keeps for later: its receipt is queried.
  servicos.DefinirChaves({.sincronoComo103 = true});
  // Set before `Enviar`, so that the wait for the receipt returns at once.
  Ws().Retorno().Aguardar = [](std::uint32_t) {};
  pdk->NotasFiscais().Clear();
  // Another number, because the default note was already authorised above.
  CarregarNota({.numero = 124});
  ASSERT_TRUE(pdk->Enviar("2", false, true));
  EXPECT_EQ(Ws().Retorno().cStat, 100);
  // The last envelope is now the receipt query and no longer the batch, hence this schema.
  valido(duplo.UltimoEnvelope(), "consReciNFe_v4.00.xsd");

  // The key of the default sample, which is the first note sent; the component's list holds only
  // note 124 by now, so the key is passed explicitly.
  const std::string chave = testpki::ChaveNfceExemplo({});
  ASSERT_TRUE(pdk->Consultar(chave));
  EXPECT_EQ(Ws().Consulta().cStat, 100);
  valido(duplo.UltimoEnvelope(), "consSitNFe_v4.00.xsd");

  // The reason mixes markup characters and accents, so that escaping and signing are tried
  // together: the signature must verify over the escaped text.
  ASSERT_TRUE(pdk->Inutilizar(Pki().cnpj, "Numeracao pulada & <reiniciada> na seção", 2026, 1, 500, 510));
  EXPECT_EQ(Ws().Inutilizacao().cStat, 102);
  const std::string inut = duplo.UltimoEnvelope();
  valido(inut, "inutNFe_v4.00.xsd");
  EXPECT_TRUE(pdk->SSL().VerificarAssinatura(DadosDoEnvelope(inut), msg, "infInut")) << msg;
  EXPECT_NE(inut.find("<xJust>Numeracao pulada &amp; &lt;reiniciada&gt; na seção</xJust>"), std::string::npos);

  // Leaves the cancellation as the only event, which is why it is read at index 0 below.
  pdk->EventoNFe()->Evento.Clear();
  NovoCancelamento(chave, nProt);
  ASSERT_TRUE(pdk->EnviarEvento(7));
  // The batch has a status of its own, apart from that of each event in it; both are checked.
  EXPECT_EQ(Servico().cStat(), 128);
  EXPECT_EQ(Evento(0).RetInfEvento.cStat, 135);
  const std::string evento = duplo.UltimoEnvelope();
  valido(evento, "envEventoCancNFe_v1.00.xsd");
  EXPECT_EQ(DadosDoEnvelope(evento).rfind("<envEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\">"
                                          "<idLote>7</idLote><evento xmlns=",
                                          0),
            0u)
      << evento;
  // The signature belongs to the single `evento`, not to the batch, so that element is cut out
  // before verifying.
  EXPECT_TRUE(pdk->SSL().VerificarAssinatura(Elemento(evento, "evento"), msg, "infEvento")) << msg;
}

}  // namespace
}  // namespace morvela::fiscal::teste
