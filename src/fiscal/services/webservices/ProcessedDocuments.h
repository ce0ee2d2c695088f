#pragma once
// Processed documents: nfeProc (the signed note joined with its authorisation protocol) built from a note's
// protocol fields, and the generic twin for any document kind.
//
// Include as: #include "fiscal/services/webservices/ProcessedDocuments.h"

#include <string>

#include "fiscal/document/ProcNFe.h"
#include "fiscal/services/webservices/ServiceRequests.h"

namespace morvela::fiscal {

// Builds the nfeProc text of `proc` into gerador.ArquivoFormatoXML: "<?xml ...?><nfeProc versao xmlns><NFe ...>
// (the signed note copied byte for byte without its declaration)</NFe>" + XML_prot + "</nfeProc>". When both
// texts are empty they are gathered from the files named in `proc` (the note file and a receipt or consultation
// reply), or the protocol is written from the fields. True when no alert was recorded.
bool GerarXMLProcNFe(TProcNFe& proc, TGeradorMensagem& gerador);

class TProcDFe {
 public:
  TProcDFe(std::string AVersao, std::string ANameSpace, std::string AtagGrupo, std::string AtagDFe);
  std::string PathDFe, PathRetConsReciDFe, PathRetConsSitDFe;
  std::string Id;
  TPdkTipoAmbiente tpAmb{};
  std::string verAplic, chDFe;
  TDateTime dhRecbto = 0;
  std::string nProt, digVal;
  int cStat = 0;
  std::string xMotivo;
  int cMsg = 0;
  std::string xMsg;
  std::string XML_DFe, XML_prot;
  // The group element (namespace attribute, then versao) holding the document and its protocol; raises
  // EPdkException for a missing file or key.
  std::string GerarXML();

 private:
  std::string versao_, nameSpace_, grupo_, tagDFe_;
};

}  // namespace morvela::fiscal
