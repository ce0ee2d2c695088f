/*
 * Settles the name and the content of an item's ICMS group through three ordered cases. The four
 * monophasic fuel codes come first and ignore the regime, then a Simples Nacional or MEI issuer is
 * resolved by its CSOSN, and what remains goes by the CST. Name and content come from separate
 * mappings, so a new code has to be added to both. In the last two cases the finished name is
 * looked up in the table of known groups, which decides existeNoLeiaute.
 */
#include "fiscal/document/XmlWriterIcmsChoice.h"

#include <string_view>

#include "fiscal/document/ConversionsDFe.h"

namespace morvela::fiscal {
namespace {

bool GrupoDoLeiaute(std::string_view nome) {
  static constexpr std::string_view kGrupos[] = {
      "ICMS00", "ICMS02",    "ICMS10",    "ICMS15",    "ICMS20",    "ICMS30",    "ICMS40",
      "ICMS51", "ICMS53",    "ICMS60",    "ICMS61",    "ICMS70",    "ICMS90",    "ICMSPart",
      "ICMSST", "ICMSSN101", "ICMSSN102", "ICMSSN201", "ICMSSN202", "ICMSSN500", "ICMSSN900"};
  for (auto g : kGrupos)
    if (g == nome) return true;
  return false;
}

// Content is chosen apart from the name: cstPart10 is named "ICMSPart" through SufixoICMS but
// carries the ICMS10 content, and cst41 and cst50 share both the name and the content of cst40.
TConteudoICMS ConteudoDoCST(TCSTIcms cst) {
  using enum TCSTIcms;
  switch (cst) {
    case cst00: return TConteudoICMS::ICMS00;
    case cst10:
    case cstPart10: return TConteudoICMS::ICMS10;
    case cst20:
    case cstPart20: return TConteudoICMS::ICMS20;
    case cst30: return TConteudoICMS::ICMS30;
    case cst40:
    case cst41:
    case cst50: return TConteudoICMS::ICMS40;
    case cst51: return TConteudoICMS::ICMS51;
    case cst60: return TConteudoICMS::ICMS60;
    case cst70: return TConteudoICMS::ICMS70;
    case cst90:
    case cstPart90: return TConteudoICMS::ICMS90;
    case cstRep41:
    case cstRep60: return TConteudoICMS::ICMSST;
    default: return TConteudoICMS::Nenhum;  // cst80, cst81 and the codes without a group
  }
}

}  // namespace

std::string SufixoICMS(TCSTIcms cst, double versao) {
  using enum TCSTIcms;
  switch (cst) {
    case cst00: return "00";
    case cst10: return "10";
    case cst20: return "20";
    case cst30: return "30";
    case cst40:
    case cst41:
    case cst50: return "40";
    case cst51: return "51";
    case cst60: return "60";
    case cst70: return "70";
    case cst80: return "80";
    case cst81: return "81";
    case cst90: return "90";
    case cstPart10:
    case cstPart90: return "Part";
    case cstRep41: return "ST";
    // The one suffix that depends on the version: layout 4.00 gives "ICMSST", 3.10 gives "ICMS60".
    case cstRep60: return versao >= 4.00 ? "ST" : "60";
    case cst02: return "02";
    case cst15: return "15";
    case cst53: return "53";
    case cst61: return "61";
    default: return {};
  }
}

TEscolhaGrupoICMS EscolherGrupoICMS(TdfCRT crt, TCSTIcms cst, TCSOSNIcms csosn, double versao) {
  TEscolhaGrupoICMS e;
  using enum TCSTIcms;
  // 1. monophasic fuels, whatever the regime
  if (cst == cst02 || cst == cst15 || cst == cst53 || cst == cst61) {
    e.nome = "ICMS" + SufixoICMS(cst, versao);
    e.conteudo = cst == cst02   ? TConteudoICMS::ICMS02
                 : cst == cst15 ? TConteudoICMS::ICMS15
                 : cst == cst53 ? TConteudoICMS::ICMS53
                                : TConteudoICMS::ICMS61;
    // Returns before the regime is looked at. existeNoLeiaute keeps its default of true, as the
    // four fuel names are all in kGrupos.
    return e;
  }
  // 2. Simples Nacional
  if (crt == TdfCRT::crtSimplesNacional || crt == TdfCRT::crtMEI) {
    e.simplesNacional = true;
    const std::string sufixo = CSOSNToGrupoICMSSN(csosn);
    e.nome = "ICMSSN" + sufixo;
    using enum TCSOSNIcms;
    // The cases must agree with the suffix from CSOSNToGrupoICMSSN: 103, 300 and 400 have no
    // content of their own and share that of 102.
    switch (csosn) {
      case csosn101: e.conteudo = TConteudoICMS::SN101; break;
      case csosn102:
      case csosn103:
      case csosn300:
      case csosn400: e.conteudo = TConteudoICMS::SN102; break;
      case csosn201: e.conteudo = TConteudoICMS::SN201; break;
      case csosn202:
      case csosn203: e.conteudo = TConteudoICMS::SN202; break;
      case csosn500: e.conteudo = TConteudoICMS::SN500; break;
      case csosn900: e.conteudo = TConteudoICMS::SN900; break;
      default: e.conteudo = TConteudoICMS::Nenhum; break;
    }
    e.existeNoLeiaute = GrupoDoLeiaute(e.nome);
    return e;
  }
  // 3. regular regime (and Simples above the revenue limit)
  e.nome = "ICMS" + SufixoICMS(cst, versao);
  e.conteudo = ConteudoDoCST(cst);
  // cst80 shows the failing path: suffix "80" gives "ICMS80", the content is Nenhum, and the name
  // is not in kGrupos, so this becomes false and the caller still gets a usable name.
  e.existeNoLeiaute = GrupoDoLeiaute(e.nome);
  return e;
}

}  // namespace morvela::fiscal
