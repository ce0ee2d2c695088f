/*
 * Prepares phone and registration text for the receipts, applying a mask just where one fits and
 * otherwise returning the digits or the trimmed text.
 */
#include "nfce/danfce/FormatosDANFCe.h"

#include "fiscal/services/FormatosDFeReport.h"
#include "shell/util/funx/Funx.h"

namespace morvela::nfce::danfce {

std::string FormatarFone(const std::string& fone) {
  const std::string d = funx::SomenteNumeros(fone);
  if (d.size() >= 9 && d.size() <= 11) return funx::FormataFone(d);
  return d;
}

std::string FormatarIE(const std::string& ie, const std::string& uf) {
  const std::string t = fiscal::formatos::Aparar(ie);
  std::string maiusculo;
  // The unsigned char cast is required, since toupper is undefined for negative values such as
  // accented bytes.
  for (char c : t) maiusculo += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (t.empty() || maiusculo == "ISENTO" || funx::MascaraIE(uf).empty()) return t;
  return funx::FormataIE(fiscal::formatos::LetrasEDigitos(t), uf);
}

}  // namespace morvela::nfce::danfce
