/*
 * Reads events and the authority's answers from XML into the event types. TRetEventoNFe::LerXml
 * looks at the name of the root element and passes the parts to LerEvento for the event and to
 * LerRespostas for the replies; LerEvento ends in LerReforma, which picks the groups by event
 * type. TEventoNFe uses the same reader to add a stored event to its list, from a text or from a
 * file. Failures while parsing come out as false, whereas a file that cannot be opened or read
 * raises an exception.
 */
#include "fiscal/services/events/RetEventoNFe.h"

#include <fstream>
#include <sstream>

#include "fiscal/document/ConversionsDFe.h"
#include "fiscal/document/ConversionsNFe.h"
#include "fiscal/document/NFeXmlReaderValues.h"
#include "fiscal/services/XmlDeclaracao.h"
#include "fiscal/services/webservices/ReplyXml.h"
#include "platform/types/Digits.h"
#include "platform/types/TextEncoding.h"

namespace morvela::fiscal {
using namespace nfeleitura;
using TE = TPdkTipoEvento;

namespace {

template <class E>
E Lenient(E (*converter)(bool&, std::string_view), No* pai, const char* nome) {
  return Leniente(converter, pai, nome);
}

bool Vazio(No* pai, const char* nome) { return Texto(pai, nome).empty(); }

void LerReforma(No* det, TDetEvento& d, TE t);

// Fills the header first and then the detail. A null `inf` leaves `e` untouched, and a missing
// detEvento leaves the detail untouched.
void LerEvento(No* inf, TInfEvento& e) {
  if (!inf) return;
  e.id = Atributo(inf, "Id");
  e.SetcOrgao(Inteiro(inf, "cOrgao"));
  e.tpAmb = Lenient(dfStrToTpAmb, inf, "tpAmb");
  e.CNPJ = CNPJCPF(inf);
  e.chNFe = Texto(inf, "chNFe");
  e.dhEvento = DataHora(inf, "dhEvento");
  e.tpEvento = Lenient(StrToTpEventoNFe, inf, "tpEvento");
  e.nSeqEvento = Inteiro(inf, "nSeqEvento");
  e.versaoEvento = Texto(inf, "verEvento");
  No* det = Filho(inf, "detEvento");
  if (!det) return;
  TDetEvento& d = e.detEvento;
  d.versao = Atributo(det, "versao");
  d.descEvento = Texto(det, "descEvento");
  d.xCorrecao = Texto(det, "xCorrecao");
  d.SetxCondUso(Texto(det, "xCondUso"));
  d.nProt = Texto(det, "nProt");
  d.xJust = Texto(det, "xJust");
  d.verAplic = Texto(det, "verAplic");
  d.IE = Texto(det, "IE");
  d.nDoc = Texto(det, "nDoc");
  d.xNome = Texto(det, "xNome");
  d.hashComprovante = Texto(det, "hashComprovante");
  d.nProtEvento = Texto(det, "nProtEvento");
  d.idPedidoCancelado = Texto(det, "idPedidoCancelado");
  d.xJustMotivo = Texto(det, "xJustMotivo");
  d.hashTentativaEntrega = Texto(det, "hashTentativaEntrega");
  d.cOrgaoAutor = Inteiro(det, "cOrgaoAutor");
  d.nTentativa = Inteiro(det, "nTentativa");
  d.dhEmi = DataHora(det, "dhEmi");
  d.dhEntrega = DataHora(det, "dhEntrega");
  d.dhHashComprovante = DataHora(det, "dhHashComprovante");
  d.dhTentativaEntrega = DataHora(det, "dhTentativaEntrega");
  d.dhHashTentativaEntrega = DataHora(det, "dhHashTentativaEntrega");
  d.latGPS = Decimal(det, "latGPS");
  d.longGPS = Decimal(det, "longGPS");
  // The Vazio tests let a field keep the value it already has when the element is empty; tpMotivo
  // below is converted without such a test.
  if (!Vazio(det, "tpAutor")) d.tpAutor = Lenient(StrToTipoAutor, det, "tpAutor");
  if (!Vazio(det, "tpNF")) d.tpNF = Lenient(dfStrToTpNF, det, "tpNF");
  if (!Vazio(det, "tpAutorizacao")) d.tpAutorizacao = Lenient(StrToAutorizacao, det, "tpAutorizacao");
  d.tpMotivo = Lenient(StrToTpMotivo, det, "tpMotivo");
  if (No* dest = Filho(det, "dest")) {
    d.dest.UF = Texto(dest, "UF");
    d.dest.CNPJCPF = CNPJCPF(dest);
    d.dest.idEstrangeiro = Texto(dest, "idEstrangeiro");
    d.dest.IE = Texto(dest, "IE");
    // The three totals are children of dest, so they are read from there and not from `det`. They
    // are rounded to two decimals with halves away from zero: 10.005 becomes 10.01.
    d.vNF = Moeda(dest, "vNF").RoundTo(2, Rounding::HalfAwayFromZero);
    d.vICMS = Moeda(dest, "vICMS").RoundTo(2, Rounding::HalfAwayFromZero);
    d.vST = Moeda(dest, "vST").RoundTo(2, Rounding::HalfAwayFromZero);
  }
  // Filho yields one element, so at most one autXML entry is added, unlike the repeated groups
  // below.
  if (No* aut = Filho(det, "autXML")) d.autXML.New().CNPJCPF = CNPJCPF(aut);
  ParaCada(det, "itemPedido", [&](No* it) {
    auto& item = d.itemPedido.New();
    item.numItem = InteiroDe(Atributo(it, "numItem"));
    item.qtdeItem = Moeda(it, "qtdeItem");
  });
  ParaCada(det, "detPag", [&](No* p) {
    auto& pag = d.detPag.New();
    pag.indPag = Estrito(StrToIndicadorPagamento, p, "indPag");
    if (!Vazio(p, "tPag")) pag.tPag = Lenient(StrToFormaPagamento, p, "tPag");
    pag.xPag = Texto(p, "xPag");
    pag.vPag = Moeda(p, "vPag").RoundTo(2, Rounding::HalfAwayFromZero);
    pag.dPag = DataHora(p, "dPag");
    pag.CNPJPag = Texto(p, "CNPJPag");
    pag.UFPag = Texto(p, "UFPag");
    pag.CNPJIF = Texto(p, "CNPJIF");
    if (!Vazio(p, "tBand")) pag.tBand = Lenient(StrToBandeiraCartao, p, "tBand");
    pag.cAut = Texto(p, "cAut");
    pag.CNPJReceb = Texto(p, "CNPJReceb");
    pag.UFReceb = Texto(p, "UFReceb");
  });
  // Has to come after tpEvento has been read, since the type selects the groups.
  LerReforma(det, d, e.tpEvento);
}

// The reform groups: each found element is one item numbered by its position among the found ones.
void LerReforma(No* det, TDetEvento& d, TE t) {
  int n = 0;
  // Restarts the count and hands `ler` the group, its gControleEstoque child and the running
  // number. The nItem attribute is not read: groups written with nItem 2 and 5 come back as 1 and
  // 2. Callers whose groups have no stock part leave the second argument unnamed.
  const auto cada = [&](const char* tag, auto&& ler) {
    n = 0;
    ParaCada(det, tag, [&](No* g) { ler(g, Filho(g, "gControleEstoque"), ++n); });
  };
  switch (t) {
    case TE::teCancGenerico:
      d.tpEventoAut = Texto(det, "tpEventoAut");
      d.nProtEvento = Texto(det, "nProtEvento");
      break;
    case TE::teImporALCZFM:
      cada("gConsumo", [&](No* g, No* ce, int i) {
        auto& it = d.gConsumoZFM.New();
        it.nItem = i;
        it.vIBS = Decimal(g, "vIBS");
        it.vCBS = Decimal(g, "vCBS");
        it.gControleEstoque.qtde = Decimal(ce, "qtde");
        it.gControleEstoque.unidade = Texto(ce, "unidade");
      });
      break;
    // The supplier's and the acquirer's loss events share the tag gPerecimento; the event type
    // alone tells which list receives the items.
    case TE::tePerecPerdaRouboFurtoTranspContratFornec:
      cada("gPerecimento", [&](No* g, No* ce, int i) {
        auto& it = d.gPerecimentoForn.New();
        it.nItem = i;
        it.vIBS = Decimal(g, "vIBS");
        it.vCBS = Decimal(g, "vCBS");
        it.gControleEstoque.qPerecimento = Decimal(ce, "qPerecimento");
        it.gControleEstoque.uPerecimento = Texto(ce, "uPerecimento");
        // Taken from `ce`, not `g`: the stock group has its own vIBS and vCBS beside those of the
        // item.
        it.gControleEstoque.vIBS = Decimal(ce, "vIBS");
        it.gControleEstoque.vCBS = Decimal(ce, "vCBS");
      });
      break;
    case TE::teFornecNaoRealizPagAntec:
      cada("gItemNaoFornecido", [&](No* g, No* ce, int i) {
        auto& it = d.gItemNaoFornecido.New();
        it.nItem = i;
        it.vIBS = Decimal(g, "vIBS");
        it.vCBS = Decimal(g, "vCBS");
        it.gControleEstoque.qNaoFornecida = Decimal(ce, "qNaoFornecida");
        it.gControleEstoque.uNaoFornecida = Texto(ce, "uNaoFornecida");
      });
      break;
    case TE::teSolicApropCredPres:
      cada("gCredPresOper", [&](No* g, No*, int i) {
        auto& it = d.gCredPres.New();
        it.nItem = i;
        it.vBCCredPres = Decimal(g, "vBCCredPres");
        // When a part is missing, its rate and value stay as New() made them, and the item is
        // still added.
        if (No* p = Filho(g, "gIBSCredPres")) {
          it.gIBSCredPres.pCredPres = Decimal(p, "pCredPres");
          it.gIBSCredPres.vCredPres = Decimal(p, "vCredPres");
        }
        if (No* p = Filho(g, "gCBSCredPres")) {
          it.gCBSCredPres.pCredPres = Decimal(p, "pCredPres");
          it.gCBSCredPres.vCredPres = Decimal(p, "vCredPres");
        }
      });
      break;
    case TE::tePerecPerdaRouboFurtoTranspContratAqu:
      cada("gPerecimento", [&](No* g, No* ce, int i) {
        auto& it = d.gPerecimento.New();
        it.nItem = i;
        it.vIBS = Decimal(g, "vIBS");
        it.vCBS = Decimal(g, "vCBS");
        it.gControleEstoque.qPerecimento = Decimal(ce, "qPerecimento");
        it.gControleEstoque.uPerecimento = Texto(ce, "uPerecimento");
      });
      break;
    case TE::teImobilizacaoItem:
      cada("gImobilizacao", [&](No* g, No* ce, int i) {
        auto& it = d.gImobilizacao.New();
        it.nItem = i;
        it.vIBS = Decimal(g, "vIBS");
        it.vCBS = Decimal(g, "vCBS");
        it.gControleEstoque.qImobilizado = Decimal(ce, "qImobilizado");
        it.gControleEstoque.uImobilizado = Texto(ce, "uImobilizado");
      });
      break;
    case TE::teSolicApropCredCombustivel:
      cada("gConsumoComb", [&](No* g, No* ce, int i) {
        auto& it = d.gConsumoComb.New();
        it.nItem = i;
        it.vIBS = Decimal(g, "vIBS");
        it.vCBS = Decimal(g, "vCBS");
        it.gControleEstoque.qComb = Decimal(ce, "qComb");
        it.gControleEstoque.uComb = Texto(ce, "uComb");
      });
      break;
    case TE::teSolicApropCredBensServicos:
      cada("gCredito", [&](No* g, No*, int i) {
        auto& it = d.gCredito.New();
        it.nItem = i;
        it.vCredIBS = Decimal(g, "vCredIBS");
        it.vCredCBS = Decimal(g, "vCredCBS");
      });
      break;
    case TE::teAceiteDebitoApuracaoNotaCredito:
    case TE::teManifPedTransfCredIBSSucessao:
    case TE::teManifPedTransfCredCBSSucessao: d.indAceitacao = Estrito(StrToIndAceitacao, det, "indAceitacao"); break;
    case TE::teAtualizacaoDataPrevisaoEntrega: d.dPrevEntrega = DataHora(det, "dPrevEntrega"); break;
    default: break;
  }
}

void LerRespostas(No* r, TRetEventoNFe& ret) {
  ret.versao = Atributo(r, "versao");
  try {
    // The leading zero makes an empty text parse as 0 and cannot change a number: "12" becomes
    // "012", still 12 because stoll reads base 10. A number too large for the type makes stoll
    // throw, and the catch sets 0.
    ret.idLote = std::stoll("0" + std::string(text::DigitsOnly(Texto(r, "idLote"))));
  } catch (...) {
    ret.idLote = 0;
  }
  if (!Vazio(r, "tpAmb")) ret.tpAmb = Lenient(dfStrToTpAmb, r, "tpAmb");
  ret.verAplic = Texto(r, "verAplic");
  ret.cOrgao = Inteiro(r, "cOrgao");
  ret.cStat = Inteiro(r, "cStat");
  ret.xMotivo = Texto(r, "xMotivo");
  ParaCada(r, "retEvento", [&](No* re) {
    No* inf = Filho(re, "infEvento");
    // A retEvento without infEvento adds no entry, so Count() tells how many replies have content.
    if (!inf) return;
    TRetInfEvento& a = ret.retEvento.New().RetInfEvento;
    // Holds the text of infEvento alone; TratarResposta puts it inside a new retEvento when it
    // builds the procEventoNFe.
    a.XML = resposta::ElementoComoTexto(const_cast<xmlNodePtr>(inf));
    a.Id = Atributo(inf, "Id");
    a.tpAmb = Lenient(dfStrToTpAmb, inf, "tpAmb");
    a.verAplic = Texto(inf, "verAplic");
    a.cOrgao = Inteiro(inf, "cOrgao");
    a.cStat = Inteiro(inf, "cStat");
    a.xMotivo = Texto(inf, "xMotivo");
    a.chNFe = Texto(inf, "chNFe");
    a.tpEvento = Lenient(StrToTpEventoNFe, inf, "tpEvento");
    a.xEvento = Texto(inf, "xEvento");
    a.nSeqEvento = Inteiro(inf, "nSeqEvento");
    a.CNPJDest = Texto(inf, "CNPJDest");
    // CPFDest is tried just when CNPJDest gave nothing; both land in the same field.
    if (a.CNPJDest.empty()) a.CNPJDest = Texto(inf, "CPFDest");
    a.emailDest = Texto(inf, "emailDest");
    a.cOrgaoAutor = Inteiro(inf, "cOrgaoAutor");
    a.dhRegEvento = DataHora(inf, "dhRegEvento");
    a.nProt = Texto(inf, "nProt");
    ParaCada(inf, "chNFePend", [&](No* p) { a.chNFePend.New().ChavePend = Texto(p); });
  });
}

// For elements the format cannot do without. The exception goes no further than LerXml, which
// turns it into false.
No* Exigir(No* pai, const char* nome) {
  No* n = Filho(pai, nome);
  if (!n) throw EPdkException(std::string("elemento ausente: ") + nome);
  return n;
}

}  // namespace

// False means no text, no parsable document or a failure on the way. True means that the XML was
// read, not that the event was accepted; a root name outside the list also gives true, with no
// event or reply filled.
bool TRetEventoNFe::LerXml() {
  if (XmlRetorno.empty()) return false;
  try {
    // The No pointers below lead into this document, so none may be kept beyond the try block.
    dfe::XmlDocPtr doc = resposta::Ler(XmlRetorno);
    if (!doc) return false;
    No* raiz = xmlDocGetRootElement(doc.get());
    if (!raiz || !raiz->name) return false;
    const std::string nome = reinterpret_cast<const char*>(raiz->name);
    // Takes in a single evento, even when an envEvento holds several.
    if (nome == "procEventoNFe" || nome == "envEvento") {
      versao = Atributo(raiz, "versao");
      LerEvento(Exigir(Exigir(raiz, "evento"), "infEvento"), InfEvento);
      LerRespostas(raiz, *this);
    } else if (nome == "NFeDFe") {
      No* proc = Exigir(Exigir(raiz, "procEventoNFe"), "procEventoNFe");
      versao = Atributo(proc, "versao");
      LerEvento(Exigir(Exigir(proc, "evento"), "infEvento"), InfEvento);
      LerRespostas(raiz, *this);
    } else if (nome == "retEnvEvento") {
      LerRespostas(raiz, *this);
    } else if (nome == "evento") {
      // Filho and not Exigir here: a bare evento without infEvento leaves InfEvento as it was and
      // still yields true.
      LerEvento(Filho(raiz, "infEvento"), InfEvento);
    }
    // The search covers direct children of the root, which is where a bare signed evento has its
    // Signature.
    if (No* sig = Filho(raiz, "Signature")) {
      No* si = Filho(sig, "SignedInfo");
      No* ref = Filho(si, "Reference");
      signature.URI = Atributo(ref, "URI");
      signature.DigestValue = Texto(ref, "DigestValue");
      signature.SignatureValue = Texto(sig, "SignatureValue");
      signature.X509Certificate = Texto(Filho(Filho(sig, "KeyInfo"), "X509Data"), "X509Certificate");
    }
    return true;
  } catch (...) {
    // What was filled before the failure stays in the object, so the caller must go by the result.
    return false;
  }
}

// ---- TEventoNFe: stored events ------------------------------------------------------------------------------

bool TEventoNFe::LerXMLFromString(const std::string& AXML) {
  TRetEventoNFe leitor;
  leitor.XmlRetorno = AXML;
  const bool resultado = leitor.LerXml();
  // The item is added even when reading failed, with the text kept in its XML field; a caller that
  // gets false still has one more entry in the list.
  TInfEventoCollectionItem& item = Evento.New();
  item.XML = AXML;
  item.InfEvento = leitor.InfEvento;
  item.InfEvento.SetcOrgao(leitor.InfEvento.cOrgao());
  item.InfEvento.detEvento.SetxCondUso(leitor.InfEvento.detEvento.xCondUso());
  item.signature.URI = leitor.signature.URI;
  item.signature.DigestValue = leitor.signature.DigestValue;
  item.signature.SignatureValue = leitor.signature.SignatureValue;
  item.signature.X509Certificate = leitor.signature.X509Certificate;
  if (leitor.retEvento.Count() > 0) {
    // Only the first reply is taken, as the item stands for a single event; the file name and the
    // pending keys are not carried over.
    TRetInfEvento primeiro = leitor.retEvento.Items(0).RetInfEvento;
    primeiro.NomeArquivo.clear();
    primeiro.chNFePend.Clear();
    item.RetInfEvento = primeiro;
  }
  return resultado;
}

bool TEventoNFe::LerXML(const std::string& CaminhoArquivo) {
  std::ifstream in(CaminhoArquivo, std::ios::binary);
  // Trouble with the file is thrown, unlike bad XML, which LerXMLFromString reports as false.
  if (!in) throw std::runtime_error("Não foi possível abrir o arquivo: " + CaminhoArquivo);
  std::stringstream s;
  s << in.rdbuf();
  if (in.bad()) throw std::runtime_error("Erro ao ler o arquivo: " + CaminhoArquivo);
  // The conversion to UTF-8 comes before the split because in UTF-8 a newline byte cannot be part
  // of another character.
  const std::string texto = text::ToUtf8FromUnknown(SemBOM(s.str()));
  // Lines joined with CR LF.
  std::string unido;
  unido.reserve(texto.size());
  std::size_t i = 0;
  bool primeira = true;
  // The bound includes the size so that the empty piece after a final line break is visited and
  // ends the loop. "a\nb\n" has size 4: the pieces are a, b and an empty one at i = 4 that breaks,
  // giving "a\r\nb". An empty file passes once, as `primeira` is still true, and gives an empty
  // text.
  while (i <= texto.size()) {
    auto fim = texto.find('\n', i);
    if (fim == std::string::npos) fim = texto.size();
    std::string linha = texto.substr(i, fim - i);
    // Without this, a file that already uses CR LF would end up with CR CR LF.
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    if (fim == texto.size() && linha.empty() && !primeira) break;
    if (!primeira) unido += "\r\n";
    unido += linha;
    primeira = false;
    i = fim + 1;
  }
  return LerXMLFromString(unido);
}

}  // namespace morvela::fiscal
