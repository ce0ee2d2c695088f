#pragma once
// The printing settings every fiscal-document printout shares: printer, copies, preview, PDF folder and file
// name, margins, logo, footer texts and the decimal places of quantities, unit values and rates, with the
// number texts built from them (Brazilian separators whatever the machine's locale).
//
// Include as: #include "fiscal/services/TPdkDFeReport.h"

#include <string>

#include "platform/types/Currency.h"

namespace morvela::fiscal {

enum class TDetFormato { tdetInteger, tdetMascara };

// Decimal places; each count is kept inside its range (qCom 0..4, vUnCom 0..10, Aliquota 0..4).
class TCasasDecimais {
 public:
  TDetFormato Formato = TDetFormato::tdetInteger;
  std::string MaskqCom = ",0.00";
  std::string MaskvUnCom = ",0.00";
  std::string MaskAliquota = ",0.00";

  int qCom() const { return fqCom; }
  void SetqCom(int v);
  int vUnCom() const { return fvUnCom; }
  void SetvUnCom(int v);
  int Aliquota() const { return fAliquota; }
  void SetAliquota(int v);

 private:
  int fqCom = 2;
  int fvUnCom = 2;
  int fAliquota = 2;
};

struct TExpandeLogoMarcaConfig {
  int Altura = 0;
  int Esquerda = 0;
  int Topo = 0;
  int Largura = 0;
  bool Dimensionar = false;
  bool Esticar = true;
};

class TPdkDFeReport {
 public:
  TPdkDFeReport() = default;
  virtual ~TPdkDFeReport() = default;
  TPdkDFeReport(const TPdkDFeReport&) = delete;
  TPdkDFeReport& operator=(const TPdkDFeReport&) = delete;

  std::string Impressora;  // printer name of the report layout; empty: the current printer
  bool MostraPreview = true;
  bool MostraSetup = false;
  bool MostraStatus = true;
  bool UsaSeparadorPathPDF = false;
  std::string Logo;  // a file name or, for the report layout, the picture data itself
  std::string Sistema = "Morvela PDV - Sistema de Frente de Caixa";
  std::string Usuario;
  std::string Site;
  std::string Email;
  double MargemInferior = 8.0;  // millimetres
  double MargemSuperior = 8.0;
  double MargemEsquerda = 6.0;
  double MargemDireita = 5.1;
  bool ExpandeLogoMarca = false;
  TExpandeLogoMarcaConfig ExpandeLogoMarcaConfig;
  TCasasDecimais CasasDecimais;
  bool AlterarEscalaPadrao = false;
  int NovaEscala = 96;
  int IndexImpressaoIndividual = 0;
  int IndexImpressaoEventosIndividual = 0;

  // Trimmed; a folder part moves into PathPDF; a name without extension gets ".pdf".
  const std::string& NomeDocumento() const { return fNomeDocumento; }
  void SetNomeDocumento(const std::string& v);
  int NumCopias() const { return fNumCopias; }
  void SetNumCopias(int v);  // negative values are ignored
  // Trimmed; a file name with an extension at its end moves into NomeDocumento; kept with a trailing
  // separator (empty stays empty).
  void SetPathPDF(const std::string& v);
  // The folder, or the program's base folder + "pdf/" when empty; with UsaSeparadorPathPDF through
  // AjustarPathPDF, with a trailing separator.
  std::string PathPDF();
  const std::string& PathPDFGravado() const { return fPathPDF; }
  const std::string& ArquivoPDF() const { return fArquivoPDF; }

  virtual std::string AjustarPathPDF(const std::string& pasta) { return pasta; }
  // Without fraction and without forced decimals a plain whole number; else MaskqCom / qCom decimals.
  virtual std::string FormatarQuantidade(Currency valor, bool forcarDecimais = true);
  virtual std::string FormatarValorUnitario(double valor);
  virtual std::string FormatarAliquota(double valor);

 protected:
  void SetArquivoPDF(const std::string& v) { fArquivoPDF = v; }

 private:
  std::string fNomeDocumento;
  int fNumCopias = 1;
  std::string fPathPDF;
  std::string fArquivoPDF;
};

}  // namespace morvela::fiscal
