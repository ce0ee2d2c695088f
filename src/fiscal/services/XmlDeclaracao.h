#pragma once
// The XML declaration rules of the texts the component keeps and stores: UTF-8 with the declaration
// <?xml version="1.0" encoding="UTF-8"?>, never two declarations, signed content never edited.
#include <string>
#include <string_view>

namespace morvela::fiscal {

inline constexpr std::string_view kDeclaracaoUTF8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// Whether the first 50 characters hold "encoding" followed by "utf-8" (letter case ignored).
bool DeclaraUTF8(std::string_view xml);
// The text without a leading byte-order mark.
std::string_view SemBOM(std::string_view xml);
// The text without its leading XML declaration (the first "<?xml" ... "?>" before any element), trimmed in front.
std::string SemDeclaracao(std::string_view xml);
// UTF-8 text with exactly one UTF-8 declaration in front. A text that already declares UTF-8 is returned as it
// stands. Otherwise its own declaration is dropped, and when `ehUTF8` is false, or the bytes are not valid UTF-8,
// they are read as Windows-1252.
std::string ComDeclaracaoUTF8(std::string_view xml, bool ehUTF8 = true);

}  // namespace morvela::fiscal
