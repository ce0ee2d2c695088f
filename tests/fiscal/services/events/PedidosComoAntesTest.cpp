// The request messages built as XML trees compared with the text the services wrote before (kept here as the
// reference): each body and each envelope the double receives, byte for byte where the old text escaped alike,
// and in canonical form always; the signed note and event still verify inside them.
#include <gtest/gtest.h>

#include "../../../support/Ambiente.h"
#include "AmbienteEventos.h"
#include "fiscal/services/webservices/ServiceRequests.h"
#include "platform/dfe/Canonicalization.h"
#include "platform/xml/XmlDocument.h"

namespace morvela::fiscal::teste {
namespace {

// ---- the text writers as they were ------------------------------------------------------------------------

std::string ElementoSemEscape(const char* nome, const std::string& valor) {
  // The value goes in as it is. Callers that pass free text must escape it first, while numbers
  // and codes need no escaping.
  return std::string("<") + nome + ">" + valor + "</" + nome + ">";
}
// nameSpace is the complete attribute, name and quotes included, and not just the address; it is
// pasted between the element's name and versao.
std::string RaizAntiga(const std::string& nome, const std::string& nameSpace, const std::string& versao) {
  return "<" + nome + " " + nameSpace + " versao=\"" + versao + "\">";
}
const std::string kAtributoNs = "xmlns=\"http://www.portalfiscal.inf.br/nfe\"";

// The elements are joined in the order in which they were sent. The comparison is of text, so a
// changed order counts as a difference even with equal values.
std::string StatusAntigo(const std::string& versao, TPdkTipoAmbiente tpAmb, int cUF) {
  return RaizAntiga("consStatServ", kAtributoNs, versao) + ElementoSemEscape("tpAmb", TipoAmbienteToStr(tpAmb)) +
         ElementoSemEscape("cUF", std::to_string(cUF)) + ElementoSemEscape("xServ", "STATUS") + "</consStatServ>";
}
// The key is escaped although a real one has only digits, because the free-text cases below put
// arbitrary text in this field.
std::string ConsultaAntiga(const std::string& versao, TPdkTipoAmbiente tpAmb, const std::string& chave) {
  return RaizAntiga("consSitNFe", kAtributoNs, versao) + ElementoSemEscape("tpAmb", TipoAmbienteToStr(tpAmb)) +
         ElementoSemEscape("xServ", "CONSULTAR") + ElementoSemEscape("chNFe", dfe::EscaparTextoXml(chave)) +
         "</consSitNFe>";
}
std::string ReciboAntigo(const std::string& versao, TPdkTipoAmbiente tpAmb, const std::string& nRec) {
  return RaizAntiga("consReciNFe", kAtributoNs, versao) + ElementoSemEscape("tpAmb", TipoAmbienteToStr(tpAmb)) +
         ElementoSemEscape("nRec", dfe::EscaparTextoXml(nRec)) + "</consReciNFe>";
}
std::string InutilizacaoAntiga(const TinutNFe& p) {  // p already through GerarXML (ID, ano)
  char ano[8];
  // Two digits come out only if the year was already shortened: 26 is written as 26, but 2026
  // would be written in full and the comparison would fail. GerarXML therefore has to run on the
  // object first.
  std::snprintf(ano, sizeof ano, "%02d", p.ano);
  std::string texto =
      RaizAntiga("inutNFe", kAtributoNs, p.Versao) + "<infInut Id=\"" + p.ID + "\">" +
      ElementoSemEscape("tpAmb", TipoAmbienteToStr(p.tpAmb)) + ElementoSemEscape("xServ", "INUTILIZAR") +
      ElementoSemEscape("cUF", std::to_string(p.cUF)) + ElementoSemEscape("ano", ano) +
      ElementoSemEscape("CNPJ", p.CNPJ) + ElementoSemEscape("mod", std::to_string(p.modelo)) +
      ElementoSemEscape("serie", std::to_string(p.serie)) + ElementoSemEscape("nNFIni", std::to_string(p.nNFIni)) +
      ElementoSemEscape("nNFFin", std::to_string(p.nNFFin)) +
      ElementoSemEscape("xJust", dfe::EscaparTextoXml(p.xJust)) + "</infInut>";
  // A request without a signature leaves the URI empty and gets no Signature element. When
  // present, it follows infInut as its sibling, inside inutNFe.
  if (!p.signature.URI.empty()) {
    texto +=
        "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo><CanonicalizationMethod "
        "Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/><SignatureMethod "
        "Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/><Reference URI=\"" +
        p.signature.URI +
        "\"><Transforms><Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
        "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"
        "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/><DigestValue>" +
        p.signature.DigestValue + "</DigestValue></Reference></SignedInfo><SignatureValue>" +
        p.signature.SignatureValue + "</SignatureValue><KeyInfo><X509Data><X509Certificate>" +
        p.signature.X509Certificate + "</X509Certificate></X509Data></KeyInfo></Signature>";
  }
  return texto + "</inutNFe>";
}
std::string LoteAntigo(const std::string& versao, const std::string& lote, const std::string& assinado) {
  const auto inicio = assinado.find("<NFe");
  const auto fim = assinado.find("</NFe>", inicio);
  // Takes the signed note from just after its opening name up to its closing tag and puts both
  // ends back by hand, which drops any declaration in front of it. For <NFe>x</NFe> inicio is 0
  // and fim is 6, so two characters from position 4 are kept: >x.
  return "<enviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"" + versao + "\"><idLote>" +
         dfe::EscaparTextoXml(lote) + "</idLote><indSinc>1</indSinc><NFe" +
         assinado.substr(inicio + 4, fim - inicio - 4) + "</NFe></enviNFe>";
}
// With the declaration in front unless it carries a signature (as the transmission has always sent it).
std::string EnvelopeAntigo(const std::string& servico, const std::string& dados) {
  // Decided by the text of the request alone: any request containing a Signature element is sent
  // without the declaration.
  const bool assinado = dados.find("<Signature") != std::string::npos;
  return std::string(assinado ? "" : "<?xml version=\"1.0\" encoding=\"UTF-8\"?>") +
         "<soap12:Envelope "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
         "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body><nfeDadosMsg xmlns=\"" +
         servico + "\">" + dados + "</nfeDadosMsg></soap12:Body></soap12:Envelope>";
}

// ---- comparison ----------------------------------------------------------------------------------------------

std::string Canonico(const std::string& texto) {
  // Brings a text to canonical form, where differences such as <x/> against <x></x> or two
  // spellings of one character reference disappear. If the text cannot be parsed, the parser's
  // message takes its place, so the failed comparison shows the reason.
  std::string erro;
  xml::XmlDocPtr doc = xml::LerXml(texto, erro);
  if (!doc) return "ilegível: " + erro;
  return dfe::CanonizarLibXml(doc.get(), nullptr, nullptr, {});
}

// The request inside the body element of a received envelope.
std::string DadosDoEnvelope(const std::string& envelope) {
  // Finds the end of the opening tag by the first > after its name, so the namespace attribute is
  // skipped. The closing tag is searched from the end of the envelope.
  const auto abre = envelope.find('>', envelope.find("<nfeDadosMsg"));
  return envelope.substr(abre + 1, envelope.rfind("</nfeDadosMsg>") - abre - 1);
}
std::string ServicoDoEnvelope(const std::string& envelope) {
  // Starts at the body element, because the envelope declares other namespaces before it. The 1
  // added steps over the opening quote, and the text up to the next quote is the service's
  // namespace.
  const auto aspas = envelope.find('"', envelope.find("<nfeDadosMsg xmlns=")) + 1;
  return envelope.substr(aspas, envelope.find('"', aspas) - aspas);
}

// The envelope as the old writer built it around the same request, and the request as the old writer built it.
void ComoAntes(const std::string& recebido, const std::string& dadosAntigos) {
  const std::string dados = DadosDoEnvelope(recebido);
  // Service and request are both taken from the received envelope, so this line tests only the
  // wrapping around them. The request itself is tested by the next two.
  EXPECT_EQ(recebido, EnvelopeAntigo(ServicoDoEnvelope(recebido), dados));
  EXPECT_EQ(dados, dadosAntigos);
  // Adds nothing when the bytes agree. When they do not, it tells a mere difference in spelling
  // from a difference in content.
  EXPECT_EQ(Canonico(dados), Canonico(dadosAntigos));
}

// One piece of free text to be placed in the key, the receipt number and the justification alike.
// Where mesmosBytes is false only the canonical forms are compared.
struct CasoTexto {
  const char* nome;
  std::string valor;
  bool mesmosBytes;  // the old escaping wrote CR as &#xD;, the serialiser as &#13;: equal canonical forms only
};

class TextoLivre : public ::testing::TestWithParam<CasoTexto> {};

TEST_P(TextoLivre, PedidosIguaisAosDeAntes) {
  const std::string& valor = GetParam().valor;
  TConsSitNFe sit;
  sit.Versao = "4.00";
  sit.chNFe = valor;
  TConsReciDFe rec("4.00", kNameSpaceNFe, "NFe");
  rec.nRec = valor;
  // Must run before Gerador.ArquivoFormatoXML is read further down, since this class leaves its
  // text there.
  rec.GerarXML();
  TinutNFe inut;
  inut.cUF = 43;
  inut.ano = 2026;
  inut.CNPJ = "11222333000181";
  inut.modelo = 65;
  inut.serie = 1;
  inut.nNFIni = 5;
  inut.nNFFin = 9;
  inut.xJust = valor;
  inut.Versao = "4.00";
  // Generated before any use of the old writer, because this call also fills in ID and shortens
  // ano on the object, and InutilizacaoAntiga(inut) and the signed copy depend on both.
  const std::string inutNova = inut.GerarXML();
  // A stored request read back carries its signature: written again with the same canonical form (the old text
  // closed its empty elements as <x/>).
  TinutNFe assinada = inut;
  // These values are no real signature. They are enough here because only the writing of the
  // fields is compared and nothing verifies them.
  assinada.signature = {
      .URI = "#" + inut.ID, .DigestValue = "ZGln", .SignatureValue = "c2ln", .X509Certificate = "Y2Vy"};
  const std::string assinadaNova = assinada.GerarXML();
  EXPECT_EQ(Canonico(assinadaNova), Canonico(InutilizacaoAntiga(assinada)));
  const std::pair<std::string, std::string> pares[] = {
      {sit.GerarXML(), ConsultaAntiga("4.00", sit.tpAmb, valor)},
      {rec.Gerador.ArquivoFormatoXML, ReciboAntigo("4.00", rec.tpAmb, valor)},
      {inutNova, InutilizacaoAntiga(inut)}};
  for (const auto& [novo, antigo] : pares) {
    EXPECT_EQ(Canonico(novo), Canonico(antigo)) << novo << "\n" << antigo;
    // The canonical comparison holds for every case; the byte comparison is added only where both
    // writers escape alike.
    if (GetParam().mesmosBytes) {
      EXPECT_EQ(novo, antigo);
    }
  }
  // The status request has no free text, so its bytes must agree whatever the case.
  TConsStatServ st("4.00", kNameSpaceNFe, "", true);
  st.cUF = 43;
  EXPECT_EQ(st.GerarXML(), StatusAntigo("4.00", st.tpAmb, 43));
}

// The texts cover what a writer may escape differently. In Entidade the text already looks
// escaped: its first ampersand must be written as &amp; again, giving &amp;amp;, or the reader
// would get back a bare ampersand. A raw carriage return would be turned into a line feed by the
// parser, which is why it has to be written as a character reference.
INSTANTIATE_TEST_SUITE_P(Casos, TextoLivre,
                         ::testing::Values(CasoTexto{"Simples", "Numeracao pulada", true},
                                           CasoTexto{"Marcacao", "a & b < c > d", true},
                                           CasoTexto{"Aspas", "diz \"sim\" e 'nao'", true},
                                           CasoTexto{"Acentos", "inutilização de numeração", true},
                                           CasoTexto{"Entidade", "&amp; &#60;", true},
                                           CasoTexto{"QuebraDeLinha", "linha\numa\tduas", true},
                                           CasoTexto{"RetornoDeCarro", "linha\rduas", false}),
                         [](const auto& i) { return std::string(i.param.nome); });

using PedidosDosServicos = ComEventos;

// Runs five services in a row and compares each request right after its call, because
// UltimoEnvelope holds only the latest one. The order matters too: the cancellation at the end
// needs the protocol that the note receives here.
TEST_F(PedidosDosServicos, OsServicosEnviamOQueEnviavamAntes) {
  ASSERT_TRUE(pdk->StatusServico());
  ComoAntes(duplo.UltimoEnvelope(), StatusAntigo("4.00", TPdkTipoAmbiente::taHomologacao, 43));

  NotaFiscal& nota = CarregarNota();
  ASSERT_TRUE(pdk->Enviar("1", false, true));
  const std::string lote = duplo.UltimoEnvelope();
  ComoAntes(lote, LoteAntigo("4.00", "1", nota.XMLAssinado()));
  // Kept for the cancellation at the end, which has to name the protocol of this authorisation.
  const std::string nProt = nota.NFe().procNFe.nProt;
  const std::string dadosLote = DadosDoEnvelope(lote);
  // The 6 added is the length of the closing NFe tag. Cutting the note out of the batch shows that
  // being placed inside enviNFe did not disturb what was signed.
  const auto inicio = dadosLote.find("<NFe"), fim = dadosLote.find("</NFe>") + 6;
  std::string msg;
  EXPECT_TRUE(pdk->SSL().VerificarAssinatura(dadosLote.substr(inicio, fim - inicio), msg, "infNFe")) << msg;

  const std::string chave = testpki::ChaveNfceExemplo({});
  ASSERT_TRUE(pdk->Consultar(chave));
  ComoAntes(duplo.UltimoEnvelope(), ConsultaAntiga("4.00", TPdkTipoAmbiente::taHomologacao, chave));

  // The justification mixes markup characters and an accented letter, so escaping and encoding are
  // tried on a request that is also signed.
  ASSERT_TRUE(pdk->Inutilizar(Pki().cnpj, "Numeracao pulada & <reiniciada> açao", 2026, 1, 500, 510));
  const std::string inutEnviada = duplo.UltimoEnvelope();
  TinutNFe inut;
  inut.tpAmb = TPdkTipoAmbiente::taHomologacao;
  inut.cUF = 43;
  inut.ano = 2026;
  inut.CNPJ = Pki().cnpj;
  inut.modelo = 65;
  inut.serie = 1;
  inut.nNFIni = 500;
  inut.nNFFin = 510;
  inut.xJust = "Numeracao pulada & <reiniciada> açao";
  inut.Versao = "4.00";
  // Called for its effect on the object, not for its text: it fills in the ID and the short year
  // that the old writer reads.
  inut.GerarXML();
  // Signing the old text again can be compared byte for byte because an RSA-SHA1 signature of this
  // kind has no random part: the same key and content give the same value.
  ComoAntes(inutEnviada, pdk->SSL().Assinar(InutilizacaoAntiga(inut), "inutNFe", "infInut"));
  EXPECT_TRUE(pdk->SSL().VerificarAssinatura(DadosDoEnvelope(inutEnviada), msg, "infInut")) << msg;

  pdk->EventoNFe()->Evento.Clear();
  NovoCancelamento(chave, nProt);
  ASSERT_TRUE(pdk->EnviarEvento(7));
  const std::string eventoEnviado = duplo.UltimoEnvelope();
  const std::string dadosEvento = DadosDoEnvelope(eventoEnviado);
  const auto ev = dadosEvento.find("<evento"), evFim = dadosEvento.find("</evento>") + 9;
  // The event is taken from the received message itself, so the comparison below tests only the
  // envEvento around it. The event's own content is covered by the signature check that follows.
  const std::string assinado = dadosEvento.substr(ev, evFim - ev);
  ComoAntes(eventoEnviado,
            "<envEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><idLote>7</idLote>" + assinado +
                "</envEvento>");
  EXPECT_TRUE(pdk->SSL().VerificarAssinatura(assinado, msg, "infEvento")) << msg;
}

}  // namespace
}  // namespace morvela::fiscal::teste
