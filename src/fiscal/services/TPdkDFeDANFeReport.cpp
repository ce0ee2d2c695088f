#include "fiscal/services/TPdkDFeDANFeReport.h"

#include "fiscal/services/TPdkNFe.h"

namespace morvela::fiscal {

TPdkDFeDANFeReport::~TPdkDFeDANFeReport() { SetPdkNFe(nullptr); }

void TPdkDFeDANFeReport::SetPdkNFe(TPdkNFe* nfe) {
  if (nfe == fPdkNFe) return;
  TPdkNFe* anterior = fPdkNFe;
  fPdkNFe = nfe;
  if (anterior != nullptr && anterior->DANFE() == this) anterior->SetDANFE(nullptr);
  if (nfe != nullptr && nfe->DANFE() != this) nfe->SetDANFE(this);
}

void TPdkDFeDANFeReport::NaoImplementado(const std::string& operacao) const {
  throw EPdkNFeException(operacao + " não implementado em: " + NomeClasse());
}

void TPdkDFeDANFeReport::ImprimirDANFE(TNFe*) { NaoImplementado("ImprimirDANFE"); }

void TPdkDFeDANFeReport::ImprimirDANFECancelado(TNFe* ANFe) {
  // The mark is cleared again however the print ends.
  struct Desmarcar {
    bool& cancelada;
    ~Desmarcar() { cancelada = false; }
  } desmarcar{fCancelada};
  fCancelada = true;
  ImprimirDANFE(ANFe);
}

void TPdkDFeDANFeReport::ImprimirDANFEResumido(TNFe*) { NaoImplementado("ImprimirDANFEResumido"); }
void TPdkDFeDANFeReport::ImprimirDANFEPDF(TNFe*) { NaoImplementado("ImprimirDANFEPDF"); }
void TPdkDFeDANFeReport::ImprimirDANFEPDF(std::ostream&, TNFe*) { NaoImplementado("ImprimirDANFEPDF"); }
void TPdkDFeDANFeReport::ImprimirDANFEResumidoPDF(TNFe*) { NaoImplementado("ImprimirDANFEResumidoPDF"); }
void TPdkDFeDANFeReport::ImprimirDANFEResumidoPDF(std::ostream&, TNFe*) {
  NaoImplementado("ImprimirDANFEResumidoPDF");
}
void TPdkDFeDANFeReport::ImprimirEVENTO(TNFe*) { NaoImplementado("ImprimirEVENTO"); }
void TPdkDFeDANFeReport::ImprimirEVENTOPDF(TNFe*) { NaoImplementado("ImprimirEVENTOPDF"); }
void TPdkDFeDANFeReport::ImprimirINUTILIZACAO(TNFe*) { NaoImplementado("ImprimirINUTILIZACAO"); }
void TPdkDFeDANFeReport::ImprimirINUTILIZACAOPDF(TNFe*) { NaoImplementado("ImprimirINUTILIZACAOPDF"); }

}  // namespace morvela::fiscal
