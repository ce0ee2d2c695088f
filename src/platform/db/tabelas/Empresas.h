#pragma once
// The company row (TEMPRESA) as the NFC-e's emitter and the printouts' heading read it, by code.
// NUMERO and CODCID are read as text, as they go into addresses. Columns follow the shared column
// rule (platform/db/LeituraCampos.h).
//
// Include as: #include "platform/db/tabelas/Empresas.h"

#include <cstdint>
#include <optional>
#include <string>

#include "platform/db/Database.h"
#include "platform/db/Query.h"

namespace morvela::db::tabelas {

struct LinhaEmpresa {
  std::string EMPRESA, FANTASIA, RUA, NUMERO, COMPL, BAIRRO, CIDADE, ESTADO, CEP, TELEFONE, CGC, INSCRICAO;
  std::string CODCID, CRT;
};

// Holds its statement prepared, so a caller that reads the company for every sale keeps one reader.
class LeitorEmpresas {
 public:
  explicit LeitorEmpresas(Database& banco);
  // The company `codigo`; nullopt when there is none.
  std::optional<LinhaEmpresa> PorCodigo(std::int32_t codigo);

 private:
  Query q_;
};

std::optional<LinhaEmpresa> LeEmpresa(Database& banco, std::int32_t codigo);

}  // namespace morvela::db::tabelas
