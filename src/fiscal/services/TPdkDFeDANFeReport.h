#pragma once
// The receipt printer object the component and its notes print through. This base links itself to one
// fiscal-document component (both links always agree) and reports every print operation as not implemented;
// the receipt layouts (ESC/POS, report) override the operations.
#include <iosfwd>
#include <string>

#include "fiscal/document/EnumerationsDFe.h"

namespace morvela::fiscal {

class TNFe;
class TPdkNFe;

class TPdkDFeDANFeReport {
 public:
  TPdkDFeDANFeReport() = default;
  // Unlinks itself from the component, whose DANFE becomes empty.
  virtual ~TPdkDFeDANFeReport();
  TPdkDFeDANFeReport(const TPdkDFeDANFeReport&) = delete;
  TPdkDFeDANFeReport& operator=(const TPdkDFeDANFeReport&) = delete;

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
  virtual void ImprimirINUTILIZACAO(TNFe* ANFe = nullptr);
  virtual void ImprimirINUTILIZACAOPDF(TNFe* ANFe = nullptr);

  TPdkTipoImpressao TipoDANFE() const { return fTipoDANFE; }
  void SetTipoDANFE(TPdkTipoImpressao v) { fTipoDANFE = v; }
  int IndexImpressaoIndividual() const { return fIndexImpressaoIndividual; }
  void SetIndexImpressaoIndividual(int v) { fIndexImpressaoIndividual = v; }
  const std::string& ArquivoPDF() const { return fArquivoPDF; }

  // Whether the document being printed is a cancelled one (set by ImprimirDANFECancelado).
  bool Cancelada() const { return fCancelada; }

 protected:
  // Raises EPdkNFeException "<operacao> não implementado em: <NomeClasse()>".
  [[noreturn]] void NaoImplementado(const std::string& operacao) const;
  void SetArquivoPDF(const std::string& v) { fArquivoPDF = v; }

 private:
  friend class TPdkNFe;
  TPdkNFe* fPdkNFe = nullptr;
  TPdkTipoImpressao fTipoDANFE{};
  int fIndexImpressaoIndividual = 0;
  std::string fArquivoPDF;
  bool fCancelada = false;
};

}  // namespace morvela::fiscal
