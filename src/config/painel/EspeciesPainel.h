#pragma once
// The payment kinds the "Formas Pagamento" tab lists: the rows of ESPECIE by their XML code.
#include <string>
#include <vector>

#include "platform/db/Database.h"

namespace morvela::config::painel {

struct LinhaEspecie {
  std::string CODIGO_TPAG_XML, ESPECIE, FORMA_XML, ATIVA;
};

// The grid's columns: "Código", "Finalizador", "Desc. XML", "Ativo".
inline constexpr const char* kColunasEspecie[4] = {"Código", "Finalizador", "Desc. XML", "Ativo"};

std::vector<LinhaEspecie> LeEspecies(db::Database& banco);

}  // namespace morvela::config::painel
