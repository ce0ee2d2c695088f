// Item taxes other than ICMS and PIS/COFINS (IPI, II, ISSQN, ICMS of the
// destination state), the returned tax impostoDevol, the presumed credits
// gCred and the item notes obsItem. PIS and COFINS are in
// NFeXmlWriterPisCofins.cpp.
#include <string>

#include "fiscal/document/ConversionsDFe.h"
#include "fiscal/document/ConversionsNFe.h"
#include "fiscal/document/FieldUtils.h"
#include "fiscal/document/NFeXmlWriter.h"
#include "fiscal/document/NFeXmlWriterItemTaxFormats.h"
#include "fiscal/document/NFeXmlWriterSupport.h"

namespace morvela::fiscal {
using namespace xmlregras;
using namespace nfexml;
using enum TPdkTipoCampo;

namespace {

// Builds the XML groups of one item, read from NFe.Det by index, and hands each one back
// unattached for GerarImposto or GerarDet to place; gCred is the exception and goes straight into
// the prod node it is given. A group whose data is absent comes back as nullptr, except ICMSUFDest
// and impostoDevol, which rely on a test made by their caller. Bad content adds an alert and the
// node is still built. The layout version and the model decide which fields appear, and the order
// of the Anexar calls is the order of the elements in the XML.
bool IPINaoTributado(TdfCstIpi cst) {
  using enum TdfCstIpi;
  switch (cst) {
    case ipi00:
    case ipi49:
    case ipi50:
    case ipi99: return false;
    // A CST outside the four above, including one added to the enum later, counts as not taxed and
    // ends in the IPINT group.
    default: return true;
  }
}

// The service number of cListServ: from layout 3.10 the text is "nn.nn" and
// the separator is skipped; before it the whole text is the number.
int NumeroListaServico(const std::string& texto, bool layout310) {
  std::string digitos = texto;
  // "14.01" gives "14" + "01" = "1401", so 1401; "01.05" gives "0105", so 105. The size test keeps
  // substr(3, 2) from throwing on a text shorter than three characters.
  if (layout310) digitos = texto.substr(0, 2) + (texto.size() > 3 ? texto.substr(3, 2) : std::string());
  // Nine digits is the longest text sure to fit a 32-bit int (999999999), so std::stoi cannot
  // throw out of range. Other texts return 0, which goes on to the list lookup like any number.
  if (!TextoNumerico(digitos) || digitos.size() > 9) return 0;
  return std::stoi(digitos);
}

}  // namespace

// ------------------------------------------------------------------- IPI --

TPdkXmlNode* TNFeXmlWriter::GerarIPI(int index) {
  // Not const, because the default framing code is written back into the note further down.
  TIPI& ipi = NFe.Det[index].Imposto.IPI;
  if (NFe.Ide.modelo != 55) return nullptr;
  const bool naoTributado = IPINaoTributado(ipi.CST);
  // With the option off, an item with a non-taxed CST gets no IPI group at all rather than an
  // IPINT.
  if (!Opcoes().GerarTagIPIparaNaoTributado && naoTributado) return nullptr;
  // CST ipi00 with no cEnq and every amount zero is taken as a record nobody filled in. This test
  // has to stay before the "999" default, since a filled cEnq would make it fail. Seal and
  // producer fields do not count here.
  if (ipi.cEnq.empty() && ipi.CST == TdfCstIpi::ipi00 && ipi.vBC.IsZero() && ipi.qUnid.IsZero() && ipi.vUnid.IsZero() &&
      ipi.pIPI.IsZero() && ipi.vIPI.IsZero())
    return nullptr;

  FormatosTributo f(*this, FormatoValor4ou2);
  TPdkXmlNode* n = CreateNode("IPI");
  // clEnq left the group with layout 4.00, so it is written for older layouts alone.
  if (NFe.infNFe.Versao < 4.00)
    Anexar(n,
           f.Codigo("O02", "clEnq", ipi.clEnq, 1, 5, false, "Classe de enquadramento do IPI para Cigarros e Bebidas"));
  Anexar(n, f.Codigo("O03", "CNPJProd", ipi.CNPJProd, 14, 14, false,
                     "CNPJ do produtor da mercadoria, quando diferente do emitente"));
  Anexar(n, f.Codigo("O04", "cSelo", ipi.cSelo, 1, 60, false, "Código do selo"));
  Anexar(n, AddNode(tcInt, "O05", "qSelo", 1, 12, 0, ipi.qSelo, "Quantidade de selo de controle"));
  // The default stays in NFe after this call, so whoever reads the item later sees "999" too.
  if (ipi.cEnq.empty()) ipi.cEnq = "999";  // the code of "no legal framing"
  Anexar(n, f.Codigo("O06", "cEnq", ipi.cEnq, 3, 3, true, "Código de Enquadramento Legal do IPI"));

  // A non-taxed item carries its CST and nothing else, so any base, rate or amount in the record
  // is not written.
  if (naoTributado) {
    TPdkXmlNode* nt = CreateNode("IPINT");
    Anexar(nt, f.Codigo("O09", "CST", CSTIPIToStr(ipi.CST), 2, 2, true, kDescCST));
    return Anexar(n, nt);
  }

  // The sum means one value of the pair is enough: pIPI 5 with vBC 0 is already taxation by rate.
  // The same holds for the unit pair.
  const bool porAliquota = SomaPositiva(ipi.pIPI, ipi.vBC);
  const bool porUnidade = SomaPositiva(ipi.vUnid, ipi.qUnid);
  // Both pairs filled is reported but does not stop the group: the unit pair is written and vBC
  // and pIPI are left out.
  if (porAliquota && porUnidade)
    AdicionarAlerta("O07", "IPITrib", "IPI Tributável",
                    "As TAG <vBC> e <pIPI> não podem ser informadas em conjunto com as TAG <qUnid> e <vUnid>");
  TPdkXmlNode* trib = CreateNode("IPITrib");
  Anexar(trib, f.Codigo("O09", "CST", CSTIPIToStr(ipi.CST), 2, 2, true, kDescCST));
  // Taxation by rate is also the fallback when neither pair is filled, so IPITrib then carries vBC
  // and pIPI with zero values.
  if (!porUnidade) {
    Anexar(trib, f.Valor("O10", "vBC", ipi.vBC, kDescVBC));
    Anexar(trib, f.Taxa("O13", "pIPI", ipi.pIPI, "Alíquota do IPI"));
  } else {
    Anexar(trib, f.Qtd4("O11", "qUnid", ipi.qUnid, 16,
                        "Quantidade total na unidade padrão para tributação (somente para os produtos tributados "
                        "por unidade)"));
    Anexar(trib, f.Qtd4("O12", "vUnid", ipi.vUnid, 15, "Valor por Unidade Tributável"));
  }
  Anexar(trib, f.Valor("O14", "vIPI", ipi.vIPI, "Valor do Imposto sobre Produtos Industrializados"));
  return Anexar(n, trib);
}

// -------------------------------------------------------------------- II --

TPdkXmlNode* TNFeXmlWriter::GerarII(int index) {
  const TDetCollectionItem& item = NFe.Det[index];
  const TII& ii = item.Imposto.II;
  // CFOP codes that start with 3 are entries from abroad. Such an item gets the II group even when
  // its four amounts are zero. The empty test must come first, because front() on an empty string
  // is undefined.
  const bool importacao = !item.Prod.CFOP.empty() && item.Prod.CFOP.front() == '3';
  if (!Positivo(ii.vBc) && !Positivo(ii.vDespAdu) && !Positivo(ii.vII) && !Positivo(ii.vIOF) && !importacao)
    return nullptr;
  FormatosTributo f(*this, FormatoValor4ou2);
  TPdkXmlNode* n = CreateNode("II");
  Anexar(n, f.Valor("P02", "vBC", ii.vBc, kDescVBC));
  Anexar(n, f.Valor("P03", "vDespAdu", ii.vDespAdu, "Valor das despesas aduaneiras"));
  Anexar(n, f.Valor("P04", "vII", ii.vII, "Valor do Imposto de Importação"));
  Anexar(n, f.Valor("P05", "vIOF", ii.vIOF, "Valor do Imposto sobre operações Financeiras"));
  return n;
}

// ----------------------------------------------------------------- ISSQN --

TPdkXmlNode* TNFeXmlWriter::GerarISSQN(int index) {
  const TISSQN& iss = NFe.Det[index].Imposto.ISSQN;
  // cSitTrib is not looked at here: an item that GerarImposto treats as a service because of
  // cSitTrib alone still gets no ISSQN group.
  if (!Positivo(iss.vBC) && !Positivo(iss.vAliq) && !Positivo(iss.vISSQN) && iss.cMunFG <= 0 && iss.cListServ.empty())
    return nullptr;
  const double versao = NFe.infNFe.Versao;
  const bool v310 = versao >= 3.10;
  FormatosTributo f(*this, FormatoValor4ou2);
  TPdkXmlNode* n = CreateNode("ISSQN");
  Anexar(n, f.Valor("U02", "vBC", iss.vBC, "Valor da Base de Cálculo do ISSQN"));
  Anexar(n, f.Taxa("U03", "vAliq", iss.vAliq, "Alíquota"));
  Anexar(n, f.Valor("U04", "vISSQN", iss.vISSQN, "Valor do Imposto sobre Serviço de Qualquer Natureza"));
  Anexar(n, AddNode(tcInt, "U05", "cMunFG", 7, 7, 1, iss.cMunFG, "Código do Município FG"));
  // The element is already attached at this point; the alert comes in addition to it.
  if (!CodigoMunicipioValido(iss.cMunFG))
    AdicionarAlerta("U05", "cMunFG", "Código do Município FG", kMsgConteudoInvalido);

  // From layout 3.10 the text has exactly five characters, as in "14.01"; before that three or
  // four without the separator, as in "105" or "1401".
  Anexar(n,
         f.Codigo("U06", "cListServ", iss.cListServ, v310 ? 5 : 3, v310 ? 5 : 4, true, "Lista Prestação de Serviços"));
  // The lookup depends on an option and works on the number, not the text, so "14.01" is searched
  // as 1401. An empty text is not looked up.
  if (Opcoes().ValidarListaServicos && !iss.cListServ.empty() &&
      !ListaServicoValida(NumeroListaServico(iss.cListServ, v310)))
    AdicionarAlerta("U06", "cListServ", "Lista Prestação de Serviços", kMsgConteudoInvalido);

  // The id U07 belongs to cSitTrib in the 2.x layouts and to vDeducao from 3.10. The two version
  // ranges do not meet, so a note has at most one of them.
  if (versao >= 2.00 && versao < 3.00)
    Anexar(n,
           f.Codigo("U07", "cSitTrib", ISSQNcSitTribToStr(iss.cSitTrib), 1, 1, true, "Código de Tributação do ISSQN"));
  // In this block the amounts, cServico, cMun, cPais and nProcesso are optional, while indISS and
  // indIncentivo are required.
  if (v310) {
    Anexar(n, f.Valor("U07", "vDeducao", iss.vDeducao, "Valor da Dedução", false));
    Anexar(n, f.Valor("U08", "vOutro", iss.vOutro, "Valor Outras Deduções", false));
    Anexar(n, f.Valor("U09", "vDescIncond", iss.vDescIncond, "Valor Desconto Incondicionado", false));
    Anexar(n, f.Valor("U10", "vDescCond", iss.vDescCond, "Valor Desconto Condicionado", false));
    Anexar(n, f.Valor("U12", "vISSRet", iss.vISSRet, "Valor Retenção ISS", false));
    Anexar(n, f.Codigo("U13", "indISS", indISSToStr(iss.indISS), 1, 1, true, "Indicador da Exigibilidade do ISS"));
    Anexar(n, f.Codigo("U14", "cServico", iss.cServico, 1, 20, false, "Código do Serviço"));
    Anexar(n, AddNode(tcInt, "U15", "cMun", 1, 7, 0, iss.cMun, "Código IBGE do município"));
    Anexar(n, AddNode(tcInt, "U16", "cPais", 1, 4, 0, iss.cPais, "Código do País"));
    Anexar(n, f.Codigo("U17", "nProcesso", iss.nProcesso, 1, 30, false, "Número do Processo"));
    Anexar(n, f.Codigo("U18", "indIncentivo", indIncentivoToStr(iss.indIncentivo), 1, 1, true,
                       "Indicador de Incentivo Fiscal"));
  }
  return n;
}

// ------------------------------------------------------------ ICMSUFDest --

TPdkXmlNode* TNFeXmlWriter::GerarICMSUFDest(int index) {
  // There is no test for empty data here: GerarImposto calls this when pICMSInterPart is positive.
  const TICMSUFDest& d = NFe.Det[index].Imposto.ICMSUFDest;
  FormatosTributo f(*this, FormatoValor4ou2);
  TPdkXmlNode* n = CreateNode("ICMSUFDest");
  Anexar(n, f.Valor("NA03", "vBCUFDest", d.vBCUFDest, "Valor da BC do ICMS na UF do destinatário"));
  if (NFe.infNFe.Versao >= 4.00)
    Anexar(n, f.Valor("NA04", "vBCFCPUFDest", d.vBCFCPUFDest, "Valor da BC do ICMS na UF do destinatário"));
  Anexar(n, f.Taxa("NA05", "pFCPUFDest", d.pFCPUFDest, "Alíquota do ICMS realtivo ao Fundo de Combate à Pobreza"));
  Anexar(n, f.Taxa("NA07", "pICMSUFDest", d.pICMSUFDest, "Alíquota interna da UF do destinatário"));
  // The interstate rate keeps two decimals in every layout, unlike its neighbours: 12 becomes
  // 12.00 here, where Taxa gives 12.0000 from layout 3.10.
  Anexar(n, f.Taxa2("NA09", "pICMSInter", d.pICMSInter, "Alíquota interestadual das UF envolvidas"));
  Anexar(n, f.Taxa("NA11", "pICMSInterPart", d.pICMSInterPart, "Percentual provisório de partilha entre os Estados"));
  Anexar(n, f.Valor("NA13", "vFCPUFDest", d.vFCPUFDest, "Valor do ICMS realtivo ao Fundo de Combate à Pobreza"));
  Anexar(n, f.Valor("NA15", "vICMSUFDest", d.vICMSUFDest, "Valor do ICMS de partilha para a UF do destinatário"));
  Anexar(n, f.Valor("NA17", "vICMSUFRemet", d.vICMSUFRemet, "Valor do ICMS de partilha para a UF do remetente"));
  return n;
}

// ---------------------------------------------------------- impostoDevol --

TPdkXmlNode* TNFeXmlWriter::GerarImpostoDevol(int index) {
  // GerarDet calls this for items with a positive pDevol, so no test is repeated here.
  const TDetCollectionItem& item = NFe.Det[index];
  FormatosTributo f(*this, FormatoValor4ou2);
  TPdkXmlNode* n = CreateNode("impostoDevol");
  Anexar(n, f.Taxa2("U51", "pDevol", item.pDevol, "Percentual da Mercadoria Devolvida"));
  // This IPI node holds the returned amount alone and is separate from the one GerarIPI builds
  // inside imposto. vIPIDevol is required, even at zero.
  TPdkXmlNode* ipi = CreateNode("IPI");
  Anexar(ipi, f.Valor("U61", "vIPIDevol", item.vIPIDevol, "Valor do IPI Devolvido"));
  return Anexar(n, ipi);
}

// ----------------------------------------------------------------- gCred --

void TNFeXmlWriter::GerarGCred(TPdkXmlNode* prod, int index) {
  // Each entry becomes one gCred directly under prod, so the place of the call in GerarProd fixes
  // where the groups stand.
  const TProd& p = NFe.Det[index].Prod;
  for (const auto& c : p.CredPresumido) {
    TPdkXmlNode* n = CreateNode("gCred");
    Anexar(n, AddNode(tcStr, "I05h", "cCredPresumido", 8, 10, 1, c.cCredPresumido,
                      "Código de Benefício Fiscal de Crédito Presumido na UF aplicado ao item"));
    // The widths are those of FormatosTributo::Taxa, but chosen by FpUsar_tcDe4 instead of by the
    // format itself; the flag and FormatoValor4ou2 must agree, or width and decimals no longer
    // match.
    Anexar(n, AddNode(FormatoValor4ou2, "I05i", "pCredPresumido", 1, FpUsar_tcDe4 ? 7 : 5, 1, c.pCredPresumido,
                      "Percentual do Crédito Presumido"));
    Anexar(n, AddNode(tcDe2, "I05j", "vCredPresumido", 1, 15, 1, c.vCredPresumido, "Valor do Crédito Presumido"));
    Anexar(prod, n);
  }
  // The count is checked after the loop, so entries beyond the fourth are still in the XML.
  AlertarOcorrencias("I05g", "gCred", "Grupo de informações sobre o Crédito Presumido", p.CredPresumido.Count(), 4);
}

// --------------------------------------------------------------- obsItem --

TPdkXmlNode* TNFeXmlWriter::GerarObsItem(int index) {
  const TDetCollectionItem& item = NFe.Det[index];
  // The texts decide: an xCampo without its xTexto produces nothing.
  if (item.obsCont.xTexto.empty() && item.obsFisco.xTexto.empty()) return nullptr;
  TPdkXmlNode* n = CreateNode("obsItem");
  auto observacao = [&](const char* grupo, const char* idCampo, const char* idTexto, const TobsItem& o) {
    // One of the two notes may be empty even though the group exists, so each is tested again by
    // itself.
    if (o.xTexto.empty()) return;
    TPdkXmlNode* g = CreateNode(grupo);
    // An attribute does not pass through AddNode, which takes the length limits of an element, so
    // the 1 to 20 characters of xCampo are checked by hand below. The checks use the trimmed text,
    // the attribute the text as given.
    TPdkXmlDocument::SetAttribute(g, "xCampo", o.xCampo);
    const std::string_view campo = Aparar(o.xCampo);
    if (ComprimentoTexto(campo) > 20)
      AdicionarAlerta(idCampo, "xCampo", "Identificação do Campo", kMsgTamanhoMaior);
    else if (campo.empty())
      AdicionarAlerta(idCampo, "xCampo", "Identificação do Campo", kMsgNenhumValor);
    Anexar(g, AddNode(tcStr, idTexto, "xTexto", 1, 60, 1, o.xTexto, "Conteúdo do Campo"));
    Anexar(n, g);
  };
  observacao("obsCont", "VA03", "VA04", item.obsCont);
  observacao("obsFisco", "VA06", "VA07", item.obsFisco);
  return n;
}

}  // namespace morvela::fiscal
