#pragma once
// The operator closing: the operator's open CAIXA rows at this terminal become closed ('F'), the
// rows the closing report of the shift shows. Rows of the operator at another terminal belong to
// that terminal's shift and are closed there.
//
// Include as: #include "cash/FechamentoOperador.h"

#include <cstdint>
#include <string>

#include "platform/db/Database.h"

namespace morvela::cash {

// "Este processo fará o fechamento do Operador <nome>. Confirma o processo?"
std::string PerguntaFechamento(const std::string& nomeOperador);

// Closes the rows in one commit; returns how many rows changed. Throws db::DatabaseError (nothing changes then).
std::uint64_t FechaOperador(db::Database& banco, int operador, int terminal);

}  // namespace morvela::cash
