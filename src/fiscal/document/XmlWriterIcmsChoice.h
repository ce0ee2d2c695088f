#pragma once
// Which ICMS sub-group an item gets: from the issuer's regime (CRT), the
// item's CST or CSOSN and the layout version. A pure table, so the writer and
// its tests read the same choice.
//
// Include as: #include "fiscal/document/XmlWriterIcmsChoice.h"

#include <cstdint>
#include <string>

#include "fiscal/document/Enumerations.h"

namespace morvela::fiscal {

// The content written after orig and CST/CSOSN.
enum class TConteudoICMS : std::uint8_t {
  Nenhum,  // orig and CST (or CSOSN) only
  ICMS00,
  ICMS10,
  ICMS20,
  ICMS30,
  ICMS40,
  ICMS51,
  ICMS60,
  ICMS70,
  ICMS90,
  ICMSST,
  ICMS02,
  ICMS15,
  ICMS53,
  ICMS61,
  SN101,
  SN102,
  SN201,
  SN202,
  SN500,
  SN900
};

struct TEscolhaGrupoICMS {
  std::string nome;  // element name of the sub-group ("ICMS00", "ICMSSN102", "ICMS" ...)
  TConteudoICMS conteudo = TConteudoICMS::Nenhum;
  bool simplesNacional = false;  // orig and CSOSN lead the group instead of orig and CST
  // False when the published layout has no sub-group of that name (an
  // element nested as "ICMS", "ICMS80", "ICMSSN" ...): what is written is not
  // a valid document and the writer says so in an alert.
  bool existeNoLeiaute = true;
};

// Suffix of the group name for a CST ("00", "40", "Part", "ST" ...); the empty
// text for a CST without a suffix.
std::string SufixoICMS(TCSTIcms cst, double versao);

TEscolhaGrupoICMS EscolherGrupoICMS(TdfCRT crt, TCSTIcms cst, TCSOSNIcms csosn, double versao);

}  // namespace morvela::fiscal
