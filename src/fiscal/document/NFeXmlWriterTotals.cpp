// Totals group: ICMSTot, ISSQNtot, retTrib, the reform totals and vNFTot.
// The totals are copied from the model as they stand; nothing is added up.
#include "fiscal/document/ConversionsDFe.h"
#include "fiscal/document/NFeXmlWriter.h"
#include "fiscal/document/NFeXmlWriterSupport.h"

namespace morvela::fiscal {
using namespace xmlregras;
using namespace nfexml;
using enum TPdkTipoCampo;

// Appends the subgroups in the order the layout expects, so the sequence of calls matters.
// GerarICMSTot always returns a node, while GerarISSQNtot and GerarRetTrib return null when they
// have nothing to report, and that null goes straight to Anexar.
TPdkXmlNode* TNFeXmlWriter::GerarTotal() {
  TPdkXmlNode* n = CreateNode("total");
  Anexar(n, GerarICMSTot());
  Anexar(n, GerarISSQNtot());
  Anexar(n, GerarRetTrib());
  Anexar(n, GerarISTot());
  Anexar(n, GerarIBSCBSTot());
  // Hangs directly on total, after the subgroups, and is passed as optional (0).
  Anexar(n, AddNode(tcDe2, "W60", "vNFTot", 1, 15, 0, NFe.Total.vNFTot,
                    "Valor Total da NF considerando os impostos por fora IBS, CBS e IS"));
  return n;
}

// Builds the group for every document, even when all amounts are zero. The NF-e schema fixes the
// order of the elements, which is why the version tests are scattered among the calls instead of
// gathered in one block.
TPdkXmlNode* TNFeXmlWriter::GerarICMSTot() {
  const TICMSTot& t = NFe.Total.ICMSTot;
  const double versao = NFe.infNFe.Versao;
  // The flags are cumulative: 4.00 sets both, 3.10 sets only v310, and 2.00 sets neither. A 3.10
  // document therefore gets vICMSDeson and the UFDest/UFRemet values, but no vFCP, vFCPST or
  // vIPIDevol.
  const bool v310 = versao >= 3.10, v400 = versao >= 4.00;
  TPdkXmlNode* n = CreateNode("ICMSTot");
  // Captures n by reference and appends at once, so the order of the calls is the order in the
  // XML. The req flag becomes the 1 or 0 that AddNode receives as its occurrence argument.
  auto v = [&](const char* id, const char* tag, Currency valor, bool req, const char* desc) {
    Anexar(n, AddNode(tcDe2, id, tag, 1, 15, req ? 1 : 0, valor, desc));
  };
  v("W03", "vBC", t.vBC, true, "Valor da BC do ICMS");
  v("W04", "vICMS", t.vICMS, true, "Valor do ICMS");
  if (v310) {
    v("W04a", "vICMSDeson", t.vICMSDeson, true, "Valor do ICMS Desoneração");
    v("W04c", "vFCPUFDest", t.vFCPUFDest, false, "Valor do ICMS");
    v("W04e", "vICMSUFDest", t.vICMSUFDest, false, "Valor do ICMS");
    v("W04g", "vICMSUFRemet", t.vICMSUFRemet, false, "Valor do ICMS");
  }
  if (v400) v("W04h", "vFCP", t.vFCP, true, "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
  v("W05", "vBCST", t.vBCST, true, "Valor da BC do ICMS ST");
  v("W06", "vST", t.vST, true, "Valor TOTAL Icms substituição Tributária");
  // Within this 4.00 block the two FCP amounts are required, while the qBCMono and vICMSMono
  // families are optional.
  if (v400) {
    v("W06a", "vFCPST", t.vFCPST, true, "Valor do FCP retido por Substituição Tributária");
    v("W06b", "vFCPSTRet", t.vFCPSTRet, true, "Valor do FCP retido por Substituição Tributária");
    // quantities are totalled with two decimals here, unlike the item element
    v("W06b1", "qBCMono", t.qBCMono, false, "Quantidade tributada");
    v("W06c", "vICMSMono", t.vICMSMono, false, "Valor do ICMS próprio");
    v("W06c1", "qBCMonoReten", t.qBCMonoReten, false, "Quantidade tributada sujeita a retenção");
    v("W06d", "vICMSMonoReten", t.vICMSMonoReten, false, "Valor do ICMS com retenção");
    v("W06d1", "qBCMonoRet", t.qBCMonoRet, false, "Quantidade tributada retida anteriormente");
    v("W06e", "vICMSMonoRet", t.vICMSMonoRet, false, "Valor do ICMS retido anteriormente");
  }
  v("W07", "vProd", t.vProd, true, "Valor Total Bruto dos Produtos ou Serviços");
  v("W08", "vFrete", t.vFrete, true, "Valor Total do Frete");
  v("W09", "vSeg", t.vSeg, true, "Valor Total do Seguro");
  v("W10", "vDesc", t.vDesc, true, "Valor do desconto");
  v("W11", "vII", t.vII, true, "Valor do Imposto de Importação");
  v("W12", "vIPI", t.vIPI, true, "Valor do Imposto sobre Produtos Industrializados");
  // Tested apart from the block above because its place is between vIPI and vPIS.
  if (v400) v("W12a", "vIPIDevol", t.vIPIDevol, true, "Valor do IPI Devolvido");
  v("W13", "vPIS", t.vPIS, true, "Valor do PIS");
  v("W14", "vCOFINS", t.vCOFINS, true, "Valor do COFINS");
  v("W15", "vOutro", t.vOutro, true, "Outras Despesas Acessórias");
  v("W16", "vNF", t.vNF, true, "Valor Total do DF-e");
  // The one optional element outside the version blocks; the others there are passed as required.
  v("W16a", "vTotTrib", t.vTotTrib, false, "Valor Aproximado Total de Tributos");
  return n;
}

// Returns null unless at least one of five amounts is above zero. The remaining fields don't open
// the group: with only vISSRet or vDeducao filled in, nothing is written. Negative amounts count
// as absent too. The test comes before CreateNode, so no empty node is created just to be dropped.
TPdkXmlNode* TNFeXmlWriter::GerarISSQNtot() {
  const TISSQNtot& t = NFe.Total.ISSQNtot;
  if (!Positivo(t.vServ) && !Positivo(t.vBC) && !Positivo(t.vISS) && !Positivo(t.vPIS) && !Positivo(t.vCOFINS))
    return nullptr;
  const bool v310 = NFe.infNFe.Versao >= 3.10;
  TPdkXmlNode* n = CreateNode("ISSQNtot");
  auto v = [&](const char* id, const char* tag, Currency valor, const char* desc) {
    Anexar(n, AddNode(tcDe2, id, tag, 1, 15, 0, valor, desc));
  };
  v("W18", "vServ", t.vServ,
    "Valor total dos Serviços sob não incidência ou não Tributados pelo ICMS  / Valor do Serviço");
  v("W19", "vBC", t.vBC, "Valor da BC do ICMS");
  v("W20", "vISS", t.vISS, "Valor do Imposto sobre Serviço");
  v("W21", "vPIS", t.vPIS, "Valor do PIS");
  v("W22", "vCOFINS", t.vCOFINS, "Valor do COFINS");
  // Documents below 3.10 end the group at vCOFINS.
  if (v310) {
    // Added without the lambda because it is a date, not an amount. It is also the only element of
    // this group passed as required, with a fixed length of 10, so a 3.10 group opened by any
    // amount needs dCompet filled in.
    Anexar(n, AddNode(tcDat, "W22a", "dCompet", 10, 10, 1, t.dCompet, "Data da Prestação do Serviço"));
    v("W22b", "vDeducao", t.vDeducao, "Valor da Dedução");
    v("W22c", "vOutro", t.vOutro, "Valor Outras Deduções");
    v("W22d", "vDescIncond", t.vDescIncond, "Valor Desconto Incondicionado");
    v("W22e", "vDescCond", t.vDescCond, "Valor Desconto Condicionado");
    v("W22f", "vISSRet", t.vISSRet, "Valor Retenção ISS");
    // RTISSNenhum means no special regime, so no element is requested at all, instead of leaving
    // AddNode to judge the converted text.
    if (t.cRegTrib != TRegTribISSQN::RTISSNenhum)
      Anexar(n, AddNode(tcStr, "W22g", "cRegTrib", 1, 1, 0, RegTribISSQNToStr(t.cRegTrib),
                        "Código do Regime Especial de Tributação"));
  }
  return n;
}

// Follows the same pattern as GerarISSQNtot, but here the test covers every field the group
// writes, so no positive amount can be lost. A field added below must join the test as well, or a
// document holding only that amount would lose the group.
TPdkXmlNode* TNFeXmlWriter::GerarRetTrib() {
  const TretTrib& t = NFe.Total.retTrib;
  if (!Positivo(t.vRetPIS) && !Positivo(t.vRetCOFINS) && !Positivo(t.vRetCSLL) && !Positivo(t.vBCIRRF) &&
      !Positivo(t.vIRRF) && !Positivo(t.vBCRetPrev) && !Positivo(t.vRetPrev))
    return nullptr;
  TPdkXmlNode* n = CreateNode("retTrib");
  // Every amount is passed as optional. Once one of them opens the group, the zero ones still go
  // through AddNode with occurrence 0.
  auto v = [&](const char* id, const char* tag, Currency valor, const char* desc) {
    Anexar(n, AddNode(tcDe2, id, tag, 1, 15, 0, valor, desc));
  };
  v("W24", "vRetPIS", t.vRetPIS, "Valor Retido do PIS");
  v("W25", "vRetCOFINS", t.vRetCOFINS, "Valor Retido do COFINS");
  v("W26", "vRetCSLL", t.vRetCSLL, "Valor Retido da CONTRIBUIÇÃO SOCIAL SOBRE O LUCRO LÍQUIDO");
  v("W27", "vBCIRRF", t.vBCIRRF, "Base de Cálculo do IRRF");
  v("W28", "vIRRF", t.vIRRF, "Valor do Imposto de Renda Retido na Fonte");
  v("W29", "vBCRetPrev", t.vBCRetPrev, "Base de Cálculo da Retenção da Previdência Social");
  v("W30", "vRetPrev", t.vRetPrev, "Valor da Retenção da Previdência Social");
  return n;
}

}  // namespace morvela::fiscal
