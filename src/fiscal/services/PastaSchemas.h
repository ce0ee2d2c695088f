#pragma once
// Whether the schema folder of the fiscal component can serve the service calls: it must exist, be readable and
// hold at least one readable *.xsd file. A folder that cannot is a local fault of the terminal, not an authority
// that cannot be reached.

#include <optional>
#include <string>

namespace morvela::fiscal {

class TPdkNFe;

// Empty when `pasta` holds a readable *.xsd file; otherwise what is wrong with it, for the operator and the log.
std::optional<std::string> FalhaPastaSchemas(const std::string& pasta);

// The same for the component's schema folder (Arquivos.PathSchemas).
std::optional<std::string> FalhaPastaSchemas(TPdkNFe& nfe);

}  // namespace morvela::fiscal
