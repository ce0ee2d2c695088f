// Groups after the totals: transp, cobr, pag, infIntermed, infAdic, exporta,
// compra, cana, infRespTec, and the protocol protNFe of a processed note.
#include <string>

#include "fiscal/document/ConversionsDFe.h"
#include "fiscal/document/ConversionsNFe.h"
#include "fiscal/document/CsrtHash.h"
#include "fiscal/document/FieldUtils.h"
#include "fiscal/document/NFeXmlWriter.h"
#include "fiscal/document/NFeXmlWriterMunicipios.h"
#include "fiscal/document/NFeXmlWriterSupport.h"
#include "fiscal/document/NFeXmlWriterTimeZone.h"

namespace morvela::fiscal {
using namespace xmlregras;
using namespace nfexml;
using enum TPdkTipoCampo;

// ----------------------------------------------------------------- transp --

TPdkXmlNode* TNFeXmlWriter::GerarTransp() {
  // No empty test comes first, so transp is returned even for a note with nothing but modFrete
  // filled. The three single subgroups return nullptr when they are empty and that result goes to
  // Anexar unchecked, so Anexar has to accept a null child.
  const TTransp& t = NFe.Transp;
  TPdkXmlNode* n = CreateNode("transp");
  Anexar(n, AddNode(tcStr, "X02", "modFrete", 1, 1, 1, modFreteToStr(t.modFrete), "Modalidade do Frete"));
  Anexar(n, GerarTransporta());
  Anexar(n, GerarRetTransp());
  Anexar(n, GerarVeicTransp());
  // Trailers and volumes can repeat, so GerarReboque and GerarVol attach their nodes to n
  // themselves instead of returning one. The position of these two calls decides where the
  // repeated nodes fall among the children.
  GerarReboque(n);
  Anexar(n, AddNode(tcStr, "X25a", "vagao", 1, 20, 0, t.vagao, "Identificação do vagão"));
  Anexar(n, AddNode(tcStr, "X25b", "balsa", 1, 20, 0, t.balsa, "Identificação da balsa"));
  GerarVol(n);
  return n;
}

// Gives nullptr when all six fields are blank after Aparar, so a carrier made of spaces produces
// no group. One filled field is enough to create it, and the others are then passed as optional.
TPdkXmlNode* TNFeXmlWriter::GerarTransporta() {
  const TTransporta& t = NFe.Transp.Transporta;
  if (Aparar(t.CNPJCPF).empty() && Aparar(t.xNome).empty() && Aparar(t.IE).empty() && Aparar(t.xEnder).empty() &&
      Aparar(t.xMun).empty() && Aparar(t.UF).empty())
    return nullptr;
  TPdkXmlNode* n = CreateNode("transporta");
  // A carrier may be known by name or address alone, so the number is left out when blank.
  // AddNodeCNPJCPF receives both field ids, one for each kind of number.
  if (!Aparar(t.CNPJCPF).empty()) Anexar(n, AddNodeCNPJCPF("X04", "X05", t.CNPJCPF, true, true));
  Anexar(n, AddNode(tcStr, "X06", "xNome", 1, 60, 0, t.xNome, "Razão social ou Nome"));
  // The word for an exempt carrier is written as a literal, because SoDigitos would strip it down
  // to nothing. Other values lose their punctuation, so 123.456 goes out as 123456.
  if (Aparar(t.IE) == "ISENTO") {
    Anexar(n, AddNode(tcStr, "X07", "IE", 2, 14, 0, "ISENTO", "Inscrição Estadual"));
  } else {
    Anexar(n, AddNode(tcStr, "X07", "IE", 2, 14, 0, SoDigitos(t.IE), "Inscrição Estadual"));
    // The registration is checked against the state in t.UF, so the result depends on both fields.
    // This runs only with the option on and never for ISENTO; a failure adds an alert and the node
    // stays in place.
    if (Opcoes().ValidarInscricoes && !t.IE.empty() && !InscricaoEstadualDaUFValida(t.IE, t.UF))
      AdicionarAlerta("X07", "IE", "Inscrição Estadual", kMsgConteudoInvalido);
  }
  Anexar(n, AddNode(tcStr, "X08", "xEnder", 1, 60, 0, t.xEnder, "Endereço Completo"));
  Anexar(n, AddNode(tcStr, "X09", "xMun", 1, 60, 0, t.xMun, "Nome do município"));
  // The alert sits inside the test so that a blank UF, which is allowed here, is not reported as
  // invalid.
  if (!Aparar(t.UF).empty()) {
    Anexar(n, AddNode(tcStr, "X10", "UF", 1, 2, 0, t.UF, "Sigla da UF"));
    if (!SiglaUFValida(t.UF)) AdicionarAlerta("X10", "UF", "Sigla da UF", kMsgConteudoInvalido);
  }
  return n;
}

TPdkXmlNode* TNFeXmlWriter::GerarRetTransp() {
  const TretTransp& r = NFe.Transp.retTransp;
  // One amount that passes Positivo, a CFOP or a city code above zero is enough to open the group.
  // From then on all six fields are passed as required, so a note with only vServ = 100.00 still
  // goes through the CFOP and cMunFG calls and the city check.
  if (!Positivo(r.vServ) && !Positivo(r.vBCRet) && !Positivo(r.pICMSRet) && !Positivo(r.vICMSRet) &&
      Aparar(r.CFOP).empty() && r.cMunFG <= 0)
    return nullptr;
  TPdkXmlNode* n = CreateNode("retTransp");
  Anexar(n, AddNode(tcDe2, "X12", "vServ", 1, 15, 1, r.vServ,
                    "Valor total dos Serviços sob não incidência ou não Tributados pelo ICMS  / Valor do Serviço"));
  Anexar(n, AddNode(tcDe2, "X13", "vBCRet", 1, 15, 1, r.vBCRet, "BC da Retenção do ICMS"));
  Anexar(n, AddNode(tcDe2, "X14", "pICMSRet", 1, 5, 1, r.pICMSRet, "Alíquota da Retenção"));
  Anexar(n, AddNode(tcDe2, "X15", "vICMSRet", 1, 15, 1, r.vICMSRet, "Valor do ICMS Retido"));
  // Only the digits are passed on, so a CFOP typed as 5.353 fits the fixed length of four as 5353.
  Anexar(n, AddNode(tcEsp, "X16", "CFOP", 4, 4, 1, SoDigitos(r.CFOP), "CFOP"));
  Anexar(n, AddNode(tcStr, "X17", "cMunFG", 7, 7, 1, std::to_string(r.cMunFG), "Código do Município FG"));
  if (!CodigoMunicipioValido(r.cMunFG))
    AdicionarAlerta("X17", "cMunFG", "Código do Município FG", kMsgConteudoInvalido);
  return n;
}

TPdkXmlNode* TNFeXmlWriter::GerarVeicTransp() {
  const TveicTransp& v = NFe.Transp.veicTransp;
  // Any of the three fields opens the group, but placa is then required, so its AddNode call is
  // made even when only UF or RNTC was filled.
  if (Aparar(v.placa).empty() && Aparar(v.UF).empty() && Aparar(v.RNTC).empty()) return nullptr;
  TPdkXmlNode* n = CreateNode("veicTransp");
  Anexar(n, AddNode(tcStr, "X19", "placa", 6, 7, 1, v.placa, "Placa do Veículo"));
  Anexar(n, AddNode(tcStr, "X20", "UF", 2, 2, 0, v.UF, "Sigla da UF"));
  // UF is optional, so only a filled one is validated.
  if (!v.UF.empty() && !SiglaUFValida(v.UF)) AdicionarAlerta("X20", "UF", "Sigla da UF", kMsgConteudoInvalido);
  Anexar(n, AddNode(tcStr, "X21", "RNTC", 1, 20, 0, v.RNTC, "Registro Nacional de Transportador de Carga (ANTT)"));
  return n;
}

void TNFeXmlWriter::GerarReboque(TPdkXmlNode* transp) {
  const auto& lista = NFe.Transp.Reboque;
  // Five is the limit given for the alert only. The loop below does not stop there, so a sixth
  // trailer is still attached. Entries are not tested for blanks either: each one in the list
  // becomes a reboque node.
  AlertarOcorrencias("X22", "reboque", "Reboque", lista.Count(), 5);
  for (const auto& r : lista) {
    TPdkXmlNode* n = CreateNode("reboque");
    Anexar(n, AddNode(tcStr, "X23", "placa", 6, 7, 1, r.placa, "Placa do Veículo"));
    Anexar(n, AddNode(tcStr, "X24", "UF", 2, 2, 0, r.UF, "Sigla da UF"));
    if (!r.UF.empty() && !SiglaUFValida(r.UF)) AdicionarAlerta("X24", "UF", "Sigla da UF", kMsgConteudoInvalido);
    Anexar(n, AddNode(tcStr, "X25", "RNTC", 1, 20, 0, r.RNTC, "Registro Nacional de Transportador de Carga (ANTT)"));
    Anexar(transp, n);
  }
}

// Attaches one vol per list entry, in list order, with no blank test and no alert on the count.
// Only qVol is required; the descriptive texts and the two weights are optional.
void TNFeXmlWriter::GerarVol(TPdkXmlNode* transp) {
  for (const auto& v : NFe.Transp.Vol) {
    TPdkXmlNode* n = CreateNode("vol");
    Anexar(n, AddNode(tcInt, "X27", "qVol", 1, 15, 1, v.qVol, "Quantidade de volumes transportados"));
    Anexar(n, AddNode(tcStr, "X28", "esp", 1, 60, 0, v.esp, "Espécie dos volumes transportados"));
    Anexar(n, AddNode(tcStr, "X29", "marca", 1, 60, 0, v.marca, "Marca dos volumes transportados"));
    Anexar(n, AddNode(tcStr, "X30", "nVol", 1, 60, 0, v.nVol, "Numeração dos volumes transportados"));
    Anexar(n, AddNode(tcDe3, "X31", "pesoL", 1, 15, 0, v.pesoL, "Peso Líquido (em kg)"));
    Anexar(n, AddNode(tcDe3, "X32", "pesoB", 1, 15, 0, v.pesoB, "Peso Bruto (em kg)"));
    // Each seal gets a lacres node of its own with a single nLacre. Three seals therefore give
    // three sibling lacres under the same vol, not one node with three numbers.
    for (const auto& l : v.Lacres) {
      TPdkXmlNode* lac = CreateNode("lacres");
      Anexar(lac, AddNode(tcStr, "X34", "nLacre", 1, 60, 1, l.nLacre, "Número dos Lacres"));
      Anexar(n, lac);
    }
    Anexar(transp, n);
  }
}

// ------------------------------------------------------------------- cobr --

TPdkXmlNode* TNFeXmlWriter::GerarCobr() {
  const TCobr& c = NFe.Cobr;
  // Repeats the test of GerarFat and adds the number of instalments, so a note with only dup
  // entries gets its cobr while GerarFat returns nullptr. Keep the two tests in step: a field
  // added only to the one in GerarFat would not count, because this method would return before
  // calling it.
  if (Aparar(c.Fat.nFat).empty() && !Positivo(c.Fat.vOrig) && !Positivo(c.Fat.vDesc) && !Positivo(c.Fat.vLiq) &&
      c.Dup.Count() == 0)
    return nullptr;
  TPdkXmlNode* n = CreateNode("cobr");
  Anexar(n, GerarFat());
  GerarDup(n);
  return n;
}

TPdkXmlNode* TNFeXmlWriter::GerarFat() {
  const TFat& f = NFe.Cobr.Fat;
  if (Aparar(f.nFat).empty() && !Positivo(f.vOrig) && !Positivo(f.vDesc) && !Positivo(f.vLiq)) return nullptr;
  // Both conditions must hold for the value 1, since the conditional operator binds more loosely
  // than &&. A 3.10 note gets 0 even with the option set, and a 4.00 note gets 0 with the option
  // off. The value goes to AddNode as the required flag of all four fields.
  const int req = Opcoes().CamposFatObrigatorios && NFe.infNFe.Versao >= 4.00 ? 1 : 0;
  TPdkXmlNode* n = CreateNode("fat");
  Anexar(n, AddNode(tcStr, "Y03", "nFat", 1, 60, req, f.nFat, "Número da fatura"));
  Anexar(n, AddNode(tcDe2, "Y04", "vOrig", 1, 15, req, f.vOrig, "Valor Original da Fatura"));
  Anexar(n, AddNode(tcDe2, "Y05", "vDesc", 1, 15, req, f.vDesc, "Valor do desconto"));
  Anexar(n, AddNode(tcDe2, "Y06", "vLiq", 1, 15, req, f.vLiq, "Valor Líquido da Fatura"));
  return n;
}

void TNFeXmlWriter::GerarDup(TPdkXmlNode* cobr) {
  // Number and due date become required from layout 4.00 on, whatever CamposFatObrigatorios says.
  // The amount vDup is required in every layout.
  const int req = NFe.infNFe.Versao >= 4.00 ? 1 : 0;
  for (const auto& d : NFe.Cobr.Dup) {
    TPdkXmlNode* n = CreateNode("dup");
    Anexar(n, AddNode(tcStr, "Y08", "nDup", 1, 60, req, d.nDup, "Número da duplicata"));
    Anexar(n, AddNode(tcDat, "Y09", "dVenc", 10, 10, req, d.dVenc, "Data de vencimento"));
    Anexar(n, AddNode(tcDe2, "Y10", "vDup", 1, 15, 1, d.vDup, "Valor da duplicata"));
    Anexar(cobr, n);
  }
  // Counted once after the loop: entries beyond 120 cause an alert but are already attached to
  // cobr.
  AlertarOcorrencias("Y07", "dup", kDescNumeroItem, NFe.Cobr.Dup.Count(), 120);
}

// -------------------------------------------------------------------- pag --

void TNFeXmlWriter::GerarDetPagConteudo(TPdkXmlNode* destino, const TpagCollectionItem& p) {
  // Fills a node made by GerarPag, because the same fields sit in detPag from layout 4.00 on and
  // directly in pag before that. indPag is written per payment only in the newer layouts; below
  // 4.00 GerarIde writes it once for the whole note.
  const bool v400 = NFe.infNFe.Versao >= 4.00;
  if (v400)
    Anexar(destino, AddNode(tcStr, "YA01b", "indPag", 1, 1, 0, IndicadorPagamentoToStr(p.indPag),
                            "Indicador da forma de pagamento"));
  Anexar(destino, AddNode(tcStr, "YA02", "tPag", 2, 2, 1, FormaPagamentoToStr(p.tPag), "Forma de Pagamento"));
  Anexar(destino, AddNode(tcStr, "YA02a", "xPag", 2, 60, 0, p.xPag, "Descrição da forma de Pagamento"));
  Anexar(destino, AddNode(tcDe2, "YA03", "vPag", 1, 15, 1, p.vPag, "Valor do Pagamento"));
  Anexar(destino, AddNode(tcDat, "YA03a", "dPag", 10, 10, 0, p.dPag, "Data de pagamento do Documento de Arrecadação"));
  // These two fields go as a pair. Filling either one makes both required, so a payment with
  // CNPJPag and no UFPag still goes through the required UFPag call.
  if (!p.CNPJPag.empty() || !p.UFPag.empty()) {
    Anexar(destino, AddNode(tcStr, "YA03c", "CNPJPag", 14, 14, 1, p.CNPJPag, "CNPJ Transacional do Pagamento"));
    Anexar(destino, AddNode(tcStr, "YA03d", "UFPag", 2, 2, 1, p.UFPag,
                            "UF do CNPJ do estabelecimento onde o pagamento foi processado/transacionado/recebido"));
  }
  // tpIntegra alone decides whether card exists. With tiNaoInformado, a filled CNPJ, tBand or cAut
  // of this payment does not reach the XML.
  if (p.tpIntegra != TtpIntegra::tiNaoInformado) {
    TPdkXmlNode* card = CreateNode("card");
    Anexar(card, AddNode(tcStr, "YA04a", "tpIntegra", 1, 1, 1, tpIntegraToStr(p.tpIntegra),
                         "Tipo de Integração para pagamento"));
    Anexar(card, AddNode(tcStr, "YA05", "CNPJ", 14, 14, 0, p.CNPJ, "CNPJ(MF)"));
    Anexar(card,
           AddNode(tcStr, "YA06", "tBand", 2, 2, 0, BandeiraCartaoToStr(p.tBand), "Bandeira da Operadora de Cartão"));
    Anexar(card, AddNode(tcStr, "YA07", "cAut", 1, 128, 0, p.cAut, "Número da Autorização"));
    Anexar(card, AddNode(tcStr, "YA07a", "CNPJReceb", 14, 14, 0, p.CNPJReceb, "CNPJ do beneficiário do pagamento"));
    Anexar(card, AddNode(tcStr, "YA07b", "idTermPag", 0, 40, 0, p.idTermPag, "Identificador do terminal de pagamento"));
    Anexar(destino, card);
  }
}

void TNFeXmlWriter::GerarPag(TPdkXmlNode* infNFe) {
  const TpagCollection& lista = NFe.pag;
  // The layout decides the nesting. From 4.00 on, three payments give one pag with three detPag
  // and a single vTroco after them; below it they give three pag nodes directly under infNFe, and
  // vTroco is not written.
  if (NFe.infNFe.Versao >= 4.00) {
    // Created before the loop and attached after it without a test, so a 4.00 note with an empty
    // payment list still gets a pag. In the older branch an empty list adds nothing.
    TPdkXmlNode* pag = CreateNode("pag");
    for (const auto& p : lista) {
      TPdkXmlNode* det = CreateNode("detPag");
      GerarDetPagConteudo(det, p);
      Anexar(pag, det);
    }
    Anexar(pag, AddNode(tcDe2, "YA09", "vTroco", 1, 15, 0, lista.vTroco, "Valor do Pagamento"));
    Anexar(infNFe, pag);
  } else {
    for (const auto& p : lista) {
      TPdkXmlNode* pag = CreateNode("pag");
      GerarDetPagConteudo(pag, p);
      Anexar(infNFe, pag);
    }
  }
  // The number checked is that of the payments, not of the pag nodes, so the limit of 100 applies
  // to detPag entries in the newer layouts too.
  AlertarOcorrencias("YA01", "pag", "", lista.Count(), 100);
}

// ----------------------------------------------------------- infIntermed --

TPdkXmlNode* TNFeXmlWriter::GerarInfIntermed() {
  const TinfIntermed& i = NFe.infIntermed;
  // Joining the trimmed texts lets one test cover both: the group is left out only when both are
  // blank. Once it exists, both fields are required.
  if ((std::string(Aparar(i.CNPJ)) + std::string(Aparar(i.idCadIntTran))).empty()) return nullptr;
  TPdkXmlNode* n = CreateNode("infIntermed");
  Anexar(n, AddNode(tcStr, "YB02", "CNPJ", 14, 14, 1, i.CNPJ, "CNPJ do Intermediador da Transação"));
  Anexar(n, AddNode(tcStr, "YB03", "idCadIntTran", 2, 60, 1, i.idCadIntTran,
                    "Nome do usuário ou identificação do perfil do vendedor no site do intermediador"));
  return n;
}

// ---------------------------------------------------------------- infAdic --

TPdkXmlNode* TNFeXmlWriter::GerarInfAdic() {
  const TInfAdic& a = NFe.InfAdic;
  // The list counts belong to the test because a note may carry only observations or referenced
  // processes and no free text. Without them such entries would be lost.
  if (Aparar(a.infAdFisco).empty() && Aparar(a.infCpl).empty() && a.obsCont.Count() == 0 && a.obsFisco.Count() == 0 &&
      a.procRef.Count() == 0)
    return nullptr;
  TPdkXmlNode* n = CreateNode("infAdic");
  Anexar(n,
         AddNode(tcStr, "Z02", "infAdFisco", 1, 2000, 0, a.infAdFisco, "Informações adicionais de interesse do Fisco"));
  Anexar(n, AddNode(tcStr, "Z03", "infCpl", 1, 5000, 0, a.infCpl,
                    "Informações complementares de interesse do Contribuinte"));

  // Shared by obsCont and obsFisco, which differ only in node name and field ids. It captures n by
  // reference and attaches each observation to it, so it has to stay below the creation of
  // infAdic.
  auto observacao = [&](const char* grupo, const char* idCampo, const char* idTexto, const std::string& xCampo,
                        const std::string& xTexto) {
    TPdkXmlNode* o = CreateNode(grupo);
    const std::string_view campo = Aparar(xCampo);
    // xCampo is written as an attribute and does not pass through AddNode, so its size and
    // presence are checked by hand. The trimmed text counts: 20 characters pass, 21 raise the size
    // alert and none raises the missing value alert. The attribute is set in all three cases.
    if (ComprimentoTexto(campo) > 20)
      AdicionarAlerta(idCampo, "xCampo", "Identificação do Campo", kMsgTamanhoMaior);
    else if (campo.empty())
      AdicionarAlerta(idCampo, "xCampo", "Identificação do Campo", kMsgNenhumValor);
    TPdkXmlDocument::SetAttribute(o, "xCampo", xCampo);
    Anexar(o, AddNode(tcStr, idTexto, "xTexto", 1, 60, 1, xTexto, "Conteúdo do Campo"));
    Anexar(n, o);
  };
  // The limit of 10 applies to each kind of observation separately, so ten obsCont and ten
  // obsFisco together raise no count alert. Entries above the limit are still written.
  AlertarOcorrencias("Z04", "obsCont", "Observações de interesse do Contribuite", a.obsCont.Count(), 10);
  for (const auto& o : a.obsCont) observacao("obsCont", "ZO5", "Z06", o.xCampo, o.xTexto);
  AlertarOcorrencias("Z07", "obsFisco", "Observações de interesse do Fisco", a.obsFisco.Count(), 10);
  for (const auto& o : a.obsFisco) observacao("obsFisco", "ZO8", "Z09", o.xCampo, o.xTexto);
  for (const auto& p : a.procRef) {
    TPdkXmlNode* r = CreateNode("procRef");
    Anexar(r, AddNode(tcStr, "Z11", "nProc", 1, 60, 1, p.nProc, "Identificador do processo ou ato concessório"));
    Anexar(r, AddNode(tcStr, "Z12", "indProc", 1, 1, 1, indProcToStr(p.indProc), "Indicador da origem do processo"));
    // taNenhum stands for no act type, so the field is left out instead of passing its text to
    // AddNode.
    if (p.tpAto != TtpAto::taNenhum)
      Anexar(r, AddNode(tcStr, "Z13", "tpAto", 2, 2, 0, tpAtoToStr(p.tpAto), "Tipo do Ato Concessório"));
    Anexar(n, r);
  }
  AlertarOcorrencias("Z10", "procRef", "Processos referenciados", a.procRef.Count(), 100);
  return n;
}

// ------------------------------------------------------ exporta, compra --

TPdkXmlNode* TNFeXmlWriter::GerarExporta() {
  const TExporta& e = NFe.exporta;
  constexpr const char* kDescUF = "Sigla da UF onde ocorrerá o embarque dos produtos";
  constexpr const char* kDescLocal = "Local onde ocorrerá o embarque dos produtos";
  // The layouts read different members as well as writing different names: a newer note with only
  // UFembarq and xLocEmbarq filled gets no exporta. As 3.10 has no exact double value, Versao
  // should come from the same decimal constant; a computed value slightly below it would take the
  // older branch.
  if (NFe.infNFe.Versao >= 3.10) {
    // xLocDespacho is not part of the test, so a dispatch place alone does not create the group.
    if ((std::string(Aparar(e.UFSaidaPais)) + std::string(Aparar(e.xLocExporta))).empty()) return nullptr;
    TPdkXmlNode* n = CreateNode("exporta");
    Anexar(n, AddNode(tcStr, "ZA02", "UFSaidaPais", 2, 2, 1, e.UFSaidaPais, kDescUF));
    // The state is required once the group exists, so it is validated even when empty, for example
    // when only xLocExporta was filled.
    if (!SiglaUFValida(e.UFSaidaPais)) AdicionarAlerta("ZA02", "UFSaidaPais", kDescUF, kMsgConteudoInvalido);
    Anexar(n, AddNode(tcStr, "ZA03", "xLocExporta", 1, 60, 1, e.xLocExporta, kDescLocal));
    Anexar(n, AddNode(tcStr, "ZA04", "xLocDespacho", 1, 60, 0, e.xLocDespacho, "Local de Despacho"));
    return n;
  }
  if ((std::string(Aparar(e.UFembarq)) + std::string(Aparar(e.xLocEmbarq))).empty()) return nullptr;
  TPdkXmlNode* n = CreateNode("exporta");
  Anexar(n, AddNode(tcStr, "ZA02", "UFEmbarq", 2, 2, 1, e.UFembarq, kDescUF));
  if (!SiglaUFValida(e.UFembarq)) AdicionarAlerta("ZA02", "UFEmbarq", kDescUF, kMsgConteudoInvalido);
  Anexar(n, AddNode(tcStr, "ZA03", "xLocEmbarq", 1, 60, 1, e.xLocEmbarq, kDescLocal));
  return n;
}

TPdkXmlNode* TNFeXmlWriter::GerarCompra() {
  const TCompra& c = NFe.compra;
  // One filled field is enough for the group. All three stay optional, so a note may carry just an
  // order number or just a contract.
  if ((std::string(Aparar(c.xNEmp)) + std::string(Aparar(c.xPed)) + std::string(Aparar(c.xCont))).empty())
    return nullptr;
  TPdkXmlNode* n = CreateNode("compra");
  Anexar(n, AddNode(tcStr, "ZB02", "xNEmp", 1, 22, 0, c.xNEmp, "Nota de Empenho"));
  Anexar(n, AddNode(tcStr, "ZB03", "xPed", 1, 60, 0, c.xPed, "Pedido"));
  Anexar(n, AddNode(tcStr, "ZB04", "xCont", 1, 60, 0, c.xCont, "Contrato"));
  return n;
}

// ------------------------------------------------------------------- cana --

TPdkXmlNode* TNFeXmlWriter::GerarCana() {
  const Tcana& c = NFe.cana;
  // Totals and amounts do not count here: a record with only qTotMes or vFor filled returns
  // nullptr. A harvest, a reference month, a daily supply or a deduction is needed to open the
  // group.
  if (Aparar(c.safra).empty() && Aparar(c.ref).empty() && c.fordia.Count() == 0 && c.deduc.Count() == 0) return nullptr;
  TPdkXmlNode* n = CreateNode("cana");
  Anexar(n, AddNode(tcStr, "ZC02", "safra", 4, 9, 0, c.safra, "Identificação da safra"));
  Anexar(n, AddNode(tcStr, "ZC03", "ref", 4, 9, 0, c.ref, "Mês e ano de referência"));
  AlertarOcorrencias("ZC04", "forDia", "Grupo de Fornecimento diário de cana", c.fordia.Count(), 31);
  for (const auto& d : c.fordia) {
    TPdkXmlNode* f = CreateNode("forDia");
    // The day is an attribute and the quantity is the only child. Neither the range of the day nor
    // a repeated day is checked here.
    TPdkXmlDocument::SetAttribute(f, "dia", std::to_string(d.dia));
    Anexar(f, AddNode(tcDe10, "ZC06", "qtde", 11, 21, 1, d.qtde, "Quantidade"));
    Anexar(n, f);
  }
  // The three quantities are taken from the record and not summed from the forDia entries above,
  // so whoever fills the record has to keep them consistent.
  Anexar(n, AddNode(tcDe10, "ZC07", "qTotMes", 1, 21, 1, c.qTotMes, "Quantidade Total do Mês"));
  Anexar(n, AddNode(tcDe10, "ZC08", "qTotAnt", 1, 21, 1, c.qTotAnt, "Quantidade Total Anterior"));
  Anexar(n, AddNode(tcDe10, "ZC09", "qTotGer", 1, 21, 1, c.qTotGer, "Quantidade Total Geral"));
  AlertarOcorrencias("ZC10", "deduc", "Grupo de Deduções – Taxas e Contribuições", c.deduc.Count(), 10);
  for (const auto& d : c.deduc) {
    TPdkXmlNode* g = CreateNode("deduc");
    Anexar(g, AddNode(tcStr, "ZC11", "xDed", 1, 60, 1, d.xDed, "Descrição da Dedução"));
    Anexar(g, AddNode(tcDe2, "ZC12", "vDed", 1, 15, 1, d.vDed, "Valor da Dedução"));
    Anexar(n, g);
  }
  // Nothing is calculated here either. With vFor = 1000.00 and vTotDed = 150.00, vLiqFor must
  // already hold 850.00 when this method runs.
  Anexar(n, AddNode(tcDe2, "ZC13", "vFor", 1, 15, 1, c.vFor, "Valor dos Fornecimentos"));
  Anexar(n, AddNode(tcDe2, "ZC14", "vTotDed", 1, 15, 1, c.vTotDed, "Valor Total da Dedução"));
  Anexar(n, AddNode(tcDe2, "ZC15", "vLiqFor", 1, 15, 1, c.vLiqFor, "Valor Líquido dos Fornecimentos"));
  return n;
}

// ------------------------------------------------------------- infRespTec --

TPdkXmlNode* TNFeXmlWriter::GerarInfRespTec() {
  const TinfRespTec& r = NFe.infRespTec;
  // The CNPJ switches the whole group: contact, e-mail and phone are dropped without it, and all
  // three are required with it.
  if (r.CNPJ.empty()) return nullptr;
  TPdkXmlNode* n = CreateNode("infRespTec");
  Anexar(n, AddNodeCNPJ("#82", r.CNPJ, 1058, true));
  Anexar(n, AddNode(tcStr, "#083", "xContato", 2, 60, 1, r.xContato, "Nome da pessoa a ser contatada"));
  Anexar(n, AddNode(tcStr, "#084", "email", 6, 60, 1, r.email, "Endereço de E-mail"));
  Anexar(n, AddNode(tcStr, "#085", "fone", 7, 12, 1, r.fone, "Telefone"));
  // The id and the token are read from the writer and not from the note. Both must be set, so that
  // idCSRT and hashCSRT are written together or not at all; the id tells the receiver which token
  // the hash was made with.
  if (IdCSRT != 0 && !CSRT.empty()) {
    Anexar(n, AddNode(tcInt, "#086", "idCSRT", 2, 2, 1, IdCSRT,
                      "Identificador do código de segurança do responsável técnico"));
    // The hash depends on the access key in FpChaveNFe, which must therefore be final before this
    // runs; changing the key later leaves a hash that no longer matches. The fixed length of 28 is
    // that of a SHA-1 digest in Base64.
    Anexar(n, AddNode(tcStr, "#087", "hashCSRT", 28, 28, 1, CalcularHashCSRT(CSRT, FpChaveNFe),
                      "Hash do token do código de segurança do responsável técnico"));
  }
  return n;
}

// ---------------------------------------------------------------- protNFe --

TPdkXmlNode* TNFeXmlWriter::GerarProtNFe() {
  // Copies the stored answer through NoTexto, without the sizes, required flags and alerts that
  // the other groups hand to AddNode. Nothing here tests whether the note was processed, so the
  // caller has to decide that.
  const TProcNFe& p = NFe.procNFe;
  TPdkXmlNode* prot = CreateNode("protNFe");
  TPdkXmlDocument::SetAttribute(prot, "versao", FormatarDecimal(NFe.infNFe.Versao, 2));
  TPdkXmlNode* inf = CreateNode("infProt");
  Anexar(prot, inf);
  // The offset is derived from the state in Ide.cUF, so that field must be filled for a note of
  // 3.10 or later. GerarIde changes to times with an offset at 3.00 already, so the two limits
  // should not be merged.
  const std::string dhRecbto =
      NFe.infNFe.Versao >= 3.10 ? DataHoraComFuso(p.dhRecbto, NFe.Ide.cUF) : FormatarDataHora(p.dhRecbto);
  Anexar(inf, NoTexto("tpAmb", TipoAmbienteToStr(p.tpAmb)));
  Anexar(inf, NoTexto("verAplic", p.verAplic));
  // The key comes from the protocol record, not from FpChaveNFe.
  Anexar(inf, NoTexto("chNFe", p.chNFe));
  Anexar(inf, NoTexto("dhRecbto", dhRecbto));
  Anexar(inf, NoTexto("nProt", p.nProt));
  Anexar(inf, NoTexto("digVal", p.digVal));
  Anexar(inf, NoTexto("cStat", std::to_string(p.cStat)));
  Anexar(inf, NoTexto("xMotivo", p.xMotivo));
  return prot;
}

}  // namespace morvela::fiscal
