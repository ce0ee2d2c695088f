#pragma once
// The DANFCe as a report: the sale receipt (full or summary) and the cancelled receipt, laid out as bands on a
// roll of `LarguraBobina` pixels (96 per inch) and sent to the preview, a printer by name (CUPS; the default
// printer when no printer has the name) or a PDF file or stream.
//
//   TPdkNFeDANFCeFortes danfe;
//   danfe.SetPdkNFe(&pdkNFe);
//   danfe.MostraPreview = false;
//   danfe.Impressora = "EPSON_TM_T20";
//   pdkNFe.NotasFiscais().Imprimir();     // or danfe.ImprimirDANFEPDF(&nota) -> danfe.ArquivoPDF()
//
// Include as: #include "nfce/danfce/TPdkNFeDANFCeFortes.h"

#include <iosfwd>
#include <string>

#include "nfce/danfce/TPdkNFeDANFCEClass.h"
#include "platform/print/report/Relatorio.h"

namespace morvela::nfce::danfce {

struct TFonteItem {
  std::string Nome = "Lucida Console";  // printed with a fixed-width font of the system
  double Tamanho = 7;                   // points
};

class TPdkNFeDANFCeFortes : public TPdkNFeDANFCEClass {
 public:
  std::string NomeClasse() const override { return "TPdkNFeDANFCeFortes"; }

  int TamanhoLogoHeight = 50;  // pixels
  int TamanhoLogoWidth = 77;
  TFonteItem FonteLinhaItem;

  void ImprimirDANFE(fiscal::TNFe* ANFe = nullptr) override;
  void ImprimirDANFEResumido(fiscal::TNFe* ANFe = nullptr) override;
  void ImprimirDANFEPDF(fiscal::TNFe* ANFe = nullptr) override;
  void ImprimirDANFEPDF(std::ostream& AStream, fiscal::TNFe* ANFe = nullptr) override;
  void ImprimirDANFEResumidoPDF(fiscal::TNFe* ANFe = nullptr) override;
  void ImprimirDANFEResumidoPDF(std::ostream& AStream, fiscal::TNFe* ANFe = nullptr) override;
  void ImprimirDANFECancelado(fiscal::TNFe* ANFe = nullptr) override;
  void ImprimirEVENTO(fiscal::TNFe* ANFe = nullptr) override;
  void ImprimirEVENTOPDF(fiscal::TNFe* ANFe = nullptr) override;
  void ImprimirEVENTOPDF(std::ostream& AStream, fiscal::TNFe* ANFe = nullptr) override;

  // The report of a document as it would print (tests, previews, benchmarks).
  print::report::Relatorio RelatorioVenda(fiscal::TNFe& n, bool resumido);
  print::report::Relatorio RelatorioCancelamento(fiscal::TNFe& n);

 private:
  enum class Saida { Impressora, Arquivo, Fluxo };
  void Executar(fiscal::TNFe* ANFe, bool cancelado, bool resumido, Saida saida, std::ostream* fluxo);
  void ExecutarUm(fiscal::TNFe& n, bool cancelado, bool resumido, Saida saida, std::ostream* fluxo);
  std::string NomeArquivoPDF(const fiscal::TNFe& n);
  void Configurar(print::report::Relatorio& r) const;
  double LarguraUtilMm() const;
  void PorLogo(print::report::Banda& b) const;
  bool fCancelado = false;
};

}  // namespace morvela::nfce::danfce
