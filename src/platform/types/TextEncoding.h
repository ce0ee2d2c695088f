#pragma once
// Text is UTF-8 inside the program; files from the Windows side may be
// Windows-1252. These convert at the edge.
//
// Include as: #include "platform/types/TextEncoding.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace morvela::text {

// True when the bytes are well-formed UTF-8 (no overlongs, no surrogates).
bool IsValidUtf8(std::string_view bytes) noexcept;

// Windows-1252 bytes to UTF-8. Bytes undefined in 1252 (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) become the C1 code points of the same value, as Windows does.
std::string Cp1252ToUtf8(std::string_view bytes);

// UTF-8 as it stands when valid, otherwise read as Windows-1252.
std::string ToUtf8FromUnknown(std::string_view bytes);

// UTF-8 to Windows-1252 (for devices that speak it); a character with no
// 1252 form becomes `replacement`. Invalid UTF-8 bytes also become it.
std::string Utf8ToCp1252(std::string_view utf8, char replacement = '?');

// The code point of a Windows-1252 byte (the undefined 0x81, 0x8D, 0x8F, 0x90
// and 0x9D give the C1 code point of the same value).
char32_t Cp1252CodePoint(unsigned char byte) noexcept;

// The character at text[i] and `i` moved past it: a well-formed UTF-8 sequence,
// or else the one byte read as Windows-1252. `i` must be inside the text.
char32_t DecodeUtf8OrCp1252(std::string_view text, std::size_t& i) noexcept;

// Appends the UTF-8 form of a code point (the one UTF-8 encoder of the program).
void AppendUtf8(std::string& out, char32_t cp);

// Number of code points of valid UTF-8 text (invalid bytes count one each).
std::size_t Utf8Length(std::string_view utf8) noexcept;

// The first `count` code points of UTF-8 text (a sequence is never cut in two; invalid bytes
// count one each).
std::string_view Utf8Left(std::string_view utf8, std::size_t count) noexcept;

}  // namespace morvela::text

namespace morvela::text {

// Lower-case form for case-insensitive matching of names (INI sections and
// keys, folder names): ASCII letters and the Latin-1 capitals (À..Þ) of
// UTF-8 text are lowered; everything else is kept.
std::string FoldCase(std::string_view utf8);

// FoldCase(a) == FoldCase(b), without building the strings.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) noexcept;

}  // namespace morvela::text
