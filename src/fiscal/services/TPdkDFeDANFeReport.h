#pragma once
// The receipt printer object the component and its notes print through. This base links itself to one
// fiscal-document component (both links always agree), reports every print operation as not implemented
// (the receipt layouts override them) and offers the item, document and value texts the layouts share.
#include <iosfwd>
#include <set>
#include <string>

#include "fiscal/document/EnumerationsDFe.h"
#include "fiscal/document/EnumerationsNFe.h"
#include "fiscal/services/TPdkDFeReport.h"
#include "platform/types/Currency.h"

namespace morvela::fiscal {

class TNFe;
class TPdkNFe;
struct TpagCollectionItem;

enum class TdfTributos { trbNenhum, trbNormal, trbSeparadamente };
enum class TinfAdcProd { infNenhum, infDescricao, infSeparadamente };
enum class TValorLiquido { TVLFrete, TVLDesconto, TVLOutros, TVLSeguros };
using TValoresLiquido = std::set<TValorLiquido>;

class TPdkDFeDANFeReport : public TPdkDFeReport {
 public:
  TPdkDFeDANFeReport() = default;
  // Unlinks itself from the component, whose DANFE becomes empty.
  ~TPdkDFeDANFeReport() override;

  TPdkNFe* PdkNFe() const { return fPdkNFe; }
  // Links to `nfe` (nullptr unlinks); the component's DANFE is set to this object.
  void SetPdkNFe(TPdkNFe* nfe);

  // Name shown in the "não implementado em: " message ("TPdkDFeDANFeReport" here).
  virtual std::string NomeClasse() const { return "TPdkDFeDANFeReport"; }

  // nullptr: every note of the linked component's NotasFiscais.
  virtual void ImprimirDANFE(TNFe* ANFe = nullptr);
  // Marks the document as cancelled for the print, and clears the mark again (also on failure).
  virtual void ImprimirDANFECancelado(TNFe* ANFe = nullptr);
  virtual void ImprimirDANFEResumido(TNFe* ANFe = nullptr);
  virtual void ImprimirDANFEPDF(TNFe* ANFe = nullptr);
  virtual void ImprimirDANFEPDF(std::ostream& AStream, TNFe* ANFe = nullptr);
  virtual void ImprimirDANFEResumidoPDF(TNFe* ANFe = nullptr);
  virtual void ImprimirDANFEResumidoPDF(std::ostream& AStream, TNFe* ANFe = nullptr);
  virtual void ImprimirEVENTO(TNFe* ANFe = nullptr);
  virtual void ImprimirEVENTOPDF(TNFe* ANFe = nullptr);
  virtual void ImprimirEVENTOPDF(std::ostream& AStream, TNFe* ANFe = nullptr);
  virtual void ImprimirINUTILIZACAO(TNFe* ANFe = nullptr);
  virtual void ImprimirINUTILIZACAOPDF(TNFe* ANFe = nullptr);
  virtual void ImprimirINUTILIZACAOPDF(std::ostream& AStream, TNFe* ANFe = nullptr);
  virtual void ImprimirCupomVerde(const std::string& AQRCode, const std::string& ARodape, TNFe* ANFe = nullptr);

  TPdkTipoImpressao TipoDANFE() const { return fTipoDANFE; }
  virtual void SetTipoDANFE(TPdkTipoImpressao v) { fTipoDANFE = v; }
  // Kept for the notes' PDF print (IndexImpressaoIndividual of the settings).
  void SetIndexImpressaoIndividual(int v) { IndexImpressaoIndividual = v; }

  // Whether the document being printed is a cancelled one (set by ImprimirDANFECancelado).
  bool Cancelada() const { return fCancelada; }

  // ---- settings of the document texts
  bool QuebraLinhaEmDetalhamentos = true;
  bool ImprimeTotalLiquido = false;
  TdfTributos ImprimeTributos = TdfTributos::trbNormal;
  bool ExibeICMSDesoneradoComoDesconto = false;
  bool ExibeTotalTributosItem = false;
  TinfAdcProd ExibeInforAdicProduto = TinfAdcProd::infDescricao;
  bool ImprimeCodigoEan = false;
  bool ImprimeInfContr = true;
  bool ImprimeNomeFantasia = false;
  bool ImprimeXPedNItemPed = false;

  // Approximate taxes set by the caller, and texts of the protocol and the tax source.
  Currency vTribFed, vTribEst, vTribMun;
  std::string ProtocoloNFe, FonteTributos, ChaveTributos;

  // The component's line-break character of document texts ("|" without a component).
  std::string CaractereQuebraDeLinha() const;
  // The component's folder of the document at IndexImpressaoIndividual (with UsaSeparadorPathPDF).
  std::string AjustarPathPDF(const std::string& pasta) override;

  // ---- item and document texts
  virtual std::string SeparadorDetalhamentos() const;
  virtual std::string ManterCodigo(const std::string& cEAN, const std::string& cProd) const;
  virtual std::string ManterNomeImpresso(const std::string& xNome, const std::string& xFant) const;
  virtual std::string ManterUnidades(const std::string& uCom, const std::string& uTrib) const;
  virtual std::string ManterQuantidades(Currency qCom, Currency qTrib);
  virtual std::string ManterValoresUnitarios(double vUnCom, double vUnTrib);
  virtual std::string ManterInfAdFisco(const TNFe& ANFe) const;
  virtual std::string TrataDocumento(const std::string& documento) const;
  virtual std::string ManterinfAdProd(const TNFe& ANFe, int AItem) const;
  virtual std::string ManterXPedNItemPed(const TNFe& ANFe, int AItem) const;
  virtual std::string ManterXProd(const TNFe& ANFe, int AItem) const;
  virtual std::string ManterInfCompl(const TNFe& ANFe) const;
  virtual std::string ManterInfContr(const TNFe& ANFe) const;
  virtual std::string ManterObsFisco(const TNFe& ANFe) const;
  virtual std::string ManterProcreferenciado(const TNFe& ANFe) const;
  virtual std::string ManterVprod(Currency vProd, Currency vDesc) const;
  virtual std::string ManterCst(TdfCRT CRT, TCSOSNIcms CSOSN, TCSTIcms CST) const;
  virtual std::string ManterdvTotTrib(Currency vTotTrib) const;

  // ---- values (0 for an item index out of range)
  Currency CalcularValorDescontoItem(const TNFe& ANFe, int AItem) const;
  Currency CalcularValorDescontoTotal(const TNFe& ANFe) const;
  Currency CalcularValorLiquidoItem(const TNFe& ANFe, int AItem, const TValoresLiquido& componentes) const;
  Currency CalcularValorLiquidoItem(const TNFe& ANFe, int AItem) const;

 protected:
  // Raises EPdkNFeException "<operacao> não implementado em: <NomeClasse()>".
  [[noreturn]] void NaoImplementado(const std::string& operacao) const;

 private:
  friend class TPdkNFe;
  TPdkNFe* fPdkNFe = nullptr;
  TPdkTipoImpressao fTipoDANFE = TPdkTipoImpressao::tiRetrato;
  bool fCancelada = false;
};

}  // namespace morvela::fiscal
