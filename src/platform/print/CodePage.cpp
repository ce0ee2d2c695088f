/*
 * Converts text between UTF-8 and one-byte code pages through tables that iconv fills on the first
 * use of a page. Encoding reads one code point at a time, looks it up in a sorted reverse map,
 * then falls back to a plain spelling and finally to '?'. Decoding indexes the direct table with
 * the byte. Bytes below 0x80 pass through in both directions without a lookup. After their
 * one-time construction the tables are only read, so concurrent callers can share them.
 */
#include "platform/print/CodePage.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

namespace morvela::print {

namespace {

// The upper half of an 8-bit page: byte 0x80 + i is code point `alto[i]`
// (0 where the page leaves the byte undefined), and the sorted reverse map.
struct Tabela {
  std::array<char32_t, 128> alto{};
  std::vector<std::pair<char32_t, unsigned char>> inverso;
};

const char* NomeIconv(PaginaDeCodigo pagina) {
  switch (pagina) {
    case PaginaDeCodigo::pc437: return "CP437";
    case PaginaDeCodigo::pc850: return "CP850";
    case PaginaDeCodigo::pc852: return "CP852";
    case PaginaDeCodigo::pc860: return "CP860";
    case PaginaDeCodigo::pcNone:
    case PaginaDeCodigo::pc1252: return "CP1252";
    case PaginaDeCodigo::pcUTF8: return nullptr;
  }
  return nullptr;
}

Tabela MontarTabela(const char* nome) {
  Tabela t;
  iconv_t cd = ::iconv_open("UTF-32LE", nome);
  // A page iconv does not know gives an empty table: encoding then has only the plain forms and
  // '?', and decoding gives U+FFFD for each high byte.
  if (cd == reinterpret_cast<iconv_t>(-1)) return t;
  for (int i = 0; i < 128; ++i) {
    char entrada = static_cast<char>(0x80 + i);
    unsigned char saida[4] = {};
    char* in = &entrada;
    char* out = reinterpret_cast<char*>(saida);
    std::size_t inLeft = 1, outLeft = 4;
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // Only a full four-byte result counts. An undefined byte fails here, keeps 0 in alto and stays
    // out of the reverse map.
    if (::iconv(cd, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1) && outLeft == 0) {
      // Little-endian assembly: byte 0x80 of CP1252 arrives as AC 20 00 00 and becomes U+20AC.
      t.alto[i] = static_cast<char32_t>(saida[0] | saida[1] << 8 | saida[2] << 16 | saida[3] << 24);
      t.inverso.emplace_back(t.alto[i], static_cast<unsigned char>(0x80 + i));
    }
  }
  ::iconv_close(cd);
  // The binary search in ParaPaginaDeCodigo depends on this order.
  std::sort(t.inverso.begin(), t.inverso.end());
  return t;
}

const Tabela& TabelaDe(PaginaDeCodigo pagina) {
  // The page's numeric value is the index, so both arrays must stay longer than the highest value
  // of PaginaDeCodigo.
  static std::array<Tabela, 7> tabelas;
  static std::array<std::once_flag, 7> prontas;
  auto i = static_cast<std::size_t>(pagina);
  std::call_once(prontas[i], [&] {
    if (const char* nome = NomeIconv(pagina)) tabelas[i] = MontarTabela(nome);
  });
  return tabelas[i];
}

// One code point from UTF-8; `tamanho` 0 marks an invalid sequence (one byte is skipped).
char32_t LerCodigo(std::string_view s, std::size_t pos, std::size_t& tamanho) {
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[pos + k]); };
  unsigned char c = b(0);
  auto cont = [&](std::size_t k) { return pos + k < s.size() && (b(k) & 0xC0) == 0x80; };
  // The range starts at 0xC2 because 0xC0 and 0xC1 could only begin overlong forms. C3 A7 gives 3
  // << 6 | 0x27, which is U+00E7.
  if (c >= 0xC2 && c <= 0xDF && cont(1)) {
    tamanho = 2;
    return (c & 0x1F) << 6 | (b(1) & 0x3F);
  }
  if (c >= 0xE0 && c <= 0xEF && cont(1) && cont(2)) {
    char32_t cp = (c & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
    // Refuses overlong forms and the surrogate range, which the bit patterns alone would let
    // through.
    if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) {
      tamanho = 3;
      return cp;
    }
  }
  if (c >= 0xF0 && c <= 0xF4 && cont(1) && cont(2) && cont(3)) {
    char32_t cp = (c & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
      tamanho = 4;
      return cp;
    }
  }
  tamanho = 0;
  return 0;
}

// Letters of U+00C0..U+00FF without their accents ('\0': no plain form).
constexpr char kSemAcentoTexto[] =
    "AAAAAAACEEEEIIII"
    "DNOOOOO\0OUUUUY\0s"
    "aaaaaaaceeeeiiii"
    "dnooooo\0ouuuuy\0y";
// The explicit length keeps the embedded '\0' entries; a view built from the pointer alone would
// end at the first one.
constexpr std::string_view kSemAcento(kSemAcentoTexto, sizeof kSemAcentoTexto - 1);

std::string_view FormaSimples(char32_t cp) {
  switch (cp) {
    case 0x20AC: return "EUR";
    case 0x2018:
    case 0x2019:
    case 0x201A:
    case 0x2032: return "'";
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x2033: return "\"";
    case 0x2013:
    case 0x2014:
    case 0x2212: return "-";
    case 0x2026: return "...";
    case 0x2022: return "*";
    case 0x00A0: return " ";
    case 0x00AA: return "a";
    case 0x00BA: return "o";
    case 0x00B0: return "o";
    default: break;
  }
  // U+00E9 has index 41, which holds 'e'. The returned view points into static text, so it
  // outlives the call.
  if (cp >= 0xC0 && cp <= 0xFF && kSemAcento[cp - 0xC0] != '\0') return kSemAcento.substr(cp - 0xC0, 1);
  return {};
}

void AcrescentarUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string ParaPaginaDeCodigo(std::string_view utf8, PaginaDeCodigo pagina) {
  std::string out;
  out.reserve(utf8.size());
  const bool emUtf8 = pagina == PaginaDeCodigo::pcUTF8;
  const Tabela* tabela = emUtf8 ? nullptr : &TabelaDe(pagina);
  for (std::size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    std::size_t tamanho = 0;
    char32_t cp = LerCodigo(utf8, i, tamanho);
    if (tamanho == 0) {
      out += '?';
      ++i;
      continue;
    }
    if (emUtf8) {
      out.append(utf8.substr(i, tamanho));
    } else {
      // Byte 0 makes this the smallest pair for the code point, so the search lands on its entry
      // when there is one.
      auto it = std::lower_bound(tabela->inverso.begin(), tabela->inverso.end(),
                                 std::make_pair(cp, static_cast<unsigned char>(0)));
      if (it != tabela->inverso.end() && it->first == cp) {
        out += static_cast<char>(it->second);
      } else if (auto simples = FormaSimples(cp); !simples.empty()) {
        out.append(simples);
      } else {
        out += '?';
      }
    }
    i += tamanho;
  }
  return out;
}

std::string DePaginaDeCodigo(std::string_view bytes, PaginaDeCodigo pagina) {
  if (pagina == PaginaDeCodigo::pcUTF8) return std::string(bytes);
  const Tabela& tabela = TabelaDe(pagina);
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else {
      char32_t cp = tabela.alto[c - 0x80];
      AcrescentarUtf8(out, cp ? cp : U'\uFFFD');
    }
  }
  return out;
}

}  // namespace morvela::print
