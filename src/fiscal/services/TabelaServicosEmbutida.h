#pragma once
// The built-in endpoint table (INI text), generated at build time from the endpoint data files in resources/.
#include <string_view>

namespace morvela::fiscal {

std::string_view TabelaServicosEmbutida();

}  // namespace morvela::fiscal
