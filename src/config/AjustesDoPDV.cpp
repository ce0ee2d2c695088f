/*
 * Reads one column from the settings query without opening it, so a closed query, like an
 * exception, gives empty text.
 */
#include "config/AjustesDoPDV.h"

namespace morvela::config {

std::string AjustesDoPDV::CampoConfiguracao(const char* coluna) const {
  try {
    if (!IBCONFIGURACOES.Active() || IBCONFIGURACOES.IsEmpty()) return {};
    const auto f = IBCONFIGURACOES.FindField(coluna);
    return (!f || f->IsNull()) ? std::string() : f->AsString();
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace morvela::config
