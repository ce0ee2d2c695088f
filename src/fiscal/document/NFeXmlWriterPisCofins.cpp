// PIS and COFINS of an item (sub-group chosen by CST and model) and their
// substitution groups PISST and COFINSST. The two taxes share one layout:
// one routine writes either, from a table of their names, IDs and codes.
#include <string>

#include "fiscal/document/ConversionsDFe.h"
#include "fiscal/document/ConversionsNFe.h"
#include "fiscal/document/NFeXmlWriter.h"
#include "fiscal/document/NFeXmlWriterItemTaxFormats.h"
#include "fiscal/document/NFeXmlWriterSupport.h"

namespace morvela::fiscal {
using namespace xmlregras;
using namespace nfexml;

namespace {

// Writes the PIS and COFINS nodes of an item, and those of their substitution forms, from the
// values in Det[index].Imposto. The four public methods read the record, turn the typed codes into
// text and pass the values with a constant table of names to GerarGrupo or GerarGrupoST, which
// build the nodes. Each tax can be based on a percentage or on a quantity, and when both are
// filled where the choice is open, an alert is raised and the quantity form is written. No state
// is kept between calls.
constexpr const char* kDescQBCProd = "BC da CIDE";
constexpr const char* kDescVAliqProd = "Valor da alíquota (em reais)";

// Where the CST of either tax falls (both enumerations list the same codes in
// the same order).
enum class FaixaCST { Aliquota, Quantidade, NaoTributado, Outras };

// Works on the position of the code in its enumeration, not on the number in its name: code 01 is
// position 0, 03 is position 2 and 09 is position 8. Inserting or reordering enumerators would
// move codes into another range without a compile error.
template <typename CST>
FaixaCST Faixa(CST cst) {
  const int o = static_cast<int>(cst);
  if (o <= 1) return FaixaCST::Aliquota;      // 01, 02
  if (o == 2) return FaixaCST::Quantidade;    // 03
  if (o <= 8) return FaixaCST::NaoTributado;  // 04 to 09
  return FaixaCST::Outras;                    // 49 to 99
}

// 04 to 09, 49 and 99: an NFC-e item carries the group even with zero values.
template <typename CST>
bool GrupoSempreNaNFCe(CST cst, CST c49, CST c99) {
  // The two codes come in as parameters because PIS and COFINS have separate enumeration types.
  // The remaining codes of the last range, such as 50 or 98, give false, so an all-zero item with
  // one of them has no group.
  return Faixa(cst) == FaixaCST::NaoTributado || cst == c49 || cst == c99;
}

// Names, IDs and descriptions of one of the two taxes.
struct Nomes {
  const char* grupo;  // PIS / COFINS
  const char* tagAliquota;
  const char* tagValor;
  // The IDs do not run in the same order for both taxes: the value is Q09, before the quantity
  // IDs, in PIS, but S11, after them, in COFINS. They are therefore listed one by one rather than
  // derived.
  const char *idCST, *idVBC, *idAliq, *idQBC, *idVAliqProd, *idValor;
  const char* descAliq;
  const char* descValor;
  // Used only for the alert raised when the "Outr" sub-group has both forms filled.
  const char *idOutr, *descOutr, *msgOutr;
};

// Initialised by position. All members are plain strings, so two swapped entries would still
// compile and would show only as a wrong tag or ID.
constexpr Nomes kPIS{"PIS",
                     "pPIS",
                     "vPIS",
                     "Q06",
                     "Q07",
                     "Q08",
                     "Q10",
                     "Q11",
                     "Q09",
                     "Alíquota do PIS (em percentual)",
                     "Valor do PIS",
                     "Q05",
                     "Grupo PIS outras operações",
                     "As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>"};
constexpr Nomes kCOFINS{"COFINS",
                        "pCOFINS",
                        "vCOFINS",
                        "S06",
                        "S07",
                        "S08",
                        "S09",
                        "S10",
                        "S11",
                        "Alíquota da COFINS (em percentual)",
                        "Valor do COFINS",
                        "S05",
                        "Grupo COFINS outras operações",
                        "As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto com as TAG <qBCProd> e "
                        "<vAliqProd>"};

// The values of either tax, as the group writer reads them.
struct Valores {
  // Text and range are computed by the caller, where the enumeration type is still known; the
  // group writer can then serve both taxes without being a template.
  std::string cst;
  FaixaCST faixa;
  // The callers fill these by position: base, rate, value, quantity, unit rate. All five share one
  // type, so the compiler does not notice a swap.
  Currency vBC, aliquota, valor, qBCProd, vAliqProd;
};

// Builds the outer node and one sub-group whose name is the tax plus a suffix, for instance PIS
// with PISAliq for code 01. The range in v.faixa fixes both the suffix and the amounts that follow
// the CST.
TPdkXmlNode* GerarGrupo(TNFeXmlWriter& w, TPdkTipoCampo formatoTaxa, const Nomes& nm, const Valores& v) {
  FormatosTributo f(w, formatoTaxa);
  const std::string g = nm.grupo;
  const char* sufixo = "";
  switch (v.faixa) {
    case FaixaCST::Aliquota: sufixo = "Aliq"; break;
    case FaixaCST::Quantidade: sufixo = "Qtde"; break;
    case FaixaCST::NaoTributado: sufixo = "NT"; break;
    case FaixaCST::Outras: sufixo = "Outr"; break;
  }
  TPdkXmlNode* raiz = w.CreateNode(g);
  TPdkXmlNode* sub = w.CreateNode(g + sufixo);
  Anexar(raiz, sub);
  Anexar(sub, f.Codigo(nm.idCST, "CST", v.cst, 2, 2, true, kDescCST));
  // Both lambdas append to the same sub-group and leave out the tax value, which is added once at
  // the end for every range that has one.
  auto porAliquota = [&] {
    Anexar(sub, f.Valor(nm.idVBC, "vBC", v.vBC, kDescVBC));
    Anexar(sub, f.Taxa(nm.idAliq, nm.tagAliquota, v.aliquota, nm.descAliq));
  };
  auto porQuantidade = [&] {
    Anexar(sub, f.Qtd4(nm.idQBC, "qBCProd", v.qBCProd, 16, kDescQBCProd));
    Anexar(sub, f.Qtd4(nm.idVAliqProd, "vAliqProd", v.vAliqProd, 15, kDescVAliqProd));
  };
  switch (v.faixa) {
    case FaixaCST::Aliquota: porAliquota(); break;
    case FaixaCST::Quantidade: porQuantidade(); break;
    // A non-taxed item carries only its CST, so the function leaves before the value is appended.
    case FaixaCST::NaoTributado: return raiz;
    case FaixaCST::Outras: {
      // These codes accept either form, so the filled amounts decide. With base 100, rate 1.65,
      // quantity 10 and unit rate 0.50, the alert is raised and only the quantity pair is written.
      // With all of them zero, the percentage pair is written.
      const bool quantidade = SomaPositiva(v.vAliqProd, v.qBCProd);
      if (SomaPositiva(v.aliquota, v.vBC) && quantidade)
        w.AdicionarAlerta(nm.idOutr, g + "Outr", nm.descOutr, nm.msgOutr);
      if (quantidade)
        porQuantidade();
      else
        porAliquota();
      break;
    }
  }
  Anexar(sub, f.Valor(nm.idValor, nm.tagValor, v.valor, nm.descValor));
  return raiz;
}

// PISST and COFINSST: the quantity form wins when both forms are filled.
struct NomesST {
  const char* grupo;
  // tagIndSoma names the indicator telling whether the tax counts in the note's total; the plain
  // groups have no counterpart.
  const char *tagAliquota, *tagValor, *tagIndSoma;
  const char *idVBC, *idAliq, *idQBC, *idVAliqProd, *idValor, *idIndSoma, *idAlerta;
  const char *descAliq, *descValor, *descIndSoma, *descGrupo, *msg;
};

// Positional like the tables above, and here too a misplaced string would compile.
constexpr NomesST kPISST{"PISST",
                         "pPIS",
                         "vPIS",
                         "indSomaPISST",
                         "R02",
                         "R03",
                         "R04",
                         "R05",
                         "R06",
                         "R07",
                         "R01",
                         "Alíquota do PIS (em percentual)",
                         "Valor do PIS",
                         "Indica se o valor do PIS ST compõe o valor total da NF-e",
                         "Grupo de PIS Substituição Tributária",
                         "As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e "
                         "<vAliqProd>"};
constexpr NomesST kCOFINSST{"COFINSST",
                            "pCOFINS",
                            "vCOFINS",
                            "indSomaCOFINSST",
                            "T02",
                            "T03",
                            "T04",
                            "T05",
                            "T06",
                            "T07",
                            "T01",
                            "Alíquota da COFINS (em percentual)",
                            "Valor do COFINS",
                            "Indica se o valor da COFINS ST compõe o valor total da NF-e",
                            "Grupo de COFINS Substituição Tributária",
                            "As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto com as TAG <qBCProd> e "
                            "<vAliqProd>"};

// Returns null when there is nothing to write. Unlike in Valores, the tax value comes after the
// quantity pair in the parameter list, which matters because the five amounts have the same type.
TPdkXmlNode* GerarGrupoST(TNFeXmlWriter& w, TPdkTipoCampo formatoTaxa, double versao, const NomesST& nm, Currency vBC,
                          Currency aliquota, Currency qBCProd, Currency vAliqProd, Currency valor,
                          const std::string& indSoma) {
  if (!Positivo(vBC) && !Positivo(aliquota) && !Positivo(qBCProd) && !Positivo(vAliqProd) && !Positivo(valor))
    return nullptr;
  const bool porAliquota = SomaPositiva(aliquota, vBC);
  const bool porQuantidade = SomaPositiva(vAliqProd, qBCProd);
  // The alert does not stop the group; the quantity branch below is then the one written.
  if (porAliquota && porQuantidade) w.AdicionarAlerta(nm.idAlerta, nm.grupo, nm.descGrupo, nm.msg);
  if (!porAliquota && !porQuantidade) return nullptr;  // only the value: nothing to base it on

  FormatosTributo f(w, formatoTaxa);
  TPdkXmlNode* n = w.CreateNode(nm.grupo);
  if (porQuantidade) {
    Anexar(n, f.Qtd4(nm.idQBC, "qBCProd", qBCProd, 16, kDescQBCProd));
    Anexar(n, f.Qtd4(nm.idVAliqProd, "vAliqProd", vAliqProd, 15, kDescVAliqProd));
  } else {
    Anexar(n, f.Valor(nm.idVBC, "vBC", vBC, kDescVBC));
    Anexar(n, f.Taxa(nm.idAliq, nm.tagAliquota, aliquota, nm.descAliq));
  }
  Anexar(n, f.Valor(nm.idValor, nm.tagValor, valor, nm.descValor));
  // The indicator needs layout 4.00 or later and a chosen option; an empty string means none was
  // chosen.
  if (versao >= 4.00 && !indSoma.empty())
    Anexar(n, f.Codigo(nm.idIndSoma, nm.tagIndSoma, indSoma, 1, 1, true, nm.descIndSoma));
  return n;
}

// Tests for exact zero, so a negative amount counts as filled and keeps the group.
bool TodosZero(Currency a, Currency b, Currency c, Currency d, Currency e) {
  return a.IsZero() && b.IsZero() && c.IsZero() && d.IsZero() && e.IsZero();
}

}  // namespace

// Model 55 gets the group in every case. Other models drop it when the five amounts are zero,
// unless the code is one that GrupoSempreNaNFCe keeps: an all-zero NFC-e item with code 01 returns
// null, while one with 07 still carries its CST.
TPdkXmlNode* TNFeXmlWriter::GerarPIS(int index) {
  const TPIS& p = NFe.Det[index].Imposto.PIS;
  if (NFe.Ide.modelo != 55 && TodosZero(p.vBC, p.pPIS, p.vPIS, p.qBCProd, p.vAliqProd) &&
      !GrupoSempreNaNFCe(p.CST, TCSTPis::pis49, TCSTPis::pis99))
    return nullptr;
  return GerarGrupo(*this, FormatoValor4ou2, kPIS,
                    Valores{CSTPisToStr(p.CST), Faixa(p.CST), p.vBC, p.pPIS, p.vPIS, p.qBCProd, p.vAliqProd});
}

// Follows the same rule as GerarPIS with the COFINS fields and codes; a change to when the group
// may be dropped belongs in both.
TPdkXmlNode* TNFeXmlWriter::GerarCOFINS(int index) {
  const TCOFINS& c = NFe.Det[index].Imposto.COFINS;
  if (NFe.Ide.modelo != 55 && TodosZero(c.vBC, c.pCOFINS, c.vCOFINS, c.qBCProd, c.vAliqProd) &&
      !GrupoSempreNaNFCe(c.CST, TCSTCofins::cof49, TCSTCofins::cof99))
    return nullptr;
  return GerarGrupo(*this, FormatoValor4ou2, kCOFINS,
                    Valores{CSTCofinsToStr(c.CST), Faixa(c.CST), c.vBC, c.pCOFINS, c.vCOFINS, c.qBCProd, c.vAliqProd});
}

// Has no test on the model: GerarGrupoST decides from the amounts alone whether the group exists.
TPdkXmlNode* TNFeXmlWriter::GerarPISST(int index) {
  const TPISST& p = NFe.Det[index].Imposto.PISST;
  // ispNenhum becomes an empty string, which GerarGrupoST takes as no indicator.
  const std::string ind = p.indSomaPISST == TIndSomaPISST::ispNenhum ? "" : indSomaPISSTToStr(p.indSomaPISST);
  return GerarGrupoST(*this, FormatoValor4ou2, NFe.infNFe.Versao, kPISST, p.vBc, p.pPis, p.qBCProd, p.vAliqProd, p.vPIS,
                      ind);
}

TPdkXmlNode* TNFeXmlWriter::GerarCOFINSST(int index) {
  const TCOFINSST& c = NFe.Det[index].Imposto.COFINSST;
  // Same convention as in GerarPISST: the unset option becomes an empty string and the tag is left
  // out.
  const std::string ind =
      c.indSomaCOFINSST == TIndSomaCOFINSST::iscNenhum ? "" : indSomaCOFINSSTToStr(c.indSomaCOFINSST);
  return GerarGrupoST(*this, FormatoValor4ou2, NFe.infNFe.Versao, kCOFINSST, c.vBC, c.pCOFINS, c.qBCProd, c.vAliqProd,
                      c.vCOFINS, ind);
}

}  // namespace morvela::fiscal
