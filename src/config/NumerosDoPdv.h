#pragma once
// PDV.ini's whole-number settings the panel takes as digits only: the terminal number ([Geral] NumPDV, 1 to
// 999, as the panel pads it to three digits and the note's text carries it) and the DANFCe's paper width and margins
// ([CONFIG] Largura_Bobina, Margem_*: digits, a size the report can hold), the proxy's and the e-mail server's ports,
// and the authorisation's query attempts ([WebService] Tentativas). Checked where they are saved and read, so a bad
// one is named once instead of failing every note.
//
// Include as: #include "config/NumerosDoPdv.h"

#include <algorithm>
#include <string_view>

#include "platform/types/PortaRede.h"

namespace morvela::config {

inline constexpr std::size_t kDigitosPdv = 3;
inline constexpr std::size_t kDigitosComZeros = 9;  // every reader of the number takes that many digits
inline constexpr std::size_t kDigitosMedida = 4;    // up to 9999 of the report's units

inline bool SoDigitos(std::string_view t, std::size_t maximo) {
  return !t.empty() && t.size() <= maximo &&
         std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}
// Leading zeros are the panel's padding ("0002" is terminal 2); terminal 0 is none.
inline bool NumeroPdvValido(std::string_view t) {
  const std::size_t zeros = std::min(t.find_first_not_of('0'), t.size());
  const std::string_view numero = t.substr(zeros);
  return SoDigitos(t, kDigitosComZeros) && SoDigitos(numero, kDigitosPdv);
}
// An empty measure is allowed: the DANFCe then takes its default.
inline bool MedidaValida(std::string_view t) { return t.empty() || SoDigitos(t, kDigitosMedida); }

// A network port ([Proxy] Porta, [Email] Port): 1 to 65535; empty when none is set.
inline bool PortaValida(std::string_view t) { return t.empty() || text::PortaRedeValida(t); }

// The times the authorisation's answer is asked again while the lot is still being processed ([WebService]
// Tentativas): each waits at least a second while the sale waits, so up to 99; 0 (as empty) takes the default, 5.
inline bool TentativasValidas(std::string_view t) { return t.empty() || SoDigitos(t, 2); }

// The CSC's identifier ([Geral] IdToken, checked when read): the number the authority gave with the CSC, carried as
// 6 digits on the note's QR code; empty when none is set.
inline constexpr std::size_t kDigitosIdCSC = 6;
inline bool IdCSCValido(std::string_view t) { return t.empty() || SoDigitos(t, kDigitosIdCSC); }

}  // namespace morvela::config
