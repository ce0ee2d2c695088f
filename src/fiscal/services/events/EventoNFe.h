#pragma once
// Event documents of the NF-e: the in-memory batch of events (TEventoNFe) that writes the request envEvento, the
// data of one event (TInfEvento with its detail TDetEvento), the authority's answer to one event (TRetInfEvento)
// and the names of the request files. The event service signs, checks and sends the batch; the reader of replies
// and stored events fills the same model (RetEventoNFe.h).
//
// Include as: #include "fiscal/services/events/EventoNFe.h"

#include <cstdint>
#include <string>

#include "fiscal/document/Enumerations.h"
#include "fiscal/document/ModelCollection.h"
#include "fiscal/document/ModelTypes.h"
#include "fiscal/document/Parties.h"
#include "fiscal/document/PdkException.h"
#include "fiscal/document/Signature.h"
#include "fiscal/document/XmlElementRulesWriter.h"
#include "fiscal/services/events/EventoNFeReforma.h"

namespace morvela::fiscal {

class EventoException : public EPdkException {
 public:
  using EPdkException::EPdkException;
};

// The condition-of-use text of a correction letter.
extern const char* const kXCondUsoCCe;
// The condition-of-use text of an interested-party event that lets the carrier authorise others.
extern const char* const kXCondUsoAtorInteressado;

struct TDestinatarioEvento : TModelGroup<TDestinatarioEvento> {
  std::string UF, CNPJCPF, idEstrangeiro, IE;
  bool operator==(const TDestinatarioEvento&) const = default;
};

struct TitemPedidoCollectionItem : TModelGroup<TitemPedidoCollectionItem> {
  int numItem = 0;
  Currency qtdeItem;
  bool operator==(const TitemPedidoCollectionItem&) const = default;
};
using TitemPedidoCollection = TModelCollection<TitemPedidoCollectionItem>;

struct TdetPagCollectionItem : TModelGroup<TdetPagCollectionItem> {
  TdfIndicadorPagamento indPag = TdfIndicadorPagamento::ipNenhum;
  TdfFormaPagamento tPag{};
  std::string xPag;
  Currency vPag;
  TDateTime dPag = 0;
  std::string CNPJPag, UFPag, CNPJIF;
  TdfBandeiraCartao tBand = TdfBandeiraCartao::bcNaoInformado;
  std::string cAut, CNPJReceb, UFReceb;
  bool operator==(const TdetPagCollectionItem&) const = default;
};
using TdetPagCollection = TModelCollection<TdetPagCollectionItem>;

class TDetEvento : public TModelGroup<TDetEvento> {
 public:
  std::string versao;
  std::string descEvento;
  std::string xCorrecao;
  const std::string& xCondUso() const { return fxCondUso; }
  // An empty text stores the correction letter's fixed condition of use.
  void SetxCondUso(const std::string& v) { fxCondUso = v.empty() ? std::string(kXCondUsoCCe) : v; }
  std::string nProt;
  std::string xJust;
  int cOrgaoAutor = 0;
  TdfTipoAutor tpAutor{};
  std::string verAplic;
  TDateTime dhEmi = 0;
  TTipoNFe tpNF{};
  std::string IE;
  TDestinatarioEvento dest;
  Currency vNF, vICMS, vST;
  TitemPedidoCollection itemPedido;
  std::string idPedidoCancelado;
  std::string chNFeRef;
  TDateTime dhEntrega = 0;
  std::string nDoc, xNome;
  double latGPS = 0, longGPS = 0;
  std::string hashComprovante;
  TDateTime dhHashComprovante = 0;
  std::string nProtEvento;
  TautXMLCollection autXML;
  TAutorizacao tpAutorizacao = TAutorizacao::taNaoInformar;
  TDateTime dhTentativaEntrega = 0;
  int nTentativa = 0;
  TtpMotivo tpMotivo{};
  std::string xJustMotivo;
  std::string hashTentativaEntrega;
  TDateTime dhHashTentativaEntrega = 0;
  std::string UF;
  TdetPagCollection detPag;
  // Tax-reform events.
  std::string tpEventoAut;
  TgCredPresCollection gCredPres;
  TgConsumoCollection gConsumo;
  TgPerecimentoCollection gPerecimento;
  TgImobilizacaoCollection gImobilizacao;
  TgConsumoCombCollection gConsumoComb;
  TgCreditoCollection gCredito;
  TgConsumoZFMCollection gConsumoZFM;
  TgPerecimentoFornCollection gPerecimentoForn;
  TgItemNaoFornecidoCollection gItemNaoFornecido;
  TIndAceitacao indAceitacao = TIndAceitacao::iaNaoAceite;
  TDateTime dPrevEntrega = 0;

  bool operator==(const TDetEvento&) const = default;

