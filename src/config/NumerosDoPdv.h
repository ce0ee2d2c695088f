#pragma once
// PDV.ini's whole-number settings the panel takes as digits only: the terminal number ([Geral] NumPDV, one to
// three digits, as the panel pads it and the note's text carries it) and the DANFCe's paper width and margins
// ([CONFIG] Largura_Bobina, Margem_*: digits, a size the report can hold), and the proxy's port. Checked where they
// are saved and read, so a bad one is named once instead of failing every note.
//
// Include as: #include "config/NumerosDoPdv.h"

#include <algorithm>
#include <string_view>

namespace morvela::config {

inline constexpr std::size_t kDigitosPdv = 3;
inline constexpr std::size_t kDigitosMedida = 4;  // up to 9999 of the report's units

inline bool SoDigitos(std::string_view t, std::size_t maximo) {
  return !t.empty() && t.size() <= maximo &&
         std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}
inline bool NumeroPdvValido(std::string_view t) { return SoDigitos(t, kDigitosPdv); }
// An empty measure is allowed: the DANFCe then takes its default.
inline bool MedidaValida(std::string_view t) { return t.empty() || SoDigitos(t, kDigitosMedida); }

// A network port ([Proxy] Porta): 1 to 65535; empty when none is set.
inline bool PortaValida(std::string_view t) {
  if (t.empty()) return true;
  if (!SoDigitos(t, 5)) return false;
  unsigned long v = 0;
  for (char c : t) v = v * 10 + static_cast<unsigned long>(c - '0');
  return v >= 1 && v <= 65535;
}

}  // namespace morvela::config
