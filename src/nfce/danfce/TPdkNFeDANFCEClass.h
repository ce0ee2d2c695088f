#pragma once
// The settings proper to the NFC-e receipt (paper width, item options, lateral QR code and logo, payment
// description, consumer copy, change) over the DANFe base, and what both receipt layouts need from the
// linked component: the document to print, the event and the voiding data.
//
// Include as: #include "nfce/danfce/TPdkNFeDANFCEClass.h"

#include <set>
#include <string>
#include <vector>

#include "fiscal/document/ModelTypes.h"
#include "fiscal/services/TPdkDFeDANFeReport.h"

namespace morvela::fiscal {
class TNFe;
struct TpagCollectionItem;
}  // namespace morvela::fiscal

namespace morvela::nfce::danfce {

enum class TDescricaoPagamento { icaTipo, icaBandeira, icaAutorizacao };

// One event of an NFC-e as its receipt prints it (the event and the authority's answer).
struct TEventoDANFCe {
  std::string chNFe;
  std::string CNPJ;
  fiscal::TDateTime dhEvento = 0;
  std::string TipoEvento;  // event code ("110111")
  std::string DescEvento;  // "Cancelamento"
  std::string cOrgao;      // empty: the first two digits of the key
  int nSeqEvento = 1;
  std::string versaoEvento = "1.00";
  std::string xJust;
  std::string xCorrecao;
  std::string nProt;  // protocol of the note the event refers to
  // The authority's answer.
  fiscal::TPdkTipoAmbiente tpAmb = fiscal::TPdkTipoAmbiente::taProducao;
  int cStat = 0;
  std::string xMotivo;
  std::string nProtEvento;
  fiscal::TDateTime dhRegEvento = 0;
};

// The answer of a number voiding as its receipt prints it.
struct TInutilizacaoDANFCe {
  fiscal::TPdkTipoAmbiente tpAmb = fiscal::TPdkTipoAmbiente::taProducao;
  int cStat = 0;
  std::string xMotivo;
  std::string xJust;
  int cUF = 0;
  int ano = 0;
  int Modelo = 65;
  int Serie = 0;
  int nNFIni = 0;
  int nNFFin = 0;
  fiscal::TDateTime dhRecbto = 0;
  std::string nProt;
};

class TPdkNFeDANFCEClass : public fiscal::TPdkDFeDANFeReport {
 public:
  TPdkNFeDANFCEClass();

  std::string NomeClasse() const override { return "TPdkNFeDANFCEClass"; }

  int LarguraBobina = 302;  // pixels of the report layout
  bool ImprimeDescAcrescItem = true;
  bool ImprimeItens = true;
  bool ImprimeQRCodeLateral = false;
  bool ImprimeLogoLateral = false;
  int EspacoFinal = 38;
  std::set<TDescricaoPagamento> DescricaoPagamentos{TDescricaoPagamento::icaTipo, TDescricaoPagamento::icaBandeira};
  bool FormularioContinuo = false;
  bool FormatarNumeroDocumento = true;
  Currency vTroco;             // change given, printed when the document carries none
  bool ViaConsumidor = false;  // the copy is the consumer's (contingency receipts)

  // Each item on one line / on two lines: setting one True sets the other False.
  bool ImprimeEmUmaLinha() const { return fImprimeEmUmaLinha; }
  void SetImprimeEmUmaLinha(bool v);
  bool ImprimeEmDuasLinhas() const { return fImprimeEmDuasLinhas; }
  void SetImprimeEmDuasLinhas(bool v);

  // The events of the note being printed (the event document; event 0 is printed) and the voiding answer.
  // The caller loads them before ImprimirEVENTO / ImprimirINUTILIZACAO.
  std::vector<TEventoDANFCe> Eventos;
  bool TemInutilizacao = false;
  TInutilizacaoDANFCe Inutilizacao;

  virtual std::string ManterDescricaoPagamentos(const fiscal::TpagCollectionItem& pagamento) const;

  // ---- what both layouts print from a document
  // The passed document, else the first note of the linked component ("Componente PdkNFe não atribuído"
  // without either; the list's index error when it holds none).
  fiscal::TNFe& DocumentoDaImpressao(fiscal::TNFe* ANFe);
  // The note's QR text, else the component's (empty without one).
  std::string TextoQRCode(const fiscal::TNFe& n);
  // The note's consultation address, else the component's for its state, environment and version.
  std::string URLConsulta(const fiscal::TNFe& n);
  // The 44 letters and digits of the key in infNFe.ID.
  static std::string ChaveDigitos(const fiscal::TNFe& n);
  std::string NumeroDocumento(const fiscal::TNFe& n) const;
  static bool Contingencia(const fiscal::TNFe& n);  // tpEmis not normal and no protocol
  static bool Homologacao(const fiscal::TNFe& n);
  // A consumer document of fewer than 12 letters and digits (punctuation does not count) is a CPF.
  static bool PareceCPF(const std::string& documento);
  // The change: the document's, or vTroco when it carries none.
  Currency Troco(const fiscal::TNFe& n) const;
  // Approximate-taxes text (empty when none is printed).
  std::string TextoTributos(const fiscal::TNFe& n) const;
  // The taxes the note charges on top of its items (ICMS-ST, FCP-ST, IPI, import tax): part of the amount due.
  static Currency ImpostosNoTotal(const fiscal::TNFe& n);
  // Whether the totals carry a discount, an addition, freight, insurance or a tax charged on top: the amount due
  // then differs from the items' total and is printed on its own line.
  bool TotaisAjustados(const fiscal::TNFe& n) const;

 private:
  bool fImprimeEmUmaLinha = false;
  bool fImprimeEmDuasLinhas = false;
};

}  // namespace morvela::nfce::danfce
