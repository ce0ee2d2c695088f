#pragma once
// The series of a fiscal document (PDV.ini [Geral] SerieCupom and SerieNFe): one to three digits, as the note's
// serie field takes it (0 to 999). Checked where it is typed, saved and read.

#include <algorithm>
#include <string_view>

namespace morvela::config {

inline constexpr int kDigitosSerie = 3;

inline bool SerieValida(std::string_view serie) {
  return !serie.empty() && serie.size() <= static_cast<std::size_t>(kDigitosSerie) &&
         std::all_of(serie.begin(), serie.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace morvela::config
