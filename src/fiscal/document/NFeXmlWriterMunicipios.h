#pragma once
// The look-ups the NF-e writer makes outside the document: the municipality
// table (option NormatizarMunicipios) and the state-registration check
// (option ValidarInscricoes). Both options are off unless a caller sets them.
//
// Include as: #include "fiscal/document/NFeXmlWriterMunicipios.h"

#include <string>
#include <string_view>

namespace morvela::fiscal::nfexml {

// Code of the municipality of that name in the state, 0 when none is found or
// the table is not available.
int CodigoDoMunicipio(std::string_view nome, std::string_view uf, const std::string& pastaTabela);
// Name (and state, written into `uf`) of the municipality of that code; both
// empty when the code's state is unknown or the table is not available.
// Raises EPdkDFeException when the table fails.
std::string MunicipioDoCodigo(int codigo, std::string& uf, const std::string& pastaTabela);
// The state registration is valid for the state.
bool InscricaoEstadualDaUFValida(std::string_view ie, std::string_view uf);

}  // namespace morvela::fiscal::nfexml
