#pragma once
// UTF-8 text to the 8-bit code page a receipt printer prints, and back (the
// printer double decodes with the same tables). The tables are the system's
// iconv tables, read once per code page.
//
// Include as: #include "platform/print/CodePage.h"

#include <string>
#include <string_view>

#include "platform/print/PrinterModels.h"

namespace morvela::print {

// UTF-8 to the code page. A character the page lacks becomes its nearest
// plain form where there is one ("€" -> "EUR", typographic quotes and dashes
// -> ASCII, an accented letter the page lacks -> the letter without accent),
// otherwise '?'. Invalid UTF-8 bytes become '?'. pcUTF8 keeps valid UTF-8 as
// it is; pcNone sends the Windows-1252 form.
std::string ParaPaginaDeCodigo(std::string_view utf8, PaginaDeCodigo pagina);

// The code page's bytes read back as UTF-8 (bytes 0x00-0x7F are ASCII).
std::string DePaginaDeCodigo(std::string_view bytes, PaginaDeCodigo pagina);

}  // namespace morvela::print
