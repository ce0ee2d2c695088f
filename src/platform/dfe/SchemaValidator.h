#pragma once
// XML Schema validation with the compiled schema kept per file path: compiling the NF-e schema set takes far
// longer than validating a note, and a checkout validates every sale. The cache is shared by all threads.

#include <string>
#include <string_view>

namespace morvela::dfe {

// Validates the XML text against the schema file. Returns true when valid; otherwise false and `mensagem` holds
// the validator's messages (one per line), or the reason the schema or the text could not be read.
bool ValidarContraSchema(std::string_view xml, const std::string& arquivoSchema, std::string& mensagem);

// Forgets every compiled schema (after the schema folder's files were replaced).
void LimparCacheSchemas();

}  // namespace morvela::dfe
