// Skeleton of the NF-e document: key and Id, root (NFe or nfeProc), infNFe and
// the order of its groups, infNFeSupl, Signature; the document-number
// element builders and the helpers shared by the group writers.
#include "fiscal/document/NFeXmlWriter.h"
#include "platform/xml/XmlDSig.h"

#include <algorithm>
#include <cstdlib>

#include "fiscal/document/AccessKey.h"
#include "fiscal/document/ConversionsDFe.h"
#include "fiscal/document/DocumentValidator.h"
#include "fiscal/document/NFeXmlWriterSupport.h"
#include "fiscal/document/PdkException.h"

namespace morvela::fiscal {
using namespace xmlregras;
using namespace nfexml;
using enum TPdkTipoCampo;

// The options object handed to the base must be a TNFeXmlWriterOptions, because Opcoes() casts the
// base's options to that type without a check. NFe is kept as a reference, so the note must
// outlive the writer.
TNFeXmlWriter::TNFeXmlWriter(TNFe& nfe) : TPdkXmlWriter(std::make_unique<TNFeXmlWriterOptions>()), NFe(nfe) {}

TNFeXmlWriter::~TNFeXmlWriter() = default;

// Reads infNFe.ID as it stands at the call. GerarXml rewrites that Id, so a name taken before a
// run can differ from the one taken after it.
std::string TNFeXmlWriter::ObterNomeArquivo() const { return ExtrairChaveAcesso(NFe.infNFe.ID) + "-nfe.xml"; }

// The environment comes from the note's own Ide.tpAmb; the writer's tpAmb field plays no part.
bool TNFeXmlWriter::ForcarTagRejeicao938() const {
  return ForcarConformeAmbiente(Opcoes().ForcarGerarTagRejeicao938, NFe.Ide.tpAmb);
}

bool TNFeXmlWriter::ForcarTagRejeicao906() const {
  return NFe.Ide.indFinal == TdfConsumidorFinal::cfConsumidorFinal &&
         ForcarConformeAmbiente(Opcoes().ForcarGerarTagRejeicao906, NFe.Ide.tpAmb);
}

void TNFeXmlWriter::GerarXml() {
  // 1-2. run state
  FpGerarGrupoIBSCBSTot = false;
  ListaDeAlertas.clear();
  const double versao = NFe.infNFe.Versao;
  // Layout 4.00 gives tcDe4 and tcDe10, 3.00 gives tcDe2 and tcDe10, and anything below 2.00 gives
  // tcDe2 and tcDe4. Set before any group is built, since these are the run's shared formats.
  FpUsar_tcDe4 = versao >= 3.10;
  FormatoValor4ou2 = FpUsar_tcDe4 ? tcDe4 : tcDe2;
  FormatoValor10ou4 = versao >= 2.00 ? tcDe10 : tcDe4;

  // 3. access key; the issuer is the tax office when the note is "avulsa"
  const std::string emissor = !Aparar(NFe.Avulsa.CNPJ).empty() ? NFe.Avulsa.CNPJ : NFe.Emit.CNPJCPF;
  // The key takes the emission type as the number written in the XML, so the code text is parsed
  // instead of using the enumerator's own value.
  const int tpEmisCodigo = std::atoi(dfTpEmisToStr(NFe.Ide.tpEmis).c_str());
  try {
    // Runs before any element is made: the Id, cDV and cNF settled here go into the model that the
    // group builders read.
    FpChaveNFe = GerarChaveAcesso(NFe.Ide.cUF, NFe.Ide.dEmi, emissor, NFe.Ide.serie, NFe.Ide.nNF, tpEmisCodigo,
                                  NFe.Ide.cNF, NFe.Ide.modelo);
    // Both values are read back from the finished key, so the model agrees with it digit for
    // digit.
    NFe.Ide.cDV = ExtrairDigitoChaveAcesso(FpChaveNFe);
    NFe.Ide.cNF = ExtrairCodigoChaveAcesso(FpChaveNFe);
    // A code of 00000000 is never drawn, so a 0 here came from the -2 mark
    // ("keep zero"): keep the mark so the next generation gives the same key.
    if (NFe.Ide.cNF == 0) NFe.Ide.cNF = -2;
  } catch (const EPdkException& e) {
    // A field that does not fit the key is never cut (that would be another
    // document's key): the note goes out without a key and the schema stops it.
    FpChaveNFe.clear();
    NFe.Ide.cDV = 0;
    AdicionarAlerta("A03", "Id", "Chave de acesso", e.what());
  }
  // After a failed key the Id is the bare prefix "NFe".
  NFe.infNFe.ID = "NFe" + FpChaveNFe;

  // 4. root
  Document.Clear();
  // The namespace of the previous run belonged to the document just cleared, so the pointer is
  // dropped before new elements are made.
  NamespaceAtual = nullptr;
  TPdkXmlNode* nfeNode = Document.CreateElement("NFe");
  nsNFe_ = Document.DeclararNamespacePadrao(nfeNode, kNamespaceNFe);
  NamespaceAtual = nsNFe_;
  // A protocol number decides the root: with one, nfeProc wraps the NFe; without one, NFe is the
  // root itself. The same test further down adds protNFe, which relies on the root being nfeProc.
  if (!NFe.procNFe.nProt.empty()) {
    TPdkXmlNode* proc = Document.CreateElement("nfeProc");
    Document.DeclararNamespacePadrao(proc, kNamespaceNFe);
    TPdkXmlDocument::SetAttribute(proc, "versao", FormatarDecimal(NFe.infNFe.Versao, 2));
    Document.SetRoot(proc);
    TPdkXmlDocument::AppendChild(proc, nfeNode);
  } else {
    Document.SetRoot(nfeNode);
  }

  // 5-7. infNFe, infNFeSupl, Signature
  nfeCompletavel_ = nullptr;
  TPdkXmlDocument::AppendChild(nfeNode, GerarInfNFe());
  TPdkXmlNode* supl = GerarInfNFeSupl();
  TPdkXmlDocument::AppendChild(nfeNode, supl);
  const bool assinatura = DeveGerarSignature();
  if (assinatura) {
    // The reference has to name the Id of infNFe, the element the signature covers. It is stored
    // in the model before the skeleton is built, because GerarSignature only copies it.
    NFe.signature.URI = "#NFe" + ExtrairChaveAcesso(NFe.infNFe.ID);
    TPdkXmlDocument::AppendChild(nfeNode, GerarSignature(NFe.signature));
  }
  // 8. protocol of the processed note
  if (!NFe.procNFe.nProt.empty()) TPdkXmlDocument::AppendChild(Document.Root(), GerarProtNFe());
  // Only a bare NFe can be completed later; with a supplement, signature or protocol present the
  // pointer stays null.
  if (!supl && !assinatura && NFe.procNFe.nProt.empty()) nfeCompletavel_ = nfeNode;
}

// Works once per GerarXml: the pointer is dropped on the first accepted call, so a second one
// returns false. True means the step ran, not that something was added; with no QR code and no
// signature due, the text comes back empty. The protocol is tested again because the model may
// have gained one since the run, which would need another root. Alerts of the run are kept.
bool TNFeXmlWriter::CompletarSuplementoEAssinatura(std::string& textoAdicionado) {
  TPdkXmlNode* nfeNode = nfeCompletavel_;
  if (!nfeNode || !NFe.procNFe.nProt.empty()) return false;
  nfeCompletavel_ = nullptr;
  textoAdicionado.clear();
  // Steps 6-7 of GerarXml, on the same root; each element written out as the document writes it (its namespace
  // is the root's, declared there).
  if (TPdkXmlNode* supl = GerarInfNFeSupl()) {
    TPdkXmlDocument::AppendChild(nfeNode, supl);
    textoAdicionado += Document.Xml(supl);
  }
  if (DeveGerarSignature()) {
    NFe.signature.URI = "#NFe" + ExtrairChaveAcesso(NFe.infNFe.ID);
    TPdkXmlNode* assinatura = GerarSignature(NFe.signature);
    TPdkXmlDocument::AppendChild(nfeNode, assinatura);
    textoAdicionado += Document.Xml(assinatura);
  }
  return true;
}

TPdkXmlNode* TNFeXmlWriter::GerarInfNFe() {
  TPdkXmlNode* inf = CreateNode("infNFe");
  TPdkXmlDocument::SetAttribute(inf, "Id", NFe.infNFe.ID);
  TPdkXmlDocument::SetAttribute(inf, "versao", FormatarDecimal(NFe.infNFe.Versao, 2));
  const double versao = NFe.infNFe.Versao;
  const int modelo = NFe.Ide.modelo;

  Anexar(inf, GerarIde());
  Anexar(inf, GerarEmit());
  if (!Aparar(NFe.Avulsa.CNPJ).empty()) Anexar(inf, GerarAvulsa());
  // Only model 65 may go without dest, and only when it has no document number, no foreign id and
  // a state other than "EX". Any other model gets the group even when it is empty.
  if (!NFe.Dest.CNPJCPF.empty() || !NFe.Dest.idEstrangeiro.empty() || NFe.Dest.EnderDest.UF == "EX" || modelo != 65)
    Anexar(inf, GerarDest());
  if (!Aparar(NFe.Retirada.xLgr).empty()) Anexar(inf, GerarLocal(NFe.Retirada, "retirada", 'F', true));
  if (!Aparar(NFe.Entrega.xLgr).empty()) Anexar(inf, GerarLocal(NFe.Entrega, "entrega", 'G', false));
  if (NFe.autXML.Count() > 0) GerarAutXML(inf);
  if (NFe.Det.Count() > 0) GerarDet(inf);
  Anexar(inf, GerarTotal());
  Anexar(inf, GerarTransp());
  Anexar(inf, GerarCobr());
  // Version 3.10 writes pag for model 65 but not for model 55; from 4.00 on both have it.
  if (versao >= 4.00 || (versao >= 3.00 && modelo != 55)) GerarPag(inf);
  if (versao >= 4.00) Anexar(inf, GerarInfIntermed());
  Anexar(inf, GerarInfAdic());
  Anexar(inf, GerarExporta());
  Anexar(inf, GerarCompra());
  Anexar(inf, GerarCana());
  if (versao >= 4.00 && !NFe.infRespTec.CNPJ.empty()) Anexar(inf, GerarInfRespTec());
  Anexar(inf, GerarAgropecuario());
  return inf;
}

// Returns null without a QR code, in which case urlChave is not written either.
TPdkXmlNode* TNFeXmlWriter::GerarInfNFeSupl() {
  if (NFe.infNFeSupl.qrCode.empty()) return nullptr;
  std::string texto = NFe.infNFeSupl.qrCode;
  // A QR text without "?p=" gets literal CDATA marks, making the string passed to AddNode 12
  // characters longer than the stored one. The work is done on a copy, so the model keeps the
  // plain text.
  if (texto.find("?p=") == std::string::npos) texto = "<![CDATA[" + texto + "]]>";
  TPdkXmlNode* supl = CreateNode("infNFeSupl");
  Anexar(supl,
         AddNode(tcStr, "ZX02", "qrCode", 60, 1000, 1, texto, "Texto com o QR-Code impresso no DANFE NFC-e.", false));
  if (NFe.infNFe.Versao >= 4.00)
    Anexar(supl, AddNode(tcStr, "ZX03", "urlChave", 21, 85, 1, NFe.infNFeSupl.urlChave,
                         "URL de consulta por chave de acesso a ser impressa no DANFE NFC-e", false));
  return supl;
}

// A partly filled signature is neither signed nor unsigned: a digest without a certificate makes
// both flags false, so both conditional options leave the element out.
bool TNFeXmlWriter::DeveGerarSignature() const {
  const TSignature& s = NFe.signature;
  const bool todos = !s.DigestValue.empty() && !s.SignatureValue.empty() && !s.X509Certificate.empty();
  const bool nenhum = s.DigestValue.empty() && s.SignatureValue.empty() && s.X509Certificate.empty();
  switch (Opcoes().GerarTagAssinatura) {
    case TPdkTagAssinatura::taSempre: return true;
    case TPdkTagAssinatura::taNunca: return false;
    case TPdkTagAssinatura::taSomenteSeAssinada: return todos;
    case TPdkTagAssinatura::taSomenteParaNaoAssinada: return nenhum;
  }
  return false;
}

TPdkXmlNode* TNFeXmlWriter::GerarSignature(const TSignature& assinatura) {
  // The qualification is needed: inside the class, the member of the same name hides the free
  // function.
  return fiscal::GerarSignature(Document, assinatura);
}

// Copies stored values and computes no digest or signature, so URI and the three values must be
// filled in beforehand.
TPdkXmlNode* GerarSignature(TPdkXmlDocument& Document, const TSignature& assinatura) {
  TPdkXmlNode* sig = Document.CreateElement("Signature");
  TPdkXmlNamespace* ds = Document.DeclararNamespacePadrao(sig, kNamespaceXmlDSig);
  // Appends the new element to its parent at once and returns it, so nested calls build a path
  // from the outside in and the order of calls is the order in the XML.
  auto el = [&](TPdkXmlNode* pai, const char* nome) {
    TPdkXmlNode* n = Document.CreateElement(nome, ds);
    TPdkXmlDocument::AppendChild(pai, n);
    return n;
  };
  TPdkXmlNode* si = el(sig, "SignedInfo");
  TPdkXmlDocument::SetAttribute(el(si, "CanonicalizationMethod"), "Algorithm", xml::dsig::kC14N);
  TPdkXmlDocument::SetAttribute(el(si, "SignatureMethod"), "Algorithm", xml::dsig::kRsaSha1.assinatura);
  TPdkXmlNode* ref = el(si, "Reference");
  TPdkXmlDocument::SetAttribute(ref, "URI", assinatura.URI);
  TPdkXmlNode* tr = el(ref, "Transforms");
  // Transforms apply in sequence: the signature is taken out of the content first, then the rest
  // is canonicalised. Swapping them changes what the signature declares.
  TPdkXmlDocument::SetAttribute(el(tr, "Transform"), "Algorithm", xml::dsig::kEnveloped);
  TPdkXmlDocument::SetAttribute(el(tr, "Transform"), "Algorithm", xml::dsig::kC14N);
  TPdkXmlDocument::SetAttribute(el(ref, "DigestMethod"), "Algorithm", xml::dsig::kRsaSha1.resumo);
  TPdkXmlDocument::SetText(el(ref, "DigestValue"), assinatura.DigestValue);
  TPdkXmlDocument::SetText(el(sig, "SignatureValue"), assinatura.SignatureValue);
  TPdkXmlDocument::SetText(el(el(el(sig, "KeyInfo"), "X509Data"), "X509Certificate"), assinatura.X509Certificate);
  return sig;
}

// The length picks the element: 1 to 11 characters give CPF, none or 12 and more give CNPJ. With
// padding on, 9 characters get two zeros as a CPF and 12 get two zeros as a CNPJ.
TPdkXmlNode* TNFeXmlWriter::AddNodeCNPJCPF(std::string_view idCNPJ, std::string_view idCPF, std::string_view valor,
                                           bool obrigatorio, bool preencherZeros) {
  std::string doc = SomenteLetrasENumeros(Aparar(valor));
  const std::size_t n = doc.size();
  TPdkXmlNode* node = nullptr;
  if (n >= 1 && n <= 11) {
    if (preencherZeros && n != 11) doc.insert(0, 11 - n, '0');
    node = AddNode(tcStr, idCPF, "CPF", 0, 11, obrigatorio ? 1 : 0, doc, "");
    if (!ValidarCPF(doc)) AdicionarAlerta(idCPF, "CPF", "CPF", kMsgConteudoInvalido);
  } else {
    // An empty mandatory number becomes 14 zeros, with no validity alert since n is still 0. The
    // min keeps the unsigned subtraction from wrapping: 15 characters insert nothing and stay as
    // they are.
    if (preencherZeros && (obrigatorio || n > 0) && n != 14) doc.insert(0, 14 - std::min<std::size_t>(n, 14), '0');
    node = AddNode(tcStr, idCNPJ, "CNPJ", 0, 14, obrigatorio ? 1 : 0, doc, "");
    if (n > 0 && !ValidarCNPJ(doc)) AdicionarAlerta(idCNPJ, "CNPJ", "CNPJ", kMsgConteudoInvalido);
  }
  // Measured again after padding, so this catches numbers that are too long, or too short with
  // padding off.
  const std::size_t final = doc.size();
  if (final != 0 && final != 11 && final != 14)
    AdicionarAlerta(std::string(idCNPJ) + "-" + std::string(idCPF), "CNPJ-CPF", "CNPJ/CPF", kMsgConteudoInvalido);
  return node;
}

TPdkXmlNode* TNFeXmlWriter::AddNodeCNPJ(std::string_view id, std::string_view valor, int codigoPais, bool obrigatorio) {
  // For another country the value passed in is ignored.
  if (codigoPais != 1058) return AddNode(tcStr, id, "CNPJ", 0, 0, 1, "", "");
  std::string doc = SomenteLetrasENumeros(Aparar(valor));
  // Letters are raised before both the output and the check, so the two see the same text. No
  // zeros are added here, unlike in AddNodeCNPJCPF.
  for (char& c : doc)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  TPdkXmlNode* node = AddNode(tcStr, id, "CNPJ", 14, 14, obrigatorio ? 1 : 0, doc, "CNPJ(MF)");
  if (!ValidarCNPJ(doc)) AdicionarAlerta(id, "CNPJ", "CNPJ(MF)", kMsgConteudoInvalido);
  return node;
}

// Makes the element even for an empty text, and adds no alert.
TPdkXmlNode* TNFeXmlWriter::NoTexto(std::string_view tag, std::string_view texto) {
  TPdkXmlNode* n = CreateNode(tag);
  TPdkXmlDocument::SetText(n, texto);
  return n;
}

}  // namespace morvela::fiscal
