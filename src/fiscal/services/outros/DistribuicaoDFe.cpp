/*
 * Queries the distribution service for fiscal documents of interest to a taxpayer, unpacks the
 * documents in the reply and stores them as files. DefinirDadosMsg turns the query fields into a
 * distDFeInt message with a single kind of query. TratarResposta then hands the reply text to
 * TRetDistDFeInt::LerXml, which decodes each docZip and fills the group that matches the root
 * element. Back in TratarResposta, the declared schema picks which of those groups supplies the
 * file name and folder. Root and schema must therefore agree, or the document stays in docZip
 * without a file.
 */
#include "fiscal/services/outros/DistribuicaoDFe.h"
#include "fiscal/services/XmlDeclaracao.h"

#include <zlib.h>

#include <cctype>

#include "fiscal/document/AccessKey.h"
#include "fiscal/document/ConversionsDFe.h"
#include "fiscal/document/ConversionsNFe.h"
#include "fiscal/document/NFeXmlReaderValues.h"
#include "fiscal/services/outros/EscritorMensagem.h"
#include "fiscal/services/webservices/MensagemXml.h"
#include "fiscal/services/webservices/ReplyXml.h"
#include "platform/dfe/OpenSslSupport.h"

namespace morvela::fiscal {
using enum TPdkTipoCampo;
namespace leitura = nfeleitura;

namespace {

// Bounds the memory one compressed item can take once expanded. The size is tested after each
// 16384-byte block, and a stream still unfinished beyond the limit is rejected.
constexpr std::size_t kMaxDocumento = 16u * 1024 * 1024;
// Gives an NSU the fixed 15 digits of the message. "1234" becomes "000000000001234"; an empty text
// or one with a non-digit, such as "12a", becomes fifteen zeros instead of a partly read number.
// More than 15 digits are left as they are.
std::string Nsu15(const std::string& s) {
  std::string d;
  for (char c : s)
    if (c >= '0' && c <= '9') d += c;
  if (d.size() != s.size() || d.empty()) d = "0";
  if (d.size() < 15) d.insert(0, 15 - d.size(), '0');
  return d;
}

// Letters and digits of a name taken from reply data, exactly `tamanho` of them; empty otherwise.
std::string NomeDeTamanho(const std::string& texto, std::size_t tamanho) {
  // The limit is one above the wanted length, so that a longer text fails the size test instead of
  // being cut to fit: with 44 wanted, 45 letters and digits give an empty name.
  const std::string nome = NomeSeguro(texto, tamanho + 1);
  return nome.size() == tamanho ? nome : std::string();
}

// 3 gives "03" and 12 gives "12". A value of 100 or more keeps its three digits, and the event
// name built from it then misses its expected length and is refused.
std::string DoisDigitos(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

// `documento` is emptied first and again on a failed inflate, so a false result never comes with
// stale or partial text.
bool DescompactarDocZip(const std::string& base64, std::string& documento) {
  std::string bytes;
  documento.clear();
  if (!dfe::Base64Decodificar(base64, bytes) || bytes.empty()) return false;
  z_stream z{};
  // Adding 16 to MAX_WBITS makes zlib expect a gzip header and trailer; a plain zlib stream is
  // refused.
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(bytes.data());
  z.avail_in = static_cast<uInt>(bytes.size());
  char bloco[16384];
  int r = Z_OK;
  // The whole input is set once, while the output block is offered anew in each round and its
  // filled part appended. Truncated input ends the loop as well: with nothing left to read,
  // inflate gives Z_BUF_ERROR, which is neither of the accepted codes.
  do {
    z.next_out = reinterpret_cast<Bytef*>(bloco);
    z.avail_out = sizeof bloco;
    r = inflate(&z, Z_NO_FLUSH);
    if (r != Z_OK && r != Z_STREAM_END) break;
    documento.append(bloco, sizeof bloco - z.avail_out);
  } while (r != Z_STREAM_END && documento.size() <= kMaxDocumento);
  // Failures inside the loop use break, not return, so that they also reach this release of zlib's
  // state.
  inflateEnd(&z);
  // Z_STREAM_END comes only after zlib has checked the gzip trailer, so a cut, corrupt or
  // oversized stream counts as a failure even though some text was produced.
  if (r != Z_STREAM_END) documento.clear();
  return r == Z_STREAM_END;
}

// True means that the reply itself was read, not that its documents were: one that can't be
// unpacked or parsed leaves its item in place and the loop goes on. An exception ends the read
// with false, and the fields and items filled so far remain.
bool TRetDistDFeInt::LerXml() {
  try {
    auto doc = resposta::Ler(XmlRetorno);
    if (!doc) return false;
    leitura::No* raiz = xmlDocGetRootElement(doc.get());
    leitura::No* r = resposta::Grupo(raiz, "retDistDFeInt");
    // Without a retDistDFeInt group the root itself is read, so that a reply of another shape can
    // still yield its status fields.
    if (!r) r = raiz;
    LerCabecalho(r, *this, TLeituraAmbiente::Leniente, false);
    dhResp = leitura::DataHora(r, "dhResp");
    ultNSU = leitura::Texto(r, "ultNSU");
    maxNSU = leitura::Texto(r, "maxNSU");
    // Emptied before the loop, so a second read of the same object doesn't append to the first
    // one's items.
    docZip.clear();
    leitura::ParaCada(leitura::Filho(r, "loteDistDFeInt"), "docZip", [&](leitura::No* z) {
      // The item is added before anything can fail, so its NSU stays visible even when the content
      // is unusable. The reference holds for the whole callback because nothing else grows docZip
      // meanwhile.
      TdocZipCollectionItem& item = docZip.emplace_back();
      item.NSU = leitura::Atributo(z, "NSU");
      const std::string schema = leitura::Atributo(z, "schema");
      item.schema = StrToSchemaDFe(schema);  // an unknown schema fails the whole read
      item.InfZip = leitura::Texto(z);
      // XML is empty after this return, and TratarResposta skips such an item. If the parse below
      // fails instead, XML keeps the text but the groups stay empty, so no file name can be built
      // from them.
      if (!DescompactarDocZip(item.InfZip, item.XML)) return;
      auto d = resposta::Ler(item.XML);
      if (!d) return;
      leitura::No* n = xmlDocGetRootElement(d.get());
      const std::string nome = reinterpret_cast<const char*>(n->name);
      // Done after the parse and only when the text has no declaration yet, so that the saved file
      // starts with exactly one.
      if (item.XML.rfind("<?xml", 0) != 0) item.XML = std::string(kDeclaracaoUTF8) + item.XML;
      bool ok = false;
      // The branch follows the actual root element, not the schema attribute. An unknown root
      // fills no group and raises nothing.
      if (nome == "resNFe") {
        TresDFe& s = item.resDFe;
        s.chDFe = leitura::Texto(n, "chNFe");
        s.CNPJCPF = leitura::CNPJCPF(n);
        s.xNome = leitura::Texto(n, "xNome");
        s.IE = leitura::Texto(n, "IE");
        s.dhEmi = leitura::DataHora(n, "dhEmi");
        s.tpNF = leitura::Leniente(dfStrToTpNF, n, "tpNF");
        s.vNF = leitura::Moeda(n, "vNF");
        s.digVal = leitura::Texto(n, "digVal");
        s.dhRecbto = leitura::DataHora(n, "dhRecbto");
        s.nProt = leitura::Texto(n, "nProt");
        s.cSitDFe = leitura::Leniente(dfStrToSituacaoDFe, n, "cSitNFe");
      } else if (nome == "resEvento") {
        TresEvento& s = item.resEvento;
        s.chDFe = leitura::Texto(n, "chNFe");
        s.CNPJCPF = leitura::CNPJCPF(n);
        s.cOrgao = leitura::Inteiro(n, "cOrgao");
        s.dhEvento = leitura::DataHora(n, "dhEvento");
        s.tpEvento = StrToTpEventoNFe(ok, leitura::Texto(n, "tpEvento"));
        s.nSeqEvento = leitura::Inteiro(n, "nSeqEvento");
        s.xEvento = leitura::Texto(n, "xEvento");
        s.dhRecbto = leitura::DataHora(n, "dhRecbto");
        s.nProt = leitura::Texto(n, "nProt");
      } else if (nome == "nfeProc") {
        TresDFe& s = item.resDFe;
        // The full document fills the same TresDFe as the summary, gathered from infNFe and from
        // the protocol's infProt, so both kinds are named and filed from the same fields.
        leitura::No* inf = resposta::Grupo(n, "infNFe");
        const std::string id = leitura::Atributo(inf, "Id");
        // Takes the last 44 characters: an Id of "NFe" plus the key has 47, so the first 3 are
        // dropped. The length test matters, because size() - 44 would wrap on a shorter Id and
        // substr would throw, ending the whole read.
        s.chDFe = id.size() >= 44 ? id.substr(id.size() - 44) : std::string();
        leitura::No* ide = leitura::Filho(inf, "ide");
        s.dhEmi = leitura::DataHora(ide, "dhEmi");
        // A zero date means that dhEmi gave nothing, and dEmi is then tried.
        if (s.dhEmi == 0) s.dhEmi = leitura::DataHora(ide, "dEmi");
        s.tpNF = leitura::Leniente(dfStrToTpNF, ide, "tpNF");
        leitura::No* emit = leitura::Filho(inf, "emit");
        s.CNPJCPF = leitura::CNPJCPF(emit);
        s.xNome = leitura::Texto(emit, "xNome");
        s.IE = leitura::Texto(emit, "IE");
        s.vNF = leitura::Moeda(resposta::Grupo(inf, "ICMSTot"), "vNF");
        leitura::No* prot = resposta::Grupo(n, "infProt");
        s.digVal = leitura::Texto(prot, "digVal");
        s.dhRecbto = leitura::DataHora(prot, "dhRecbto");
        s.nProt = leitura::Texto(prot, "nProt");
        // Translates the protocol's status into the document's situation. Any other code leaves
        // cSitDFe at the zero value it was initialised with.
        switch (leitura::Inteiro(prot, "cStat")) {
          case 100: s.cSitDFe = TSituacaoDFe::snAutorizado; break;
          case 110: s.cSitDFe = TSituacaoDFe::snDenegado; break;
          case 101: s.cSitDFe = TSituacaoDFe::snCancelado; break;
          case 132: s.cSitDFe = TSituacaoDFe::snEncerrado; break;
          default: break;
        }
      } else if (nome == "procEventoNFe") {
        TprocEvento& p = item.procEvento;
        // Goes down one level at a time because evento and retEvento both hold an infEvento; a
        // search by that name alone could land on the wrong half.
        leitura::No* inf = leitura::Filho(leitura::Filho(n, "evento"), "infEvento");
        p.Id = leitura::Atributo(inf, "Id");
        p.cOrgao = leitura::Inteiro(inf, "cOrgao");
        p.tpAmb = leitura::Leniente(dfStrToTpAmb, inf, "tpAmb");
        p.CNPJ = leitura::CNPJCPF(inf);
        p.chDFe = leitura::Texto(inf, "chNFe");
        p.dhEvento = leitura::DataHora(inf, "dhEvento");
        p.tpEvento = StrToTpEventoNFe(ok, leitura::Texto(inf, "tpEvento"));
        p.nSeqEvento = leitura::Inteiro(inf, "nSeqEvento");
        p.verEvento = leitura::Texto(inf, "verEvento");
        leitura::No* det = leitura::Filho(inf, "detEvento");
        p.detVersao = leitura::Atributo(det, "versao");
        p.descEvento = leitura::Texto(det, "descEvento");
        p.nProt = leitura::Texto(det, "nProt");
        p.xJust = leitura::Texto(det, "xJust");
        p.xCorrecao = leitura::Texto(det, "xCorrecao");
        p.verAplic = leitura::Texto(det, "verAplic");
        // The reply half is accepted under either element name. Its values go to the ret fields,
        // which keeps the protocol given to the event (retnProt) apart from the one quoted in its
        // detail (nProt).
        leitura::No* ret = leitura::Filho(n, "retEvento");
        if (!ret) ret = leitura::Filho(n, "retEventoNFe");
        leitura::No* ri = leitura::Filho(ret, "infEvento");
        p.retcStat = leitura::Inteiro(ri, "cStat");
        p.retxMotivo = leitura::Texto(ri, "xMotivo");
        p.retnProt = leitura::Texto(ri, "nProt");
        p.retdhRegEvento = leitura::DataHora(ri, "dhRegEvento");
      }
    });
    return true;
  } catch (...) {
    return false;
  }
}

// In a constructor the virtual call resolves to this class's own Clear, so the service names below
// are set from the start.
TDistribuicaoDFe::TDistribuicaoDFe(IDonoServicos& dono) : TNFeWebService(dono) { Clear(); }

// The base Clear runs first, since the lines after it replace values it may set. The reply and the
// file list are reset, while the query fields (cUFAutor, CNPJCPF, ultNSU, NSU, chNFe) keep what
// the caller put there.
void TDistribuicaoDFe::Clear() {
  TNFeWebService::Clear();
  fStatus = TStatusPdkNFe::stDistDFeInt;
  fLayout = TLayOut::LayDistDFeInt;
  fArqEnv = "con-dist-dfe";
  fArqResp = "dist-dfe";
  fBodyElement = "nfeDistDFeInteresse";
  fHeaderElement.clear();
  retDistDFeInt = {};
  ListaArqs.clear();
}

void TDistribuicaoDFe::DefinirURL() {
  fLayout = TLayOut::LayDistDFeInt;
  const std::string chave = ExtrairChaveAcesso(chNFe);
  // A valid key decides the model, so a query by key goes to the endpoint of that document's
  // model; otherwise the configured model is used. "AN" stands where other services pass a state.
  const TdfModeloDF modelo = ChaveAcessoValida(chave) ? ModeloDaChave(chave) : fConfiguracoes.Geral().ModeloDF();
  LerEndpoint(ModeloDFToPrefixo(modelo), "AN", VersaoDFToDbl(fConfiguracoes.Geral().VersaoDF()),
              fConfiguracoes.WebServices().Ambiente());
}

void TDistribuicaoDFe::DefinirServicoEAction() {
  fServico = PrefixoServico() + "NFeDistribuicaoDFe";
  fSoapAction = fServico + "/nfeDistDFeInteresse";
}

// Writes tpAmb, the optional cUFAutor, the taxpayer and then one query group. If several query
// fields are filled, NSU wins over chNFe, and chNFe over ultNSU.
void TDistribuicaoDFe::DefinirDadosMsg() {
  EscritorMensagem w;
  TPdkXmlNode* raiz = w.Raiz("distDFeInt", fVersaoServico);
  Anexar(raiz, w.AddNode(tcStr, "A03", "tpAmb", 1, 1, 1, dfTpAmbToStr(fConfiguracoes.WebServices().Ambiente())));
  if (cUFAutor > 0) Anexar(raiz, w.AddNode(tcInt, "A04", "cUFAutor", 2, 2, 1, cUFAutor));
  std::string doc;
  // Letters are kept and raised to capitals, not dropped, while punctuation goes. The casts to
  // unsigned char are needed because the ctype functions are undefined for negative values.
  for (char c : CNPJCPF)
    if (std::isalnum(static_cast<unsigned char>(c)))
      doc += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Restores lost leading zeros: 9 characters become an 11-character CPF, 13 become a 14-character
  // CNPJ. A CNPJ cut to 11 or fewer would thus be taken for a CPF, so pass it with its zeros. An
  // empty text isn't padded.
  if (!doc.empty() && doc.size() <= 11)
    doc.insert(0, 11 - doc.size(), '0');
  else if (doc.size() > 11 && doc.size() < 14)
    doc.insert(0, 14 - doc.size(), '0');
  Anexar(raiz, w.AddNode(tcStr, doc.size() == 14 ? "A05" : "A06", doc.size() == 14 ? "CNPJ" : "CPF",
                         doc.size() == 14 ? 14 : 11, doc.size() == 14 ? 14 : 11, 1, doc));
  const std::string nsu = Aparar(NSU), chave = Aparar(chNFe);
  if (!nsu.empty()) {
    TPdkXmlNode* g = w.CreateNode("consNSU");
    Anexar(g, w.AddNode(tcStr, "A09", "NSU", 15, 15, 1, Nsu15(nsu)));
    Anexar(raiz, g);
  } else if (!chave.empty()) {
    TPdkXmlNode* g = w.CreateNode("consChNFe");
    Anexar(g, w.AddNode(tcStr, "A10", "chNFe", 44, 44, 1, chave));
    Anexar(raiz, g);
  } else {
    TPdkXmlNode* g = w.CreateNode("distNSU");
    // This is also the default query: an empty ultNSU becomes fifteen zeros, which asks from the
    // beginning.
    Anexar(g, w.AddNode(tcStr, "A08", "ultNSU", 15, 15, 1, Nsu15(Aparar(ultNSU))));
    Anexar(raiz, g);
  }
  fDadosMsg = EnvolverEm("nfeDadosMsg", w.Texto());
}

// Reads the reply, then names, lists and, if configured, saves each usable document. The result
// depends on cStat alone: 137 and 138 give true, whether or not a file was written.
bool TDistribuicaoDFe::TratarResposta() {
  ExtrairRetorno({"nfeDistDFeInteresseResult", "nfeResultMsg"});
  retDistDFeInt.XmlRetorno = fRetWS;
  retDistDFeInt.LerXml();
  fMsg = retDistDFeInt.xMotivo;
  auto& arquivos = fConfiguracoes.Arquivos();
  ListaArqs.clear();
  for (auto& item : retDistDFeInt.docZip) {
    if (item.XML.empty()) continue;
    std::string nome, pasta;
    bool evento = false;
    // Gives the date used in the folder path, or none when the document has no date or the
    // configuration doesn't file by issue date.
    const auto data = [&](TDateTime d) -> TDataPasta {
      if (d == 0 || !arquivos.EmissaoPathNFe()) return std::nullopt;
      const auto p = xmlregras::DecodificarDataHora(d);
      return std::chrono::year_month_day{std::chrono::year(p.ano), std::chrono::month(p.mes), std::chrono::day(p.dia)};
    };
    // Each case reads only the group that LerXml fills for the matching root. A name is set only
    // if its data has the exact length, so malformed reply data can't shape a file name.
    switch (item.schema) {
      case TSchemaDFe::schresNFe:
        if (const std::string k = NomeDeTamanho(item.resDFe.chDFe, 44); !k.empty()) nome = k + "-resNFe.xml";
        pasta = arquivos.GetPathDownload(item.resDFe.xNome, NomeSeguro(item.resDFe.CNPJCPF), NomeSeguro(item.resDFe.IE),
                                         data(item.resDFe.dhEmi));
        break;
      case TSchemaDFe::schprocNFe:
        // The suffix differs from the summary's "-resNFe.xml", so both forms of one key can lie in
        // the same folder.
        if (const std::string k = NomeDeTamanho(item.resDFe.chDFe, 44); !k.empty()) nome = k + "-nfe.xml";
        pasta = arquivos.GetPathDownload(item.resDFe.xNome, NomeSeguro(item.resDFe.CNPJCPF), NomeSeguro(item.resDFe.IE),
                                         data(item.resDFe.dhEmi));
        break;
      case TSchemaDFe::schresEvento: {
        evento = true;
        const auto& r = item.resEvento;
        // 52 is a 6-digit event type, the 44-character key and a 2-digit sequence: type 110111
        // with sequence 1 gives "110111", the key and "01". A part of the wrong length usually
        // shifts the total and leaves the name empty.
        if (const std::string k = NomeDeTamanho(dfTpEventoToStr(r.tpEvento) + r.chDFe + DoisDigitos(r.nSeqEvento), 52);
            !k.empty())
          nome = k + "-resEventoNFe.xml";
        pasta = arquivos.GetPathDownloadEvento(r.tpEvento, "", NomeSeguro(r.CNPJCPF), "", data(r.dhEvento));
        break;
      }
      case TSchemaDFe::schprocEventoNFe: {
        evento = true;
        const auto& p = item.procEvento;
        if (const std::string k = NomeDeTamanho(ExtrairChaveAcesso(p.Id), 52); !k.empty())
          nome = k + "-procEventoNFe.xml";
        pasta = arquivos.GetPathDownloadEvento(p.tpEvento, "", NomeSeguro(p.CNPJ), "", data(p.dhEvento));
        break;
      }
      default: break;
    }
    // Without a name the item is neither saved nor listed, and its NomeArq stays empty; it can
    // still be read from docZip.
    if (nome.empty()) continue;
    // A separator is added only where a non-empty folder lacks one, since the path is made by
    // plain joining. An empty folder leaves the bare name.
    if (!pasta.empty() && pasta.back() != '/' && pasta.back() != '\\') pasta += '/';
    item.NomeArq = pasta + nome;
    // The service's own NomeArq is overwritten in each round and ends up as the last named
    // document; ListaArqs holds them all.
    NomeArq = item.NomeArq;
    ListaArqs.push_back(item.NomeArq);
    // Paths are recorded above even when saving is off, so a listed name doesn't prove that a file
    // exists. Events need SalvarEvento in addition to Salvar.
    if (arquivos.Salvar() && (!evento || arquivos.SalvarEvento())) fDono.Gravar(nome, item.XML, pasta, true);
  }
  return retDistDFeInt.cStat == 137 || retDistDFeInt.cStat == 138;
}

std::string TDistribuicaoDFe::TextoStatus() {
  const auto& r = retDistDFeInt;
  return Formatar(
      "Versão Layout: %s \r\nAmbiente: %s \r\nVersão Aplicativo: %s \r\nStatus Código: %s \r\nStatus "
      "Descrição: %s \r\nResposta: %s \r\nÚltimo NSU: %s \r\nMáximo NSU: %s \r\n",
      {r.versao, TextoAmbiente(r.tpAmb), r.verAplic, std::to_string(r.cStat), r.xMotivo, DataHoraTexto(r.dhResp),
       r.ultNSU, r.maxNSU});
}

std::string TDistribuicaoDFe::TextoErro(const std::exception&) {
  return "WebService Distribuição de DFe:\r\n- Inativo ou Inoperante tente novamente.";
}

}  // namespace morvela::fiscal
