#pragma once
// Shared steps of the reference-table work: binding a row's values, and telling a database failure
// apart (a lost connection goes on to the sale form's handler; anything else is shown and logged).
//
// Include as: #include "config/tabelas/ExecucaoTabelas.h"

#include <exception>
#include <string>
#include <string_view>

#include "config/ConfigFeedback.h"
#include "platform/db/ConexaoPerdida.h"
#include "platform/db/Param.h"

namespace morvela::config::tabelas {

// The text without leading and trailing blanks and tabs.
std::string Apara(std::string_view texto);

// Sets the parameter to the value (null, text, integer, currency or date).
void Liga(db::Param& p, const db::Param::Value& v);

// A lost connection goes on as it is; other failures are the caller's to show.
using db::RepassaConexaoPerdida;

// Shows `mensagem` directly followed by the error and logs `log` followed by it; a lost connection is thrown on
// instead.
void Relata(ConfigFeedback& retorno, const std::string& mensagem, const std::string& log, const std::exception& e);

}  // namespace morvela::config::tabelas
