#pragma once
// The head every reply of the tax authority's services carries (layout version, environment, application
// version, status code and text, state, receipt time), held by each reply reader and by each service's result,
// filled from the reply's group element by one reader.
//
// Include as: #include "fiscal/services/webservices/CabecalhoResposta.h"

#include <libxml/tree.h>

#include <string>

#include "fiscal/document/EnumerationsDFe.h"
#include "fiscal/document/ModelTypes.h"

namespace morvela::fiscal {

struct TCabecalhoResposta {
  std::string versao;
  TPdkTipoAmbiente tpAmb{};
  std::string verAplic;
  int cStat = 0;
  std::string xMotivo;
  int cUF = 0;
  TDateTime dhRecbto = 0;

  // Every field emptied; environment and state take the given values (the settings' before a call).
  void Clear(TPdkTipoAmbiente ambiente = {}, int uf = 0);
  // The head as the status texts show it: "Versão Layout: … \r\n" to "Status Descrição: … \r\n".
  std::string TextoStatus() const;
  // The head alone (what a service takes over from its reply reader).
  TCabecalhoResposta& Cabecalho() { return *this; }
  const TCabecalhoResposta& Cabecalho() const { return *this; }
};

// How an environment code the layout does not know is read.
enum class TLeituraAmbiente {
  Estrita,   // the read fails (EPdkException, caught by the reply readers)
  Leniente,  // read as production
};

// Fills `cabecalho` from `grupo`: versao from its attribute, the other fields from its child elements (local
// names, texts trimmed), in the order of the layout; a field the group does not carry is left empty. A reply
// whose receipt time is elsewhere passes `comRecebimento` false (dhRecbto is then left as it is). Raises
// EPdkException for an unknown strict environment or a malformed time, after the fields before it are set.
void LerCabecalho(const xmlNode* grupo, TCabecalhoResposta& cabecalho, TLeituraAmbiente ambiente,
                  bool comRecebimento = true);

}  // namespace morvela::fiscal
