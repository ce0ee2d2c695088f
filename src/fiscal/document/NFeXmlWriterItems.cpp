// Items of the note: det with prod and the product's detail groups, and the
// imposto wrapper that calls the tax-group writers in their order.
#include <cmath>
#include <string>

#include "fiscal/document/AccessKey.h"
#include "fiscal/document/ConversionsDFe.h"
#include "fiscal/document/ConversionsNFe.h"
#include "fiscal/document/FieldUtils.h"
#include "fiscal/document/NFeXmlWriter.h"
#include "fiscal/document/NFeXmlWriterSupport.h"

namespace morvela::fiscal {
using namespace xmlregras;
using namespace nfexml;
using enum TPdkTipoCampo;

namespace {
// Turns every item of the note into a det element under infNFe: product data first, then taxes,
// then the optional closing groups. Elements appear in the order of the Anexar calls, which the
// NF-e schema prescribes, so calls must not be reordered. Writers of repeated groups take the
// parent, append one node per list entry and then check the count; writers of single groups return
// a node, or nullptr when there is nothing to write. NFe.infNFe.Versao selects fields throughout,
// and invalid content adds an alert while building goes on. GerarProd also changes the note itself
// by filling in defaults.
constexpr const char* kDescHomologacaoProd = "NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL";
constexpr const char* kMsgGTINInvalido = "Código GTIN inválido";

// 1 December 2018: from the next day on an item without GTIN says so.
const double kDiaLimiteSemGTIN = CodificarDataHora(2018, 12, 1);
}  // namespace

void TNFeXmlWriter::GerarDet(TPdkXmlNode* infNFe) {
  for (int i = 0; i < NFe.Det.Count(); ++i) {
    TDetCollectionItem& item = NFe.Det[i];
    TPdkXmlNode* det = CreateNode("det");
    // The number comes from the product record, not from the loop position, so whoever fills the
    // note must number the items.
    TPdkXmlDocument::SetAttribute(det, "nItem", std::to_string(item.Prod.nItem));
    Anexar(det, GerarProd(i));
    Anexar(det, GerarImposto(i));
    // GerarImpostoDevol has no test of its own and would build the group for every item without
    // this one.
    if (Positivo(item.pDevol)) Anexar(det, GerarImpostoDevol(i));
    Anexar(det, AddNode(tcStr, "V01", "infAdProd", 1, 500, 0, item.infAdProd, "Informações adicionais do Produto"));
    Anexar(det, GerarObsItem(i));
    Anexar(det, AddNode(tcDe2, "V01", "vItem", 1, 15, 0, item.vItem, "Valor total do Item"));
    Anexar(det, GerarDFeReferenciado(i));
    Anexar(infNFe, det);
  }
  // All items have been written by now; going over 990 is reported, not cut off.
  AlertarOcorrencias("H02", "nItem", kDescNumeroItem, NFe.Det.Count(), 990);
}

// The defaults are stored in the note's own TProd before any element is built, so they remain
// after the call and a second run starts from them.
TPdkXmlNode* TNFeXmlWriter::GerarProd(int index) {
  TProd& p = NFe.Det[index].Prod;
  const double versao = NFe.infNFe.Versao;

  // A date is a number whose whole part is the day and whose fraction is the time. Without floor,
  // 1 December 2018 at 18:00 would already be above the limit; with it, the rule starts at 2
  // December 00:00.
  if (versao >= 4.00 && std::floor(NFe.Ide.dEmi) > kDiaLimiteSemGTIN) {
    // A text made of blanks counts as missing. Both codes are handled separately, so one may hold
    // a GTIN and the other the substitute text.
    if (Aparar(p.cEAN).empty()) p.cEAN = "SEM GTIN";
    if (Aparar(p.cEANTrib).empty()) p.cEANTrib = "SEM GTIN";
  }
  // In the test environment the first item of a model 65 note must carry the fixed "no fiscal
  // value" text. It replaces the real description in the note, and has to do so before xProd is
  // written below.
  if (p.nItem == 1 && NFe.Ide.tpAmb == TPdkTipoAmbiente::taHomologacao && NFe.Ide.modelo == 65)
    p.xProd = kDescHomologacaoProd;

  // Shared by cEAN and cEANTrib. The minimum length of 0 lets an empty code through, and neither
  // an empty code nor "SEM GTIN" goes to the GTIN check, as neither is a number to verify.
  auto gtin = [&](const char* id, const char* tag, const char* desc, const std::string& valor) {
    TPdkXmlNode* n = AddNode(tcStr, id, tag, 0, 14, 1, valor, desc);
    if (!valor.empty() && valor != "SEM GTIN" && !GTINValido(valor)) AdicionarAlerta(id, tag, desc, kMsgGTINInvalido);
    return n;
  };

  TPdkXmlNode* n = CreateNode("prod");
  Anexar(n, AddNode(tcStr, "I02", "cProd", 1, 60, 1, p.cProd, "Código do produto ou serviço"));
  Anexar(n, gtin("I03", "cEAN", "Código de Barra do Item", p.cEAN));
  Anexar(n, AddNode(tcStr, "I03a", "cBarra", 3, 30, 0, p.cBarra, "Código de Barras próprio ou de terceiros"));
  Anexar(n, AddNode(tcStr, "I04", "xProd", 1, 120, 1, p.xProd, "Descrição do Produto ou Serviço"));
  // NCM is optional before layout 2.00 and required from there on.
  Anexar(n, AddNode(tcStr, "I05", "NCM", 2, 8, versao >= 2.00 ? 1 : 0, p.NCM, "Código NCM"));
  // Appends its elements directly to prod, so this call has to stay between NCM and CEST.
  GerarNVE(n, p);
  // Older layouts have CEST alone, as an optional field. From 4.00 it opens a small set: indEscala
  // and CNPJFab are written only together with a CEST. SoDigitos allows a punctuated code:
  // "28.038.00" becomes the seven digits "2803800".
  if (versao < 4.00) {
    Anexar(n, AddNode(tcStr, "I05w", "CEST", 7, 7, 0, SoDigitos(p.CEST),
                      "Código Identificador da Substitução Tributária"));
  } else {
    const std::string cest = SoDigitos(p.CEST);
    if (!cest.empty()) {
      // Marked as required because the empty case was already excluded by the test above.
      Anexar(n, AddNode(tcStr, "I05c", "CEST", 7, 7, 1, cest, "Código Identificador da Substitução Tributária"));
      Anexar(n, AddNode(tcStr, "I05d", "indEscala", 1, 1, 0, indEscalaToStr(p.indEscala),
                        "Indicador de Escala de Produção"));
      Anexar(n, AddNode(tcStr, "I05e", "CNPJFab", 14, 14, 0, p.CNPJFab, "CNPJ do Fabricante da Mercadoria"));
    }
    Anexar(n,
           AddNode(tcStr, "I05f", "cBenef", 8, 10, 0, p.cBenef, "Código de Benefício Fiscal na UF aplicado ao item"));
    // The presumed credits follow cBenef and exist from layout 4.00 only.
    GerarGCred(n, index);
  }
  Anexar(n, AddNode(tcStr, "I06", "tpCredPresIBSZFM", 1, 1, 0, tpCredPresIBSZFMToStr(p.tpCredPresIBSZFM),
                    "Classificação de acordo com o art. 450, § 1º, da LC 214/25 para o cálculo do crédito "
                    "presumido na ZFM"));
  Anexar(n, AddNode(tcStr, "I06", "EXTIPI", 2, 3, 0, p.EXTIPI, "EX_TIPI"));
  // Punctuation is removed first, so "5.102" is written as the four digits "5102".
  Anexar(n, AddNode(tcEsp, "I08", "CFOP", 4, 4, 1, SoDigitos(p.CFOP), "CFOP"));
  Anexar(n, AddNode(tcStr, "I09", "uCom", 1, 6, 1, p.uCom, "Unidade Comercial"));
  Anexar(n, AddNode(tcDe4, "I10", "qCom", 0, 15, 1, p.qCom, "Quantidade Comercial"));
  Anexar(n, AddNode(FormatoValor10ou4, "I10a", "vUnCom", 0, 21, 1, p.vUnCom, "Valor Unitário de Comercialização"));
  Anexar(n, AddNode(tcDe2, "I11", "vProd", 0, 15, 1, p.vProd, "Valor Total Bruto dos Produtos ou Serviços"));
  Anexar(n, gtin("I12", "cEANTrib", "Código de Barra do Item Tributação", p.cEANTrib));
  Anexar(n, AddNode(tcStr, "I12a", "cBarraTrib", 3, 30, 0, p.cBarraTrib,
                    "Código de Barras próprio ou de terceiros (Tributação)"));
  Anexar(n, AddNode(tcStr, "I13", "uTrib", 1, 6, 1, p.uTrib, "Unidade Tributável"));
  Anexar(n, AddNode(tcDe4, "I14", "qTrib", 0, 15, 1, p.qTrib, "Quantidade Tributável"));
  Anexar(n, AddNode(FormatoValor10ou4, "I14a", "vUnTrib", 0, 21, 1, p.vUnTrib, "Valor unitário de Tributação"));
  // The four amounts from here on are optional, unlike vProd and the quantities and unit values
  // above.
  Anexar(n, AddNode(tcDe2, "I15", "vFrete", 0, 15, 0, p.vFrete, "Valor Total do Frete"));
  Anexar(n, AddNode(tcDe2, "I16", "vSeg", 0, 15, 0, p.vSeg, "Valor Total do Seguro"));
  Anexar(n, AddNode(tcDe2, "I17", "vDesc", 0, 15, 0, p.vDesc, "Valor do desconto"));
  Anexar(n, AddNode(tcDe2, "I17a", "vOutro", 0, 15, 0, p.vOutro, "Outras Despesas Acessórias"));
  if (versao >= 2.00)
    Anexar(n, AddNode(tcStr, "I17b", "indTot", 1, 1, 1, indTotToStr(p.IndTot), "Indicador de soma no total da NFe"));
  // Written for "yes" alone; any other state is expressed by leaving the element out.
  if (versao >= 4.00 && p.indBemMovelUsado == TIndicadorEx::tieSim)
    Anexar(n, AddNode(tcStr, "I17c", "indBemMovelUsado", 1, 1, 1, IndicadorExToStr(p.indBemMovelUsado),
                      "Indicador de fornecimento de bem móvel usado"));
  GerarDI(n, p);
  GerarDetExport(n, p);
  Anexar(n, AddNode(tcStr, "I30", "xPed", 1, 15, 0, p.xPed, "Pedido"));
  Anexar(n,
         AddNode(tcStr, "I31", "nItemPed", 1, 6, 0, SoDigitos(p.nItemPed), "Item do Pedido de Compra da DI – adição"));
  Anexar(n, AddNode(tcStr, "I70", "nFCI", 36, 36, 0, p.nFCI, "Número de Controle da FCI"));
  // Batch data has its own group from layout 4.00. In older layouts GerarMed writes the same four
  // values (nLote, qLote, dFab, dVal) inside med.
  if (versao >= 4.00) GerarRastro(n, p);
  // Decides by itself whether the item is a vehicle and returns nullptr if not; GerarComb does the
  // same for fuel.
  Anexar(n, GerarVeicProd(p.veicProd));
  GerarMed(n, p);
  GerarArma(n, p);
  Anexar(n, GerarComb(p.comb));
  Anexar(n, AddNode(tcStr, "L109", "nRECOPI", 20, 20, 0, p.nRECOPI, "Número do RECOPI"));
  // The field is optional, so a blank number is accepted silently and the check runs on a filled
  // one.
  if (!Aparar(p.nRECOPI).empty() && !RECOPIValido(p.nRECOPI))
    AdicionarAlerta("L109", "nRECOPI", "Número do RECOPI", kMsgConteudoInvalido);
  return n;
}

// One DI per import declaration, each with its own adi children, which must be added before the
// exporter code is left behind and the next declaration starts.
void TNFeXmlWriter::GerarDI(TPdkXmlNode* prod, const TProd& p) {
  const double versao = NFe.infNFe.Versao;
  for (const auto& d : p.DI) {
    TPdkXmlNode* n = CreateNode("DI");
    Anexar(n, AddNode(tcStr, "I19", "nDI", 1, 15, 1, d.nDi, "Numero do Documento de Importação DI/DSI/DA"));
    Anexar(n, AddNode(tcDat, "I20", "dDI", 10, 10, 1, d.dDi, "Data de registro da DI/DSI/DA"));
    Anexar(n, AddNode(tcStr, "I21", "xLocDesemb", 1, 60, 1, d.xLocDesemb, "Local de Desembaraço"));
    constexpr const char* kDescUF = "Sigla da UF onde ocorreu o Desembaraço Aduaneiro";
    Anexar(n, AddNode(tcStr, "I22", "UFDesemb", 2, 2, 1, d.UFDesemb, kDescUF));
    // The state of clearance is required, so it is checked without an empty test; UFTerceiro below
    // is optional and is checked only when filled.
    if (!SiglaUFValida(d.UFDesemb)) AdicionarAlerta("I22", "UFDesemb", kDescUF, kMsgConteudoInvalido);
    Anexar(n, AddNode(tcDat, "I23", "dDesemb", 10, 10, 1, d.dDesemb, "Data do Desembaraço Aduaneiro"));
    // Transport route, AFRMM, form of import and the third party were added with layout 3.00;
    // older notes go from dDesemb straight to cExportador.
    if (versao >= 3.00) {
      Anexar(n, AddNode(tcStr, "I23a", "tpViaTransp", 2, 2, 1, TipoViaTranspToStr(d.tpViaTransp),
                        "Via de Transporte Internacional"));
      // The AFRMM value is required for sea transport and optional for every other route.
      Anexar(n, AddNode(tcDe2, "I23b", "vAFRMM", 0, 15, d.tpViaTransp == TdfTipoViaTransp::tvMaritima ? 1 : 0, d.vAFRMM,
                        "Valor da AFRMM"));
      Anexar(n, AddNode(tcStr, "I23c", "tpIntermedio", 1, 1, 1, TipoIntermedioToStr(d.tpIntermedio),
                        "Forma de Importação"));
      Anexar(n, AddNodeCNPJCPF("I23d", "I23d1", d.CNPJ, false, true));
      Anexar(n, AddNode(tcStr, "I23e", "UFTerceiro", 2, 2, 0, d.UFTerceiro, "Sigla da UF"));
      if (!d.UFTerceiro.empty() && !SiglaUFValida(d.UFTerceiro))
        AdicionarAlerta("I23e", "UFTerceiro", "Sigla da UF", kMsgConteudoInvalido);
    }
    Anexar(n, AddNode(tcStr, "I24", "cExportador", 1, 60, 1, d.cExportador, "Código do exportador"));
    // Adds the adi nodes to the declaration, after cExportador, while the declaration itself is
    // not yet attached to prod.
    GerarAdi(n, d);
    Anexar(prod, n);
  }
  // Runs once per product after the loop, so declarations over 100 are reported but remain in the
  // XML.
  AlertarOcorrencias("I18", "DI", kDescNumeroItem, p.DI.Count(), 100);
}

// Nested level of GerarDI: the limit of 999 below applies to each declaration separately, not to
// the product as a whole.
void TNFeXmlWriter::GerarAdi(TPdkXmlNode* di, const TDICollectionItem& d) {
  for (const auto& a : d.adi) {
    TPdkXmlNode* n = CreateNode("adi");
    // The addition number may be missing, but the sequence number inside the addition is required.
    Anexar(n, AddNode(tcInt, "I26", "nAdicao", 1, 3, 0, a.nAdicao, "Numero da Adição"));
    Anexar(n, AddNode(tcInt, "I27", "nSeqAdic", 1, 3, 1, a.nSeqAdi, "Numero seqüencial do item dentro da adição"));
    Anexar(n, AddNode(tcStr, "I28", "cFabricante", 1, 60, 1, a.cFabricante, "Fabricante"));
    Anexar(n, AddNode(tcDe2, "I29", "vDescDI", 0, 15, 0, a.vDescDI, "Valor do desconto do item da DI – adição"));
    Anexar(n, AddNode(tcStr, "I29a", "nDraw", 9, 20, 0, a.nDraw, "Número do Drawback"));
    // Same rule as in GerarDetExport: the drawback number is optional, and its form is checked
    // only when something other than blanks is given.
    if (!Aparar(a.nDraw).empty() && !DrawbackValido(a.nDraw))
      AdicionarAlerta("I29a", "nDraw", "Número do Drawback", kMsgConteudoInvalido);
    Anexar(di, n);
  }
  AlertarOcorrencias("I25", "adi", kDescNumeroItem, d.adi.Count(), 999);
}

// NVE has no group node. Each code becomes a repeated element directly under prod, up to 8 of them
// before the count is reported.
void TNFeXmlWriter::GerarNVE(TPdkXmlNode* prod, const TProd& p) {
  constexpr const char* kDesc = "Nomenclatura de Valor Aduaneiro e Estatística";
  for (const auto& v : p.NVE) {
    Anexar(prod, AddNode(tcStr, "I05a", "NVE", 6, 6, 0, v.NVE, kDesc));
    if (!NVEValido(v.NVE)) AdicionarAlerta("I05a", "NVE", kDesc, kMsgConteudoInvalido);
  }
  AlertarOcorrencias("I05a", "NVE", kDescNumeroItem, p.NVE.Count(), 8);
}

// A detExport node is written for every entry, even one with no drawback number and no indirect
// export data.
void TNFeXmlWriter::GerarDetExport(TPdkXmlNode* prod, const TProd& p) {
  for (const auto& d : p.detExport) {
    TPdkXmlNode* n = CreateNode("detExport");
    Anexar(n, AddNode(tcStr, "I51", "nDraw", 9, 20, 0, d.nDraw, "Número do Drawback"));
    if (!Aparar(d.nDraw).empty() && !DrawbackValido(d.nDraw))
      AdicionarAlerta("I51", "nDraw", "Número do Drawback", kMsgConteudoInvalido);
    // Either value opens exportInd, but inside it both are required. An entry with nRE and no
    // chNFe therefore still gets a chNFe element request and a check of the key.
    if (!d.nRE.empty() || !d.chNFe.empty()) {
      TPdkXmlNode* ind = CreateNode("exportInd");
      Anexar(ind, AddNode(tcStr, "I53", "nRE", 12, 12, 1, d.nRE, "Número do Registro de Exportação"));
      if (!NumeroREValido(d.nRE))
        AdicionarAlerta("I53", "nRE", "Número do Registro de Exportação", kMsgConteudoInvalido);
      constexpr const char* kDescChave = "Chave de acesso das NF-e referenciadas";
      // The element receives the key as extracted by ExtrairChaveAcesso, whereas the check below
      // is given the text as it stands in the note.
      Anexar(ind, AddNode(tcStr, "I54", "chNFe", 44, 44, 1, ExtrairChaveAcesso(d.chNFe), kDescChave));
      if (!ChaveAcessoValida(d.chNFe)) AdicionarAlerta("I54", "chNFe", kDescChave, kMsgConteudoInvalido);
      Anexar(ind, AddNode(tcDe4, "I55", "qExport", 0, 15, 1, d.qExport, "Qtde Exportada"));
      Anexar(n, ind);
    }
    Anexar(prod, n);
  }
  AlertarOcorrencias("I50", "detExport", kDescNumeroItem, p.detExport.Count(), 500);
}

// Has no version test of its own; GerarProd calls it from layout 4.00 on.
void TNFeXmlWriter::GerarRastro(TPdkXmlNode* prod, const TProd& p) {
  for (const auto& r : p.rastro) {
    TPdkXmlNode* n = CreateNode("rastro");
    Anexar(n, AddNode(tcStr, "I81", "nLote", 1, 20, 1, r.nLote, "Número do Lote do medicamento"));
    // Batch quantities use three decimals, not the four of qCom and qTrib.
    Anexar(n, AddNode(tcDe3, "I82", "qLote", 0, 11, 1, r.qLote, "Quantidade de produto no Lote do medicamento"));
    Anexar(n, AddNode(tcDat, "I83", "dFab", 10, 10, 1, r.dFab, "Data de fabricação"));
    Anexar(n, AddNode(tcDat, "I84", "dVal", 10, 10, 1, r.dVal, "Data de validade"));
    Anexar(n, AddNode(tcStr, "I85", "cAgreg", 1, 20, 0, r.cAgreg, "Código de Agregação"));
    Anexar(prod, n);
  }
  AlertarOcorrencias("I80", "rastro", kDescNumeroItem, p.rastro.Count(), 500);
}

TPdkXmlNode* TNFeXmlWriter::GerarVeicProd(const TveicProd& v) {
  // The chassis number decides whether the item is a vehicle: if it is blank, the other fields are
  // ignored and no group appears.
  if (Aparar(v.chassi).empty()) return nullptr;
  const double versao = NFe.infNFe.Versao;
  TPdkXmlNode* n = CreateNode("veicProd");
  // Every vehicle field is required, so the helper fixes that argument at 1 and attaches the
  // result at once. The order of the calls is thus the order in the XML.
  auto req = [&](TPdkTipoCampo tipo, const char* id, const char* tag, int min, int max, const XmlValue& valor,
                 const char* desc) { Anexar(n, AddNode(tipo, id, tag, min, max, 1, valor, desc)); };
  req(tcStr, "J02", "tpOp", 1, 1, tpOPToStr(v.tpOP), "Tipo da operação");
  req(tcStr, "J03", "chassi", 17, 17, v.chassi, "Número do chassi");
  req(tcStr, "J04", "cCor", 1, 4, v.cCor, "Cor do Veículo");
  req(tcStr, "J05", "xCor", 1, 40, v.xCor, "Descrição da Cor");
  req(tcStr, "J06", "pot", 1, 4, v.pot, "Potência Motor");
  // Layouts before 2.00 use another tag for the same value: CM3 instead of cilin here, and CMKG
  // instead of CMT further down. Id and length are unchanged.
  req(tcStr, "J07", versao < 2.00 ? "CM3" : "cilin", 4, 4, v.Cilin, "Cilindradas");
  req(tcStr, "J08", "pesoL", 0, 9, v.pesoL, "Peso Líquido (em kg)");
  req(tcStr, "J09", "pesoB", 0, 9, v.pesoB, "Peso Bruto (em kg)");
  req(tcStr, "J10", "nSerie", 0, 9, v.nSerie, "Número de série");
  req(tcStr, "J11", "tpComb", 1, 2, v.tpComb, "Tipo de combustível");
  req(tcStr, "J12", "nMotor", 0, 21, v.nMotor, "Número de Motor");
  req(tcStr, "J13", versao < 2.00 ? "CMKG" : "CMT", 9, 9, v.CMT, "Capacidade Máxima de Tração");
  req(tcStr, "J14", "dist", 0, 4, v.dist, "Distância entre os eixos");
  req(tcInt, "J16", "anoMod", 0, 4, v.anoMod, "Ano do Modelo de Fabricação");
  req(tcInt, "J17", "anoFab", 0, 4, v.anoFab, "Ano de Fabricação");
  req(tcStr, "J18", "tpPint", 0, 1, v.tpPint, "Tipo de Pintura");
  req(tcInt, "J19", "tpVeic", 0, 2, v.tpVeic, "Tipo de Veículo");
  req(tcInt, "J20", "espVeic", 0, 1, v.espVeic, "Espécie de veículo");
  req(tcStr, "J21", "VIN", 0, 1, v.VIN, "Condição do VIN");
  req(tcStr, "J22", "condVeic", 0, 1, condVeicToStr(v.condVeic), "Condições do Veículo");
  req(tcStr, "J23", "cMod", 0, 6, v.cMod, "Modelo do Veículo");
  // These three fields close the group and exist from layout 2.00; older layouts end with cMod.
  if (versao >= 2.00) {
    req(tcStr, "J24", "cCorDENATRAN", 0, 2, v.cCorDENATRAN, "Código da Cor DENATRAN");
    req(tcInt, "J25", "lota", 1, 3, v.lota, "Indicador de lotação");
    req(tcInt, "J26", "tpRest", 1, 1, v.tpRest, "Restrição");
  }
  return n;
}

void TNFeXmlWriter::GerarMed(TPdkXmlNode* prod, const TProd& p) {
  const double versao = NFe.infNFe.Versao;
  for (const auto& m : p.med) {
    TPdkXmlNode* n = CreateNode("med");
    // The contents of med changed with layout 4.00: the ANVISA code and the exemption reason took
    // the place of the batch data, which moved to rastro. vPMC is common to both.
    if (versao >= 4.00) {
      Anexar(n, AddNode(tcStr, "K01a", "cProdANVISA", 6, 13, 1, m.cProdANVISA, "Código de Produto da ANVISA"));
      Anexar(n, AddNode(tcStr, "K01b", "xMotivoIsencao", 1, 255, 0, m.xMotivoIsencao, "Motivo da isenção da ANVISA"));
    } else {
      Anexar(n, AddNode(tcStr, "K02", "nLote", 1, 20, 1, m.nLote, "Número do Lote do medicamento"));
      Anexar(n, AddNode(tcDe3, "K03", "qLote", 0, 11, 1, m.qLote, "Quantidade de produto no Lote do medicamento"));
      Anexar(n, AddNode(tcDat, "K04", "dFab", 10, 10, 1, m.dFab, "Data de fabricação"));
      Anexar(n, AddNode(tcDat, "K05", "dVal", 10, 10, 1, m.dVal, "Data de validade"));
    }
    Anexar(n, AddNode(tcDe2, "K06", "vPMC", 0, 15, 1, m.vPMC, "Preço Máximo ao Consumidor"));
    Anexar(prod, n);
  }
  // The limit follows the layout: up to 500 entries while med described batches, a single one from
  // 4.00, where it describes the product.
  AlertarOcorrencias("K01", "med", kDescNumeroItem, p.med.Count(), versao < 4.00 ? 500 : 1);
}

// One node per weapon with all four fields required; entries beyond 500 are written and then
// reported.
void TNFeXmlWriter::GerarArma(TPdkXmlNode* prod, const TProd& p) {
  for (const auto& a : p.arma) {
    TPdkXmlNode* n = CreateNode("arma");
    Anexar(n, AddNode(tcStr, "L02", "tpArma", 1, 1, 1, tpArmaToStr(a.tpArma), "Indicador do tipo de arma de fogo"));
    Anexar(n, AddNode(tcStr, "L03", "nSerie", 1, 15, 1, a.nSerie, "Número de série"));
    Anexar(n, AddNode(tcStr, "L04", "nCano", 1, 15, 1, a.nCano, "Numero de série do cano"));
    Anexar(n, AddNode(tcStr, "L05", "descr", 1, 256, 1, a.descr, "Descrição completa"));
    Anexar(prod, n);
  }
  AlertarOcorrencias("L01", "arma", kDescNumeroItem, p.arma.Count(), 500);
}

TPdkXmlNode* TNFeXmlWriter::GerarComb(const TComb& c) {
  // The ANP product code marks an item as fuel; zero or a negative value means there is no comb
  // group, whatever else the record holds.
  if (c.cProdANP < 1) return nullptr;
  const double versao = NFe.infNFe.Versao;
  TPdkXmlNode* n = CreateNode("comb");
  Anexar(n, AddNode(tcInt, "L102", "cProdANP", 9, 9, 1, c.cProdANP, "Código do produto ANP"));
  // Before 4.00 the gas percentage stands here as an optional field; from 4.00 the ANP description
  // takes its place and is required.
  if (versao < 4.00) {
    Anexar(n, AddNode(tcDe4, "L102a", "pMixGN", 0, 6, 0, c.pMixGN, "Percentual de Gás Natural"));
  } else {
    Anexar(n, AddNode(tcStr, "LA03", "descANP", 2, 95, 1, c.descANP, "Descrição do produto conforme ANP"));
    // The three shares and vPart are written for this one product code; for other codes they are
    // ignored even if filled.
    if (c.cProdANP == 210203001) {
      // a share of exactly 100 is written with two decimals and is optional
      auto percentual = [&](const char* id, const char* tag, Currency v, const char* desc) {
        // Currency is compared exactly: 100 gives 100.00, while 60 is required and gives 60.0000.
        const bool cem = v == Currency::FromUnits(100);
        Anexar(n, AddNode(cem ? tcDe2 : tcDe4, id, tag, 1, 7, cem ? 0 : 1, v, desc));
      };
      percentual("LA03a", "pGLP", c.pGLP, "Percentual do GLP derivado do petróleo no produto GLP");
      percentual("LA03b", "pGNn", c.pGNn, "Percentual de Gás Natural Nacional – GLGNn para o produto GLP");
      percentual("LA03c", "pGNi", c.pGNi, "Percentual de Gás Natural Importado – GLGNi para o produto GLP");
      Anexar(n, AddNode(tcDe2, "LA03d", "vPart", 1, 15, 0, c.vPart, "Valor de partida"));
    }
  }
  // Presence is decided here, so the element itself can be marked as required. qTemp below works
  // the same way with zero as the absent value.
  if (!Aparar(c.CODIF).empty())
    Anexar(n, AddNode(tcEsp, "L103", "CODIF", 0, 21, 1, c.CODIF, "Código de autorização / registro do CODIF"));
  if (!c.qTemp.IsZero())
    Anexar(n, AddNode(tcDe4, "L104", "qTemp", 1, 16, 1, c.qTemp,
                      "Quantidade de combustível faturada à temperatura ambiente."));
  // True when none of the eight ICMS amounts of the fuel record is positive. It matters before
  // layout 2.00 only.
  const bool semICMS = !Positivo(c.ICMS.vBCICMS) && !Positivo(c.ICMS.vICMS) && !Positivo(c.ICMS.vBCICMSST) &&
                       !Positivo(c.ICMS.vICMSST) && !Positivo(c.ICMSInter.vBCICMSSTDest) &&
                       !Positivo(c.ICMSInter.vICMSSTDest) && !Positivo(c.ICMSCons.vBCICMSSTCons) &&
                       !Positivo(c.ICMSCons.vICMSSTCons);
  // From 2.00 the state of consumption stands directly under comb. An older layout does so too
  // when there are no ICMS amounts; with vICMS 10, for example, it takes the other branch and
  // writes the ICMS groups, where UFCons sits inside ICMSCons.
  if (versao >= 2.00 || semICMS) {
    Anexar(n, AddNode(tcStr, "L120", "UFCons", 2, 2, 1, c.UFcons, "Sigla da UF de consumo"));
    if (!SiglaUFValida(c.UFcons)) AdicionarAlerta("L120", "UFCons", "Sigla da UF de consumo", kMsgConteudoInvalido);
    Anexar(n, GerarCIDE(c.CIDE));
    // GerarEncerrante does not test its data, so the nozzle number decides here whether the group
    // exists.
    if (c.encerrante.nBico > 0) Anexar(n, GerarEncerrante(c.encerrante));
    Anexar(n, AddNode(tcDe4, "LA17", "pBio", 1, 7, 0, c.pBio, "Percentual do índice de mistura do Biodiesel"));
    GerarOrigComb(n, c);
  } else {
    Anexar(n, GerarCIDE(c.CIDE));
    // ICMSComb is written whenever this branch is taken, even if the positive amount belongs to
    // one of the next two groups; those two decide for themselves.
    Anexar(n, GerarICMSComb(c.ICMS));
    Anexar(n, GerarICMSInter(c.ICMSInter));
    Anexar(n, GerarICMSCons(c.ICMSCons));
  }
  return n;
}

TPdkXmlNode* TNFeXmlWriter::GerarCIDE(const TCIDE& c) {
  // One positive value is enough to write the group, and the other two then appear as required
  // fields even at zero.
  if (!Positivo(c.qBCProd) && !Positivo(c.vAliqProd) && !Positivo(c.vCIDE)) return nullptr;
  TPdkXmlNode* n = CreateNode("CIDE");
  Anexar(n, AddNode(tcDe4, "L106", "qBCProd", 1, 16, 1, c.qBCProd, "BC da CIDE"));
  Anexar(n, AddNode(tcDe4, "L107", "vAliqProd", 1, 15, 1, c.vAliqProd, "Valor da alíquota (em reais)"));
  Anexar(n, AddNode(tcDe2, "L108", "vCIDE", 1, 15, 1, c.vCIDE, "Valor da CIDE"));
  return n;
}

// The pump number is optional; nozzle, tank and both meter readings are required. Readings have
// three decimals.
TPdkXmlNode* TNFeXmlWriter::GerarEncerrante(const Tencerrante& e) {
  TPdkXmlNode* n = CreateNode("encerrante");
  Anexar(n, AddNode(tcInt, "LA12", "nBico", 1, 3, 1, e.nBico, "Número de identificação do bico"));
  Anexar(n, AddNode(tcInt, "LA13", "nBomba", 1, 3, 0, e.nBomba, "Número de identificação da bomba"));
  Anexar(n, AddNode(tcInt, "LA14", "nTanque", 1, 3, 1, e.nTanque, "Número de identificação do tanque"));
  Anexar(n, AddNode(tcDe3, "LA15", "vEncIni", 1, 15, 1, e.vEncIni, "Valor do Encerrante no início do abastecimento"));
  Anexar(n, AddNode(tcDe3, "LA16", "vEncFin", 1, 15, 1, e.vEncFin, "Valor do Encerrante no final do abastecimento"));
  return n;
}

// Returns a node in every case, with its four amounts required, so a zero amount does not drop its
// element.
TPdkXmlNode* TNFeXmlWriter::GerarICMSComb(const TICMSComb& c) {
  TPdkXmlNode* n = CreateNode("ICMSComb");
  Anexar(n, AddNode(tcDe2, "L110", "vBCICMS", 1, 15, 1, c.vBCICMS, "BC do ICMS"));
  Anexar(n, AddNode(tcDe2, "L111", "vICMS", 1, 15, 1, c.vICMS, "Valor do ICMS"));
  Anexar(n, AddNode(tcDe2, "L112", "vBCICMSST", 1, 15, 1, c.vBCICMSST, "BC do ICMS ST retido"));
  Anexar(n, AddNode(tcDe2, "L113", "vICMSST", 1, 15, 1, c.vICMSST, "Valor do ICMS Substituição Tributaria"));
  return n;
}

TPdkXmlNode* TNFeXmlWriter::GerarICMSInter(const TICMSInter& c) {
  // The group is left out when neither destination amount is positive; with one of them, both are
  // written.
  if (!Positivo(c.vBCICMSSTDest) && !Positivo(c.vICMSSTDest)) return nullptr;
  TPdkXmlNode* n = CreateNode("ICMSInter");
  Anexar(n, AddNode(tcDe2, "L115", "vBCICMSSTDest", 1, 15, 1, c.vBCICMSSTDest, "BC do ICMS ST da UF de destino"));
  Anexar(n, AddNode(tcDe2, "L116", "vICMSSTDest", 1, 15, 1, c.vICMSSTDest,
                    "Valor do ICMS Substituição Tributaria da UF de Destino"));
  return n;
}

TPdkXmlNode* TNFeXmlWriter::GerarICMSCons(const TICMSCons& c) {
  // Unlike ICMSInter, this group also appears when just the state is known, with both amounts at
  // zero.
  if (!Positivo(c.vBCICMSSTCons) && !Positivo(c.vICMSSTCons) && Aparar(c.UFcons).empty()) return nullptr;
  TPdkXmlNode* n = CreateNode("ICMSCons");
  Anexar(n, AddNode(tcDe2, "L118", "vBCICMSSTCons", 1, 15, 1, c.vBCICMSSTCons, "Valor do ICMS ST da UF de consumo"));
  Anexar(n, AddNode(tcDe2, "L119", "vICMSSTCons", 1, 15, 1, c.vICMSSTCons,
                    "Valor do ICMS Substituição Tributaria da UF de Consumo"));
  Anexar(n, AddNode(tcStr, "L120", "UFCons", 2, 2, 1, c.UFcons, "Sigla da UF de consumo"));
  if (!SiglaUFValida(c.UFcons)) AdicionarAlerta("L120", "UFCons", "Sigla da UF de consumo", kMsgConteudoInvalido);
  return n;
}

// The origins of the fuel close the comb group, one node each with all three fields required; more
// than 30 are reported after they are written.
void TNFeXmlWriter::GerarOrigComb(TPdkXmlNode* comb, const TComb& c) {
  for (const auto& o : c.origComb) {
    TPdkXmlNode* n = CreateNode("origComb");
    Anexar(n, AddNode(tcStr, "LA19", "indImport", 1, 1, 1, indImportToStr(o.indImport), ""));
    Anexar(n, AddNode(tcInt, "LA20", "cUFOrig", 2, 2, 1, o.cUFOrig, ""));
    Anexar(n, AddNode(tcDe4, "LA21", "pOrig", 1, 7, 1, o.pOrig, ""));
    Anexar(comb, n);
  }
  AlertarOcorrencias("LA18", "origComb", "", c.origComb.Count(), 30);
}

// Puts the tax groups of one item in schema order. The writers it calls read the same item by
// index, and their result goes to Anexar without a null test, so absent groups need no condition
// here unless their writer has none.
TPdkXmlNode* TNFeXmlWriter::GerarImposto(int index) {
  const TImposto& imp = NFe.Det[index].Imposto;
  const TIde& ide = NFe.Ide;
  const double versao = NFe.infNFe.Versao;
  TPdkXmlNode* n = CreateNode("imposto");
  Anexar(n, AddNode(tcDe2, "M02", "vTotTrib", 1, 15, 0, imp.vTotTrib, "Valor Aproximado Total de Tributos"));

  // credit and debit notes (and receipts of government payments) carry no
  // classic taxes, except the kinds that return or reduce values
  const bool notaCreditoDebito = ide.finNFe == TdfFinalidadeNFe::fnCredito ||
                                 ide.finNFe == TdfFinalidadeNFe::fnDebito ||
                                 ide.gCompraGov.tpOperGov == TtpOperGov::togRecebimentoPag;
  // The kinds of credit or debit note that do carry the classic taxes. On an ordinary note this
  // value has no effect, since notaCreditoDebito is false there.
  const bool tipoComTributos =
      ide.tpNFCredito == TtpNFCredito::tcRetorno || ide.tpNFCredito == TtpNFCredito::tcReducaoValores ||
      ide.tpNFCredito == TtpNFCredito::tcRetornoRecusaParcial || ide.tpNFDebito == TtpNFDebito::tdPerdaEmEstoque;
  // A credit note of kind tcRetorno enters the block; one of a kind not listed above skips it and
  // goes straight on to IS and IBSCBS. Any ordinary note enters.
  if (!(notaCreditoDebito && !tipoComTributos)) {
    // Two signs of a service: a filled cSitTrib in any layout, or a filled cListServ in layouts
    // above 3.00. Layout 3.00 itself depends on cSitTrib.
    const bool servico =
        imp.ISSQN.cSitTrib != TdfISSQNcSitTrib::ISSQNcSitTribVazio || (versao > 3.00 && !imp.ISSQN.cListServ.empty());
    if (servico) {
      // A service has ISSQN in place of ICMS and II. IPI may accompany it from layout 3.00 and
      // then has to come before ISSQN.
      if (versao >= 3.00) Anexar(n, GerarIPI(index));
      Anexar(n, GerarISSQN(index));
    } else {
      Anexar(n, GerarICMS(index));
      Anexar(n, GerarIPI(index));
      Anexar(n, GerarII(index));
    }
    // PIS and COFINS, each followed by its ST group, are common to goods and services, so they
    // stand after the choice between the two.
    Anexar(n, GerarPIS(index));
    Anexar(n, GerarPISST(index));
    Anexar(n, GerarCOFINS(index));
    Anexar(n, GerarCOFINSST(index));
    // GerarICMSUFDest builds its group without looking at the data, so the sharing percentage is
    // the switch for it.
    if (Positivo(imp.ICMSUFDest.pICMSInterPart)) Anexar(n, GerarICMSUFDest(index));
  }
  // Outside the block above, so notes without classic taxes can have it as well. Both a CST and a
  // positive base are needed.
  if (!imp.ISel.CSTIS.empty() && Positivo(imp.ISel.vBCIS)) Anexar(n, GerarIS(index));
  // Called for every item, whatever the purpose of the note or its layout; which cases yield a
  // group is left to GerarIBSCBS.
  Anexar(n, GerarIBSCBS(index));
  return n;
}

}  // namespace morvela::fiscal
