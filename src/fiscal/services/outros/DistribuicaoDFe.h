#pragma once
// Distribution of the documents of interest (NFeDistribuicaoDFe): the query distDFeInt by last NSU, NSU or key;
// the reply's docZip items decoded (Base64, then gzip), classified by their root and saved under names built only
// from the letters and digits of their data, with a checked length.
//
// Include as: #include "fiscal/services/outros/DistribuicaoDFe.h"

#include <string>
#include <vector>

#include "fiscal/document/Enumerations.h"
#include "fiscal/document/ModelTypes.h"
#include "fiscal/services/webservices/TDFeWebService.h"

namespace morvela::fiscal {

struct TresDFe {
  std::string chDFe, CNPJCPF, xNome, IE;
  TDateTime dhEmi = 0;
  TTipoNFe tpNF{};
  Currency vNF;
  std::string digVal;
  TDateTime dhRecbto = 0;
  std::string nProt;
  TSituacaoDFe cSitDFe{};
};

struct TresEvento {
  int cOrgao = 0;
  std::string CNPJCPF, chDFe;
  TDateTime dhEvento = 0;
  TPdkTipoEvento tpEvento{};
  int nSeqEvento = 0;
  std::string xEvento;
  TDateTime dhRecbto = 0;
  std::string nProt;
};

struct TprocEvento {
  std::string Id;
  int cOrgao = 0;
  TPdkTipoAmbiente tpAmb{};
  std::string CNPJ, chDFe;
  TDateTime dhEvento = 0;
  TPdkTipoEvento tpEvento{};
  int nSeqEvento = 0;
  std::string verEvento;
  std::string detVersao, descEvento, nProt, xJust, xCorrecao, verAplic;
  int retcStat = 0;
  std::string retxMotivo, retnProt;
  TDateTime retdhRegEvento = 0;
};

struct TdocZipCollectionItem {
  std::string NSU;
  TSchemaDFe schema{};
  std::string InfZip;
  TresDFe resDFe;
  TresEvento resEvento;
  TprocEvento procEvento;
  std::string XML;      // the decoded document
  std::string NomeArq;  // empty when the document gave no safe name
};

// The reply's time is dhResp.
struct TRetDistDFeInt : TCabecalhoResposta {
  TDateTime dhResp = 0;
  std::string ultNSU, maxNSU;
  std::vector<TdocZipCollectionItem> docZip;
  std::string XmlRetorno;
  bool LerXml();
};

// The document of a docZip: Base64 decoded, then gunzipped (at most 16 MB). False when it is neither.
bool DescompactarDocZip(const std::string& base64, std::string& documento);

class TDistribuicaoDFe : public TNFeWebService {
 public:
  explicit TDistribuicaoDFe(IDonoServicos& dono);
  void Clear() override;

  int cUFAutor = 0;
  std::string CNPJCPF, ultNSU, NSU, chNFe;
  std::string NomeArq;
  std::vector<std::string> ListaArqs;
  TRetDistDFeInt retDistDFeInt;

 protected:
  const char* ClassName() const override { return "TDistribuicaoDFe"; }
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string TextoStatus() override;
  std::string TextoErro(const std::exception&) override;
};

}  // namespace morvela::fiscal
