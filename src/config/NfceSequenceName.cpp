/*
 * Reduces an emitter code to one canonical digit string and builds the generator name from it.
 * NomeSequenciaNFCe relies on NormalizarCodigoEmitente for every check and turns its nullopt into
 * an exception.
 */
#include "config/NfceSequenceName.h"

#include "platform/types/Digits.h"

namespace morvela::config {
namespace {

// SEQ_NFCE_ is 9 characters; Firebird 3 names hold 31.
constexpr std::size_t kMaxDigitos = 22;

std::string_view Aparar(std::string_view s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

}  // namespace

std::optional<std::string> NormalizarCodigoEmitente(std::string_view codigo) {
  const std::string_view t = Aparar(codigo);
  if (!text::AllDigits(t)) return std::nullopt;
  const auto primeiro = t.find_first_not_of('0');
  // "007" has its first non-zero digit at 2 and gives "7"; "000" has none and gives "0" rather
  // than an empty suffix.
  std::string normal = primeiro == std::string_view::npos ? std::string("0") : std::string(t.substr(primeiro));
  // Measured after the zeros are dropped, so a longer spelling padded with zeros still passes; 9 +
  // 22 fills the 31 characters exactly.
  if (normal.size() > kMaxDigitos) return std::nullopt;
  return normal;
}

std::string MensagemCodigoEmitenteInvalido(std::string_view codigo) {
  return "Erro PDV 2801 - Código da empresa inválido em PDV.ini [Emitente] CODIGO: \"" + std::string(codigo) +
         "\". Informe somente números; a sequência da NFCe não foi usada.";
}

std::string NomeSequenciaNFCe(std::string_view codigo) {
  auto normal = NormalizarCodigoEmitente(codigo);
  if (!normal) throw ErroCodigoEmitente(MensagemCodigoEmitenteInvalido(codigo));
  return "SEQ_NFCE_" + *normal;
}

}  // namespace morvela::config
