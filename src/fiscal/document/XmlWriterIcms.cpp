// ICMS group of an item: the sub-group chosen by regime and CST/CSOSN
// (XmlWriterIcmsChoice) and its content, block by block.
#include <string>

#include "fiscal/document/ConversionsDFe.h"
#include "fiscal/document/ConversionsNFe.h"
#include "fiscal/document/NFeXmlWriter.h"
#include "fiscal/document/NFeXmlWriterSupport.h"
#include "fiscal/document/XmlWriterIcmsChoice.h"

namespace morvela::fiscal {
using namespace xmlregras;
using namespace nfexml;
using enum TPdkTipoCampo;

namespace {

// Writes the elements of one ICMS sub-group in the formats of the group.
class IcmsGrupo {
 public:
  // Keeps a reference to the writer and a plain pointer to the group; it owns neither, so it must
  // not outlive them.
  IcmsGrupo(TNFeXmlWriter& w, TPdkXmlNode* g, bool usarTcDe4) : w_(w), g_(g), de4_(usarTcDe4) {}

  // amounts: tcDe2, 1 to 15
  void Valor(const char* id, const char* tag, Currency v, bool req, const char* desc) {
    Anexar(g_, w_.AddNode(tcDe2, id, tag, 1, 15, req ? 1 : 0, v, desc));
  }
  // percentages: four decimals from layout 3.10, two before
  void Taxa(const char* id, const char* tag, Currency v, bool req, const char* desc) {
    // AddNode raises both limits by one for the separator: four decimals allow 8 characters,
    // enough for 100.0000, and two decimals allow 6, enough for 100.00.
    Anexar(g_, w_.AddNode(de4_ ? tcDe4 : tcDe2, id, tag, 1, de4_ ? 7 : 5, req ? 1 : 0, v, desc));
  }
  // percentages always written with two decimals
  void Taxa2(const char* id, const char* tag, Currency v, bool req, const char* desc) {
    Anexar(g_, w_.AddNode(tcDe2, id, tag, 1, 5, req ? 1 : 0, v, desc));
  }
  // quantities and ad rem rates of the monophasic groups
  void Qtd4(const char* id, const char* tag, Currency v, int max, bool req, const char* desc) {
    // `max` comes from the caller: 15 for quantities, 5 for rates. A rate limit of 5 becomes 6 in
    // AddNode, which fits 1.2345.
    Anexar(g_, w_.AddNode(tcDe4, id, tag, 1, max, req ? 1 : 0, v, desc));
  }
  void Codigo(const char* id, const char* tag, const std::string& v, int min, int max, bool req, const char* desc) {
    Anexar(g_, w_.AddNode(tcStr, id, tag, min, max, req ? 1 : 0, v, desc));
  }

