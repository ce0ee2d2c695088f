#pragma once
// Small helpers of this folder's reads and writes.
#include <exception>
#include <optional>
#include <string>

#include "platform/db/ConexaoPerdida.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"

namespace morvela::config::empresa {

// An empty text is stored as null, so that "not filled" reads the same whoever wrote the row.
inline void TextoOuNulo(db::Query& q, const char* param, const std::string& valor) {
  if (valor.empty())
    q.ParamByName(param).Clear();
  else
    q.ParamByName(param).AsString(valor);
}

inline void InteiroOuNulo(db::Query& q, const char* param, std::optional<int> valor) {
  if (valor)
    q.ParamByName(param).AsInteger(*valor);
  else
    q.ParamByName(param).Clear();
}

// A lost connection goes on to the program's handler; other failures are the caller's to show.
using db::RepassaConexaoPerdida;

}  // namespace morvela::config::empresa
