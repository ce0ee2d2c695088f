#pragma once
// The persons and companies authorised to obtain the terminal's NFC-e XML from the tax authority (table
// AUTORIZADOS_XML). Every value is a bound parameter; the writes run in the caller's unit of work.
#include <optional>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"

namespace morvela::config::empresa {

struct Autorizado {
  std::optional<int> ID_AUTORIZADOS;  // none: not saved yet (the generator GEN_ID_AUTORIZADOS numbers it)
  std::optional<db::Date> DATA_INCLUSAO;
  std::string NOME_AUTORIZADOS, FONE_AUTORIZADOS, CNPJCPF_AUTORIZADOS;
};

// Every recipient, by code.
std::vector<Autorizado> ListaAutorizados(db::Database& banco);
// Inserts (no code: the generator's next) or updates by the code; returns the code.
int GravaAutorizado(db::Database& banco, const Autorizado& a);
// False when no row had that code.
bool ExcluiAutorizado(db::Database& banco, int id);
// The code of another recipient with that document (`exceto`: the row being edited).
std::optional<int> AutorizadoComDocumento(db::Database& banco, const std::string& documento, std::optional<int> exceto);

}  // namespace morvela::config::empresa
