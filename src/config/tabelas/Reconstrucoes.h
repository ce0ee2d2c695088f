#pragma once
// The tab's fixed rebuilds (the ICMS situation codes CST, the operation natures NAT_OPER, the payment
// kinds ESPECIE, whose rows are the payment screen's own list) and its two mass tax updates (one NCM
// code for another, one ICMS rate for another with the effective rate). Each is one unit of work:
// a failure is shown and logged and leaves the tables as they were. Every value is a bound parameter.
//
// Include as: #include "config/tabelas/Reconstrucoes.h"

#include <string>

#include "config/ConfigFeedback.h"
#include "config/tabelas/Progresso.h"
#include "platform/db/Database.h"
#include "platform/types/Currency.h"

namespace morvela::config::tabelas {

// The question asked before the payment kinds are rebuilt (the shop's own kinds are kept).
inline constexpr const char* kConfirmaEspecie =
    "Este processo refará os finalizadores padrão do sistema e as alterações já feitas neles serão perdidas (os "
    "finalizadores cadastrados pela loja são mantidos), tem certeza da continuidade do processo?";

// Each returns true when its work was committed. A lost connection is thrown on.
bool ReconstroiCST(db::Database& banco, Progresso& progresso, ConfigFeedback& retorno);
// The 16 natures; the generator COD_NATOPER then restarts at 17, so natures registered later come after them.
bool ReconstroiNaturezas(db::Database& banco, Progresso& progresso, ConfigFeedback& retorno);
// The fixed payment kinds come back as they stand, all active; the kinds the shop registered itself (any
// other code) keep their rows and codes, which past cash rows and notes carry. The generator COD_ESPECIE
// then restarts at 100, or at the highest code kept when that is higher, so a new kind never takes a
// code in use.
bool ReconstroiEspecies(db::Database& banco, Progresso& progresso, ConfigFeedback& retorno);

// The checks of the two swap panels: the message to show, or empty when the values may be applied.
std::string ValidaTrocaNCM(const std::string& antigo, const std::string& novo);
std::string ValidaTrocaICMS(Currency antigo, Currency novo);

// PRODUTOS.NCM `antigo` -> `novo` (both trimmed; they passed ValidaTrocaNCM).
bool TrocaNCM(db::Database& banco, const std::string& antigo, const std::string& novo, Progresso& progresso,
              ConfigFeedback& retorno);
// PRODUTOS.ICMS `antigo` -> `novo` on the products of that rate, whose effective rate becomes their new rate too
// (the rule of the master-data load); TBCONFIGURACOES.ICMS_ENTRADA := `novo`.
bool TrocaICMS(db::Database& banco, Currency antigo, Currency novo, Progresso& progresso, ConfigFeedback& retorno);

}  // namespace morvela::config::tabelas