 private:
  std::string fxCondUso;
};

class TInfEvento : public TModelGroup<TInfEvento> {
 public:
  std::string id;
  TPdkTipoAmbiente tpAmb = TPdkTipoAmbiente::taProducao;
  std::string CNPJ;
  // The stored code, or the integer of the key's first two characters when 0 (0 when they are no number).
  int cOrgao() const;
  void SetcOrgao(int v) { fcOrgao = v; }
  int cOrgaoGuardado() const { return fcOrgao; }
  std::string chNFe;
  TDateTime dhEvento = 0;
  TPdkTipoEvento tpEvento = TPdkTipoEvento::teNaoMapeado;
  int nSeqEvento = 0;
  std::string versaoEvento;
  TDetEvento detEvento;

  // descEvento of the type; empty for a type without one.
  std::string DescEvento() const;
  // The six-digit code of tpEvento; empty when the type has none.
  std::string TipoEvento() const;
  // The display title of the type ("Não Definido" when it has none).
  std::string DescricaoTipoEvento(TPdkTipoEvento tipo) const;

  bool operator==(const TInfEvento&) const = default;

 private:
  int fcOrgao = 0;
};

struct TRetchNFePendCollectionItem : TModelGroup<TRetchNFePendCollectionItem> {
  std::string ChavePend;
  bool operator==(const TRetchNFePendCollectionItem&) const = default;
};
using TRetchNFePendCollection = TModelCollection<TRetchNFePendCollectionItem>;

struct TRetInfEvento : TModelGroup<TRetInfEvento> {
  std::string Id;
  std::string NomeArquivo;
  TPdkTipoAmbiente tpAmb = TPdkTipoAmbiente::taProducao;
  std::string verAplic;
  int cOrgao = 0;
  int cStat = 0;
  std::string xMotivo;
  std::string chNFe;
  TPdkTipoEvento tpEvento = TPdkTipoEvento::teNaoMapeado;
  std::string xEvento;
  int nSeqEvento = 0;
  std::string CNPJDest;
  std::string emailDest;
  int cOrgaoAutor = 0;
  TDateTime dhRegEvento = 0;
  std::string nProt;
  TRetchNFePendCollection chNFePend;
  std::string XML;
  bool operator==(const TRetInfEvento&) const = default;
};

struct TInfEventoCollectionItem : TModelGroup<TInfEventoCollectionItem> {
  TInfEvento InfEvento;
  TSignature signature;
  TRetInfEvento RetInfEvento;
  std::string XML;
  bool operator==(const TInfEventoCollectionItem&) const = default;
};
using TInfEventoCollection = TModelCollection<TInfEventoCollectionItem>;

class TEventoNFe : public TPdkXmlWriter {
 public:
  TEventoNFe();
  ~TEventoNFe() override;

  std::int64_t idLote = 0;
  TInfEventoCollection Evento;
  std::string Versao = "1.00";
  std::string XmlEnvio;

  // Writes envEvento of all events into XmlEnvio and sets every event's id. Always true.
  void GerarXml() override;
  bool GerarXmlEvento() {
    GerarXml();
    return true;
  }
  // The request file name of a batch of that type; raises EventoException for types without one.
  std::string ObterNomeArquivo(TPdkTipoEvento tpEvento) const;

  // Appends one event read from a stored document (procEventoNFe, evento, envEvento, NFeDFe); the result tells
  // whether it could be read. A missing or unreadable file raises.
  bool LerXML(const std::string& CaminhoArquivo);
  bool LerXMLFromString(const std::string& AXML);

 private:
  TPdkXmlNode* GerarInfEvento(TInfEventoCollectionItem& item);
  TPdkXmlNode* GerarDetEvento(TInfEvento& inf);
  void GerarDetEventoReforma(TPdkXmlNode* det, TInfEvento& inf);
  void GerarDestEPEC(TPdkXmlNode* det, TInfEvento& inf);
  TPdkXmlNode* GerarDetPag(const TdetPagCollectionItem& pag);
  TPdkXmlNode* AddNodeDocumento(std::string_view idCNPJ, std::string_view idCPF, const std::string& texto,
                                std::string_view descCNPJ, std::string_view descCPF);
};

// The component's holder of correction letters.
class TCartaCorrecao {
 public:
  TEventoNFe CCe;
};

// True for the thirteen tax-reform types and the generic cancellation of another event.
bool EhEventoReforma(TPdkTipoEvento tipo);
// The schema of the event's detail (schErro for a type without one).
TSchemaNFe SchemaDoEvento(TPdkTipoEvento tipo);
// The UTC offset state of a cOrgao (90 and 91 count as DF).
int UFDoOrgao(int cOrgao);

}  // namespace morvela::fiscal
