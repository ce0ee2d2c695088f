/*
 * Builds the fiscal-document component and the parts of it that need no exchange with the
 * authority: the two-way link with the receipt printer, status changes, schema file names, the
 * contingency key and endpoint lookup. The constructor loads the service table into the settings
 * and creates the notes before the service container, and the destructor takes them down in the
 * reverse order. The lookup methods translate a layout into a service name and then hand over to
 * the base class, with the model, state and environment taken from the settings.
 */
#include "fiscal/services/TPdkNFe.h"
#include "fiscal/services/FormatosDFeReport.h"

#include "fiscal/services/CodigosStatus.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "fiscal/document/AccessKey.h"
#include "fiscal/document/ConversionsDFe.h"
#include "fiscal/document/ConversionsNFe.h"
#include "fiscal/document/NFeXmlWriter.h"
#include "fiscal/document/TimeZoneNow.h"
#include "fiscal/document/XmlElementRules.h"
#include "fiscal/services/TPdkDFeDANFeReport.h"
#include "fiscal/services/TabelaServicosEmbutida.h"

namespace morvela::fiscal {

namespace {

// Splits on line feeds and drops one carriage return before each, so both line-ending styles give
// the same lines. Empty lines in the middle are kept; a final line feed adds no extra empty line.
std::vector<std::string> LinhasDoTexto(std::string_view texto) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < texto.size()) {
    auto fim = texto.find('\n', i);
    if (fim == std::string_view::npos) fim = texto.size();
    std::string l(texto.substr(i, fim - i));
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(std::move(l));
    i = fim + 1;
  }
  return out;
}

}  // namespace

TPdkNFe::TPdkNFe() : TPdkDFe(std::make_unique<TConfiguracoesNFe>()) {
  SSL().SetNameSpaceURI(GetNameSpaceURI());
  Configuracoes().WebServices().SetParamsPadrao(LinhasDoTexto(TabelaServicosEmbutida()));
  fNotasFiscais = std::make_unique<TNotasFiscais>(*this);
  // The service container needs the notes and the event batch to exist.
  CriarServicos();
}

TPdkNFe::~TPdkNFe() {
  // The printer is unlinked first, while the component is still whole, because unlinking calls
  // into the printer object. The service container goes before the event batch and the notes,
  // since its adapter reaches them through this component.
  SetDANFE(nullptr);
  fWebServices.reset();
  fInutNFe.reset();
  fEventoNFe.reset();
  fNotasFiscais.reset();
}

void TPdkNFe::SetStatus(TStatusPdkNFe st) {
  if (st == fStatus) return;
  fStatus = st;
  if (OnStatusChange) OnStatusChange();
}

void TPdkNFe::SetDANFE(TPdkDFeDANFeReport* danfe) {
  if (danfe == fDANFE) return;
  TPdkDFeDANFeReport* anterior = fDANFE;
  // The new pointer is stored before either printer is called. If SetPdkNFe comes back into this
  // method with the same object, the equality test at the top ends the recursion; storing it later
  // would let the two sides call each other again.
  fDANFE = danfe;
  if (anterior != nullptr && anterior->fPdkNFe == this) anterior->SetPdkNFe(nullptr);
  if (danfe != nullptr && danfe->fPdkNFe != this) danfe->SetPdkNFe(this);
}

void TPdkNFe::ImprimirEvento() {
  if (!fDANFE) GerarException("Componente DANFE não associado.");
  fDANFE->ImprimirEVENTO(nullptr);
}
void TPdkNFe::ImprimirEventoPDF() {
  if (!fDANFE) GerarException("Componente DANFE não associado.");
  fDANFE->ImprimirEVENTOPDF(nullptr);
}
void TPdkNFe::ImprimirInutilizacao() {
  if (!fDANFE) GerarException("Componente DANFE não associado.");
  fDANFE->ImprimirINUTILIZACAO(nullptr);
}
void TPdkNFe::ImprimirInutilizacaoPDF() {
  if (!fDANFE) GerarException("Componente DANFE não associado.");
  fDANFE->ImprimirINUTILIZACAOPDF(nullptr);
}

bool TPdkNFe::CstatConfirmada(int v) { return fiscal::CstatProcessado(v); }
bool TPdkNFe::CstatProcessado(int v) { return fiscal::CstatProcessado(v); }
bool TPdkNFe::CstatCancelada(int v) { return fiscal::CstatCancelada(v); }

