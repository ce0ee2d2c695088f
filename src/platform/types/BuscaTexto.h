#pragma once
// Looking for a piece of text in a long one (a note of tens of KB): memmem skips along the text, where
// std::string::find stops at every byte equal to the piece's first character (in XML, at every '<').
//
// Include as: #include "platform/types/BuscaTexto.h"

#include <cstddef>
#include <string_view>

namespace morvela::text {

// The first place of `alvo` in `texto` at or after `de`, or npos: what texto.find(alvo, de) gives.
std::size_t Encontra(std::string_view texto, std::string_view alvo, std::size_t de = 0) noexcept;

}  // namespace morvela::text
