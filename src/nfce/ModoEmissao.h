#pragma once
// The emission mode shown on the sale screen ("Emissão Online" on a lime
// panel, "Emissão Offline" on a red one), from the tax authority's service
// status. Every sale is issued in the mode found just before it.
//
// Include as: #include "nfce/ModoEmissao.h"

#include <functional>
#include <string>

#include "nfce/Relator.h"

namespace morvela::nfce {

// The service-status request of the fiscal component: the authority's cStat
// (107 = in operation); throws when the request fails.
class ServicoStatus {
 public:
  virtual ~ServicoStatus() = default;
  virtual int Executar() = 0;
};

inline constexpr const char* kEmissaoOnline = "Emissão Online";
inline constexpr const char* kEmissaoOffline = "Emissão Offline";

enum class CorPainel { Lime, Red };

struct ModoEmissao {
  std::string LbStatus = kEmissaoOffline;  // the design caption
  CorPainel PnStatus = CorPainel::Red;
  bool Online() const { return LbStatus == kEmissaoOnline; }
};

// Asks the authority and gives the mode. Without a connection no request is
// made. A failed request is tried once more; when that fails too the mode is
// offline and the operator is told why (never an error to the caller, so the
// sale is not issued in a mode found before).
ModoEmissao Modo_on_offline(const std::function<bool()>& conectadoInternet, ServicoStatus& status, Relator& relator);

}  // namespace morvela::nfce
