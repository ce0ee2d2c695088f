// Parties of the note: emit with enderEmit, avulsa, dest with enderDest,
// retirada, entrega, autXML, and the agricultural group agropecuario.
#include <string>

#include "fiscal/document/ConversionsDFe.h"
#include "fiscal/document/ConversionsNFe.h"
#include "fiscal/document/FieldUtils.h"
#include "fiscal/document/NFeXmlWriter.h"
#include "fiscal/document/NFeXmlWriterMunicipios.h"
#include "fiscal/document/NFeXmlWriterSupport.h"

namespace morvela::fiscal {
using namespace xmlregras;
using namespace nfexml;
using enum TPdkTipoCampo;

namespace {
// Builds the nodes for the issuer, the separate issuing office, the recipient, the pickup and
// delivery places, the authorised readers and the agricultural data from the fields of NFe. The
// group methods create a node, append its children in document order and return it for the caller
// to attach, with null standing for an absent group; GerarAutXML instead attaches to the infNFe
// node it receives. Addresses pass through AjustarLocalidade on local copies, so the stored city
// and state stay as filled. Content that fails a check is still written, and AdicionarAlerta
// records the problem beside it. GerarDest also changes the record itself, in xNome and indIEDest.
constexpr const char* kNomeHomologacaoDest = "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL";

// "ISENTO" as it stands, any other registration as its digits.
std::string InscricaoParaXml(std::string_view ie, bool aparar) {
  // aparar affects only the comparison with "ISENTO"; the digits are taken from ie as received in
  // either case.
  const std::string_view v = aparar ? Aparar(ie) : ie;
  // The match is exact, so "Isento" in mixed case goes on to SoDigitos like a numbered
  // registration.
  if (v == "ISENTO") return "ISENTO";
  return SoDigitos(ie);
}
}  // namespace

// Edits the caller's copies in place, in two steps: a foreign country overrides all three values,
// then the table may complete what is still blank. A cPais of 0 (not filled) or 1058 counts as
// domestic. Any other code, say 2496, gives 9999999, "EXTERIOR" and "EX", whatever the address
// held before.
void TNFeXmlWriter::AjustarLocalidade(int& cMun, std::string& xMun, std::string& UF, int cPais) const {
  if (cPais != 0 && cPais != 1058) {
    cMun = 9999999;
    xMun = "EXTERIOR";
    UF = "EX";
  }
  // The option guards only the table look-ups; the foreign override above has already been applied
  // whether or not it is set.
  if (!Opcoes().NormatizarMunicipios) return;
  // A foreign address reaches neither look-up: its code is now 9999999, which fails this test and
  // the one in the second branch. A domestic address uses at most one of them, from name to code
  // or from code to name.
  if (cMun == 0 && xMun != "EXTERIOR") {
    // A failed look-up returns 0, the value cMun already has here, so the code simply stays
    // unfilled.
    cMun = CodigoDoMunicipio(xMun, UF, Opcoes().PathArquivoMunicipios);
  } else if (xMun.empty() && cMun != 9999999) {
    // UF goes in by reference, so the answer of this look-up replaces the state together with the
    // name.
    xMun = MunicipioDoCodigo(cMun, UF, Opcoes().PathArquivoMunicipios);
  }
}

// Shared by the address groups so that the AjustarTagNro option acts the same in each of them;
// only the field ID differs between callers.
TPdkXmlNode* TNFeXmlWriter::GerarNro(std::string_view id, std::string_view nro) {
  return AddNode(tcStr, id, "nro", 1, 60, 1, AjustarNro(Opcoes().AjustarTagNro, nro), "Número do Logradouro");
}

// ------------------------------------------------------------------- emit --

TPdkXmlNode* TNFeXmlWriter::GerarEmit() {
  const TEmit& e = NFe.Emit;
  // The layout version decides below whether the tax regime code (CRT) is part of the group.
  const double versao = NFe.infNFe.Versao;
  TPdkXmlNode* n = CreateNode("emit");
  if (SomenteLetrasENumeros(e.CNPJCPF).empty()) {
    // Fourteen zeros would pass the schema and reach the tax authority as an
    // issuer: the empty element fails validation and says why.
    Anexar(n, AddNode(tcStr, "C02", "CNPJ", 14, 14, 1, "", "CNPJ do emitente"));
  } else {
    Anexar(n, AddNodeCNPJCPF("C02", "C02a", e.CNPJCPF, true, true));
  }
  Anexar(n, AddNode(tcStr, "C03", "xNome", 2, 60, 1, e.xNome, "Razão social ou Nome"));
  Anexar(n, AddNode(tcStr, "C04", "xFant", 1, 60, 0, e.xFant, "Nome fantasia"));
  Anexar(n, GerarEnderEmit());
  // With aparar false, "ISENTO" must match without surrounding blanks to be kept as text.
  Anexar(n, AddNode(tcStr, "C17", "IE", 0, 14, 1, InscricaoParaXml(e.IE, false), "Inscrição Estadual"));
  // The check needs the option and is skipped for notes issued as peAvulsaFisco. It judges e.IE as
  // stored, not the text written above, and takes the state from Ide.cUF rather than from the
  // issuer's address.
  if (Opcoes().ValidarInscricoes && NFe.Ide.procEmi != TPdkProcessoEmissao::peAvulsaFisco) {
    // A blank registration gets its own message and is not handed to the state check.
    if (e.IE.empty())
      AdicionarAlerta("C17", "IE", "Inscrição Estadual", kMsgNenhumValor);
    else if (!InscricaoEstadualDaUFValida(e.IE, CodigoUFToSigla(NFe.Ide.cUF)))
      AdicionarAlerta("C17", "IE", "Inscrição Estadual", kMsgConteudoInvalido);
  }
  Anexar(n, AddNode(tcStr, "C18", "IEST", 2, 14, 0, e.IEST, "Inscrição Estadual do Substituto tributário"));
  Anexar(n, AddNode(tcStr, "C19", "IM", 1, 15, 0, e.IM, "Inscrição Municipal"));
  // CNAE depends on the municipal registration: without an IM it is left out even when it is
  // filled.
  if (!e.IM.empty())
    Anexar(n, AddNode(tcStr, "C20", "CNAE", 7, 7, 0, e.CNAE, "Classificação Nacional de Atividades Econômicas"));
  if (versao >= 2.00) Anexar(n, AddNode(tcStr, "C21", "CRT", 1, 1, 1, CRTToStr(e.CRT), "Código de Regime Tributário"));
  Anexar(n, AddNode(tcStr, "C22", "ISUFEmit", 8, 9, 0, e.ISUFEmit, "Inscrição do emitente da Suframa"));
  return n;
}

// Writes the issuer's address as a domestic one. The fixed 1058 goes both to AjustarLocalidade,
// which rules out the foreign override, and to the cPais tag, so the two cannot disagree.
TPdkXmlNode* TNFeXmlWriter::GerarEnderEmit() {
  const TenderEmit& a = NFe.Emit.EnderEmit;
  int cMun = a.cMun;
  std::string xMun = a.xMun, UF = a.UF;
  AjustarLocalidade(cMun, xMun, UF, 1058);
  TPdkXmlNode* n = CreateNode("enderEmit");
  Anexar(n, AddNode(tcStr, "C06", "xLgr", 2, 60, 1, a.xLgr, "Logradouro"));
  Anexar(n, GerarNro("C07", a.nro));
  Anexar(n, AddNode(tcStr, "C08", "xCpl", 1, 60, 0, a.xCpl, "Complemento"));
  Anexar(n, AddNode(tcStr, "C09", "xBairro", 2, 60, 1, a.xBairro, "Bairro"));
  Anexar(n, AddNode(tcInt, "C10", "cMun", 1, 7, 1, cMun, "Código IBGE do município"));
  // Code and state are judged after the adjustment, so an alert refers to the value that was
  // really written.
  if (!CodigoMunicipioValido(cMun)) AdicionarAlerta("C10", "cMun", "Código IBGE do município", kMsgConteudoInvalido);
  Anexar(n, AddNode(tcStr, "C11", "xMun", 2, 60, 1, xMun, "Nome do município"));
  Anexar(n, AddNode(tcStr, "C12", "UF", 2, 2, 1, UF, "Sigla da UF"));
  if (!SiglaUFValida(UF)) AdicionarAlerta("C12", "UF", "Sigla da UF", kMsgConteudoInvalido);
  Anexar(n, AddNode(tcInt, "C13", "CEP", 8, 8, 1, a.CEP, "CEP"));
  Anexar(n, AddNode(tcInt, "C14", "cPais", 4, 4, 0, 1058, "Código do País"));
  Anexar(n, AddNode(tcStr, "C15", "xPais", 1, 60, 0, a.xPais, "Nome do País"));
  Anexar(n, AddNode(tcStr, "C16", "fone", 6, 14, 0, SoDigitos(a.fone), "Telefone"));
  return n;
}

// ----------------------------------------------------------------- avulsa --

TPdkXmlNode* TNFeXmlWriter::GerarAvulsa() {
  const TAvulsa& a = NFe.Avulsa;
  // The CNPJ alone decides whether the group exists; the other fields of Avulsa are not looked at
  // when it is blank.
  if (Aparar(a.CNPJ).empty()) return nullptr;
  TPdkXmlNode* n = CreateNode("avulsa");
  Anexar(n, AddNode(tcStr, "D02", "CNPJ", 14, 14, 1, a.CNPJ, "CNPJ(MF)"));
  Anexar(n, AddNode(tcStr, "D03", "xOrgao", 1, 60, 1, a.xOrgao, "Orgão emitente"));
  Anexar(n, AddNode(tcStr, "D04", "matr", 1, 60, 1, a.matr, "Matrícula do agente"));
  Anexar(n, AddNode(tcStr, "D05", "xAgente", 1, 60, 1, a.xAgente, "Nome do agente"));
  Anexar(n, AddNode(tcStr, "D06", "fone", 6, 14, 0, SoDigitos(a.fone), "Telefone"));
  Anexar(n, AddNode(tcStr, "D07", "UF", 2, 2, 1, a.UF, "Sigla da UF"));
  if (!SiglaUFValida(a.UF)) AdicionarAlerta("D07", "UF", "Sigla da UF", kMsgConteudoInvalido);
  Anexar(n, AddNode(tcStr, "D08", "nDAR", 1, 60, 0, a.nDAR, "Número do Documento Arrecadação de Receita"));
  Anexar(n, AddNode(tcDat, "D09", "dEmi", 10, 10, 0, a.dEmi, "Data de emissão"));
  Anexar(n, AddNode(tcDe2, "D10", "vDAR", 1, 15, 0, a.vDAR,
                    "Valor total constante no Documento de arrecadação de Receita"));
  Anexar(n, AddNode(tcStr, "D11", "repEmi", 1, 60, 1, a.repEmi, "Repartição Fiscal emitente"));
  Anexar(n, AddNode(tcDat, "D12", "dPag", 10, 10, 0, a.dPag, "Data de pagamento do Documento de Arrecadação"));
  return n;
}

// ------------------------------------------------------------------- dest --

TPdkXmlNode* TNFeXmlWriter::GerarDest() {
  // The reference is not const because xNome and indIEDest are overwritten below. Code that reads
  // NFe.Dest after this call sees the new values.
  TDest& d = NFe.Dest;
  const double versao = NFe.infNFe.Versao;
  const bool modelo55 = NFe.Ide.modelo == 55;
  TPdkXmlNode* n = CreateNode("dest");

  // Two branches below need the same document tag, hence the lambda. Only model 55 takes the
  // empty-CNPJ path; for other models a blank document goes to AddNodeCNPJCPF, with modelo55
  // passed as false.
  auto documento = [&] {
    if (modelo55 && SomenteLetrasENumeros(d.CNPJCPF).empty()) {
      // A required recipient without a document: an empty CNPJ (fails the
      // schema) with its alert, never fourteen zeros.
      Anexar(n, AddNode(tcStr, "E02", "CNPJ", 14, 14, 1, "", "CNPJ do destinatário"));
    } else {
      Anexar(n, AddNodeCNPJCPF("E02", "E03", d.CNPJCPF, modelo55, true));
    }
  };
  // Layouts before 3.00 write the CNPJ or CPF for any recipient. From 3.00 on, a filled
  // idEstrangeiro or a country other than 0 and 1058 selects the foreign identification, even if
  // CNPJCPF is filled too.
  if (versao < 3.00) {
    documento();
  } else if (!d.idEstrangeiro.empty() || (d.EnderDest.cPais != 0 && d.EnderDest.cPais != 1058)) {
    // The minimum length is 0 because the country alone can lead here, leaving idEstrangeiro
    // blank.
    Anexar(n, AddNode(tcStr, "E03a", "idEstrangeiro", 0, 20, 1, d.idEstrangeiro,
                      "Documento de Identificação do Estrangeiro"));
  } else {
    documento();
  }

  // Must come before xNome is written: in the test environment the fixed text replaces the
  // recipient's real name.
  if (NFe.Ide.tpAmb == TPdkTipoAmbiente::taHomologacao) d.xNome = kNomeHomologacaoDest;
  Anexar(n, AddNode(tcStr, "E04", "xNome", 2, 60, modelo55 ? 1 : 0, d.xNome, "Razão social ou Nome"));

  // Filled by GerarEnderDest with the state as adjusted, for the registration check further down.
  // It stays empty when no address is written.
  std::string ufAjustada;
  // Model 55 writes the address in every case; other models only when a street is given.
  if (modelo55 || !d.EnderDest.xLgr.empty()) Anexar(n, GerarEnderDest(ufAjustada));

  // From 3.10 on, the indicator is written as the caller set it. Older layouts lack the tag, so
  // the field is forced to inContribuinte, which keeps a stale inIsento from suppressing the IE
  // below.
  if (versao >= 3.10)
    Anexar(n, AddNode(tcStr, "E16a", "indIEDest", 1, 1, 1, indIEDestToStr(d.indIEDest),
                      "Indicador da IE do Destinatário"));
  else
    d.indIEDest = TindIEDest::inContribuinte;

  // An exempt recipient gets no IE tag. Otherwise a filled IE is considered in any layout, and a
  // blank one only before 3.00: with inContribuinte and no IE, layout 2.00 writes an empty tag and
  // layout 4.00 writes nothing.
  if (d.indIEDest != TindIEDest::inIsento && (!d.IE.empty() || versao < 3.00)) {
    if (d.IE.empty()) {
      // Reached only in layouts before 3.00, since the outer test stops a blank IE in later ones.
      Anexar(n, AddNode(tcStr, "E17", "IE", 0, 14, 1, "", "Inscrição Estadual"));
    } else if (d.IE == "ISENTO") {
      // "ISENTO" is written as text and skips the state check, which is meant for numbered
      // registrations.
      Anexar(n, AddNode(tcStr, "E17", "IE", 0, 14, 1, d.IE, "Inscrição Estadual"));
    } else if (!(NFe.Ide.modelo == 65 && Aparar(d.IE).empty())) {
      // An NFC-e (model 65) whose IE is blank after Aparar does not get here and has no IE tag.
      Anexar(n, AddNode(tcStr, "E17", "IE", 0, 14, 1, SoDigitos(d.IE), "Inscrição Estadual"));
      if (Opcoes().ValidarInscricoes && !InscricaoEstadualDaUFValida(d.IE, ufAjustada))
        AdicionarAlerta("E17", "IE", "Inscrição Estadual", kMsgConteudoInvalido);
    }
  }
  Anexar(n, AddNode(tcStr, "E18", "ISUF", 8, 9, 0, d.ISUF, "Inscrição na SUFRAMA"));
  // A blank ISUF is legitimate, so only a filled one is checked.
  if (Opcoes().ValidarInscricoes && !d.ISUF.empty() && !SuframaValido(d.ISUF))
    AdicionarAlerta("E18", "ISUF", "Inscrição na SUFRAMA", kMsgConteudoInvalido);
  Anexar(n, AddNode(tcStr, "E18a", "IM", 1, 15, 0, d.IM, "Inscrição Municipal"));
  Anexar(n, AddNode(tcStr, "E19", "email", 1, 60, 0, d.Email, "Endereço de E-mail"));
  return n;
}

// Returns the address node and, through ufAjustada, the state that was written in it. GerarDest
// relies on that to check the registration against "EX" for a foreign address instead of the
// stored state.
TPdkXmlNode* TNFeXmlWriter::GerarEnderDest(std::string& ufAjustada) {
  const TEnderDest& a = NFe.Dest.EnderDest;
  int cMun = a.cMun;
  std::string xMun = a.xMun, UF = a.UF;
  AjustarLocalidade(cMun, xMun, UF, a.cPais);
  ufAjustada = UF;
  TPdkXmlNode* n = CreateNode("enderDest");
  Anexar(n, AddNode(tcStr, "E06", "xLgr", 2, 60, 1, a.xLgr, "Logradouro"));
  Anexar(n, GerarNro("E07", a.nro));
  Anexar(n, AddNode(tcStr, "E08", "xCpl", 1, 60, 0, a.xCpl, "Complemento"));
  Anexar(n, AddNode(tcStr, "E09", "xBairro", 1, 60, 1, a.xBairro, "Bairro"));
  Anexar(n, AddNode(tcInt, "E10", "cMun", 1, 7, 1, cMun, "Código IBGE do município"));
  if (!CodigoMunicipioValido(cMun)) AdicionarAlerta("E10", "cMun", "Código IBGE do município", kMsgConteudoInvalido);
  Anexar(n, AddNode(tcStr, "E11", "xMun", 2, 60, 1, xMun, "Nome do município"));
  Anexar(n, AddNode(tcStr, "E12", "UF", 2, 2, 1, UF, "Sigla da UF"));
  if (!SiglaUFValida(UF)) AdicionarAlerta("E12", "UF", "Sigla da UF", kMsgConteudoInvalido);
  Anexar(n, AddNode(tcInt, "E13", "CEP", 8, 8, 0, a.CEP, "CEP"));
  // The country is written as stored; AjustarLocalidade reads it but does not change it.
  Anexar(n, AddNode(tcInt, "E14", "cPais", 2, 4, 0, a.cPais, "Código do País"));
  // Only a result of 0 raises the alert; other results of ValidarCodigoPais pass without one.
  if (ValidarCodigoPais(a.cPais) == 0) AdicionarAlerta("E14", "cPais", "Código do País", kMsgConteudoInvalido);
  Anexar(n, AddNode(tcStr, "E15", "xPais", 2, 60, 0, a.xPais, "Nome do País"));
  Anexar(n, AddNode(tcStr, "E16", "fone", 6, 14, 0, SoDigitos(a.fone), "Telefone"));
  return n;
}

// ------------------------------------------------------ retirada, entrega --

TPdkXmlNode* TNFeXmlWriter::GerarLocal(const TLocalNFe& l, std::string_view tagGrupo, char letra,
                                       bool verificarAjustado) {
  // The street decides whether the place exists: with xLgr blank, the document, name and other
  // fields are not written.
  if (Aparar(l.xLgr).empty()) return nullptr;
  // Builds the field IDs from the group's letter, so one routine serves both places: with letra
  // 'F', id("02b") gives "F02b".
  auto id = [letra](const char* sufixo) { return std::string(1, letra) + sufixo; };
  int cMun = l.cMun;
  std::string xMun = l.xMun, UF = l.UF;
  AjustarLocalidade(cMun, xMun, UF, l.cPais);
  TPdkXmlNode* n = CreateNode(tagGrupo);
  Anexar(n, AddNodeCNPJCPF(id("02"), id("02a"), l.CNPJCPF, true, false));
  Anexar(n, AddNode(tcStr, id("02b"), "xNome", 2, 60, 0, l.xNome, "Razão social ou Nome"));
  Anexar(n, AddNode(tcStr, id("03"), "xLgr", 2, 60, 1, l.xLgr, "Logradouro"));
  Anexar(n, GerarNro(id("04"), l.nro));
  Anexar(n, AddNode(tcStr, id("05"), "xCpl", 1, 60, 0, l.xCpl, "Complemento"));
  Anexar(n, AddNode(tcStr, id("06"), "xBairro", 2, 60, 1, l.xBairro, "Bairro"));
  Anexar(n, AddNode(tcInt, id("07"), "cMun", 1, 7, 1, cMun, "Código IBGE do município"));
  // retirada checks the adjusted values, entrega the stored ones
  if (!CodigoMunicipioValido(verificarAjustado ? cMun : l.cMun))
    AdicionarAlerta(id("07"), "cMun", "Código IBGE do município", kMsgConteudoInvalido);
  Anexar(n, AddNode(tcStr, id("08"), "xMun", 2, 60, 1, xMun, "Nome do município"));
  Anexar(n, AddNode(tcStr, id("09"), "UF", 2, 2, 1, UF, "Sigla da UF"));
  // The tags carry the adjusted values for both groups; verificarAjustado only selects what is
  // judged. With a stored UF of "SP" and a foreign country, "EX" is written, and the check looks
  // at "EX" when the flag is true and at "SP" when it is false.
  if (!SiglaUFValida(verificarAjustado ? UF : l.UF))
    AdicionarAlerta(id("09"), "UF", "Sigla da UF", kMsgConteudoInvalido);
  Anexar(n, AddNode(tcInt, id("10"), "CEP", 8, 8, 0, l.CEP, "CEP"));
  Anexar(n, AddNode(tcInt, id("11"), "cPais", 1, 4, 0, l.cPais, "Código do País"));
  if (ValidarCodigoPais(l.cPais) == 0) AdicionarAlerta(id("11"), "cPais", "Código do País", kMsgConteudoInvalido);
  Anexar(n, AddNode(tcStr, id("12"), "xPais", 2, 60, 0, l.xPais, "Nome do País"));
  Anexar(n, AddNode(tcStr, id("13"), "fone", 6, 14, 0, SoDigitos(l.fone), "Telefone"));
  Anexar(n, AddNode(tcStr, id("14"), "email", 1, 60, 0, l.Email, "Endereço de E-mail"));
  Anexar(n, AddNode(tcStr, id("15"), "IE", 2, 14, 0, SoDigitos(l.IE), "Inscrição Estadual"));
  return n;
}

// ----------------------------------------------------------------- autXML --

void TNFeXmlWriter::GerarAutXML(TPdkXmlNode* infNFe) {
  // Each entry becomes its own autXML node directly under infNFe, with no enclosing list node; an
  // empty list adds nothing.
  for (const auto& a : NFe.autXML) {
    TPdkXmlNode* n = CreateNode("autXML");
    Anexar(n, AddNodeCNPJCPF("G51", "G52", a.CNPJCPF, true, true));
    Anexar(infNFe, n);
  }
  // The count is compared with the limit of 10 after the loop, so entries beyond it are still in
  // the document.
  AlertarOcorrencias("G50", "autXML", "", NFe.autXML.Count(), 10);
}

// ----------------------------------------------------------- agropecuario --

TPdkXmlNode* TNFeXmlWriter::GerarAgropecuario() {
  const Tagropecuario& a = NFe.agropecuario;
  // The group holds either pesticide prescriptions or a transit guide. Prescriptions win: with
  // both filled, the guide is not written.
  if (a.defensivo.Count() > 0) {
    TPdkXmlNode* n = CreateNode("agropecuario");
    for (const auto& d : a.defensivo) {
      TPdkXmlNode* def = CreateNode("defensivo");
      Anexar(def, AddNode(tcStr, "ZF03", "nReceituario", 1, 30, 1, d.nReceituario, ""));
      Anexar(def, AddNode(tcStr, "ZF03a", "CPFRespTec", 1, 11, 1, d.CPFRespTec, ""));
      Anexar(n, def);
    }
    // As with autXML, exceeding the limit of 20 does not cut the list.
    AlertarOcorrencias("ZF02", "defensivo", "", a.defensivo.Count(), 20);
    return n;
  }
  // The guide type acts as the presence flag; with tpgNenhum the other guide fields are ignored
  // and the result is null.
  if (a.guiaTransito.tpGuia != TtpGuia::tpgNenhum) {
    const TguiaTransito& g = a.guiaTransito;
    TPdkXmlNode* n = CreateNode("agropecuario");
    TPdkXmlNode* guia = CreateNode("guiaTransito");
    Anexar(guia, AddNode(tcStr, "ZF06", "tpGuia", 0, 1, 1, tpGuiaToStr(g.tpGuia), ""));
    Anexar(guia, AddNode(tcStr, "ZF05", "UFGuia", 0, 2, 1, g.UFGuia, ""));
    Anexar(guia, AddNode(tcStr, "ZF07", "serieGuia", 1, 9, 0, g.serieGuia, ""));
    Anexar(guia, AddNode(tcInt, "ZF08", "nGuia", 1, 9, 1, g.nGuia, ""));
    Anexar(n, guia);
    return n;
  }
  return nullptr;
}

}  // namespace morvela::fiscal
