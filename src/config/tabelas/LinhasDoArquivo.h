#pragma once
// The lines of a reference-table CSV file as UTF-8 text. A byte-order mark chooses the encoding
// (UTF-8, UTF-16 little or big endian); a file without one is in the workstation's 8-bit code page,
// taken here as Windows-1252. Lines end in CR LF, LF or CR; the last line may have no end.
//
// Include as: #include "config/tabelas/LinhasDoArquivo.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace morvela::config::tabelas {

// The bytes of a whole file decoded and cut into lines.
std::vector<std::string> LinhasDoTexto(std::string_view bytes);

// Reads the file whole; throws std::runtime_error naming the file when it cannot be read.
std::vector<std::string> LinhasDoArquivo(const std::filesystem::path& arquivo);

}  // namespace morvela::config::tabelas
