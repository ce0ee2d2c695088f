#pragma once
// A network port as a settings file or an edit holds it: digits only, 1 to 65535. The one rule of the database
// port (Config.ini), the proxy's and the e-mail server's (PDV.ini).
//
// Include as: #include "platform/types/PortaRede.h"

#include <string_view>

#include "platform/types/Digits.h"

namespace morvela::text {

inline constexpr unsigned long kPortaRedeMaxima = 65535;

inline bool PortaRedeValida(std::string_view t) noexcept {
  if (!AllDigits(t) || t.size() > 5) return false;
  unsigned long v = 0;
  for (char c : t) v = v * 10 + static_cast<unsigned long>(c - '0');
  return v >= 1 && v <= kPortaRedeMaxima;
}

}  // namespace morvela::text