bool TPdkNFe::EhAutorizacao(TdfVersaoDF AVersao, TdfModeloDF AModelo, int AUFCodigo) {
  // Version 3.10 of the NFC-e is decided by the state code: 13 gives false, the others true. Every
  // other pairing depends on the version alone, so 4.00 gives true for both models.
  if (AModelo == TdfModeloDF::moNFCe && AVersao == TdfVersaoDF::ve310) return AUFCodigo != 13;
  return AVersao == TdfVersaoDF::ve310 || AVersao == TdfVersaoDF::ve400;
}

TSchemaNFe TPdkNFe::IdentificaSchema(const std::string& AXML) {
  // Plain text search in which the first marker found decides, so the order of the tests matters.
  // A text with none of the markers is taken as a note.
  if (AXML.find("<infNFe") != std::string::npos) return TSchemaNFe::schNfe;
  if (AXML.find("<infCanc") != std::string::npos) return TSchemaNFe::schcancNFe;
  if (AXML.find("<infInut") != std::string::npos) return TSchemaNFe::schInutNFe;
  if (AXML.find("<infEvento") == std::string::npos) return TSchemaNFe::schNfe;
  std::string tpEvento;
  if (const auto a = AXML.find("<tpEvento>"); a != std::string::npos) {
    const auto ini = a + 10;
    const auto fim = AXML.find("</tpEvento>", ini);
    // Without a closing tag the rest of the text is taken, which matches none of the codes below
    // and so ends as schEnvCCe, as does an event with no tpEvento.
    tpEvento = formatos::Aparar(AXML.substr(ini, fim == std::string::npos ? std::string::npos : fim - ini));
  }
  if (tpEvento == "110111") return TSchemaNFe::schEnvEventoCancNFe;
  if (tpEvento == "210200" || tpEvento == "210210" || tpEvento == "210220" || tpEvento == "210240")
    return TSchemaNFe::schEnvConfRecebto;
  if (tpEvento == "110140") return TSchemaNFe::schEnvEPEC;
  return TSchemaNFe::schEnvCCe;
}

std::string TPdkNFe::NomeSchemaDoServico(const std::string& NomeServico) const {
  bool ok = false;
  const TLayOut layout = ServicoToLayOut(ok, NomeServico);
  // An unknown service gives an empty name, which GerarNomeArqSchema passes on as an empty path
  // without searching for a file.
  if (!ok) return {};
  return SchemaNFeToStr(LayOutToSchema(layout));
}

std::string TPdkNFe::GerarNomeArqSchema(TLayOut ALayOut, double VersaoServico) {
  const std::string stem = NomeSchemaDoServico(LayOutToServico(ALayOut));
  if (stem.empty()) return {};
  return LocalizarArquivoSchema(stem, VersaoServico);
}

std::string TPdkNFe::GerarNomeArqSchemaEvento(TSchemaNFe ASchemaEventoNFe, double VersaoServico) {
  if (VersaoServico <= 0) return {};
  std::string pasta = Configuracoes().Arquivos().PathSchemas();
  if (!pasta.empty() && pasta.back() != '/' && pasta.back() != '\\') pasta += '/';
  std::string nome = TipoEventoToArqSchema(ASchemaEventoNFe);
  if (ASchemaEventoNFe == TSchemaNFe::schEnvEPEC) nome += GetNomeModeloDFe();
  return pasta + nome + "_v" + VersaoSchemaParaTexto(VersaoServico) + ".xsd";
}

