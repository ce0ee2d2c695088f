// Entry of the NF-e reader: parsing, the processed document's protocol, the
// skeleton of infNFe and the groups outside it (infNFeSupl, infPAA, Signature).
#include "fiscal/document/NFeXmlReader.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <new>
#include <utility>

#include "fiscal/document/ConversionsDFe.h"
#include "fiscal/document/NFeXmlReaderGroups.h"
#include "fiscal/document/NFeXmlReaderValues.h"
#include "platform/xml/XmlDocument.h"

namespace morvela::fiscal {

using namespace nfeleitura;

void TNFeXmlReader::LiberarDocumento::operator()(_xmlDoc* doc) const noexcept { xmlFreeDoc(doc); }

TNFeXmlReader::TNFeXmlReader(TNFe* nfe) : NFe(nfe) {}

TNFeXmlReader::~TNFeXmlReader() = default;

namespace {

// Parses the text as UTF-8 through the one libxml2 wrapper: nothing is
// loaded from outside and a DOCTYPE or entity declaration is refused. Raises
// EPdkXmlException with the parser's first message.
xml::XmlDocPtr Analisar(const std::string& texto) {
  xml::OpcoesLeitura opcoes;
  opcoes.opcoesLibXml = XML_PARSE_NOCDATA | XML_PARSE_COMPACT;
  opcoes.codificacao = "UTF-8";
  std::string erro;
  xml::XmlDocPtr doc = xml::LerXml(texto, erro, opcoes);
  if (!doc) {
    const auto fimDaLinha = erro.find_first_of("\r\n");
    if (fimDaLinha != std::string::npos) erro.resize(fimDaLinha);
    throw EPdkXmlException(erro.empty() ? std::string("Documento XML sem elemento raiz.") : erro);
  }
  return doc;
}

void LerProtocolo(No* prot, TProcNFe& p) {
  No* inf = Filho(prot, "infProt");
  if (!inf) return;
  p.tpAmb = Leniente(dfStrToTpAmb, inf, "tpAmb");
  p.verAplic = Texto(inf, "verAplic");
  p.chNFe = Texto(inf, "chNFe");
  p.dhRecbto = DataHora(inf, "dhRecbto");
  p.nProt = Texto(inf, "nProt");
  p.digVal = Texto(inf, "digVal");
  p.cStat = Inteiro(inf, "cStat");
  p.xMotivo = Texto(inf, "xMotivo");
  p.cMsg = Inteiro(inf, "cMsg");
  p.xMsg = Texto(inf, "xMsg");
}

void LerInfNFeSupl(No* supl, TinfNFeSupl& s) {
  if (!supl) return;
  s.qrCode = Texto(supl, "qrCode");
  s.urlChave = Texto(supl, "urlChave");
}

void LerInfPAA(No* paa, TinfPAA& p) {
  if (!paa) return;
  p.CNPJPAA = Texto(paa, "CNPJPAA");
  No* assinatura = Filho(paa, "PAASignature");
  if (!assinatura) return;
  p.SignatureValue = Texto(assinatura, "SignatureValue");
  if (No* rsa = Filho(assinatura, "RSAKeyValue")) {
    p.Modulus = Texto(rsa, "Modulus");
    p.Exponent = Texto(rsa, "Exponent");
  }
}

// The four values of an enveloped signature. A part of the path that is
// missing gives an empty value, so the values never mix two signatures.
void LerSignature(No* sig, TSignature& s) {
  if (!sig) return;
  No* reference = Filho(Filho(sig, "SignedInfo"), "Reference");
  s.URI = std::string(Aparar(Atributo(reference, "URI")));
  s.DigestValue = Texto(reference, "DigestValue");
  s.SignatureValue = Texto(sig, "SignatureValue");
  s.X509Certificate = Texto(Filho(Filho(sig, "KeyInfo"), "X509Data"), "X509Certificate");
}

}  // namespace

// Every failure leaves as an EPdkException: the reader's own, and any other
// (memory, a conversion of the standard library) wrapped with its reason.
bool TNFeXmlReader::LerXml() try {
  if (!NFe) throw EPdkException(std::string(kMsgDestinoNaoInformado));
  if (Arquivo.empty()) throw EPdkException(std::string(kMsgArquivoNaoCarregado));

  document_.reset();
  document_.reset(Analisar(Arquivo).release());
  No* raiz = xmlDocGetRootElement(document_.get());

  // Everything goes into a copy first: a read that fails half-way leaves the
  // caller's note as it was.
  TNFe trabalho = *NFe;
  Leitura l{trabalho};

  No* documento = raiz;
  if (MesmoNome(raiz, "nfeProc") || MesmoNome(raiz, "procNFe")) {
    if (No* prot = Filho(raiz, "protNFe")) LerProtocolo(prot, trabalho.procNFe);
    documento = Filho(raiz, "NFe");
    // A processed document without its note is no note at all.
    if (!documento) throw EPdkException(std::string(kMsgArquivoIncorreto));
  }

  No* inf = Filho(documento, "infNFe");
  if (!inf) throw EPdkException(std::string(kMsgArquivoIncorreto));
  bool existe = false;
  std::string id = Atributo(inf, "Id", &existe);
  if (!existe) throw EPdkException(std::string(kMsgSemAtributoId));
  trabalho.infNFe.ID = std::move(id);
  const std::string versao = Atributo(inf, "versao", &existe);
  if (!existe) throw EPdkException(std::string(kMsgSemAtributoVersao));
  trabalho.infNFe.Versao = DecimalEstrito(versao);
  l.versao = trabalho.infNFe.Versao;

  LerIde(l, Filho(inf, "ide"));
  LerEmit(l, Filho(inf, "emit"));
  LerAvulsa(l, Filho(inf, "avulsa"));
  LerDest(l, Filho(inf, "dest"));
  if (No* retirada = Filho(inf, "retirada")) LerLocal(retirada, trabalho.Retirada);
  if (No* entrega = Filho(inf, "entrega")) LerLocal(entrega, trabalho.Entrega);
  LerAutXML(l, inf);
  LerDet(l, inf);
  LerTotal(l, Filho(inf, "total"));
  LerTransp(l, Filho(inf, "transp"));
  LerCobrEPagamentos(l, inf);
  LerInfIntermed(l, Filho(inf, "infIntermed"));
  LerInfAdic(l, Filho(inf, "infAdic"));
  LerExporta(l, Filho(inf, "exporta"));
  LerCompra(l, Filho(inf, "compra"));
  LerCana(l, Filho(inf, "cana"));
  LerInfRespTec(l, Filho(inf, "infRespTec"));
  LerAgropecuario(l, Filho(inf, "agropecuario"));

  LerInfNFeSupl(Filho(documento, "infNFeSupl"), trabalho.infNFeSupl);
  LerInfPAA(Filho(documento, "infPAA"), trabalho.infPAA);
  LerSignature(Filho(documento, "Signature"), trabalho.signature);

  *NFe = std::move(trabalho);
  return true;
} catch (const EPdkException&) {
  throw;
} catch (const std::bad_alloc&) {
  document_.reset();
  throw EPdkException("Memória insuficiente para ler o documento XML.");
} catch (const std::exception& e) {
  document_.reset();
  throw EPdkException(std::string("Erro ao ler o documento XML: ") + e.what());
}

TConteudoXml TNFeXmlReader::ObterConteudo(const TPdkXmlNode* node, TPdkTipoCampo tipo) {
  using enum TPdkTipoCampo;
  std::string buffer;
  const std::string_view texto = Conteudo(node, buffer);
  switch (tipo) {
    case tcInt:
    case tcInt64: return static_cast<std::int64_t>(InteiroDe(texto));
    case tcDe1:
    case tcDe2:
    case tcDe3:
    case tcDe4:
    case tcDe5:
    case tcDe6:
    case tcDe7:
    case tcDe8:
    case tcDe10: return DecimalDe(texto);
    case tcDat:
    case tcDatHor:
    case tcDatVcto:
    case tcDatCFe:
    case tcDatHorCFe:
    case tcDatUSA:
    case tcDatBol: return TConteudoDataHora{DataHoraDe(texto)};
    case tcHor:
    case tcHorCFe: return TConteudoDataHora{HoraDe(texto)};
    case tcBool:
    case tcBoolStr: {
      std::string_view t = texto;
      return t.size() == 4 && (t[0] | 0x20) == 't' && (t[1] | 0x20) == 'r' && (t[2] | 0x20) == 'u' &&
             (t[3] | 0x20) == 'e';
    }
    case tcStr:
    case tcEsp:
    case tcStrOrig:
    case tcNumStr: break;
  }
  return std::string(texto);
}

std::string TNFeXmlReader::ObterCNPJCPF(const TPdkXmlNode* node) { return CNPJCPF(node); }

}  // namespace morvela::fiscal
