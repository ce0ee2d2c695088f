#pragma once
// The operator closing: every open CAIXA row of the operator becomes closed ('F'), at every terminal
// and of every date, so the shift report starts empty and a new opening balance (which is checked on
// every terminal) is accepted afterwards.
//
// Include as: #include "cash/FechamentoOperador.h"

#include <cstdint>
#include <string>

#include "platform/db/Database.h"

namespace morvela::cash {

// "Este processo fará o fechamento do Operador <nome>. Confirma o processo?"
std::string PerguntaFechamento(const std::string& nomeOperador);

// Closes the rows in one commit; returns how many rows changed. Throws db::DatabaseError (nothing changes then).
std::uint64_t FechaOperador(db::Database& banco, int operador);

}  // namespace morvela::cash
