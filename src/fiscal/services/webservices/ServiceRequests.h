#pragma once
// Request documents of the NF-e 4.00 services: service status (consStatServ), protocol consultation
// (consSitNFe), receipt query (consReciNFe) and number voiding (inutNFe). Compact text, no XML declaration,
// the root carrying the NF-e namespace and the service version; free text XML-escaped.
//
// Include as: #include "fiscal/services/webservices/ServiceRequests.h"

#include <string>
#include <vector>

#include "fiscal/document/EnumerationsDFe.h"
#include "fiscal/document/Signature.h"
#include "fiscal/services/webservices/ServiceReplies.h"

namespace morvela::fiscal {

inline constexpr const char* kNameSpaceNFe = "http://www.portalfiscal.inf.br/nfe";
// The namespace attribute text written on request roots.
inline constexpr const char* kAtributoNameSpaceNFe = "xmlns=\"http://www.portalfiscal.inf.br/nfe\"";

// Text produced by a message writer with the alerts it recorded.
struct TGeradorMensagem {
  std::string ArquivoFormatoXML;
  std::vector<std::string> ListaDeAlertas;
};

class TConsStatServ {
 public:
  // ANameSpace: the namespace URI of the root.
  TConsStatServ(std::string AVersao, std::string ANameSpace, std::string AtagGrupoMsg, bool AGerarcUF);
  TPdkTipoAmbiente tpAmb = TPdkTipoAmbiente::taHomologacao;
  int cUF = 0;
  std::string GerarXML() const;
  std::string ObterNomeArquivo() const;

 private:
  std::string versao_, nameSpace_, grupo_;
  bool gerarcUF_;
};

class TConsSitNFe {
 public:
  TPdkTipoAmbiente tpAmb = TPdkTipoAmbiente::taHomologacao;
  std::string chNFe;
  std::string Versao;
  std::string GerarXML() const;
  std::string ObterNomeArquivo() const;
};

class TConsReciDFe {
 public:
  // ANameSpace: the namespace URI of the root.
  TConsReciDFe(std::string AVersao, std::string ANameSpace, std::string AtagGrupoMsg);
  TPdkTipoAmbiente tpAmb = TPdkTipoAmbiente::taHomologacao;
  std::string nRec;
  TGeradorMensagem Gerador;
  // True when no alert was recorded; the text is in Gerador.ArquivoFormatoXML.
  bool GerarXML();
  std::string ObterNomeArquivo() const;

 private:
  std::string versao_, nameSpace_, grupo_;
};

class TinutNFe {
 public:
  TPdkTipoAmbiente tpAmb = TPdkTipoAmbiente::taHomologacao;
  int cUF = 0;
  int ano = 0;
  std::string CNPJ;
  int modelo = 0, serie = 0, nNFIni = 0, nNFFin = 0;
  std::string xJust;
  std::string ID;
  std::string Versao;
  std::string XML;
  TRetInutNFe RetInutNFe;
  TSignature signature;

  // The request text; also sets ID (and reduces ano above 2000 by 2000).
  std::string GerarXML();
  bool LerXML(const std::string& CaminhoArquivo);
  bool LerXMLFromString(const std::string& AXML);
  std::string ObterNomeArquivo() const;
};

}  // namespace morvela::fiscal
