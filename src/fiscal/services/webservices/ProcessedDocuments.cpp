/*
 * Joins a signed document with its authorisation protocol into one processed text. GerarXMLProcNFe
 * does this for the NF-e and reports problems as alerts in the generator, while TProcDFe::GerarXML
 * takes its group and document tags from the constructor and throws for a missing file or key.
 * Both gather from files or fields only when document and protocol texts are both empty. The
 * signed part is cut out by string search, not parsed and written again, so its bytes stay as they
 * were signed.
 */
#include "fiscal/services/webservices/ProcessedDocuments.h"

#include <fstream>
#include <sstream>

#include "fiscal/document/ConversionsDFe.h"
#include "fiscal/document/NFeXmlReaderValues.h"
#include "fiscal/document/NFeXmlWriterTimeZone.h"
#include "fiscal/document/PdkException.h"
#include "fiscal/document/XmlElementRules.h"
#include "fiscal/services/webservices/ReplyXml.h"
#include "platform/dfe/Canonicalization.h"
#include "platform/types/BuscaTexto.h"

namespace morvela::fiscal {
namespace {

using resposta::Filho;

constexpr const char* kDeclaracao = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// False for an empty path or a file that does not open, and texto then keeps its former value; an
// empty file gives true with an empty text.
bool LerArquivo(const std::string& caminho, std::string& texto) {
  if (caminho.empty()) return false;
  std::ifstream f(caminho, std::ios::binary);
  if (!f) return false;
  std::stringstream s;
  s << f.rdbuf();
  texto = s.str();
  return true;
}

std::string Elemento(const char* nome, const std::string& valor) {
  return std::string("<") + nome + ">" + dfe::EscaparTextoXml(valor) + "</" + nome + ">";
}

void Alerta(TGeradorMensagem& g, const char* id, const char* local, const std::string& texto) {
  g.ListaDeAlertas.push_back(std::string(id) + "-" + local + ": " + texto);
}

// The key of the first attribute Id beginning "NFe" in the text, without the prefix.
std::string ChaveDoTexto(const std::string& texto, const std::string& prefixo) {
  const std::string alvo = "Id=\"" + prefixo;
  const auto p = texto.find(alvo);
  if (p == std::string::npos) return {};
  const auto inicio = p + alvo.size();
  return texto.substr(inicio, texto.find('"', inicio) - inicio);
}

// dhRecbto of a protocol written from the fields: with the state's UTC offset from layout 3.10 on.
std::string DataRecebimento(const TProcNFe& p) {
  std::string texto = xmlregras::FormatarDataHora(p.dhRecbto);
  // Compared as text, which orders versions of this shape: 2.00 gets no offset, 3.10 and 4.00 do.
  if (p.Versao >= "3.10") {
    const std::string uf = p.verAplic.substr(0, 2);
    int codigo = 0;
    // When verAplic begins with SV or is too short to name a state, the state code comes from the
    // first two digits of the key: a key starting with 35 gives 35.
    if (uf == "SV" || uf.size() < 2) {
      if (p.chNFe.size() >= 2) codigo = nfeleitura::InteiroDe(p.chNFe.substr(0, 2));
      texto += FusoHorarioDaUF(codigo, p.dhRecbto);
    } else {
      texto += FusoHorarioDaUF(std::string_view(uf), p.dhRecbto);
    }
  }
  return texto;
}

std::string ProtocoloDosCampos(const TProcNFe& p) {
  const std::string id = p.nProt.find("ID") != std::string::npos ? p.nProt : "ID" + p.nProt;
  // TProcDFe::GerarXML renames tags in this result and counts on protNFe standing at position 0,
  // so nothing may be put before it. A number 135 gives the Id ID135, while the nProt element
  // keeps the value as given.
  return "<protNFe versao=\"" + p.Versao + "\"><infProt Id=\"" + id + "\">" +
         Elemento("tpAmb", TipoAmbienteToStr(p.tpAmb)) + Elemento("verAplic", p.verAplic) + Elemento("chNFe", p.chNFe) +
         Elemento("dhRecbto", DataRecebimento(p)) + Elemento("nProt", p.nProt) + Elemento("digVal", p.digVal) +
         Elemento("cStat", std::to_string(p.cStat)) + Elemento("xMotivo", p.xMotivo) +
         Elemento("cMsg", std::to_string(p.cMsg)) + Elemento("xMsg", p.xMsg) + "</infProt></protNFe>";
}

// The signed note inside nfeProc: from its first "<NFe xmlns" to the following "</NFe>", byte for byte.
std::string CorpoDaNota(const std::string& xml) {
  const auto inicio = text::Encontra(xml, "<NFe xmlns");
  if (inicio == std::string::npos) return {};
  const auto fim = text::Encontra(xml, "</NFe>", inicio);
  if (fim == std::string::npos) return {};
  return xml.substr(inicio, fim + 6 - inicio);
}

// Sources in order of preference: the receipt reply, the consultation reply, then the fields of p.
// An alert still listed at the end keeps GerarXMLProcNFe from building the document.
void ReunirDosArquivos(TProcNFe& p, TGeradorMensagem& g) {
  if (!LerArquivo(p.PathNFe, p.XML_NFe)) Alerta(g, "XR04", "NFE", "Arquivo não encontrado");
  p.chNFe = ChaveDoTexto(p.XML_NFe, "NFe");
  if (p.chNFe.empty()) Alerta(g, "XR01", "ID/NFE", "Nenhum valor informado (Numero da chave da NFe)");
  const bool recibo = !p.PathRetConsReciNFe.empty(), situacao = !p.PathRetConsSitNFe.empty();
  if (!recibo && !situacao) {
    if (!p.chNFe.empty() || !p.nProt.empty())
      p.XML_prot = ProtocoloDosCampos(p);
    else
      Alerta(g, "XR06", "RECIBO/SITUAÇÃO", "Arquivo não encontrado");
    return;
  }
  using nfeleitura::Texto;
  if (recibo) {
    std::string texto;
    auto doc = LerArquivo(p.PathRetConsReciNFe, texto) ? resposta::Ler(texto) : nullptr;
    if (!doc) {
      Alerta(g, "XR06", "PROTOCOLO", "Arquivo não encontrado");
      return;
    }
    for (xmlNodePtr prot : dfe::ElementosPorNome(xmlDocGetRootElement(doc.get()), "protNFe")) {
      xmlNodePtr inf = Filho(prot, "infProt");
      // A protocol with another key leaves nProt as it was; while nProt is empty, such an entry
      // adds an alert and the loop moves on.
      if (Texto(inf, "chNFe") == p.chNFe) p.nProt = Texto(inf, "nProt");
      if (p.nProt.empty()) {
        Alerta(g, "XR01", "PROTOCOLO/NFe", "Nenhum valor informado (Numero do protocolo)");
        continue;
      }
      if (inf && !xmlHasProp(inf, reinterpret_cast<const xmlChar*>("Id")))
        xmlSetProp(inf, reinterpret_cast<const xmlChar*>("Id"),
                   reinterpret_cast<const xmlChar*>(("ID" + p.nProt).c_str()));
      p.XML_prot = resposta::ElementoComoTexto(prot);
      // Drops the alerts left by entries skipped on the way: if the third protocol is the first to
      // match, two were recorded before it and would otherwise block the document.
      g.ListaDeAlertas.clear();
      break;
    }
    return;
  }
  std::string texto;
  auto doc = LerArquivo(p.PathRetConsSitNFe, texto) ? resposta::Ler(texto) : nullptr;
  if (!doc) {
    Alerta(g, "XR06", "SITUAÇÃO", "Arquivo não encontrado");
    return;
  }
  xmlNodePtr raiz = xmlDocGetRootElement(doc.get());
  const int cStat = nfeleitura::Inteiro(raiz, "cStat");
  // For these three statuses the number and date come from infCanc, for the others from infProt;
  // so 101 puts the cancellation's nProt into the Id built below.
  const bool cancelada = cStat == 101 || cStat == 151 || cStat == 155;
  xmlNodePtr parte = resposta::Grupo(raiz, cancelada ? "infCanc" : "infProt");
  const std::string nProt = Texto(parte, "nProt");
  p.XML_prot = "<protNFe versao=\"" + p.Versao + "\"><infProt Id=\"ID" + nProt + "\">" +
               Elemento("tpAmb", Texto(raiz, "tpAmb")) + Elemento("verAplic", Texto(raiz, "verAplic")) +
               Elemento("chNFe", Texto(raiz, "chNFe")) + Elemento("dhRecbto", Texto(parte, "dhRecbto")) +
               Elemento("nProt", nProt) + Elemento("digVal", Texto(raiz, "digVal")) +
               Elemento("cStat", Texto(raiz, "cStat")) + Elemento("xMotivo", Texto(raiz, "xMotivo")) +
               Elemento("cMsg", Texto(raiz, "cMsg")) + Elemento("xMsg", Texto(raiz, "xMsg")) + "</infProt></protNFe>";
}

}  // namespace

bool GerarXMLProcNFe(TProcNFe& proc, TGeradorMensagem& gerador) {
  gerador.ListaDeAlertas.clear();
  gerador.ArquivoFormatoXML.clear();
  if (proc.XML_NFe.empty() && proc.XML_prot.empty()) ReunirDosArquivos(proc, gerador);
  const std::string nota = CorpoDaNota(proc.XML_NFe);
  if (gerador.ListaDeAlertas.empty() && !nota.empty() && !proc.XML_prot.empty()) {
    gerador.ArquivoFormatoXML = std::string(kDeclaracao) + "<nfeProc versao=\"" + proc.Versao + "\" " +
                                kAtributoNameSpaceNFe + ">" + nota + proc.XML_prot + "</nfeProc>";
  }
  // True does not promise a text: with XML_NFe given and XML_prot empty nothing is gathered and no
  // alert is recorded, so ArquivoFormatoXML stays empty.
  return gerador.ListaDeAlertas.empty();
}

// ANameSpace is written verbatim into the group's opening tag, so it must be the complete
// attribute, not just the URI.
TProcDFe::TProcDFe(std::string AVersao, std::string ANameSpace, std::string AtagGrupo, std::string AtagDFe)
    : versao_(std::move(AVersao)),
      nameSpace_(std::move(ANameSpace)),
      grupo_(std::move(AtagGrupo)),
      tagDFe_(std::move(AtagDFe)) {}

// Works on copies of XML_DFe and XML_prot, which stay unchanged; when gathering from files, chDFe
// and nProt are overwritten.
std::string TProcDFe::GerarXML() {
  std::string documento = XML_DFe, protocolo = XML_prot;
  if (documento.empty() && protocolo.empty()) {
    if (!LerArquivo(PathDFe, documento)) throw EPdkException("Arquivo não encontrado");
    chDFe = ChaveDoTexto(documento, tagDFe_);
    if (chDFe.empty()) throw EPdkException("Numero da chave da DFe:Nenhum valor informado");
    // Keeps digits only, so ID135 becomes 135 and ProtocoloDosCampos adds the prefix back once.
    std::string digitos;
    for (char c : nProt)
      if (c >= '0' && c <= '9') digitos += c;
    nProt = digitos;
    if (!PathRetConsReciDFe.empty()) {
      std::string texto;
      if (!LerArquivo(PathRetConsReciDFe, texto)) throw EPdkException("Arquivo não encontrado");
      auto doc = resposta::Ler(texto);
      xmlNodePtr prot = doc ? resposta::Grupo(xmlDocGetRootElement(doc.get()), ("prot" + tagDFe_).c_str()) : nullptr;
      // An unreadable reply or one without the element leaves the protocol empty, which ends in an
      // empty result below, not an exception.
      protocolo = resposta::ElementoComoTexto(prot);
    } else {
      TProcNFe campos;
      campos.Versao = versao_;
      campos.tpAmb = tpAmb;
      campos.verAplic = verAplic;
      campos.chNFe = chDFe;
      campos.dhRecbto = dhRecbto;
      campos.nProt = nProt;
      campos.digVal = digVal;
      campos.cStat = cStat;
      campos.xMotivo = xMotivo;
      campos.cMsg = cMsg;
      campos.xMsg = xMsg;
      protocolo = ProtocoloDosCampos(campos);
      // The field protocol is written with NF-e names and renamed here: for the tag CTe, protNFe
      // becomes protCTe and chNFe becomes chCTe. Each position is searched afresh because a
      // replacement may change the length; 10, 7 and 8 are the lengths of the tags replaced.
      const std::string de = "<protNFe", para = "<prot" + tagDFe_;
      protocolo.replace(0, de.size(), para);
      protocolo.replace(protocolo.rfind("</protNFe>"), 10, "</prot" + tagDFe_ + ">");
      const auto ch = protocolo.find("<chNFe>");
      protocolo.replace(ch, 7, "<ch" + tagDFe_ + ">");
      protocolo.replace(protocolo.find("</chNFe>"), 8, "</ch" + tagDFe_ + ">");
    }
  }
  const std::string abre = "<" + tagDFe_ + " xmlns", fecha = "</" + tagDFe_ + ">";
  const auto inicio = documento.find(abre);
  const auto fim = inicio == std::string::npos ? inicio : documento.find(fecha, inicio);
  // A missing opening tag, closing tag or protocol gives an empty string, so callers must test for
  // it.
  if (inicio == std::string::npos || fim == std::string::npos || protocolo.empty()) return {};
  return "<" + grupo_ + " " + nameSpace_ + " versao=\"" + versao_ + "\">" +
         documento.substr(inicio, fim + fecha.size() - inicio) + protocolo + "</" + grupo_ + ">";
}

}  // namespace morvela::fiscal