// Joins fixed-width fields into 35 digits and adds a check digit: state 2, emission type 1,
// recipient document 14, value 14, ICMS mark 1, ST mark 1, day 2. Each field must keep its width,
// or the later ones shift and the weights fall on the wrong digits.
std::string TPdkNFe::GerarChaveContingencia(const TNFe& FNFe) const {
  std::string uf;
  if (FNFe.Dest.EnderDest.UF == "EX") {
    uf = "99";
  } else {
    // The first two digits of the municipality code are the state: 3550308 gives "35". An outgoing
    // note uses the recipient's municipality, an incoming one the issuer's.
    const int cMun = FNFe.Ide.tpNF == TTipoNFe::tnSaida ? FNFe.Dest.EnderDest.cMun : FNFe.Emit.EnderEmit.cMun;
    char b[16];
    std::snprintf(b, sizeof b, "%07d", cMun);
    uf = std::string(b).substr(0, 2);
  }
  std::string tpEmis = "0";
  switch (FNFe.Ide.tpEmis) {
    case TPdkTipoEmissao::teContingencia:
    case TPdkTipoEmissao::teFSDA:
    case TPdkTipoEmissao::teSVCAN:
    case TPdkTipoEmissao::teSVCRS: tpEmis = dfTpEmisToStr(FNFe.Ide.tpEmis); break;
    default: break;
  }
  std::string doc = FNFe.Dest.EnderDest.UF == "EX" ? std::string() : formatos::Aparar(FNFe.Dest.CNPJCPF);
  // Zeros on the left bring an 11-digit CPF to 14 places; a foreign recipient, whose document is
  // left empty above, gets 14 zeros.
  if (doc.size() < 14) doc.insert(0, 14 - doc.size(), '0');
  const Currency vNF = FNFe.Total.ICMSTot.vNF.RoundTo(2, Rounding::HalfAwayFromZero);
  char valor[32];
  std::snprintf(valor, sizeof valor, "%014lld", static_cast<long long>(vNF.Scaled() / 100));
  // These marks say only whether an amount exists: "1" for a non-zero amount, "2" for zero.
  const std::string icms = FNFe.Total.ICMSTot.vICMS.IsZero() ? "2" : "1";
  const std::string st = FNFe.Total.ICMSTot.vST.IsZero() ? "2" : "1";
  char dia[8];
  std::snprintf(dia, sizeof dia, "%02d", xmlregras::DecodificarDataHora(FNFe.Ide.dEmi).dia);
  const std::string chave = uf + tpEmis + doc + valor + icms + st + dia;
  static constexpr char kPesos[] = "43298765432987654329876543298765432";
  int soma = 0;
  // Modulo 11 with weights that run 2 to 9 from the right and start over. The bound of 35 keeps
  // the index inside kPesos when a longer document stretches the key.
  for (std::size_t i = 0; i < chave.size() && i < 35; ++i) soma += (chave[i] - '0') * (kPesos[i] - '0');
  const int resto = soma % 11;
  // A remainder of 0 or 1 gives digit 0, because 11 minus it would need two digits; a remainder of
  // 4 gives 7.
  const int dv = resto < 2 ? 0 : 11 - resto;
  return chave + std::to_string(dv);
}

std::string TPdkNFe::GetNomeModeloDFe() const { return const_cast<TPdkNFe*>(this)->Configuracoes().NomeModeloDFe(); }

TDateTime TPdkNFe::AgoraNoFusoHorario() {
  return fiscal::AgoraNoFusoHorario(Configuracoes().WebServices().UF(), Configuracoes().Relogio());
}

std::string TPdkNFe::GetNameSpaceURI() const { return std::string(kNamespaceNFe); }

void TPdkNFe::LerServicoDeParams(TLayOut LayOutServico, double& Versao, std::string& SoapAction, std::string& Servico,
                                 std::string& URL) {
  auto& c = Configuracoes();
  Versao = VersaoDFToDbl(c.Geral().VersaoDF());
  // The outputs are emptied before the lookup, so values left in the caller's strings from an
  // earlier service can't pass for this one's.
  SoapAction.clear();
  Servico.clear();
  URL.clear();
  std::string lugar = c.WebServices().UF();
  // In the two SVC contingency forms the lookup uses the contingency section in place of the
  // state's own.
  if (c.Geral().FormaEmissao() == TPdkTipoEmissao::teSVCAN)
    lugar = "SVC-AN";
  else if (c.Geral().FormaEmissao() == TPdkTipoEmissao::teSVCRS)
    lugar = "SVC-RS";
  TPdkDFe::LerServicoDeParams(GetNomeModeloDFe(), lugar, SoapAction, Servico, URL, Versao,
                              LayOutToServico(LayOutServico), c.WebServices().Ambiente());
}

std::string TPdkNFe::LerVersaoDeParams(TLayOut LayOutServico) {
  auto& c = Configuracoes();
  const double v =
      TPdkDFe::LerVersaoDeParams(GetNomeModeloDFe(), c.WebServices().UF(), VersaoDFToDbl(c.Geral().VersaoDF()),
                                 LayOutToServico(LayOutServico), c.WebServices().Ambiente());
  char b[32];
  std::snprintf(b, sizeof b, "%.2f", v);
  return b;
}

}  // namespace morvela::fiscal
