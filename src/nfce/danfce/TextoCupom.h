#pragma once
// Text shaping of receipt lines: widths count characters (UTF-8 code points), not bytes.
//
// Include as: #include "nfce/danfce/TextoCupom.h"

#include <string>
#include <string_view>

namespace morvela::nfce::danfce {

std::size_t Largura(std::string_view t);
// The first n characters.
std::string Cortar(std::string_view t, std::size_t n);
// Word-wraps t to n columns: a line ends at its last blank unless the character after it is a blank (a line
// without a blank is cut at n); blanks that would begin the next line are dropped; line breaks in t stay; n of
// 0 or less leaves t unchanged. Lines are joined with CR LF. Receipt tags ("<n>", "</n>") take no column.
std::string Quebrar(std::string_view t, int n);
// t cut to n and trimmed; every "|" becomes blanks so the line is n wide: the free width shared equally, the
// remainder one blank each to the right-most separators. Without "|" padded on the right.
std::string Espalhar(std::string_view t, int n);
std::string PadR(std::string_view t, int n, char f = ' ');
std::string PadL(std::string_view t, int n, char f = ' ');
// trunc((n - length) / 2) fill characters, the text, fill to n; a longer t is cut to n.
std::string Centralizar(std::string_view t, int n, char f);
std::string Zeros(long long v, int k);
void Trocar(std::string& t, std::string_view de, std::string_view para);

}  // namespace morvela::nfce::danfce
