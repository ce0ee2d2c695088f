/*
 * Implements three further services: the taxpayer register query, the administration of CSC codes
 * and a raw sender for a caller's own XML. The first two follow one path: DefinirDadosMsg fills a
 * small request struct whose GerarXML makes the message, and TratarResposta passes the extracted
 * reply to a reader's LerXml and judges cStat. The raw sender takes address, action and message
 * from the caller and doesn't interpret the reply. The readers return false instead of raising,
 * and keep what they had read.
 */
#include "fiscal/services/outros/OutrosServicos.h"

#include <cctype>
#include <regex>

#include "fiscal/document/ConversionsDFe.h"
#include "fiscal/document/ConversionsNFe.h"
#include "fiscal/document/NFeXmlReaderValues.h"
#include "fiscal/services/TWebServicesConf.h"
#include "fiscal/services/outros/EscritorMensagem.h"
#include "fiscal/services/webservices/MensagemXml.h"
#include "fiscal/services/webservices/ReplyXml.h"
#include "platform/types/AsciiCase.h"

namespace morvela::fiscal {
using enum TPdkTipoCampo;
namespace leitura = nfeleitura;

namespace {

// Restores leading zeros: 13 digits with n = 14 gain one. An empty text stays empty, so that an
// absent field isn't turned into a row of zeros.
std::string Preencher(std::string s, size_t n) {
  if (!s.empty() && s.size() < n) s.insert(0, n - s.size(), '0');
  return s;
}

// The first element of that local name anywhere below `raiz` (or `raiz` itself).
}  // namespace

// ---- taxpayer register -------------------------------------------------------------------------------------

std::string TConsCad::GerarXML() const {
  EscritorMensagem w;
  TPdkXmlNode* raiz = w.Raiz("ConsCad", Versao);
  TPdkXmlNode* inf = w.CreateNode("infCons");
  Anexar(inf, w.AddNode(tcStr, "GP04", "xServ", 8, 8, 1, "CONS-CAD"));
  Anexar(inf, w.AddNode(tcStr, "GP05", "UF", 2, 2, 1, UF));
  // Exactly one identification is sent, in the order IE, CNPJ, CPF. With none filled, the CPF node
  // is still requested with an empty value.
  if (!IE.empty())
    Anexar(inf, w.AddNode(tcStr, "GP06", "IE", 2, 14, 1, IE));
  else if (!CNPJ.empty())
    Anexar(inf, w.AddNode(tcEsp, "GP07", "CNPJ", 14, 14, 1, CNPJ));
  else
    Anexar(inf, w.AddNode(tcEsp, "GP08", "CPF", 11, 11, 1, CPF));
  Anexar(raiz, inf);
  return w.Texto();
}

bool TRetConsCad::LerXml() {
  try {
    auto doc = resposta::Ler(XmlRetorno);
    if (!doc) return false;
    leitura::No* raiz = xmlDocGetRootElement(doc.get());
    leitura::No* ret = resposta::Grupo(raiz, "retConsCad");
    // If no retConsCad is found, the root takes its place, and infCons is looked up from there.
    if (!ret) ret = raiz;
    versao = leitura::Atributo(ret, "versao");
    leitura::No* inf = resposta::Grupo(ret, "infCons");
    CNPJ = Preencher(leitura::Texto(inf, "CNPJ"), 14);
    CPF = leitura::Texto(inf, "CPF");
    if (!CPF.empty() && CPF.size() <= 10) CPF = Preencher(CPF, 11);
    verAplic = leitura::Texto(inf, "verAplic");
    cStat = leitura::Inteiro(inf, "cStat");
    xMotivo = leitura::Texto(inf, "xMotivo");
    UF = leitura::Texto(inf, "UF");
    IE = leitura::Texto(inf, "IE");
    dhCons = leitura::DataHora(inf, "dhCons");
    cUF = leitura::Inteiro(inf, "cUF");
    // Cleared before the loop, as one reply may carry several registrations and a repeated read
    // must not add to the old ones.
    InfCad.clear();
    leitura::ParaCada(inf, "infCad", [&](leitura::No* c) {
      TInfCadCollectionItem& i = InfCad.emplace_back();
      i.IE = leitura::Texto(c, "IE");
      i.CNPJ = Preencher(leitura::Texto(c, "CNPJ"), 14);
      i.CPF = leitura::Texto(c, "CPF");
      if (!i.CPF.empty() && i.CPF.size() <= 10) i.CPF = Preencher(i.CPF, 11);
      i.UF = leitura::Texto(c, "UF");
      i.cSit = leitura::Inteiro(c, "cSit");
      i.indCredNFe = leitura::Inteiro(c, "indCredNFe");
      i.indCredCTe = leitura::Inteiro(c, "indCredCTe");
      i.xNome = leitura::Texto(c, "xNome");
      i.xFant = leitura::Texto(c, "xFant");
      i.xRegApur = leitura::Texto(c, "xRegApur");
      i.CNAE = leitura::Inteiro(c, "CNAE");
      i.dIniAtiv = leitura::DataHora(c, "dIniAtiv");
      i.dUltSit = leitura::DataHora(c, "dUltSit");
      i.dBaixa = leitura::DataHora(c, "dBaixa");
      i.IEUnica = leitura::Texto(c, "IEUnica");
      i.IEAtual = leitura::Texto(c, "IEAtual");
      // The address group is optional; without it the address fields keep their initial values.
      if (leitura::No* e = leitura::Filho(c, "ender")) {
        i.xLgr = leitura::Texto(e, "xLgr");
        i.nro = leitura::Texto(e, "nro");
        i.xCpl = leitura::Texto(e, "xCpl");
        i.xBairro = leitura::Texto(e, "xBairro");
        i.cMun = leitura::Inteiro(e, "cMun");
        i.xMun = leitura::Texto(e, "xMun");
        i.CEP = leitura::Texto(e, "CEP");
      }
    });
    return true;
  } catch (...) {
    return false;
  }
}

TNFeConsultaCadastro::TNFeConsultaCadastro(IDonoServicos& dono) : TNFeWebService(dono) { Clear(); }

// The base Clear comes first, then this service's identifiers. The reply header has its own Clear,
// called by qualified name and given the configured state code. The query fields are not touched
// here.
void TNFeConsultaCadastro::Clear() {
  TNFeWebService::Clear();
  fStatus = TStatusPdkNFe::stNFeCadastro;
  fLayout = TLayOut::LayNfeCadastro;
  fArqEnv = "ped-cad";
  fArqResp = "cad";
  TCabecalhoResposta::Clear({}, fConfiguracoes.WebServices().UFCodigo());
  DhCons = 0;
  RetConsCad = {};
}

// The three setters keep at most one identification filled: a non-empty value clears the other
// two, so the last one set is the one GerarXML sends. An empty value clears only its own field, so
// resetting one doesn't lose another. The comma keeps both clears under the if.
void TNFeConsultaCadastro::SetIE(const std::string& v) {
  fIE = v;
  if (!v.empty()) fCNPJ.clear(), fCPF.clear();
}
void TNFeConsultaCadastro::SetCNPJ(const std::string& v) {
  fCNPJ = v;
  if (!v.empty()) fIE.clear(), fCPF.clear();
}
void TNFeConsultaCadastro::SetCPF(const std::string& v) {
  fCPF = v;
  if (!v.empty()) fIE.clear(), fCNPJ.clear();
}

void TNFeConsultaCadastro::PrepararServico() {
  TNFeWebService::PrepararServico();
  // Saved after the base has prepared the service and before the change for MT, so ConcluirServico
  // can put the same value back and a later query for another state isn't affected.
  fCorpoSalvo = fBodyElement;
  if (fConfiguracoes.Geral().VersaoDF() == TdfVersaoDF::ve400 && text::UpperAscii(UF) == "MT")
    fBodyElement = "consultaCadastro";
}

void TNFeConsultaCadastro::ConcluirServico() {
  TNFeWebService::ConcluirServico();
  // The test avoids blanking the body element when nothing was saved.
  if (!fCorpoSalvo.empty()) fBodyElement = fCorpoSalvo;
}

void TNFeConsultaCadastro::DefinirURL() {
  // The configured state is written into UF itself, so the message built from UF names the same
  // state as the endpoint, and the value stays for the next query.
  if (UF.empty()) UF = fConfiguracoes.WebServices().UF();
  fLayout = TLayOut::LayNfeCadastro;
  LerEndpoint(ModeloDFToPrefixo(fConfiguracoes.Geral().ModeloDF()), UF,
              VersaoDFToDbl(fConfiguracoes.Geral().VersaoDF()), fConfiguracoes.WebServices().Ambiente());
}

void TNFeConsultaCadastro::DefinirServicoEAction() {
  // Before version 4.00 the service and action names are filled only when empty, so names already
  // set are kept. The action defaults to the service name, which must therefore be settled first.
  if (fConfiguracoes.Geral().VersaoDF() != TdfVersaoDF::ve400) {
    if (fServico.empty()) fServico = PrefixoServico() + "CadConsultaCadastro2";
    if (fSoapAction.empty()) fSoapAction = fServico;
    return;
  }
  DefinirServicoEAction40("CadConsultaCadastro4", "consultaCadastro");
}

void TNFeConsultaCadastro::DefinirDadosMsg() {
  TConsCad c{UF, fIE, fCNPJ, fCPF, fVersaoServico};
  fDadosMsg = c.GerarXML();
  // Goes together with the body element changed in PrepararServico under the same condition: for
  // MT in 4.00 the message needs its own nfeDadosMsg level. Change both tests together.
  if (fConfiguracoes.Geral().VersaoDF() == TdfVersaoDF::ve400 && text::UpperAscii(UF) == "MT")
    fDadosMsg = EnvolverEm("nfeDadosMsg", fDadosMsg);
}

bool TNFeConsultaCadastro::TratarResposta() {
  // The result element's name varies with the service version, so the candidates are listed
  // together.
  ExtrairRetorno({"consultaCadastroResult", "consultaCadastro2Result", "nfeResultMsg", "consultaCadastro4Result"});
  RetConsCad.XmlRetorno = fRetWS;
  RetConsCad.LerXml();
  // The reply's header is copied into the service first, because xMotivo and cStat below are the
  // service's own members. Only cStat 111 and 112 count as success.
  Cabecalho() = RetConsCad.Cabecalho();
  DhCons = RetConsCad.dhCons;
  fMsg = xMotivo;
  return cStat == 111 || cStat == 112;
}

std::string TNFeConsultaCadastro::TextoStatus() {
  return Formatar(
      "Versão Layout: %s \r\nVersão Aplicativo: %s \r\nStatus Código: %s \r\nStatus Descrição: %s \r\n"
      "UF: %s \r\nConsulta: %s \r\n",
      {versao, verAplic, std::to_string(cStat), xMotivo, CodigoUFToSigla(cUF), DataHoraTexto(DhCons)});
}

// ---- CSC administration ------------------------------------------------------------------------------------

std::string TAdmCSCNFCe::GerarXML() const {
  EscritorMensagem w;
  TPdkXmlNode* raiz = w.Raiz("admCscNFCe", Versao);
  Anexar(raiz, w.AddNode(tcStr, "AP03", "tpAmb", 1, 1, 1, dfTpAmbToStr(tpAmb)));
  Anexar(raiz, w.AddNode(tcStr, "AP04", "indOp", 1, 1, 1, IndOperacaoToStr(indOP)));
  Anexar(raiz, w.AddNode(tcStr, "AP05", "raizCNPJ", 8, 8, 1, raizCNPJ));
  // The code's data goes out only for a revocation; for the other operations idCsc and codigoCsc
  // are ignored even when filled.
  if (indOP == TdfIndOperacao::ioRevogaCSC) {
    TPdkXmlNode* d = w.CreateNode("dadosCsc");
    Anexar(d, w.AddNode(tcInt, "AP07", "idCsc", 6, 6, 1, idCsc));
    Anexar(d, w.AddNode(tcStr, "AP08", "codigoCsc", 16, 36, 1, codigoCsc));
    Anexar(raiz, d);
  }
  return w.Texto();
}

bool TRetAdmCSCNFCe::LerXml() {
  try {
    auto doc = resposta::Ler(XmlRetorno);
    if (!doc) return false;
    leitura::No* raiz = xmlDocGetRootElement(doc.get());
    leitura::No* r = resposta::Grupo(raiz, "retAdmCscNFCe");
    if (!r) r = raiz;
    versao = leitura::Atributo(r, "versao");
    tpAmb = leitura::Leniente(dfStrToTpAmb, r, "tpAmb");
    const int op = leitura::Inteiro(r, "indOp");
    // The reply counts operations from 1 and the enumeration from 0, so 3 becomes the enumerator
    // of value 2. The range test keeps a missing or unknown number from becoming an invalid
    // enumerator; it falls back to ioConsultaCSC.
    indOP = op >= 1 && op <= 3 ? static_cast<TdfIndOperacao>(op - 1) : TdfIndOperacao::ioConsultaCSC;
    cStat = leitura::Inteiro(r, "cStat");
    xMotivo = leitura::Texto(r, "xMotivo");
    dadosCsc.clear();
    leitura::ParaCada(r, "dadosCsc", [&](leitura::No* d) {
      dadosCsc.push_back({leitura::Inteiro(d, "idCsc"), leitura::Texto(d, "codigoCsc")});
    });
    return true;
  } catch (...) {
    return false;
  }
}

// Returns a copy in which the value of each codigoCsc element, with or without a namespace prefix
// or attributes, is replaced by eight asterisks. The opening tag and the start of the closing one
// are captured and put back, so the text keeps its structure. The fixed count doesn't reveal the
// value's length.
std::string OcultarCodigosCsc(const std::string& xml) {
  static const std::regex codigo(R"((<(?:[A-Za-z0-9_]+:)?codigoCsc(?:\s[^>]*)?>)([^<]*)(</))");
  return std::regex_replace(xml, codigo, "$1********$3");
}

TAdministrarCSCNFCe::TAdministrarCSCNFCe(IDonoServicos& dono) : TNFeWebService(dono) { Clear(); }

void TAdministrarCSCNFCe::Clear() {
  TNFeWebService::Clear();
  fStatus = TStatusPdkNFe::stAdmCSCNFCe;
  fLayout = TLayOut::LayAdministrarCSCNFCe;
  fArqEnv = "ped-csc";
  fArqResp = "csc";
  retAdmCSCNFCe = {};
}

void TAdministrarCSCNFCe::PrepararServico() {
  TNFeWebService::PrepararServico();
  fHeaderElement = "nfeCabecMsg";
}

void TAdministrarCSCNFCe::DefinirServicoEAction() {
  fServico = PrefixoServico() + "CscNFCe";
  fSoapAction = fServico + "/admCscNFCe";
}

void TAdministrarCSCNFCe::DefinirDadosMsg() {
  // The struct is filled by position, so this order must follow its field order; swapping raizCNPJ
  // and codigoCsc, both strings, would still compile.
  TAdmCSCNFCe a{fVersaoServico, fConfiguracoes.WebServices().Ambiente(), indOP, RaizCNPJ, idCsc, codigoCsc};
  fDadosMsg = a.GerarXML();
}

bool TAdministrarCSCNFCe::TratarResposta() {
  ExtrairRetorno({"admCscNFCeResult", "nfeResultMsg"});
  retAdmCSCNFCe.XmlRetorno = fRetWS;
  retAdmCSCNFCe.LerXml();
  fMsg = retAdmCSCNFCe.xMotivo;
  // Four codes, 150 to 153, count as success.
  return retAdmCSCNFCe.cStat >= 150 && retAdmCSCNFCe.cStat <= 153;
}

// Masks the secret in the text it is given and returns a new string, so the message to be sent
// keeps the real code.
std::string TAdministrarCSCNFCe::TextoParaGravar(const std::string& texto) { return OcultarCodigosCsc(texto); }

std::string TAdministrarCSCNFCe::TextoStatus() {
  return Formatar("Versão Layout: %s \r\nAmbiente: %s \r\nStatus Código: %s \r\nStatus Descrição: %s \r\n",
                  {retAdmCSCNFCe.versao, TextoAmbiente(retAdmCSCNFCe.tpAmb), std::to_string(retAdmCSCNFCe.cStat),
                   retAdmCSCNFCe.xMotivo});
}

std::string TAdministrarCSCNFCe::TextoErro(const std::exception&) {
  return "WebService Administrar CSC da NFC-e:\r\n- Inativo ou Inoperante tente novamente.";
}

// ---- raw sender ------------------------------------------------------------------------------------------

TNFeEnvioWebService::TNFeEnvioWebService(IDonoServicos& dono) : TNFeWebService(dono) { Clear(); }

void TNFeEnvioWebService::Clear() {
  TNFeWebService::Clear();
  fStatus = TStatusPdkNFe::stEnvioWebService;
  fVersao.clear();
}

// The address is the caller's, with no endpoint lookup by state, model or version.
void TNFeEnvioWebService::DefinirURL() { fURL = URLEnvio; }

void TNFeEnvioWebService::DefinirServicoEAction() {
  fSoapAction = SoapActionEnvio;
  fServico = fSoapAction;
}

// The message is sent as given. The first versao attribute in it, in either kind of quotes, sets
// the data version: versao="4.00" gives 4.00. The XML declaration's own attribute is spelled
// version and doesn't match. Without a match the version is empty.
void TNFeEnvioWebService::DefinirDadosMsg() {
  static const std::regex versao(R"rx(versao\s*=\s*["']([^"']*)["'])rx");
  std::smatch m;
  fVersao = std::regex_search(XMLEnvio, m, versao) ? m[1].str() : std::string();
  fDadosMsg = XMLEnvio;
}

// Takes the content of the SOAP Body and returns true whatever it says, as the meaning of an
// arbitrary reply is left to the caller.
bool TNFeEnvioWebService::TratarResposta() {
  ExtrairRetorno({"Body"});
  return true;
}

// Relies on DefinirDadosMsg having run for the current message; after Clear alone the version is
// empty.
std::string TNFeEnvioWebService::GerarVersaoDadosSoap() { return fVersao; }

std::string TNFeEnvioWebService::TextoErro(const std::exception&) {
  return "WebService: " + fServico + "\r\n- Inativo ou Inoperante tente novamente.";
}

}  // namespace morvela::fiscal
