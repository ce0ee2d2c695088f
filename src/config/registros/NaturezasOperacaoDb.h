#pragma once
// The rows of NAT_OPER (operation natures): read in code order, saved, deleted. A new row takes the
// next value of generator COD_NATOPER. Every value is a bound parameter; each write is one unit of
// work.
//
// Include as: #include "config/registros/NaturezasOperacaoDb.h"

#include <string>
#include <vector>

#include "platform/db/Database.h"

namespace morvela::config {

struct NaturezaOperacao {
  int Codigo = 0;  // 0: not saved yet
  std::string Descricao;
};

std::vector<NaturezaOperacao> ListaNaturezasOperacao(db::Database& banco);
// Inserts (Codigo 0: the next COD_NATOPER) or updates the description; returns the code. Throws
// db::DatabaseError (nothing is written then).
int GravaNaturezaOperacao(db::Database& banco, const NaturezaOperacao& natureza);
enum class ExclusaoNatureza {
  Excluida,
  NaoExiste,                // no row had that code
  NomeadaNasConfiguracoes,  // the settings name it (TBCONFIGURACOES.NAT_OPER_SERV): kept
};
// Deletes the row unless the settings still name it as the services' nature; the check and the
// delete stand in one unit of work. Throws db::DatabaseError (nothing is deleted then).
ExclusaoNatureza ExcluiNaturezaOperacao(db::Database& banco, int codigo);

}  // namespace morvela::config
