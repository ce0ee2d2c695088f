#pragma once
// Folder texts of the component's settings: a folder ends with '/' or '\' before a file name is added.
//
// Include as: #include "fiscal/services/CaminhoPasta.h"

#include <string>
#include <string_view>

namespace morvela::fiscal {

// Whether the text ends with '/' or '\'.
bool TerminaComSeparador(std::string_view caminho) noexcept;
// The folder with a '/' at the end; an empty text or one ending with a separator is returned as it is.
std::string ComSeparador(std::string pasta);

}  // namespace morvela::fiscal
