/*
 * Turns the bytes of a file into UTF-8 lines: the file is read whole, decoded as one text, and
 * only then cut. Decoding has to come before cutting because a UTF-16 line end takes two bytes per
 * character, and a search for CR or LF in the raw bytes could cut inside a character.
 */
#include "config/tabelas/LinhasDoArquivo.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/types/TextEncoding.h"

namespace morvela::config::tabelas {

namespace {

// UTF-16 code units to UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf16ParaUtf8(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size());
  auto unidade = [&](std::size_t i) -> char16_t {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
  };
  // Stops at the last whole pair of bytes, so an odd byte at the end is dropped.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char32_t cp = unidade(i);
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 3 < bytes.size()) {
      const char16_t baixo = unidade(i + 2);
      if (baixo >= 0xDC00 && baixo <= 0xDFFF) {
        // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        cp = 0x10000 + ((cp - 0xD800) << 10) + (baixo - 0xDC00);
        i += 2;
      } else {
        // Only the high half is replaced; i is not moved on, so the unit after it is still decoded
        // by itself.
        cp = 0xFFFD;
      }
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    text::AppendUtf8(out, cp);
  }
  return out;
}

std::string ComoUtf8(std::string_view bytes) {
  // The mark is cut off, or it would count as the first character of the first line's key.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return std::string(bytes.substr(3));
  if (bytes.substr(0, 2) == "\xFF\xFE") return Utf16ParaUtf8(bytes.substr(2), false);
  if (bytes.substr(0, 2) == "\xFE\xFF") return Utf16ParaUtf8(bytes.substr(2), true);
  // Without a mark: a text that is valid UTF-8 is UTF-8 (a CP1252 text with accents almost never is), any other
  // is CP1252.
  return text::ToUtf8FromUnknown(bytes);
}

}  // namespace

std::vector<std::string> LinhasDoTexto(std::string_view bytes) {
  const std::string texto = ComoUtf8(bytes);
  std::vector<std::string> linhas;
  std::size_t inicio = 0;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    if (texto[i] != '\r' && texto[i] != '\n') continue;
    linhas.emplace_back(texto, inicio, i - inicio);
    // CR LF counts as one end; without this step each such line would be followed by an empty one.
    if (texto[i] == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') ++i;
    inicio = i + 1;
  }
  // Keeps a last line that has no end. A text that does end in a line end gains no empty line, and
  // an empty text gives no lines.
  if (inicio < texto.size()) linhas.emplace_back(texto, inicio);
  return linhas;
}

std::vector<std::string> LinhasDoArquivo(const std::filesystem::path& arquivo) {
  // Binary mode keeps the bytes as they are; newline translation could damage UTF-16 text.
  std::ifstream in(arquivo, std::ios::binary);
  if (!in) throw std::runtime_error("Não foi possível abrir o arquivo " + arquivo.string());
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("Não foi possível ler o arquivo " + arquivo.string());
  return LinhasDoTexto(bytes);
}

}  // namespace morvela::config::tabelas
