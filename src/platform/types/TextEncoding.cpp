/*
 * Converts between UTF-8 and Windows-1252 and folds case for comparing names. The reading
 * functions share one strict decoder that reports a malformed sequence as length 0, and each
 * caller decides what a bad byte means: a refusal, a 1252 character, a replacement or one counted
 * unit. Whatever the choice, a bad byte moves the position by exactly one, so the loops always
 * end. Case folding works directly on bytes and does not use the decoder.
 */
#include "platform/types/TextEncoding.h"

#include <cstdint>

namespace morvela::text {
namespace {

// Code points of Windows-1252 bytes 0x80..0x9F.
constexpr char32_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Decodes one code point at s[i]; returns its length, 0 when malformed.
std::size_t DecodeOne(std::string_view s, std::size_t i, char32_t& cp) noexcept {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  std::size_t len;
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    // `min` is the smallest code point that needs this length; the final check uses it to refuse
    // longer forms, such as C0 80 for zero.
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is malformed; this also keeps the loop below inside
  // the view.
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t cp) {
  // Each branch puts the high bits in the lead byte and six bits in each following one: U+00E7
  // becomes C3 A7.
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

char32_t Cp1252CodePoint(unsigned char byte) noexcept {
  // Only 0x80..0x9F differ from Latin-1, so the other bytes are their own code points; 0x80 gives
  // U+20AC.
  return byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : static_cast<char32_t>(byte);
}

char32_t DecodeUtf8OrCp1252(std::string_view text, std::size_t& i) noexcept {
  char32_t cp;
  const std::size_t n = DecodeOne(text, i, cp);
  if (n > 0) {
    i += n;
    return cp;
  }
  return Cp1252CodePoint(static_cast<unsigned char>(text[i++]));
}

bool IsValidUtf8(std::string_view bytes) noexcept {
  for (std::size_t i = 0; i < bytes.size();) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t cp;
    const std::size_t n = DecodeOne(bytes, i, cp);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80)
      out.push_back(c);
    else
      AppendUtf8(out, Cp1252CodePoint(b));
  }
  return out;
}

std::string ToUtf8FromUnknown(std::string_view bytes) {
  // UTF-8 is tried first because any byte string can be read as 1252, so the opposite order would
  // never recognize UTF-8. Plain ASCII comes out the same either way.
  if (IsValidUtf8(bytes)) return std::string(bytes);
  return Cp1252ToUtf8(bytes);
}

std::string Utf8ToCp1252(std::string_view utf8, char replacement) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp;
    std::size_t n = DecodeOne(utf8, i, cp);
    if (n == 0) {
      out.push_back(replacement);
      ++i;
      continue;
    }
    i += n;
    // These code points have the same value as their 1252 byte. The rest must be searched for in
    // the table, and one not found there keeps the replacement.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      out.push_back(static_cast<char>(cp));
      continue;
    }
    char mapped = replacement;
    for (int k = 0; k < 32; ++k) {
      if (kCp1252High[k] == cp) {
        mapped = static_cast<char>(0x80 + k);
        break;
      }
    }
    out.push_back(mapped);
  }
  return out;
}

std::size_t Utf8Length(std::string_view utf8) noexcept {
  std::size_t count = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp;
    const std::size_t n = DecodeOne(utf8, i, cp);
    i += n == 0 ? 1 : n;
    ++count;
  }
  return count;
}

std::string_view Utf8Left(std::string_view utf8, std::size_t count) noexcept {
  std::size_t i = 0;
  for (std::size_t taken = 0; taken < count && i < utf8.size(); ++taken) {
    char32_t cp;
    const std::size_t n = DecodeOne(utf8, i, cp);
    i += n == 0 ? 1 : n;
  }
  // The result is a view into the caller's bytes, so it lives only as long as they do.
  return utf8.substr(0, i);
}

}  // namespace morvela::text

namespace morvela::text {
namespace {

// Folds the character at s[i] into up to two bytes; returns bytes consumed.
std::size_t FoldAt(std::string_view s, std::size_t i, char out[2], std::size_t& outLen) noexcept {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 >= 'A' && b0 <= 'Z') {
    out[0] = static_cast<char>(b0 + 32);
    outLen = 1;
    return 1;
  }
  // The Latin-1 letters from U+00C0 to U+00FF all start with C3 in UTF-8, so only the second byte
  // has to change.
  if (b0 == 0xC3 && i + 1 < s.size()) {
    const auto b1 = static_cast<unsigned char>(s[i + 1]);
    // U+00C0..U+00DE are C3 80..C3 9E; U+00D7 (multiplication sign) is C3 97.
    out[0] = static_cast<char>(b0);
    // Capital and small letters lie 0x20 apart: C3 87 (Ç) becomes C3 A7 (ç). Without the exception
    // for 0x97 the multiplication sign would turn into the division sign, C3 B7.
    out[1] = static_cast<char>((b1 >= 0x80 && b1 <= 0x9E && b1 != 0x97) ? b1 + 0x20 : b1);
    outLen = 2;
    return 2;
  }
  out[0] = static_cast<char>(b0);
  outLen = 1;
  return 1;
}

}  // namespace

std::string FoldCase(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  char buf[2];
  std::size_t len;
  for (std::size_t i = 0; i < utf8.size();) {
    i += FoldAt(utf8, i, buf, len);
    out.append(buf, len);
  }
  return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) noexcept {
  std::size_t i = 0, j = 0;
  char ba[2] = {}, bb[2] = {};
  std::size_t la, lb;
  while (i < a.size() && j < b.size()) {
    i += FoldAt(a, i, ba, la);
    j += FoldAt(b, j, bb, lb);
    // The second byte is compared only when the fold wrote two; after a one-byte fold it may still
    // hold an earlier character's.
    if (la != lb || ba[0] != bb[0] || (la == 2 && ba[1] != bb[1])) return false;
  }
  // Both texts must have run out together, otherwise a name would equal a longer one that begins
  // with it.
  return i == a.size() && j == b.size();
}

}  // namespace morvela::text
