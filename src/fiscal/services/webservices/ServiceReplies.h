#pragma once
// Reply documents of the NF-e 4.00 services, read leniently: elements by local name in any namespace (so
// replies with other prefixes or SOAP 1.1 envelopes around them read alike), texts trimmed, date-times in the
// layout's form. A reader returns true when it could read the reply and false when the text is empty, is not
// XML or a strict value is unknown; it never raises, and keeps what it read so far.
//
// Include as: #include "fiscal/services/webservices/ServiceReplies.h"

#include <string>
#include <vector>

#include "fiscal/document/EnumerationsDFe.h"
#include "fiscal/document/ModelTypes.h"
#include "fiscal/services/CodigosStatus.h"
#include "fiscal/services/webservices/CabecalhoResposta.h"

namespace morvela::fiscal {

class TRetConsStatServ : public TCabecalhoResposta {
 public:
  explicit TRetConsStatServ(std::string AtagGrupoMsg = "") : grupo_(std::move(AtagGrupoMsg)) {}
  int tMed = 0;
  TDateTime dhRetorno = 0;
  std::string xObs;
  std::string XmlRetorno;
  bool LerXml();

 private:
  std::string grupo_;
};

struct TInfRec {
  std::string nRec;
  TDateTime dhRecbto = 0;
  int tMed = 0;
};

// The receipt time of an asynchronous batch is in infRec.
class TretEnvDFe : public TCabecalhoResposta {
 public:
  TInfRec infRec;
  std::string XmlRetorno;
  bool LerXml();
};

struct TProtDFeCollectionItem {
  std::string Id;
  TPdkTipoAmbiente tpAmb{};
  std::string verAplic;
  std::string chDFe;
  TDateTime dhRecbto = 0;
  std::string nProt;
  std::string digVal;
  int cStat = 0;
  std::string xMotivo;
  std::string XMLprotDFe;  // the protocol element as received
  int cMSg = 0;
  std::string xMsg;
};

// The tag reader the receipt reply is read through: the reply text.
struct TLeitorTexto {
  std::string Arquivo;
};

class TRetConsReciDFe : public TCabecalhoResposta {
 public:
  explicit TRetConsReciDFe(std::string AtagGrupoMsg = "NFe") : grupo_(std::move(AtagGrupoMsg)) {}
  TLeitorTexto Leitor;
  std::string nRec;
  int cMsg = 0;
  std::string xMsg;
  std::vector<TProtDFeCollectionItem> ProtDFe;
  bool LerXML();

 private:
  std::string grupo_;
};

// The protocol part of a consultation reply.
struct TProtNFeLido {
  TPdkTipoAmbiente tpAmb{};
  std::string verAplic;
  std::string chDFe;
  TDateTime dhRecbto = 0;
  std::string nProt;
  std::string digVal;
  int cStat = 0;
  std::string xMotivo;
  int cMsg = 0;
  std::string xMsg;
};

struct TRetCancNFe {
  std::string versao;
  TPdkTipoAmbiente tpAmb{};
  TDateTime dhRecbto = 0;
  int cStat = 0;
  int cUF = 0;
  std::string chNFE;
  std::string verAplic;
  std::string nProt;
  std::string xMotivo;
};

// One event of a consultation reply (procEventoNFe): the text and the fields of its answer.
struct TProcEventoNFeLido {
  std::string XmlRetorno;  // the procEventoNFe element
  std::string tpEvento;
  int nSeqEvento = 0;
  std::string chNFe;
  std::string nProtEvento;  // nProt of the authorisation the event refers to
  std::string xJust;
  int cStat = 0;  // of its retEvento
  std::string xMotivo;
  std::string nProt;  // of the event's registration
  TDateTime dhRegEvento = 0;
};

class TRetConsSitNFe : public TCabecalhoResposta {
 public:
  explicit TRetConsSitNFe(std::string Versao = "4.00") : versaoCriacao_(std::move(Versao)) {}
  std::string chNfe;
  TProtNFeLido protNFe;
  TRetCancNFe retCancNFe;
  std::string nRec;
  std::string XMLprotNFe;
  std::vector<TProcEventoNFeLido> procEventoNFe;
  std::string XmlRetorno;
  // The reply was a note's protNFe alone (the root): its status is the reply's.
  bool protocoloAvulso = false;
  bool LerXml();

 private:
  std::string versaoCriacao_;
};

// The head is read from infInut, its version from the root (or the retInutNFe group).
class TRetInutNFe : public TCabecalhoResposta {
 public:
  std::string Id;
  std::string xJust;
  int ano = 0;
  std::string CNPJ;
  int Modelo = 0;
  int Serie = 0;
  int nNFIni = 0;
  int nNFFin = 0;
  std::string nProt;
  std::string XmlRetorno;
  bool LerXml();
};

}  // namespace morvela::fiscal
