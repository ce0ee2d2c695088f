/*
 * Turns the document name and PDF folder given by callers into two stored parts, and numbers into
 * printable text. The name setter and the folder setter can each write both parts, so a full path
 * handed to either one is split between them and the later call wins. The number texts pass
 * through a mask, either the configured one or one built from the decimal count.
 */
#include "fiscal/services/TPdkDFeReport.h"
#include "fiscal/services/CaminhoPasta.h"

#include <algorithm>
#include <filesystem>

#include "fiscal/services/FormatosDFeReport.h"
#include "platform/files/BaseFolder.h"

namespace morvela::fiscal {

void TCasasDecimais::SetqCom(int v) { fqCom = std::clamp(v, 0, 4); }
void TCasasDecimais::SetvUnCom(int v) { fvUnCom = std::clamp(v, 0, 10); }
void TCasasDecimais::SetAliquota(int v) { fAliquota = std::clamp(v, 0, 4); }

void TPdkDFeReport::SetNomeDocumento(const std::string& v) {
  std::string nome = formatos::Aparar(v);
  const auto barra = nome.find_last_of("/\\");
  if (barra != std::string::npos) {
    fPathPDF = ComSeparador(nome.substr(0, barra + 1));
    nome.erase(0, barra + 1);
  }
  // "nota" becomes "nota.pdf", while "nota.xml" keeps its own extension. A value that ends in a
  // separator leaves the name empty, so only the folder is set.
  if (!nome.empty() && std::filesystem::path(nome).extension().empty()) nome += ".pdf";
  fNomeDocumento = nome;
}

void TPdkDFeReport::SetNumCopias(int v) {
  if (v >= 0) fNumCopias = v;
}

void TPdkDFeReport::SetPathPDF(const std::string& v) {
  std::string pasta = formatos::Aparar(v);
  const auto barra = pasta.find_last_of("/\\");
  const std::string ultimo = barra == std::string::npos ? pasta : pasta.substr(barra + 1);
  // "saida/nota.pdf" gives the folder "saida/" and the name "nota.pdf". With a separator at the
  // end, ultimo is empty and the whole text stays a folder, even when its last part has a dot.
  if (!ultimo.empty() && !std::filesystem::path(ultimo).extension().empty()) {
    fNomeDocumento = ultimo;
    pasta.erase(barra == std::string::npos ? 0 : barra + 1);
  }
  fPathPDF = ComSeparador(pasta);
}

std::string TPdkDFeReport::PathPDF() {
  std::string pasta = fPathPDF.empty() ? (files::BaseFolder() / "pdf").string() : fPathPDF;
  if (UsaSeparadorPathPDF) pasta = AjustarPathPDF(pasta);
  return ComSeparador(pasta);
}

std::string TPdkDFeReport::FormatarQuantidade(Currency valor, bool forcarDecimais) {
  // Tested on the scaled integer, so no floating-point error can make 3 look fractional: unforced,
  // 3 prints as "3" and 3.5 takes the decimal formats below.
  if (!forcarDecimais && valor.Scaled() % Currency::kScale == 0) return formatos::FormatarMascara("0", valor);
  if (CasasDecimais.Formato == TDetFormato::tdetMascara)
    return formatos::FormatarMascara(CasasDecimais.MaskqCom, valor);
  return formatos::FormatarMascara(formatos::MascaraCasasDecimais(CasasDecimais.qCom()), valor);
}

std::string TPdkDFeReport::FormatarValorUnitario(double valor) {
  if (CasasDecimais.Formato == TDetFormato::tdetMascara)
    return formatos::FormatarMascara(CasasDecimais.MaskvUnCom, valor);
  return formatos::FormatarMascara(formatos::MascaraCasasDecimais(CasasDecimais.vUnCom()), valor);
}

std::string TPdkDFeReport::FormatarAliquota(double valor) {
  if (CasasDecimais.Formato == TDetFormato::tdetMascara)
    return formatos::FormatarMascara(CasasDecimais.MaskAliquota, valor);
  return formatos::FormatarMascara(formatos::MascaraCasasDecimais(CasasDecimais.Aliquota()), valor);
}

}  // namespace morvela::fiscal
