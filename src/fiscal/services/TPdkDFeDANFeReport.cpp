/*
 * Holds the common ground of the printed note reports: the two-way link with the TPdkNFe
 * component, the PDF folder, and the texts and amounts that fill report fields. The print
 * operations as defined here raise EPdkNFeException, except the cancelled print, which sets a mark
 * and goes through ImprimirDANFE. The helpers read the note passed in and shape it by the report's
 * option flags, taking the line-break mark from the linked component. Several pieces bring their
 * own leading separator or trailing break, so they can be joined without further checks.
 */
#include "fiscal/services/TPdkDFeDANFeReport.h"

#include <chrono>

#include "fiscal/document/ConversionsDFe.h"
#include "fiscal/document/ConversionsNFe.h"
#include "fiscal/document/NFe.h"
#include "fiscal/document/XmlElementRules.h"
#include "fiscal/services/FormatosDFeReport.h"
#include "fiscal/services/TPdkNFe.h"

namespace morvela::fiscal {

using formatos::Aparar;

namespace {
const std::string kCRLF = "\r\n";

void TrocarTodos(std::string& t, const std::string& de, const std::string& para) {
  // An empty search text matches at every position, so the loop would not end. Searching on from
  // behind the inserted text keeps a replacement that contains the search text from being replaced
  // again.
  if (de.empty()) return;
  for (std::size_t p = t.find(de); p != std::string::npos; p = t.find(de, p + para.size()))
    t.replace(p, de.size(), para);
}

// Guards each access to Det by index; callers answer an index outside the list with an empty text
// or a zero amount.
bool ItemValido(const TNFe& n, int i) { return i >= 0 && i < n.Det.Count(); }
}  // namespace

// Unlinks on destruction so that the component does not keep a pointer to a dead report.
TPdkDFeDANFeReport::~TPdkDFeDANFeReport() { SetPdkNFe(nullptr); }

void TPdkDFeDANFeReport::SetPdkNFe(TPdkNFe* nfe) {
  if (nfe == fPdkNFe) return;
  TPdkNFe* anterior = fPdkNFe;
  // Stored before the other side is told, so a call back into this method with the same component
  // ends at the first line. The DANFE() checks below also skip a side that already agrees.
  fPdkNFe = nfe;
  if (anterior != nullptr && anterior->DANFE() == this) anterior->SetDANFE(nullptr);
  if (nfe != nullptr && nfe->DANFE() != this) nfe->SetDANFE(this);
}

void TPdkDFeDANFeReport::NaoImplementado(const std::string& operacao) const {
  throw EPdkNFeException(operacao + " não implementado em: " + NomeClasse());
}

void TPdkDFeDANFeReport::ImprimirDANFE(TNFe*) { NaoImplementado("ImprimirDANFE"); }

void TPdkDFeDANFeReport::ImprimirDANFECancelado(TNFe* ANFe) {
  // The mark is cleared again however the print ends.
  struct Desmarcar {
    bool& cancelada;
    ~Desmarcar() { cancelada = false; }
  } desmarcar{fCancelada};
  // The guard already exists at this point, so the mark is cleared even when ImprimirDANFE throws.
  // It goes back to false, not to an earlier value.
  fCancelada = true;
  ImprimirDANFE(ANFe);
}

void TPdkDFeDANFeReport::ImprimirDANFEResumido(TNFe*) { NaoImplementado("ImprimirDANFEResumido"); }
void TPdkDFeDANFeReport::ImprimirDANFEPDF(TNFe*) { NaoImplementado("ImprimirDANFEPDF"); }
void TPdkDFeDANFeReport::ImprimirDANFEPDF(std::ostream&, TNFe*) { NaoImplementado("ImprimirDANFEPDF"); }
void TPdkDFeDANFeReport::ImprimirDANFEResumidoPDF(TNFe*) { NaoImplementado("ImprimirDANFEResumidoPDF"); }
void TPdkDFeDANFeReport::ImprimirDANFEResumidoPDF(std::ostream&, TNFe*) { NaoImplementado("ImprimirDANFEResumidoPDF"); }
void TPdkDFeDANFeReport::ImprimirEVENTO(TNFe*) { NaoImplementado("ImprimirEVENTO"); }
void TPdkDFeDANFeReport::ImprimirEVENTOPDF(TNFe*) { NaoImplementado("ImprimirEVENTOPDF"); }
void TPdkDFeDANFeReport::ImprimirEVENTOPDF(std::ostream&, TNFe*) { NaoImplementado("ImprimirEVENTOPDF"); }
void TPdkDFeDANFeReport::ImprimirINUTILIZACAO(TNFe*) { NaoImplementado("ImprimirINUTILIZACAO"); }
void TPdkDFeDANFeReport::ImprimirINUTILIZACAOPDF(TNFe*) { NaoImplementado("ImprimirINUTILIZACAOPDF"); }
void TPdkDFeDANFeReport::ImprimirINUTILIZACAOPDF(std::ostream&, TNFe*) { NaoImplementado("ImprimirINUTILIZACAOPDF"); }
void TPdkDFeDANFeReport::ImprimirCupomVerde(const std::string&, const std::string&, TNFe*) {
  NaoImplementado("ImprimirCupomVerde");
}

std::string TPdkDFeDANFeReport::CaractereQuebraDeLinha() const {
  if (fPdkNFe != nullptr) return fPdkNFe->Configuracoes().WebServices().QuebradeLinha();
  return "|";
}

// Without a component or notes the folder comes back unchanged. Otherwise one note decides the
// subfolders: the one at IndexImpressaoIndividual, or the first when that index is out of range.
std::string TPdkDFeDANFeReport::AjustarPathPDF(const std::string& pasta) {
  if (fPdkNFe == nullptr || fPdkNFe->NotasFiscais().Count() == 0) return pasta;
  auto& notas = fPdkNFe->NotasFiscais();
  const int i =
      IndexImpressaoIndividual >= 0 && IndexImpressaoIndividual < notas.Count() ? IndexImpressaoIndividual : 0;
  const TNFe& n = notas.Items(i).NFe();
  auto& arquivos = fPdkNFe->Configuracoes().Arquivos();
  TDataPasta data;
  // The date stays unset unless the settings ask for the emission date and the note has one; dEmi
  // 0 counts as no date. Only the day is passed on, not the time.
  if (arquivos.EmissaoPathNFe() && n.Ide.dEmi != 0) {
    const auto d = xmlregras::DecodificarDataHora(n.Ide.dEmi);
    data = std::chrono::year_month_day{std::chrono::year(d.ano), std::chrono::month(static_cast<unsigned>(d.mes)),
                                       std::chrono::day(static_cast<unsigned>(d.dia))};
  }
  const std::string literal = arquivos.AdicionarLiteral() ? (n.Ide.modelo == 65 ? "NFCe" : "NFe") : "";
  return arquivos.GetPath(pasta, literal, n.Emit.CNPJCPF, n.Emit.IE, data);
}

std::string TPdkDFeDANFeReport::SeparadorDetalhamentos() const { return QuebraLinhaEmDetalhamentos ? kCRLF : " - "; }

// The product code steps in when the barcode is switched off, blank or "SEM GTIN". The comparison
// comes after trimming, so surrounding blanks do not matter.
std::string TPdkDFeDANFeReport::ManterCodigo(const std::string& cEAN, const std::string& cProd) const {
  const std::string ean = Aparar(cEAN);
  if (ImprimeCodigoEan && !ean.empty() && ean != "SEM GTIN") return ean;
  return Aparar(cProd);
}

std::string TPdkDFeDANFeReport::ManterNomeImpresso(const std::string& xNome, const std::string& xFant) const {
  return ImprimeNomeFantasia && !xFant.empty() ? xFant : xNome;
}

// Gives a cell of one or two lines: "CX" and "UN" become "CX\r\nUN", while a blank uTrib leaves
// "CX" alone. The quantity and unit price cells below are built the same way, but each tests its
// own second value for being above zero.
std::string TPdkDFeDANFeReport::ManterUnidades(const std::string& uCom, const std::string& uTrib) const {
  std::string r = Aparar(uCom);
  if (!Aparar(uTrib).empty()) r += kCRLF + Aparar(uTrib);
  return r;
}

std::string TPdkDFeDANFeReport::ManterQuantidades(Currency qCom, Currency qTrib) {
  std::string r = FormatarQuantidade(qCom, true);
  if (qTrib > Currency::Zero()) r += kCRLF + FormatarQuantidade(qTrib, true);
  return r;
}

std::string TPdkDFeDANFeReport::ManterValoresUnitarios(double vUnCom, double vUnTrib) {
  std::string r = FormatarValorUnitario(vUnCom);
  if (vUnTrib > 0) r += kCRLF + FormatarValorUnitario(vUnTrib);
  return r;
}

// Trailing line breaks are dropped, and one break mark is added only when other additional
// information follows and the text does not already end in it. With the mark "|", "ABC\r\n"
// becomes "ABC|" if infCpl has text and "ABC" if nothing follows.
std::string TPdkDFeDANFeReport::ManterInfAdFisco(const TNFe& ANFe) const {
  std::string r = ANFe.InfAdic.infAdFisco;
  while (r.size() >= 2 && r.compare(r.size() - 2, 2, kCRLF) == 0) r.erase(r.size() - 2);
  const std::string q = CaractereQuebraDeLinha();
  const bool segue = !ANFe.InfAdic.infCpl.empty() || ANFe.InfAdic.obsFisco.Count() > 0 ||
                     ANFe.InfAdic.procRef.Count() > 0 || ANFe.InfAdic.obsCont.Count() > 0;
  if (segue && !(r.size() >= q.size() && r.compare(r.size() - q.size(), q.size(), q) == 0)) r += q;
  return r;
}

// The length picks the label: 14 characters are a CNPJ, everything else is labelled CPF, and only
// 11 characters get the CPF format. The leading space lets the result follow other text directly.
std::string TPdkDFeDANFeReport::TrataDocumento(const std::string& documento) const {
  if (documento.empty()) return {};
  if (documento.size() == 14) return " CNPJ: " + formatos::FormatarCNPJ(documento);
  return " CPF: " + (documento.size() == 11 ? formatos::FormatarCPF(documento) : documento);
}

// With the mark "|" and the separator " - ", "Lote 1|Val 2" becomes " - Lote 1 - Val 2". The
// leading separator is added only to a non-empty text, so ManterXProd can append the result as it
// is.
std::string TPdkDFeDANFeReport::ManterinfAdProd(const TNFe& ANFe, int AItem) const {
  if (ExibeInforAdicProduto != TinfAdcProd::infDescricao || !ItemValido(ANFe, AItem)) return {};
  std::string r = Aparar(ANFe.Det[AItem].infAdProd);
  TrocarTodos(r, CaractereQuebraDeLinha(), SeparadorDetalhamentos());
  if (!r.empty()) r = SeparadorDetalhamentos() + r;
  return r;
}

std::string TPdkDFeDANFeReport::ManterXPedNItemPed(const TNFe& ANFe, int AItem) const {
  if (!ImprimeXPedNItemPed || !ItemValido(ANFe, AItem)) return {};
  const auto& p = ANFe.Det[AItem].Prod;
  if (p.xPed.empty() && p.nItemPed.empty()) return {};
  // The ";" stands for the separator and is swapped just below, so order 10, item 2 gives " -
  // N.Pedido = 10  N.Item = 2". A ";" inside xPed or nItemPed is swapped too.
  std::string r = ";N.Pedido = " + p.xPed + "  " + "N.Item = " + p.nItemPed;
  TrocarTodos(r, ";", SeparadorDetalhamentos());
  return r;
}

std::string TPdkDFeDANFeReport::ManterXProd(const TNFe& ANFe, int AItem) const {
  if (!ItemValido(ANFe, AItem)) return {};
  return ANFe.Det[AItem].Prod.xProd + ManterinfAdProd(ANFe, AItem) + ManterXPedNItemPed(ANFe, AItem);
}

std::string TPdkDFeDANFeReport::ManterInfCompl(const TNFe& ANFe) const { return ANFe.InfAdic.infCpl; }

namespace {
// Joins the entries with the break mark and closes with one more mark and a space: two entries
// give "A: x|B: y| ". An empty list gives an empty text, without the closing mark.
template <class Lista>
std::string CamposETextos(const Lista& lista, const std::string& quebra) {
  if (lista.Count() == 0) return {};
  std::string r;
  for (int i = 0; i < lista.Count(); ++i) {
    if (i > 0) r += quebra;
    r += lista[i].xCampo + ": " + lista[i].xTexto;
  }
  return r + quebra + " ";
}
}  // namespace

std::string TPdkDFeDANFeReport::ManterInfContr(const TNFe& ANFe) const {
  // This switch covers the contributor's notes only; ManterObsFisco has none.
  if (!ImprimeInfContr) return {};
  return CamposETextos(ANFe.InfAdic.obsCont, CaractereQuebraDeLinha());
}

std::string TPdkDFeDANFeReport::ManterObsFisco(const TNFe& ANFe) const {
  return CamposETextos(ANFe.InfAdic.obsFisco, CaractereQuebraDeLinha());
}

std::string TPdkDFeDANFeReport::ManterProcreferenciado(const TNFe& ANFe) const {
  const auto& lista = ANFe.InfAdic.procRef;
  if (lista.Count() == 0) return {};
  const std::string q = CaractereQuebraDeLinha();
  std::string r;
  for (int i = 0; i < lista.Count(); ++i) {
    if (i > 0) r += q;
    r += "PROCESSO OU ATO CONCESSÓRIO Nº: " + lista[i].nProc +
         " - ORIGEM: " + IndicadorProcessoToDescricao(lista[i].indProc);
  }
  return r + q + " ";
}

std::string TPdkDFeDANFeReport::ManterVprod(Currency vProd, Currency vDesc) const {
  return formatos::Dinheiro(ImprimeTotalLiquido ? vProd - vDesc : vProd);
}

// Simples Nacional and MEI issuers print the CSOSN, except that CST 02, 15, 53 and 61 are printed
// as CST for them too. Every other regime prints the CST.
std::string TPdkDFeDANFeReport::ManterCst(TdfCRT CRT, TCSOSNIcms CSOSN, TCSTIcms CST) const {
  const bool simples = CRT == TdfCRT::crtSimplesNacional || CRT == TdfCRT::crtMEI;
  if (!simples || CST == TCSTIcms::cst02 || CST == TCSTIcms::cst15 || CST == TCSTIcms::cst53 || CST == TCSTIcms::cst61)
    return dfCSTICMSToStr(CST);
  return CSOSNIcmsToStr(CSOSN);
}

std::string TPdkDFeDANFeReport::ManterdvTotTrib(Currency vTotTrib) const {
  // Switched off, the field shows a formatted zero and not a blank.
  return formatos::Dinheiro(ExibeTotalTributosItem ? vTotTrib : Currency::Zero());
}

// The same flag adds the relieved ICMS here and in the note's total, so both count the same parts.
// The total is read from ICMSTot, not summed from the items.
Currency TPdkDFeDANFeReport::CalcularValorDescontoItem(const TNFe& ANFe, int AItem) const {
  if (!ItemValido(ANFe, AItem)) return {};
  const auto& det = ANFe.Det[AItem];
  Currency r = det.Prod.vDesc;
  if (ExibeICMSDesoneradoComoDesconto) r += det.Imposto.ICMS.vICMSDeson;
  return r;
}

Currency TPdkDFeDANFeReport::CalcularValorDescontoTotal(const TNFe& ANFe) const {
  Currency r = ANFe.Total.ICMSTot.vDesc;
  if (ExibeICMSDesoneradoComoDesconto) r += ANFe.Total.ICMSTot.vICMSDeson;
  return r;
}

// With all components, vProd 100, discount 5, other costs 2, freight 10 and insurance 1 give 100 -
// 5 + 2 + 11 = 108. Asking for freight or insurance alone adds both, and asking for both adds them
// just once.
Currency TPdkDFeDANFeReport::CalcularValorLiquidoItem(const TNFe& ANFe, int AItem,
                                                      const TValoresLiquido& componentes) const {
  if (!ItemValido(ANFe, AItem)) return {};
  const auto& p = ANFe.Det[AItem].Prod;
  Currency r = p.vProd;
  if (componentes.count(TValorLiquido::TVLDesconto)) r -= CalcularValorDescontoItem(ANFe, AItem);
  if (componentes.count(TValorLiquido::TVLOutros)) r += p.vOutro;
  // Freight and insurance travel together.
  if (componentes.count(TValorLiquido::TVLFrete) || componentes.count(TValorLiquido::TVLSeguros))
    r += p.vFrete + p.vSeg;
  return r;
}

Currency TPdkDFeDANFeReport::CalcularValorLiquidoItem(const TNFe& ANFe, int AItem) const {
  return CalcularValorLiquidoItem(
      ANFe, AItem,
      {TValorLiquido::TVLFrete, TValorLiquido::TVLDesconto, TValorLiquido::TVLOutros, TValorLiquido::TVLSeguros});
}

}  // namespace morvela::fiscal