 private:
  TNFeXmlWriter& w_;
  TPdkXmlNode* g_;
  bool de4_;
};

// Descriptions shared by several calls. They end up in alert lines only, so rewording one leaves
// the XML unchanged.
constexpr const char* kDescCSOSN = "Código de Situação da Operação – Simples Nacional";
constexpr const char* kDescVICMS = "Valor do ICMS";
constexpr const char* kDescPICMS = "Alíquota do imposto";
constexpr const char* kDescPRedBC = "Percentual da Redução de BC";
constexpr const char* kDescModBC = "Modalidade de determinação da BC do ICMS";
constexpr const char* kDescPST = "Alíquota suportada pelo Consumidor Final";
constexpr const char* kDescVICMSSubstituto = "Valor do ICMS Substituto";
constexpr const char* kDescPCredSN = "Alíquota aplicável de cálculo do crédito (Simples Nacional).";
constexpr const char* kDescVCredSN =
    "Valor crédito do ICMS que pode ser aproveitado nos termos do art. 23 da LC 123 (Simples Nacional)";

// One positive value out of three is enough. The blocks below use it to decide whether they appear
// at all; whether each of their elements is required is a separate flag.
bool Algum(Currency a, Currency b, Currency c) { return Positivo(a) || Positivo(b) || Positivo(c); }

}  // namespace

// Fills the group in three steps: choose the sub-group, write origin and situation code, then run
// the switch branch for the remaining content. Each element is appended as last child, so the
// order of the calls is the order in the XML and must not be changed for tidiness. `index` is used
// unchecked and must point to an existing item. The returned element is not yet appended; the
// caller has to do that.
TPdkXmlNode* TNFeXmlWriter::GerarICMS(int index) {
  const TICMS& icms = NFe.Det[index].Imposto.ICMS;
  const double versao = NFe.infNFe.Versao;
  // The flags are cumulative: version 3.10 sets v310, v300 and v200 but not v400.
  const bool v400 = versao >= 4.00, v310 = versao >= 3.10, v300 = versao >= 3.00, v200 = versao >= 2.00;
  // These two force blocks that would otherwise be left out for lack of positive values: regra938
  // the retained ST block, regra906 the effective ICMS block. regra938 also turns vICMSSubstituto
  // from optional into required.
  const bool regra938 = ForcarTagRejeicao938();
  const bool regra906 = ForcarTagRejeicao906();

  // The result steers everything below: `nome` is the sub-group's element name, `conteudo` selects
  // the switch branch, and `simplesNacional` decides between CSOSN and CST.
  const TEscolhaGrupoICMS escolha = EscolherGrupoICMS(NFe.Emit.CRT, icms.CST, icms.CSOSN, versao);
  TPdkXmlNode* raiz = CreateNode("ICMS");
  TPdkXmlNode* g = CreateNode(escolha.nome);
  Anexar(raiz, g);
  IcmsGrupo e(*this, g, FpUsar_tcDe4);

  // leading elements
  if (escolha.simplesNacional) {
    using enum TCSOSNIcms;
    // For these codes a blank origin is simply left out; for the others it is required, so a blank
    // one raises an alert and still gives an element.
    const bool origOpcional = icms.CSOSN == csosn102 || icms.CSOSN == csosn103 || icms.CSOSN == csosn300 ||
                              icms.CSOSN == csosn400 || icms.CSOSN == csosn900;
    e.Codigo("N11", "orig", OrigemMercadoriaToStr(icms.orig), 1, 1, !origOpcional, "Origem da mercadoria");
    const std::string csosn = CSOSNIcmsToStr(icms.CSOSN);
    e.Codigo("N12a", "CSOSN", csosn, 3, 3, true, kDescCSOSN);
    // A code without a group in this layout is reported, yet the group is still written. An empty
    // code is skipped here because the required CSOSN element above already reports it as missing.
    if (!escolha.existeNoLeiaute && !csosn.empty())
      AdicionarAlerta("N12a", "CSOSN", kDescCSOSN,
                      "Conteúdo inválido - o leiaute não tem grupo ICMS para este código [" + csosn + "]");
  } else {
    e.Codigo("N11", "orig", OrigemMercadoriaToStr(icms.orig), 1, 1, true, "Origem da mercadoria");
    const std::string cst = CSTIcmsToStr(icms.CST);
    e.Codigo("N12", "CST", cst, 2, 2, true, kDescCST);
    // Same rule as for CSOSN: report an unknown code, but leave an empty one to the alert of the
    // required element.
    if (!escolha.existeNoLeiaute && !cst.empty())
      AdicionarAlerta("N12", "CST", kDescCST,
                      "Conteúdo inválido - o leiaute não tem grupo ICMS para este código [" + cst + "]");
  }

  // ---- shared blocks ----
  auto fcp = [&] {
    // The blocks from here on are lambdas that write nothing until a branch calls them, so their
    // place in the XML depends on the call and not on this order. Here one positive value makes
    // all three elements required.
    if (v400 && Algum(icms.vBCFCP, icms.pFCP, icms.vFCP)) {
      e.Valor("N17a", "vBCFCP", icms.vBCFCP, true, "Valor da Base de Cálculo do FCP");
      e.Taxa("N17b", "pFCP", icms.pFCP, true, "Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
      e.Valor("N17c", "vFCP", icms.vFCP, true, "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
    }
  };
  // `req` does not affect whether the block appears, only whether its blank elements are kept and
  // reported or left out.
  auto fcpST = [&](bool req) {
    if (v400 && Algum(icms.vBCFCPST, icms.pFCPST, icms.vFCPST)) {
      e.Valor("N23a", "vBCFCPST", icms.vBCFCPST, req, "Valor da Base de Cálculo do FCP por Substituição Tributária");
      e.Taxa("N23b", "pFCPST", icms.pFCPST, req, "Percentual do FCP retido por Substituição Tributária");
      e.Valor("N23d", "vFCPST", icms.vFCPST, req, "Valor do FCP retido por Substituição Tributária");
    }
  };
  auto fcpDif = [&] {
    // vFCPEfet can open the block by itself, but is the one optional element in it.
    if (v400 && Algum(icms.pFCPDif, icms.vFCPDif, icms.vFCPEfet)) {
      e.Taxa("N17d", "pFCPDif", icms.pFCPDif, true,
             "Percentual do diferimento do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
      e.Valor("N17e", "vFCPDif", icms.vFCPDif, true,
              "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP) diferido");
      e.Valor("N17f", "vFCPEfet", icms.vFCPEfet, false,
              "Valor efetivo do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
    }
  };
  // Writes the ST block without any test of its own; branches where ST may be absent test before
  // calling. The margin and the base reduction are optional, the rest is required. The parameter
  // changes the format of pMVAST only.
  auto st = [&](bool pMVASTDuasCasas) {
    e.Codigo("N18", "modBCST", modBCSTToStr(icms.modBCST), 1, 1, true, "Modalidade de determinação da BC do ICMS ST");
    if (pMVASTDuasCasas)
      e.Taxa2("N19", "pMVAST", icms.pMVAST, false, "Percentual da margem de valor Adicionado do ICMS ST");
    else
      e.Taxa("N19", "pMVAST", icms.pMVAST, false, "Percentual da margem de valor Adicionado do ICMS ST");
    e.Taxa("N20", "pRedBCST", icms.pRedBCST, false, "Percentual da Redução de BC do ICMS ST");
    e.Valor("N21", "vBCST", icms.vBCST, true, "Valor da BC do ICMS ST");
    e.Taxa("N22", "pICMSST", icms.pICMSST, true, "Alíquota do imposto do ICMS ST");
    e.Valor("N23", "vICMSST", icms.vICMSST, true, "Valor do ICMS Substituição Tributaria");
  };
  // The caller supplies the version rule because it differs by branch. `ids40` switches only the
  // ids, which show up in alerts; the element names stay the same. indDeduzDeson is added from
  // 4.00 and is optional.
  auto deson = [&](bool condicaoVersao, bool ids40) {
    if (!condicaoVersao || !Positivo(icms.vICMSDeson)) return;
    e.Valor(ids40 ? "N13a" : "N27a", "vICMSDeson", icms.vICMSDeson, true, "Valor do ICMS Desoneração");
    e.Codigo(ids40 ? "N13b" : "N28", "motDesICMS", motDesICMSToStr(icms.motDesICMS), 1, 2, true,
             "Motivo da desoneração do ICMS");
    if (v400) e.Codigo(ids40 ? "N13c" : "N28b", "indDeduzDeson", IndicadorExToStr(icms.indDeduzDeson), 1, 1, false, "");
  };
  auto desonST = [&] {
    // The reason code depends on the amount: without a positive vICMSSTDeson neither element is
    // written, even if motDesICMSST is filled.
    if (v400 && Positivo(icms.vICMSSTDeson)) {
      e.Valor("N33a", "vICMSSTDeson", icms.vICMSSTDeson, true, "Valor do ICMS- ST desonerado");
      e.Codigo("N33b", "motDesICMSST", motDesICMSToStr(icms.motDesICMSST), 1, 2, true,
               "Motivo da desoneração do ICMS- ST");
    }
  };
  const bool variantePart = icms.CST == TCSTIcms::cstPart10 || icms.CST == TCSTIcms::cstPart90;
  // Either field being filled is enough, whatever the CST. The two Part codes always qualify, so a
  // missing UFST or pBCOp then surfaces as an alert instead of the block silently disappearing.
  const bool condicaoPart = !icms.UFST.empty() || !icms.pBCOp.IsZero() || variantePart;
  auto part = [&] {
    if (!condicaoPart) return;
    e.Taxa("N25", "pBCOp", icms.pBCOp, true, "Percentual da BC operação própria");
    e.Codigo("N24", "UFST", icms.UFST, 2, 2, true, "UF para qual é devido o ICMS ST");
  };
  // retained ST: pST and vICMSSubstituto (from 4.00) with their own rules
  auto ret = [&](const char* idPST, bool pSTReq, bool substitutoReq) {
    // Any of the four values opens the block, and regra938 opens it with none. Before 4.00 only
    // vBCSTRet and vICMSSTRet are written, although pST and vICMSSubstituto still count in this
    // test.
    if (!(Positivo(icms.vBCSTRet) || Positivo(icms.pST) || Positivo(icms.vICMSSubstituto) ||
          Positivo(icms.vICMSSTRet) || regra938))
      return;
    e.Valor("N26", "vBCSTRet", icms.vBCSTRet, true, "Valor da BC do ICMS ST Retido");
    if (v400) {
      e.Taxa(idPST, "pST", icms.pST, pSTReq, kDescPST);
      e.Valor("N26b", "vICMSSubstituto", icms.vICMSSubstituto, substitutoReq, kDescVICMSSubstituto);
    }
    e.Valor("N27", "vICMSSTRet", icms.vICMSSTRet, true, "Valor do ICMS Substituição Tributaria Retido");
  };
  auto fcpSTRet = [&](bool req) {
    // Does not look at the layout version; the branches that use it call it from 4.00 only.
    if (!Algum(icms.vBCFCPSTRet, icms.pFCPSTRet, icms.vFCPSTRet)) return;
    e.Valor("N27a", "vBCFCPSTRet", icms.vBCFCPSTRet, req,
            "Valor da Base de Cálculo do FCP por Substituição Tributária");
    e.Taxa("N27b", "pFCPSTRet", icms.pFCPSTRet, req,
           "Percentual do FCP retido anteriormente por Substituição Tributária");
    e.Valor("N27d", "vFCPSTRet", icms.vFCPSTRet, req, "Valor do FCP retido por Substituição Tributária");
  };
  auto efet = [&] {
    // All or nothing: one positive value, or regra906, writes the four elements as required. The
    // layout version is not tested here.
    if (!(Positivo(icms.pRedBCEfet) || Positivo(icms.vBCEfet) || Positivo(icms.pICMSEfet) || Positivo(icms.vICMSEfet) ||
          regra906))
      return;
    e.Taxa("N34", "pRedBCEfet", icms.pRedBCEfet, true, "Percentual de redução da base de cálculo efetiva");
    e.Valor("N35", "vBCEfet", icms.vBCEfet, true, "Valor da base de cálculo efetiva");
    e.Taxa("N36", "pICMSEfet", icms.pICMSEfet, true, "Alíquota do ICMS efetiva");
    e.Valor("N37", "vICMSEfet", icms.vICMSEfet, true, "Valor do ICMS efetivo");
  };
  auto modBC = [&](bool req) { e.Codigo("N13", "modBC", modBCToStr(icms.modBC), 1, 1, req, kDescModBC); };

  // the Part group takes its margin and reduction rates with two decimals
  const bool grupoPart = escolha.nome == "ICMSPart";
  using C = TConteudoICMS;
  // At this point the group holds at most the origin and the situation code. Each branch adds the
  // rest in its own order, and similar branches do differ, for instance in whether pRedBC stands
  // before or after vBC.
  switch (escolha.conteudo) {
    case C::ICMS00:
      modBC(true);
      e.Valor("N15", "vBC", icms.vBC, true, kDescVBC);
      e.Taxa("N16", "pICMS", icms.pICMS, true, kDescPICMS);
      e.Valor("N17", "vICMS", icms.vICMS, true, kDescVICMS);
      // Does not use fcp() because this group carries no vBCFCP. A filled base alone therefore
      // does not open the block.
      if (v400 && (Positivo(icms.pFCP) || Positivo(icms.vFCP))) {
        e.Taxa("N17b", "pFCP", icms.pFCP, true, "Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
        e.Valor("N17c", "vFCP", icms.vFCP, true, "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
      }
      break;

    case C::ICMS10:
      modBC(true);
      e.Valor("N15", "vBC", icms.vBC, true, kDescVBC);
      // Here the reduction follows vBC, while ICMS20 and ICMS70 put it before. It is written only
      // under the Part condition and always with two decimals.
      if (condicaoPart) e.Taxa2("N14", "pRedBC", icms.pRedBC, false, kDescPRedBC);
      e.Taxa("N16", "pICMS", icms.pICMS, true, kDescPICMS);
      e.Valor("N17", "vICMS", icms.vICMS, true, kDescVICMS);
      fcp();
      st(grupoPart);
      fcpST(true);
      part();
      desonST();
      // Of the codes that reach this branch only cstPart10 may carry the relief, and only from
      // 4.00. It comes after the ST relief, the reverse of ICMS70.
      deson(icms.CST == TCSTIcms::cstPart10 && v400, false);
      break;

    case C::ICMS20:
      modBC(true);
      e.Taxa("N14", "pRedBC", icms.pRedBC, true, kDescPRedBC);
      e.Valor("N15", "vBC", icms.vBC, true, kDescVBC);
      e.Taxa("N16", "pICMS", icms.pICMS, true, kDescPICMS);
      e.Valor("N17", "vICMS", icms.vICMS, true, kDescVICMS);
      fcp();
      // The starting version depends on the code: cst20 from 3.10, cstPart20 from 4.00. With 3.10
      // and cstPart20 nothing is written, even for a positive amount.
      deson((icms.CST == TCSTIcms::cst20 && v310) || (icms.CST == TCSTIcms::cstPart20 && v400), false);
      break;

    case C::ICMS30:
      // This group has no elements for the operation's own ICMS, so it goes straight from the
      // situation code to ST.
      st(false);
      fcpST(true);
      deson(v310, false);
      break;

    case C::ICMS40:
      // From 3.10 the relieved amount has its own element. Older layouts carry it in vICMS, and
      // the reason, limited to one digit, is written only when that amount is positive.
      if (v310) {
        deson(true, true);
      } else {
        e.Valor("N17", "vICMS", icms.vICMS, false, kDescVICMS);
        if (Positivo(icms.vICMS))
          e.Codigo("N13b", "motDesICMS", motDesICMSToStr(icms.motDesICMS), 1, 1, false,
                   "Motivo da desoneração do ICMS");
      }
      break;

    case C::ICMS51: {
      const int uf = NFe.Ide.cUF;
      // For these three cUF values the fields are required, so blanks are kept and reported; for
      // any other value blank fields are left out.
      const bool r = uf == 33 || uf == 35 || uf == 41;
      // An unset modBC is skipped even where `r` is true, so it raises no alert.
      if (icms.modBC != TdfDeterminacaoBaseIcms::dbiNenhum) modBC(r);
      e.Taxa("N14", "pRedBC", icms.pRedBC, r, kDescPRedBC);
      // Optional whatever the value of `r`. A code of 5 characters is still written, with an alert
      // that it is shorter than 8.
      e.Codigo("N14a", "cBenefRBC", icms.cBenefRBC, 8, 10, false,
               "Código de Benefício Fiscal na UF aplicado ao item quando houver RBC.");
      e.Valor("N15", "vBC", icms.vBC, r, kDescVBC);
      e.Taxa("N16", "pICMS", icms.pICMS, r, kDescPICMS);
      e.Valor("N16a", "vICMSOp", icms.vICMSOp, r, kDescVICMS);
      e.Taxa("N16b", "pDif", icms.pDif, r, "Percentual do diferimento");
      e.Valor("N16c", "vICMSDif", icms.vICMSDif, r, kDescVICMS);
      e.Valor("N17", "vICMS", icms.vICMS, r, kDescVICMS);
      fcp();
      fcpDif();
      break;
    }

    case C::ICMS60:
      // Layouts before 2.00 carry the retained amounts in vBCST and vICMSST; the break skips the
      // newer elements altogether.
      if (!v200) {
        e.Valor("N21", "vBCST", icms.vBCST, true, "Valor da BC do ICMS ST");
        e.Valor("N23", "vICMSST", icms.vICMSST, true, "Valor do ICMS Substituição Tributaria");
        break;
      }
      // If the block is written, pST is required, while vICMSSubstituto is required only under
      // regra938.
      ret("N26.1", true, regra938);
      if (v400) {
        fcpSTRet(true);
        efet();
      }
      break;

    case C::ICMS70:
      modBC(true);
      e.Taxa("N14", "pRedBC", icms.pRedBC, true, kDescPRedBC);
      e.Valor("N15", "vBC", icms.vBC, true, kDescVBC);
      e.Taxa("N16", "pICMS", icms.pICMS, true, kDescPICMS);
      e.Valor("N17", "vICMS", icms.vICMS, true, kDescVICMS);
      // The order is own ICMS, its FCP, ST, the FCP of ST, then both reliefs. FCP stays next to
      // the tax it belongs to.
      fcp();
      st(false);
      fcpST(true);
      deson(v300, false);
      desonST();
      break;

    case C::ICMS90: {
      const bool cst90 = icms.CST == TCSTIcms::cst90;
      // The operation's own ICMS is optional here as a whole. With neither base nor amount, modBC,
      // the reduction, the benefit code and the rate are left out as well, even if filled.
      if (Positivo(icms.vBC) || Positivo(icms.vICMS)) {
        modBC(true);
        e.Valor("N15", "vBC", icms.vBC, true, kDescVBC);
        if (grupoPart)
          e.Taxa2("N14", "pRedBC", icms.pRedBC, false, kDescPRedBC);
        else
          e.Taxa("N14", "pRedBC", icms.pRedBC, false, kDescPRedBC);
        e.Codigo("N14a", "cBenefRBC", icms.cBenefRBC, 8, 10, false,
                 "Código de Benefício Fiscal na UF aplicado ao item quando houver RBC.");
        e.Taxa("N16", "pICMS", icms.pICMS, true, kDescPICMS);
        // The deferral elements sit between the rate and the amount, so they can only appear when
        // the enclosing block does.
        if (cst90 && v400 && Algum(icms.vICMSOp, icms.pDif, icms.vICMSDif)) {
          e.Valor("N16b", "vICMSOp", icms.vICMSOp, true, kDescVICMS);
          e.Taxa("N16c", "pDif", icms.pDif, true, "Percentual do diferimento");
          e.Valor("N16d", "vICMSDif", icms.vICMSDif, true, kDescVICMS);
        }
        e.Valor("N17", "vICMS", icms.vICMS, true, kDescVICMS);
      }
      // Like fcp(), but limited to cst90 and with optional elements: blank ones are left out
      // instead of being reported.
      if (cst90 && v400 && Algum(icms.vBCFCP, icms.pFCP, icms.vFCP)) {
        e.Valor("N17a", "vBCFCP", icms.vBCFCP, false, "Valor da Base de Cálculo do FCP");
        e.Taxa("N17b", "pFCP", icms.pFCP, false, "Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
        e.Valor("N17c", "vFCP", icms.vFCP, false, "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
      }
      fcpDif();
      // ST appears when base, amount or rate is positive. The margin has two decimals here for
      // every code, not just in the Part group.
      if (Algum(icms.vBCST, icms.vICMSST, icms.pICMSST)) st(true);
      // The amounts are tested again inside fcpST; what this line adds is the limit to cst90.
      if (cst90 && v400 && Algum(icms.vBCFCPST, icms.pFCPST, icms.vFCPST)) fcpST(false);
      deson(v310, false);
      part();
      if (cst90) desonST();
      break;
    }

    case C::ICMSST:
      // Writes the retained base and amount directly instead of calling ret(), because here they
      // are required even when no value is positive.
      e.Valor("N26", "vBCSTRet", icms.vBCSTRet, true, "BC do ICMS ST retido");
      if (v400) {
        e.Taxa("N26a", "pST", icms.pST, regra938, kDescPST);
        e.Valor("N26b", "vICMSSubstituto", icms.vICMSSubstituto, regra938, kDescVICMSSubstituto);
      }
      e.Valor("N27", "vICMSSTRet", icms.vICMSSTRet, true, "Valor do ICMS Substituição Tributaria Retido");
      // The elements are those of fcpSTRet, but optional and with other descriptions for the
      // alerts.
      if (Algum(icms.vBCFCPSTRet, icms.pFCPSTRet, icms.vFCPSTRet)) {
        e.Valor("N27a", "vBCFCPSTRet", icms.vBCFCPSTRet, false, "Valor da Base de Cálculo do FCP");
        e.Taxa("N27b", "pFCPSTRet", icms.pFCPSTRet, false,
               "Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
        e.Valor("N27c", "vFCPSTRet", icms.vFCPSTRet, false,
                "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
      }
      e.Valor("N31", "vBCSTDest", icms.vBCSTDest, true, "BC do ICMS ST da UF de destino");
      e.Valor("N32", "vICMSSTDest", icms.vICMSSTDest, true, "Valor do ICMS Substituição Tributaria da UF de Destino");
      efet();
      break;

    case C::ICMS02:
      // A quantity limit of 15 becomes 16 in AddNode: up to eleven integer digits, the separator
      // and four decimals.
      e.Qtd4("N15", "qBCMono", icms.qBCMono, 15, true, "Quantidade tributada");
      e.Qtd4("N15", "adRemICMS", icms.adRemICMS, 5, true, "Alíquota ad rem do imposto");
      e.Valor("N17", "vICMSMono", icms.vICMSMono, true, "Valor do ICMS próprio");
      break;

    case C::ICMS15:
      e.Qtd4("N15", "qBCMono", icms.qBCMono, 15, true, "Quantidade tributada");
      e.Qtd4("N15", "adRemICMS", icms.adRemICMS, 5, true, "Alíquota ad rem do imposto");
      e.Valor("N17", "vICMSMono", icms.vICMSMono, true, "Valor do ICMS próprio");
      e.Qtd4("N15", "qBCMonoReten", icms.qBCMonoReten, 15, true, "Quantidade tributada sujeita a retenção");
      e.Qtd4("N15", "adRemICMSReten", icms.adRemICMSReten, 5, true, "Alíquota ad rem do imposto com retenção ");
      e.Valor("N17", "vICMSMonoReten", icms.vICMSMonoReten, true, "Valor do ICMS com retenção");
      // The reduction pair depends on the taxed quantity, not on the reduction itself: with a
      // non-zero qBCMono both elements are required, with zero neither is written.
      if (!icms.qBCMono.IsZero()) {
        e.Taxa2("N15", "pRedAdRem", icms.pRedAdRem, true, "Percentual de redução do valor da alíquota adrem do ICMS");
        e.Codigo("N33b", "motRedAdRem", motRedAdRemToStr(icms.motRedAdRem), 1, 1, true, "Motivo da redução do adrem");
      }
      break;

    case C::ICMS53: {
      // Only the quantity is required in this group; the other elements are left out when blank.
      e.Qtd4("N15", "qBCMono", icms.qBCMono, 15, true, "Quantidade tributada");
      e.Qtd4("N15", "adRemICMS", icms.adRemICMS, 5, false, "Alíquota ad rem do imposto");
      e.Valor("N15", "vICMSMonoOp", icms.vICMSMonoOp, false, "Valor do ICMS da operação");
      // a deferral of exactly 100 % is written with two decimals
      FormatoAliq4ou2 = icms.pDif == Currency::FromUnits(100) ? tcDe2 : tcDe4;
      // Calls AddNode directly because the format depends on the value. The limit of 5 becomes 6:
      // 100.00 has 6 characters and fits, while 100.0000 has 8 and would be reported as too long.
      // FormatoAliq4ou2 is not a local variable, so the chosen format outlasts this call.
      Anexar(g, AddNode(FormatoAliq4ou2, "N15", "pDif", 1, 5, 0, icms.pDif, "Percentual do diferimento"));
      e.Valor("N43", "vICMSMonoDif", icms.vICMSMonoDif, false, "Valor do ICMS diferido");
      e.Valor("N39", "vICMSMono", icms.vICMSMono, false, "Valor do ICMS próprio");
      break;
    }

    case C::ICMS61:
      e.Qtd4("N15", "qBCMonoRet", icms.qBCMonoRet, 15, true, "Quantidade tributada retida anteriormente");
      e.Qtd4("N15", "adRemICMSRet", icms.adRemICMSRet, 5, true, "Alíquota ad rem do imposto retido anteriormente");
      e.Valor("N17", "vICMSMonoRet", icms.vICMSMonoRet, true, "Valor do ICMS retido anteriormente");
      break;

    case C::SN101:
      e.Taxa("N29", "pCredSN", icms.pCredSN, true, kDescPCredSN);
      e.Valor("N30", "vCredICMSSN", icms.vCredICMSSN, true, kDescVCredSN);
      break;

    case C::SN201:
      // Same ST blocks as SN202, followed by the credit pair, which must stay last.
      st(false);
      fcpST(true);
      e.Taxa("N29", "pCredSN", icms.pCredSN, true, kDescPCredSN);
      e.Valor("N30", "vCredICMSSN", icms.vCredICMSSN, true, kDescVCredSN);
      break;

    case C::SN202:
      st(false);
      fcpST(true);
      break;

    case C::SN500:
      // Mirrors ICMS60 from 2.00 on, so a change to the retained blocks there usually concerns
      // this branch too.
      ret("N26.1", true, regra938);
      if (v400) {
        fcpSTRet(true);
        efet();
      }
      break;

    case C::SN900:
      if (Positivo(icms.vBC) || Positivo(icms.vICMS)) {
        modBC(true);
        e.Valor("N15", "vBC", icms.vBC, true, kDescVBC);
        e.Taxa("N14", "pRedBC", icms.pRedBC, false, kDescPRedBC);
        e.Taxa("N16", "pICMS", icms.pICMS, true, kDescPICMS);
        e.Valor("N17", "vICMS", icms.vICMS, true, kDescVICMS);
      }
      // Unlike ICMS90, a positive pICMSST alone does not open the ST block, and the margin follows
      // the general rate format.
      if (Positivo(icms.vBCST) || Positivo(icms.vICMSST)) st(false);
      fcpST(true);
      // The rate decides for both: a credit amount without a positive rate is not written.
      if (Positivo(icms.pCredSN)) {
        e.Taxa("N29", "pCredSN", icms.pCredSN, true, kDescPCredSN);
        e.Valor("N30", "vCredICMSSN", icms.vCredICMSSN, true, kDescVCredSN);
      }
      break;

    // Nothing more to add: these groups consist of the origin and the situation code written
    // above.
    case C::SN102:
    case C::Nenhum: break;
  }
  return raiz;
}

}  // namespace morvela::fiscal
