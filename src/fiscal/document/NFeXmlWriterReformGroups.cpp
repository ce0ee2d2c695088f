// Tax-reform groups (IBS, CBS and the selective tax IS): gCompraGov and
// gPagAntecipado of ide, the item groups IS and IBSCBS with their sub-groups,
// the item's DFeReferenciado, and the totals ISTot and IBSCBSTot.
//
// Amounts, rates and quantities of these groups are exact; "positive" is strictly
// greater than zero. Writing an IBSCBS group for any item sets
// FpGerarGrupoIBSCBSTot, which alone decides whether IBSCBSTot is written.
#include <cstdio>
#include <string>

#include "fiscal/document/AccessKey.h"
#include "fiscal/document/ConversionsDFe.h"
#include "fiscal/document/ConversionsNFe.h"
#include "fiscal/document/NFeXmlWriter.h"
#include "fiscal/document/NFeXmlWriterSupport.h"

namespace morvela::fiscal {
using namespace xmlregras;
using namespace nfexml;
using enum TPdkTipoCampo;

namespace {

// Writes the nodes of the tax-reform groups from the amounts stored in the note, without computing
// or adding up any of them. GerarIBSCBS chooses an item's sub-group by its CST and hands over to
// smaller writers, most of which create their node unconditionally because the caller has already
// tested whether it is wanted. Two things link distant parts: CompraGovernamental reads the note's
// header yet changes the groups of each item, and FpGerarGrupoIBSCBSTot carries the fact that an
// item group was written over to the totals. The items must therefore be generated before
// GerarIBSCBSTot, and nothing here sets that flag back to false.
constexpr const char* kDescCSTReforma = "Código da situação tributária";
constexpr const char* kDescCClassTrib = "Código de Classificação Tributária do IBS e CBS";
constexpr const char* kDescVIBS = "Valor da IBS";
constexpr const char* kDescVCBS = "Valor da CBS";

// Each amount is tested by itself, not as a sum: -5 and 3 give true because one of them is
// positive.
bool Algum(Currency a, Currency b) { return Positivo(a) || Positivo(b); }
bool Algum(Currency a, Currency b, Currency c, Currency d) { return Algum(a, b) || Algum(c, d); }

// The month of assessment, "yyyy-mm".
std::string Competencia(TDateTime data) {
  // Only year and month are used; the day of the date is dropped.
  const XmlDateParts d = DecodificarDataHora(data);
  char buf[16];
  // Padding with zeros gives seven characters for a four-digit year, such as "2026-03", the exact
  // length the competApur fields ask for.
  std::snprintf(buf, sizeof buf, "%04d-%02d", d.ano, d.mes);
  return buf;
}

}  // namespace

// Both the type of public entity and the type of operation must be set; one alone counts as no
// government purchase. The answer governs the gCompraGov group, the forced gRed in three item
// groups and gTribCompraGov, so a change here reaches the header and the items alike.
bool TNFeXmlWriter::CompraGovernamental() const {
  const TgCompraGov& g = NFe.Ide.gCompraGov;
  return g.tpEnteGov != TtpEnteGov::tcgNenhum && g.tpOperGov != TtpOperGov::togNenhum;
}

// ------------------------------------------------------------------- ide --

TPdkXmlNode* TNFeXmlWriter::GerarGCompraGov() {
  if (!CompraGovernamental()) return nullptr;
  const TgCompraGov& g = NFe.Ide.gCompraGov;
  TPdkXmlNode* n = CreateNode("gCompraGov");
  Anexar(n, AddNode(tcStr, "BB02", "tpEnteGov", 1, 1, 1, tpEnteGovToStr(g.tpEnteGov), "Tipo de Ente governamental"));
  Anexar(n, AddNode(tcDe4, "BB03", "pRedutor", 1, 7, 1, g.pRedutor,
                    "Percentual de redução de aliquota em compra governamental"));
  Anexar(n, AddNode(tcStr, "BB04", "tpOperGov", 1, 1, 1, tpOperGovToStr(g.tpOperGov),
                    "Tipo de Operação com o ente governamental"));
  // The keys of earlier documents repeat as sibling tags directly in the group; an empty list
  // leaves them out without affecting the rest.
  for (const auto& r : g.refDFeAnt)
    Anexar(n, AddNode(tcStr, "BB05", "refDFeAnt", 44, 44, 1, r.refDFEChave,
                      "Chave de acesso do documento fiscal anterior"));
  return n;
}

TPdkXmlNode* TNFeXmlWriter::GerarGPagAntecipado() {
  const TgPagAntecipado& g = NFe.Ide.gPagAntecipado;
  // The group consists only of references, so an empty list means no group at all.
  if (g.refNFe.Count() == 0) return nullptr;
  TPdkXmlNode* n = CreateNode("gPagAntecipado");
  for (const auto& r : g.refNFe)
    Anexar(n, AddNode(tcStr, "BC02", "refNFe", 44, 44, 1, r.refDFEChave, "Chave de acesso das NF-e referenciadas"));
  return n;
}

// -------------------------------------------------------------- item: IS --

TPdkXmlNode* TNFeXmlWriter::GerarIS(int index) {
  // Does not return null: the two codes are written for any item passed in, so the caller decides
  // whether the item has this tax.
  const TgIS& g = NFe.Det[index].Imposto.ISel;
  TPdkXmlNode* n = CreateNode("IS");
  Anexar(n, AddNode(tcStr, "UB03", "CSTIS", 3, 3, 1, g.CSTIS, kDescCSTReforma));
  Anexar(n, AddNode(tcStr, "UB04", "cClassTribIS", 6, 6, 1, g.cClassTribIS,
                    "Código de Classificação Tributária do Imposto Seletivo"));
  // Decides between the short form, with codes only, and the full form. One positive amount among
  // the four tested, or a filled unit, is enough for the full form; adRemIS takes no part in the
  // test.
  const bool semValores =
      !Positivo(g.vBCIS) && !Positivo(g.pIS) && !Positivo(g.qTrib) && !Positivo(g.vIS) && g.uTrib.empty();
  if (semValores) return n;
  // From here on the base, rate and value are asked for as required tags, including those that are
  // zero. An item with only vIS filled still passes its zero base and rate to AddNode.
  Anexar(n, AddNode(tcDe2, "UB06", "vBCIS", 1, 15, 1, g.vBCIS, "Valor da Base de Cálculo do Imposto Seletivo"));
  Anexar(n, AddNode(tcDe2, "UB07", "pIS", 1, 5, 1, g.pIS, "Alíquota do Imposto Seletivo"));
  Anexar(n,
         AddNode(tcDe2, "UB08", "adRemIS", 1, 5, 0, g.adRemIS, "Alíquota específica por unidade de medida apropriada"));
  // Unit and quantity go together: either one being filled brings in both calls, the unit as
  // required and the quantity as optional.
  if (!g.uTrib.empty() || Positivo(g.qTrib)) {
    Anexar(n, AddNode(tcStr, "UB09", "uTrib", 1, 6, 1, g.uTrib, "Unidade Tributável"));
    Anexar(n, AddNode(tcDe4, "UB10", "qTrib", 1, 15, 0, g.qTrib, "Quantidade Tributável"));
  }
  Anexar(n, AddNode(tcDe2, "UB11", "vIS", 1, 15, 1, g.vIS, "Valor do Imposto Seletivo"));
  return n;
}

// ---------------------------------------------------------- item: IBSCBS --

TPdkXmlNode* TNFeXmlWriter::GerarIBSCBS(int index) {
  const TIBSCBS& g = NFe.Det[index].Imposto.IBSCBS;
  // Both the CST and the classification are needed. When either is missing the item has no group,
  // and the totals flag is left as it was.
  if (g.CST == TCSTIBSCBS::cstNenhum || g.cClassTrib.empty()) return nullptr;
  // Set as soon as the item qualifies, before the sub-group is chosen, so an item with a code such
  // as 400, which has no sub-group, also causes IBSCBSTot to be written.
  FpGerarGrupoIBSCBSTot = true;
  const bool nfe55 = NFe.Ide.modelo == 55;

  TPdkXmlNode* n = CreateNode("IBSCBS");
  Anexar(n, AddNode(tcStr, "UB12", "CST", 3, 3, 1, CSTIBSCBSToStr(g.CST), kDescCSTReforma));
  Anexar(n, AddNode(tcStr, "UB13", "cClassTrib", 6, 6, 1, g.cClassTrib, kDescCClassTrib));
  if (g.indDoacao == TIndicadorEx::tieSim)
    Anexar(n, AddNode(tcStr, "#3", "indDoacao", 1, 1, 0, "1", "Informar quando doação"));

  using enum TCSTIBSCBS;
  // The CST selects at most one main sub-group. The codes tested with nfe55 have theirs only in
  // model 55: an item with 550 gets gIBSCBS there, while in an NFC-e it keeps just the codes
  // written above.
  switch (g.CST) {
    case cst000:
    case cst200:
    case cst220:
    case cst510: Anexar(n, GerarGIBSCBS(g.gIBSCBS)); break;
    case cst515:
    case cst550:
    case cst830:
      if (nfe55) Anexar(n, GerarGIBSCBS(g.gIBSCBS));
      break;
    case cst620: Anexar(n, GerarGIBSCBSMono(g.gIBSCBSMono)); break;
    case cst800:
      if (nfe55) Anexar(n, GerarGTransfCred(g.gTransfCred));
      break;
    case cst811:
      if (nfe55) Anexar(n, GerarGAjusteCompet(g.gAjusteCompet));
      break;
    default: break;  // 010, 011, 221, 222, 400, 410, 810, 820: no sub-group
  }

  // Independent of the CST. A positive reversal amount brings the group in, and a model 55 debit
  // note for stock loss (tdPerdaEmEstoque) brings it in even with both amounts at zero.
  if (Algum(g.gEstornoCred.vIBSEstCred, g.gEstornoCred.vCBSEstCred) ||
      (nfe55 && NFe.Ide.tpNFDebito == TtpNFDebito::tdPerdaEmEstoque))
    Anexar(n, GerarGEstornoCred(g.gEstornoCred));

  // The two presumed credits exclude each other: the ZFM one is considered only when the
  // operation's credit has no code.
  if (g.gCredPresOper.cCredPres != TcCredPres::cpNenhum)
    Anexar(n, GerarGCredPresOper(g.gCredPresOper));
  else if (g.gCredPresIBSZFM.tpCredPresIBSZFM != TTpCredPresIBSZFM::tcpNenhum)
    Anexar(n, GerarGCredPresIBSZFM(g.gCredPresIBSZFM));
  return n;
}

// Nests the state, municipal and federal parts around the IBS total. That total is the stored
// vIBS, not the sum of vIBSUF and vIBSMun, so the caller has to keep the three consistent.
TPdkXmlNode* TNFeXmlWriter::GerarGIBSCBS(const TgIBSCBS& g) {
  TPdkXmlNode* n = CreateNode("gIBSCBS");
  Anexar(n, AddNode(tcDe2, "UB16", "vBC", 1, 15, 1, g.vBC, "Base de cálculo do IBS e da CBS"));
  Anexar(n, GerarGIBSUF(g.gIBSUF));
  Anexar(n, GerarGIBSMun(g.gIBSMun));
  Anexar(n, AddNode(tcDe2, "UB35", "vIBS", 1, 15, 1, g.vIBS, kDescVIBS));
  Anexar(n, GerarGCBS(g.gCBS));
  // The regular-taxation group depends on its own CSTReg being set; its amounts are not tested.
  if (g.gTribRegular.CSTReg != TCSTIBSCBS::cstNenhum) Anexar(n, GerarGTribRegular(g.gTribRegular));
  // The header decides here, not the item: in a government purchase the group is written even when
  // its amounts are zero.
  if (CompraGovernamental()) Anexar(n, GerarGTribCompraGov(g.gTribCompraGov));
  return n;
}

// gIBSUF, gIBSMun and gCBS share one shape: the rate, deferral, return,
// reduction (forced by a government purchase), then the value.
TPdkXmlNode* TNFeXmlWriter::GerarGIBSUF(const TgIBSUF& g) {
  TPdkXmlNode* n = CreateNode("gIBSUF");
  Anexar(n, AddNode(tcDe4, "UB18", "pIBSUF", 1, 7, 1, g.pIBSUF, "Alíquota do IBS de competência das UF"));
  // The percentage decides; a deferred value without a percentage does not bring the group in.
  if (Positivo(g.gDif.pDif)) Anexar(n, GerarGDif(g.gDif));
  // For the return it is the other way round: the value decides and the percentage only
  // accompanies it.
  if (Positivo(g.gDevTrib.vDevTrib)) Anexar(n, GerarGDevTrib(g.gDevTrib));
  // In a government purchase gRed is present even with a reduction and an effective rate of zero.
  // Outside one, either figure being positive is enough.
  if (Algum(g.gRed.pRedAliq, g.gRed.pAliqEfet) || CompraGovernamental()) Anexar(n, GerarGRed(g.gRed));
  Anexar(n, AddNode(tcDe2, "UB35", "vIBSUF", 1, 15, 1, g.vIBSUF, "Valor do IBS de competência da UF"));
  return n;
}

// Applies the conditions of GerarGIBSUF to the municipal share. They are repeated in each of the
// three share writers, so a changed rule has to be changed in all of them.
TPdkXmlNode* TNFeXmlWriter::GerarGIBSMun(const TgIBSMun& g) {
  TPdkXmlNode* n = CreateNode("gIBSMun");
  Anexar(n, AddNode(tcDe4, "UB18", "pIBSMun", 1, 7, 1, g.pIBSMun, "Alíquota do IBS de competência do Município"));
  if (Positivo(g.gDif.pDif)) Anexar(n, GerarGDif(g.gDif));
  if (Positivo(g.gDevTrib.vDevTrib)) Anexar(n, GerarGDevTrib(g.gDevTrib));
  if (Algum(g.gRed.pRedAliq, g.gRed.pAliqEfet) || CompraGovernamental()) Anexar(n, GerarGRed(g.gRed));
  Anexar(n, AddNode(tcDe2, "UB35", "vIBSMun", 1, 15, 1, g.vIBSMun, "Valor do IBS de competência do Município"));
  return n;
}

// Follows the same pattern for the federal tax, with one more optional group between the reduction
// and the value.
TPdkXmlNode* TNFeXmlWriter::GerarGCBS(const TgCBS& g) {
  TPdkXmlNode* n = CreateNode("gCBS");
  Anexar(n, AddNode(tcDe4, "UB61", "pCBS", 1, 7, 1, g.pCBS, "Alíquota da CBS"));
  if (Positivo(g.gDif.pDif)) Anexar(n, GerarGDif(g.gDif));
  if (Positivo(g.gDevTrib.vDevTrib)) Anexar(n, GerarGDevTrib(g.gDevTrib));
  if (Algum(g.gRed.pRedAliq, g.gRed.pAliqEfet) || CompraGovernamental()) Anexar(n, GerarGRed(g.gRed));
  // The effective rate or the amount without the reduction brings the group in; a type or a
  // Suframa process number alone does not.
  if (Algum(g.gALCZFMCBS.pAliqEfetRegCBS, g.gALCZFMCBS.vTribRegCBS)) Anexar(n, GerarGALCZFMCBS(g.gALCZFMCBS));
  Anexar(n, AddNode(tcDe2, "UB83", "vCBS", 1, 15, 1, g.vCBS, kDescVCBS));
  return n;
}

// Serves the state, municipal and federal shares, which is why it takes only the deferral data.
// The percentage goes out as tcDe4 and the value as tcDe2, the split used for rates and money
// through most of these groups.
TPdkXmlNode* TNFeXmlWriter::GerarGDif(const TgDif& g) {
  TPdkXmlNode* n = CreateNode("gDif");
  Anexar(n, AddNode(tcDe4, "UB22", "pDif", 1, 7, 1, g.pDif, "Percentual do diferimento"));
  Anexar(n, AddNode(tcDe2, "UB23", "vDif", 1, 15, 1, g.vDif, "Valor do Diferimento"));
  return n;
}

// Both tags are requested as required, so a return with a positive value but no percentage still
// asks for pDevTrib.
TPdkXmlNode* TNFeXmlWriter::GerarGDevTrib(const TgDevTrib& g) {
  TPdkXmlNode* n = CreateNode("gDevTrib");
  Anexar(n, AddNode(tcDe4, "#1", "pDevTrib", 1, 7, 1, g.pDevTrib, "Percentual de devolução do IBS"));
  Anexar(n, AddNode(tcDe2, "#2", "vDevTrib", 1, 15, 1, g.vDevTrib, "Valor do tributo devolvido"));
  return n;
}

// Called for the three shares although the description of pAliqEfet speaks of the states only; an
// alert text that quotes it can therefore concern the municipal or the federal rate.
TPdkXmlNode* TNFeXmlWriter::GerarGRed(const TgRed& g) {
  TPdkXmlNode* n = CreateNode("gRed");
  Anexar(n, AddNode(tcDe4, "UB27", "pRedAliq", 1, 7, 1, g.pRedAliq, "Percentual da redução de alíquota"));
  Anexar(n, AddNode(tcDe4, "UB28", "pAliqEfet", 1, 7, 1, g.pAliqEfet,
                    "Aliquota Efetiva do IBS de competência das UF que será aplicada a Base de Cálculo"));
  return n;
}

// Only the process number is optional; the type, rate and amount are requested whenever the caller
// has decided on the group.
TPdkXmlNode* TNFeXmlWriter::GerarGALCZFMCBS(const TgALCZFMCBS& g) {
  TPdkXmlNode* n = CreateNode("gALCZFMCBS");
  Anexar(n, AddNode(tcStr, "UB66b", "tpALCZFMCBS", 1, 1, 1, tpALCZFMCBSToStr(g.tpALCZFMCBS),
                    "Tipo de aplicação da alíquota zero da CBS"));
  Anexar(n, AddNode(tcStr, "UB66c", "nProcSuframa", 8, 12, 0, g.nProcSuframa,
                    "Número do processo na Suframa para o item comercializado"));
  Anexar(n, AddNode(tcDe4, "UB66d", "pAliqEfetRegCBS", 1, 7, 1, g.pAliqEfetRegCBS, "Percentual efetivo sem a redução"));
  Anexar(n, AddNode(tcDe2, "UB66e", "vTribRegCBS", 1, 15, 1, g.vTribRegCBS, "Valor efetivo sem a redução"));
  return n;
}

// States the taxation that would apply under the regular rules: a code and classification of its
// own, then a rate and value pair for each share, in the order state, municipality, CBS.
TPdkXmlNode* TNFeXmlWriter::GerarGTribRegular(const TgTribRegular& g) {
  TPdkXmlNode* n = CreateNode("gTribRegular");
  Anexar(n, AddNode(tcStr, "#56", "CSTReg", 3, 3, 1, CSTIBSCBSToStr(g.CSTReg), kDescCSTReforma));
  Anexar(n, AddNode(tcStr, "#57", "cClassTribReg", 6, 6, 1, g.cClassTribReg, kDescCClassTrib));
  Anexar(n, AddNode(tcDe4, "#58", "pAliqEfetRegIBSUF", 1, 7, 1, g.pAliqEfetRegIBSUF, "Valor da alíquota"));
  Anexar(n, AddNode(tcDe2, "#59", "vTribRegIBSUF", 1, 15, 1, g.vTribRegIBSUF, "Valor do Tributo"));
  Anexar(n, AddNode(tcDe4, "#60", "pAliqEfetRegIBSMun", 1, 7, 1, g.pAliqEfetRegIBSMun, "Valor da alíquota"));
  Anexar(n, AddNode(tcDe2, "#61", "vTribRegIBSMun", 1, 15, 1, g.vTribRegIBSMun, "Valor do Tributo"));
  Anexar(n, AddNode(tcDe4, "#62", "pAliqEfetRegCBS", 1, 7, 1, g.pAliqEfetRegCBS, "Valor da alíquota"));
  Anexar(n, AddNode(tcDe2, "#63", "vTribRegCBS", 1, 15, 1, g.vTribRegCBS, "Valor do Tributo"));
  return n;
}

// Repeats the three rate and value pairs of gTribRegular, without codes and with shorter names.
// The values come from the item's own gTribCompraGov record and are not derived from the header's
// pRedutor.
TPdkXmlNode* TNFeXmlWriter::GerarGTribCompraGov(const TgTribCompraGov& g) {
  TPdkXmlNode* n = CreateNode("gTribCompraGov");
  Anexar(n, AddNode(tcDe4, "#1", "pAliqIBSUF", 1, 7, 1, g.pAliqIBSUF, "Aliquota do IBS UF"));
  Anexar(n, AddNode(tcDe2, "#1", "vTribIBSUF", 1, 15, 1, g.vTribIBSUF, "Valor da Tributação do IBS UF"));
  Anexar(n, AddNode(tcDe4, "#1", "pAliqIBSMun", 1, 7, 1, g.pAliqIBSMun, "Aliquota do IBS Municipal"));
  Anexar(n, AddNode(tcDe2, "#1", "vTribIBSMun", 1, 15, 1, g.vTribIBSMun, "Valor da Tributação do IBS Municipal"));
  Anexar(n, AddNode(tcDe4, "#1", "pAliqCBS", 1, 7, 1, g.pAliqCBS, "Aliquota do CBS"));
  Anexar(n, AddNode(tcDe2, "#1", "vTribCBS", 1, 15, 1, g.vTribCBS, "Valor da Tributação do CBS"));
  return n;
}

// ---- single-phase taxation (fuels) ----

TPdkXmlNode* TNFeXmlWriter::GerarGIBSCBSMono(const TgIBSCBSMono& g) {
  // Each of the four stages is written or left out on its own figures, so an item may carry any
  // combination of them.
  TPdkXmlNode* n = CreateNode("gIBSCBSMono");
  const TgMonoPadrao& p = g.gMonoPadrao;
  // The taxed quantity is not part of the test: a qBCMono of 100 with rates and values at zero
  // leaves gMonoPadrao out. The same holds for the two retention groups below.
  if (Algum(p.adRemIBS, p.adRemCBS, p.vIBSMono, p.vCBSMono)) Anexar(n, GerarGMonoPadrao(p));
  const TgMonoReten& rt = g.gMonoReten;
  if (Algum(rt.adRemIBSReten, rt.vIBSMonoReten, rt.adRemCBSReten, rt.vCBSMonoReten)) Anexar(n, GerarGMonoReten(rt));
  const TgMonoRet& r = g.gMonoRet;
  if (Algum(r.adRemIBSRet, r.vIBSMonoRet, r.adRemCBSRet, r.vCBSMonoRet)) Anexar(n, GerarGMonoRet(r));
  const TgMonoDif& d = g.gMonoDif;
  // The deferral has no quantity; its percentages and values are all tested.
  if (Algum(d.pDifIBS, d.vIBSMonoDif, d.pDifCBS, d.vCBSMonoDif)) Anexar(n, GerarGMonoDif(d));
  // The item totals follow in every case, even when none of the four stages was written, and are
  // taken as stored.
  Anexar(n, AddNode(tcDe2, "UB104", "vTotIBSMonoItem", 1, 15, 1, g.vTotIBSMonoItem, "Total de IBS Monofásico."));
  Anexar(n, AddNode(tcDe2, "UB105", "vTotCBSMonoItem", 1, 15, 1, g.vTotCBSMonoItem, "Total da CBS Monofásica"));
  return n;
}

// The quantity is the only optional tag; the rates and values of both taxes are required once the
// group exists, so a product with just one of the two taxes still passes the other's zeros.
TPdkXmlNode* TNFeXmlWriter::GerarGMonoPadrao(const TgMonoPadrao& g) {
  TPdkXmlNode* n = CreateNode("gMonoPadrao");
  Anexar(n, AddNode(tcDe4, "UB85", "qBCMono", 1, 15, 0, g.qBCMono, "Quantidade tributada"));
  Anexar(n, AddNode(tcDe4, "UB86", "adRemIBS", 1, 7, 1, g.adRemIBS, "Alíquota ad rem do IBS"));
  Anexar(n, AddNode(tcDe4, "UB87", "adRemCBS", 1, 7, 1, g.adRemCBS, "Alíqutoa ad rem da CBS"));
  Anexar(n, AddNode(tcDe2, "UB88", "vIBSMono", 1, 15, 1, g.vIBSMono, "Valor do IBS monofásico"));
  Anexar(n, AddNode(tcDe2, "UB89", "vCBSMono", 1, 15, 1, g.vCBSMono, "Valor da CBS monofásica"));
  return n;
}

// Tax subject to retention. IBS rate and value come first and the CBS pair follows, whereas
// gMonoPadrao lists both rates before both values; the order must not be copied from one to the
// other.
TPdkXmlNode* TNFeXmlWriter::GerarGMonoReten(const TgMonoReten& g) {
  TPdkXmlNode* n = CreateNode("gMonoReten");
  Anexar(n,
         AddNode(tcDe4, "UB91", "qBCMonoReten", 1, 15, 0, g.qBCMonoReten, "Quantidade tributada sujeita a retenção"));
  Anexar(n, AddNode(tcDe4, "UB92", "adRemIBSReten", 1, 7, 1, g.adRemIBSReten,
                    "Alíquota ad rem do imposto sujeito a retenção"));
  Anexar(n, AddNode(tcDe2, "UB93", "vIBSMonoReten", 1, 15, 1, g.vIBSMonoReten,
                    "Valor do IBS monofásico sujeito a retenção"));
  Anexar(n, AddNode(tcDe4, "UB92", "adRemCBSReten", 1, 7, 1, g.adRemCBSReten,
                    "Alíquota ad rem do imposto sujeito a retenção"));
  Anexar(n, AddNode(tcDe2, "UB93", "vCBSMonoReten", 1, 15, 1, g.vCBSMonoReten,
                    "Valor da CBS monofásica sujeita a retenção"));
  return n;
}

// Tax already retained at an earlier stage. It has the layout of gMonoReten, and the tag endings
// Ret and Reten are all that tells the two apart in the XML.
TPdkXmlNode* TNFeXmlWriter::GerarGMonoRet(const TgMonoRet& g) {
  TPdkXmlNode* n = CreateNode("gMonoRet");
  Anexar(n, AddNode(tcDe4, "UB91", "qBCMonoRet", 1, 15, 0, g.qBCMonoRet, "Quantidade tributada retida anteriormente"));
  Anexar(n, AddNode(tcDe4, "UB92", "adRemIBSRet", 1, 7, 1, g.adRemIBSRet,
                    "Alíquota ad rem do imposto retido anteriormente"));
  Anexar(n, AddNode(tcDe2, "UB93", "vIBSMonoRet", 1, 15, 1, g.vIBSMonoRet,
                    "Valor do IBS monofásico retido anteriormente"));
  Anexar(n, AddNode(tcDe4, "UB92", "adRemCBSRet", 1, 7, 1, g.adRemCBSRet,
                    "Alíquota ad rem do imposto retido anteriormente"));
  Anexar(n, AddNode(tcDe2, "UB93", "vCBSMonoRet", 1, 15, 1, g.vCBSMonoRet,
                    "Valor da CBS monofásica retida anteriormente"));
  return n;
}

// Percentages here are shares of the tax deferred, not rates per unit as in the other three
// stages, and each is followed by its value.
TPdkXmlNode* TNFeXmlWriter::GerarGMonoDif(const TgMonoDif& g) {
  TPdkXmlNode* n = CreateNode("gMonoDif");
  Anexar(n, AddNode(tcDe4, "UB100", "pDifIBS", 1, 7, 1, g.pDifIBS, "Percentual do diferimento do imposto monofásico"));
  Anexar(n, AddNode(tcDe2, "UB101", "vIBSMonoDif", 1, 15, 1, g.vIBSMonoDif, "Valor do IBS mono diferido."));
  Anexar(n, AddNode(tcDe4, "UB102", "pDifCBS", 1, 7, 1, g.pDifCBS, "Percentual do diferimento do imposto monofásico"));
  Anexar(n, AddNode(tcDe2, "UB103", "vCBSMonoDif", 1, 15, 1, g.vCBSMonoDif, "Valor do CBS Mono diferido."));
  return n;
}

// ---- credit transfers, adjustments, reversals, presumed credits ----

TPdkXmlNode* TNFeXmlWriter::GerarGTransfCred(const TgTransfCred& g) {
  // Reached only for CST 800 in model 55. Both values are required, so a transfer of just one tax
  // also asks for the other at zero.
  TPdkXmlNode* n = CreateNode("gTransfCred");
  Anexar(n, AddNode(tcDe2, "UB85", "vIBS", 1, 15, 1, g.vIBS, kDescVIBS));
  Anexar(n, AddNode(tcDe2, "UB86", "vCBS", 1, 15, 1, g.vCBS, kDescVCBS));
  return n;
}

// Reached only for CST 811 in model 55. The assessment date is reduced to its month by
// Competencia, so any day of that month gives the same text.
TPdkXmlNode* TNFeXmlWriter::GerarGAjusteCompet(const TgAjusteCompet& g) {
  TPdkXmlNode* n = CreateNode("gAjusteCompet");
  Anexar(n, AddNode(tcStr, "UB112", "competApur", 7, 7, 1, Competencia(g.competApur), ""));
  Anexar(n, AddNode(tcDe2, "UB113", "vIBS", 1, 15, 1, g.vIBS, kDescVIBS));
  Anexar(n, AddNode(tcDe2, "UB114", "vCBS", 1, 15, 1, g.vCBS, kDescVCBS));
  return n;
}

// Performs no test of its own because the stock-loss case in GerarIBSCBS needs the group even with
// zero amounts.
TPdkXmlNode* TNFeXmlWriter::GerarGEstornoCred(const TgEstornoCred& g) {
  TPdkXmlNode* n = CreateNode("gEstornoCred");
  Anexar(n, AddNode(tcDe2, "#1", "vIBSEstCred", 1, 7, 1, g.vIBSEstCred, "Valor do IBS a ser estornado"));
  Anexar(n, AddNode(tcDe2, "#1", "vCBSEstCred", 1, 15, 1, g.vCBSEstCred, "Valor do CBS a ser estornado"));
  return n;
}

// The caller has already made sure that cCredPres holds a code. Base and code are common to both
// taxes, and each tax then adds its own part.
TPdkXmlNode* TNFeXmlWriter::GerarGCredPresOper(const TgCredPresOper& g) {
  TPdkXmlNode* n = CreateNode("gCredPresOper");
  Anexar(n, AddNode(tcDe2, "#1", "vBCCredPres", 1, 15, 1, g.vBCCredPres,
                    "Valor da Base de Cálculo do Crédito Presumido da Operação "));
  Anexar(n, AddNode(tcStr, "#1", "cCredPres", 2, 2, 1, cCredPresToStr(g.cCredPres),
                    "Código de Classificação do Crédito Presumido"));
  // The percentage decides for each tax separately: a credit value without its percentage is not
  // written, and the group may end up with base and code only.
  if (Positivo(g.gIBSCredPres.pCredPres)) Anexar(n, GerarGCredPres(g.gIBSCredPres, "gIBSCredPres"));
  if (Positivo(g.gCBSCredPres.pCredPres)) Anexar(n, GerarGCredPres(g.gCBSCredPres, "gCBSCredPres"));
  return n;
}

// The tag is a parameter because the IBS and CBS parts have the same content under different
// names. Just one value follows the percentage: with vCredPresCondSus at 5 and vCredPres at 8,
// only the 5 is written.
TPdkXmlNode* TNFeXmlWriter::GerarGCredPres(const TgIBSCBSCredPres& g, std::string_view tag) {
  TPdkXmlNode* n = CreateNode(tag);
  Anexar(n, AddNode(tcDe4, "UB57", "pCredPres", 1, 7, 1, g.pCredPres, "Percentual do Crédito Presumido"));
  // a credit under a suspensive condition replaces the plain one
  if (Positivo(g.vCredPresCondSus))
    Anexar(n, AddNode(tcDe2, "UB59", "vCredPresCondSus", 1, 15, 1, g.vCredPresCondSus,
                      "Valor do Crédito Presumido em condição suspensiva."));
  else
    Anexar(n, AddNode(tcDe2, "UB58", "vCredPres", 1, 15, 1, g.vCredPres, "Valor do Crédito Presumido"));
  return n;
}

// Reached only when the item has no code for the operation's own presumed credit. Like
// gAjusteCompet, it gives its period as year and month.
TPdkXmlNode* TNFeXmlWriter::GerarGCredPresIBSZFM(const TCredPresIBSZFM& g) {
  TPdkXmlNode* n = CreateNode("gCredPresIBSZFM");
  Anexar(n, AddNode(tcStr, "UB132", "competApur", 7, 7, 1, Competencia(g.competApur), ""));
  Anexar(n, AddNode(tcStr, "UB133", "tpCredPresIBSZFM", 1, 15, 1, tpCredPresIBSZFMToStr(g.tpCredPresIBSZFM),
                    "Classificação de acordo com o art. 450, § 1º, da LC 214/25 para o cálculo do crédito "
                    "presumido na ZFM"));
  Anexar(n, AddNode(tcDe2, "UB134", "vCredPresIBSZFM", 1, 15, 1, g.vCredPresIBSZFM,
                    "Valor do crédito presumido calculado sobre o saldo devedor apurado"));
  return n;
}

// ---------------------------------------------------- item: DFeReferenciado --

TPdkXmlNode* TNFeXmlWriter::GerarDFeReferenciado(int index) {
  const TDFeReferenciado& r = NFe.Det[index].DFeReferenciado;
  // The key decides whether the reference exists; an item number without a key is ignored.
  if (Aparar(r.chaveAcesso).empty()) return nullptr;
  constexpr const char* kDesc = "Chave de acesso do DF-e referenciado";
  TPdkXmlNode* n = CreateNode("DFeReferenciado");
  Anexar(n, AddNode(tcStr, "VB02", "chaveAcesso", 44, 44, 1, r.chaveAcesso, kDesc));
  // A key that fails the check is still in the node; the alert is the only sign of it.
  if (!ChaveAcessoValida(r.chaveAcesso)) AdicionarAlerta("VB02", "chaveAcesso", kDesc, kMsgConteudoInvalido);
  Anexar(n, AddNode(tcInt, "VB03", "nItem", 1, 3, 0, r.nItem, "Numero do item"));
  return n;
}

// ------------------------------------------------------------------ totals --

TPdkXmlNode* TNFeXmlWriter::GerarISTot() {
  const TISTot& t = NFe.Total.ISTot;
  // Depends on the stored total alone: items may carry an IS group and this one is still absent
  // when the total is not positive.
  if (!Positivo(t.vIS)) return nullptr;
  TPdkXmlNode* n = CreateNode("ISTot");
  Anexar(n, AddNode(tcDe2, "W35", "vIS", 1, 15, 1, t.vIS, "Valor Total do Imposto Seletivo"));
  return n;
}

// Written when at least one item produced an IBSCBS group, even if the totals are all zero, and
// left out otherwise, even if they are filled. The base is always part of it; the groups after it
// depend on their own amounts.
TPdkXmlNode* TNFeXmlWriter::GerarIBSCBSTot() {
  if (!FpGerarGrupoIBSCBSTot) return nullptr;
  const TIBSCBSTot& t = NFe.Total.IBSCBSTot;
  TPdkXmlNode* n = CreateNode("IBSCBSTot");
  Anexar(n, AddNode(tcDe2, "W35", "vBCIBSCBS", 1, 15, 1, t.vBCIBSCBS, "Valor total da BC do IBS e da CBS"));
  // This call can return null, unlike the ones below, which are tested here before the writer is
  // called.
  Anexar(n, GerarGIBSTot(t.gIBS));
  const TgCBSTot& c = t.gCBS;
  // Five amounts are tested, more than Algum takes, so the last one is checked on its own. The
  // mono test below splits its six in the same way.
  if (Algum(c.vDif, c.vDevTrib, c.vCBS, c.vCredPres) || Positivo(c.vCredPresCondSus)) Anexar(n, GerarGCBSTot(c));
  const TgMono& m = t.gMono;
  if (Algum(m.vIBSMono, m.vCBSMono, m.vIBSMonoReten, m.vCBSMonoReten) || Algum(m.vIBSMonoRet, m.vCBSMonoRet))
    Anexar(n, GerarGMono(m));
  if (Algum(t.gEstornoCred.vIBSEstCred, t.gEstornoCred.vCBSEstCred)) Anexar(n, GerarGEstornoCredTot(t.gEstornoCred));
  return n;
}

// Seven amounts decide: the IBS total, the two presumed credits, and the deferral and return of
// each level. With a vIBSUF of 50 and those seven at zero, the result is null and the 50 appears
// nowhere.
TPdkXmlNode* TNFeXmlWriter::GerarGIBSTot(const TgIBSTot& g) {
  // the state and municipal values themselves do not decide
  if (!Algum(g.vIBS, g.vCredPres, g.vCredPresCondSus, g.gIBSUFTot.vDif) &&
      !Algum(g.gIBSUFTot.vDevTrib, g.gIBSMunTot.vDif) && !Positivo(g.gIBSMunTot.vDevTrib))
    return nullptr;
  TPdkXmlNode* n = CreateNode("gIBS");
  // Once the group exists, both levels are written whole, including a level whose amounts are all
  // zero.
  Anexar(n, GerarGIBSUFTot(g.gIBSUFTot));
  Anexar(n, GerarGIBSMunTot(g.gIBSMunTot));
  Anexar(n, AddNode(tcDe2, "W48", "vIBS", 1, 15, 1, g.vIBS, kDescVIBS));
  Anexar(n, AddNode(tcDe2, "W48", "vCredPres", 1, 15, 1, g.vCredPres, "Valor do Crédito Presumido"));
  Anexar(n, AddNode(tcDe2, "W49", "vCredPresCondSus", 1, 15, 1, g.vCredPresCondSus,
                    "Valor do Crédito Presumido em condição suspensiva."));
  return n;
}

// Uses the tag gIBSUF like the item group, but with other content: deferral, return and value sit
// side by side as plain totals, with no rate and no nested groups.
TPdkXmlNode* TNFeXmlWriter::GerarGIBSUFTot(const TgIBSUFTot& g) {
  TPdkXmlNode* n = CreateNode("gIBSUF");
  Anexar(n, AddNode(tcDe2, "W38", "vDif", 1, 15, 1, g.vDif, "Valor do Diferimento"));
  Anexar(n, AddNode(tcDe2, "W39", "vDevTrib", 1, 15, 1, g.vDevTrib, "Valor do tributo devolvido"));
  Anexar(n, AddNode(tcDe2, "W41", "vIBSUF", 1, 15, 1, g.vIBSUF, "Valor do IBS de competência da UF"));
  return n;
}

// Municipal counterpart of GerarGIBSUFTot, with the same order of tags and its own IDs.
TPdkXmlNode* TNFeXmlWriter::GerarGIBSMunTot(const TgIBSMunTot& g) {
  TPdkXmlNode* n = CreateNode("gIBSMun");
  Anexar(n, AddNode(tcDe2, "W43", "vDif", 1, 15, 1, g.vDif, "Valor do Diferimento"));
  Anexar(n, AddNode(tcDe2, "W44", "vDevTrib", 1, 15, 1, g.vDevTrib, "Valor do tributo devolvido"));
  Anexar(n, AddNode(tcDe2, "W46", "vIBSMun", 1, 15, 1, g.vIBSMun, "Valor do IBS de competência do Município"));
  return n;
}

// The caller has found at least one positive amount; all five tags are then requested as required,
// so the rest go out as zeros.
TPdkXmlNode* TNFeXmlWriter::GerarGCBSTot(const TgCBSTot& g) {
  TPdkXmlNode* n = CreateNode("gCBS");
  Anexar(n, AddNode(tcDe2, "W53", "vDif", 1, 15, 1, g.vDif, "Valor do Diferimento"));
  Anexar(n, AddNode(tcDe2, "W54", "vDevTrib", 1, 15, 1, g.vDevTrib, "Valor do tributo devolvido"));
  Anexar(n, AddNode(tcDe2, "W56", "vCBS", 1, 15, 1, g.vCBS, kDescVCBS));
  Anexar(n, AddNode(tcDe2, "W56a", "vCredPres", 1, 15, 1, g.vCredPres, "Valor total do crédito presumido"));
  Anexar(n, AddNode(tcDe2, "W56b", "vCredPresCondSus", 1, 15, 1, g.vCredPresCondSus,
                    "Valor do Crédito Presumido em condição suspensiva."));
  return n;
}

// Totals of three of the four single-phase stages, in IBS and CBS pairs; the deferral stage has no
// total here. One positive amount is enough for the caller to ask for all six.
TPdkXmlNode* TNFeXmlWriter::GerarGMono(const TgMono& g) {
  TPdkXmlNode* n = CreateNode("gMono");
  Anexar(n, AddNode(tcDe2, "W58", "vIBSMono", 1, 15, 1, g.vIBSMono, "Valor do IBS monofásico"));
  Anexar(n, AddNode(tcDe2, "W59", "vCBSMono", 1, 15, 1, g.vCBSMono, "Valor da CBS monofásica"));
  Anexar(n, AddNode(tcDe2, "W58", "vIBSMonoReten", 1, 15, 1, g.vIBSMonoReten,
                    "Valor do IBS monofásico sujeito a retenção"));
  Anexar(n, AddNode(tcDe2, "W59", "vCBSMonoReten", 1, 15, 1, g.vCBSMonoReten,
                    "Valor total da CBS monofásica sujeita a retenção"));
  Anexar(n,
         AddNode(tcDe2, "W58", "vIBSMonoRet", 1, 15, 1, g.vIBSMonoRet, "Valor do IBS monofásico retido anteriormente"));
  Anexar(n,
         AddNode(tcDe2, "W59", "vCBSMonoRet", 1, 15, 1, g.vCBSMonoRet, "Valor da CBS monofásica retida anteriormente"));
  return n;
}

// Has the same tag and fields as the item's reversal group, but is written only for a positive
// amount: the stock-loss case that forces the item group does not force this one.
TPdkXmlNode* TNFeXmlWriter::GerarGEstornoCredTot(const TgEstornoCred& g) {
  TPdkXmlNode* n = CreateNode("gEstornoCred");
  Anexar(n, AddNode(tcDe2, "#1", "vIBSEstCred", 1, 7, 1, g.vIBSEstCred, "Valor do IBS a ser estornado"));
  Anexar(n, AddNode(tcDe2, "#1", "vCBSEstCred", 1, 15, 1, g.vCBSEstCred, "Valor do CBS a ser estornado"));
  return n;
}

}  // namespace morvela::fiscal
