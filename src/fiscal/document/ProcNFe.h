#pragma once
// The tax authority's protocol of an authorised note, as the note keeps it.
// When nProt is filled the writer wraps the document in nfeProc. The builder
// of the nfeProc text lives with the services, on these fields.
//
// Include as: #include "fiscal/document/ProcNFe.h"

#include <string>

#include "fiscal/document/Enumerations.h"
#include "fiscal/document/ModelCollection.h"
#include "fiscal/document/ModelTypes.h"

namespace morvela::fiscal {

struct TProcNFe : TModelGroup<TProcNFe> {
  // Files the nfeProc builder may gather the texts from.
  std::string PathNFe;
  std::string PathRetConsReciNFe;
  std::string PathRetConsSitNFe;

  TPdkTipoAmbiente tpAmb{};
  std::string verAplic;
  std::string chNFe;
  TDateTime dhRecbto = 0;
  std::string nProt;
  std::string digVal;
  int cStat = 0;
  std::string xMotivo;
  std::string Versao;  // service version, compared as text
  int cMsg = 0;
  std::string xMsg;
  std::string XML_NFe;   // the signed document
  std::string XML_prot;  // the protocol element as received

  bool operator==(const TProcNFe&) const = default;
};

}  // namespace morvela::fiscal
