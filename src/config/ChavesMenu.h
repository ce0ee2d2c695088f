#pragma once
// The terminal's TEF switches of the TBCONFIGURACOES row that the fiscal menu and the customer
// identification follow: whether the terminal uses TEF, which kind, and the CPF on the PIN pad.
//
// Include as: #include "config/ChavesMenu.h"

#include <string>

#include "platform/db/Database.h"

namespace morvela::config {

struct ChavesMenu {
  std::string USA_TEF, TIPO_TEF, CPF_PINPAD;
};
// USA_TEF, TIPO_TEF and CPF_PINPAD of the TBCONFIGURACOES row (trimmed; empty when null or without a
// row). Throws db::DatabaseError.
ChavesMenu LerChavesMenu(db::Database& banco);

}  // namespace morvela::config
