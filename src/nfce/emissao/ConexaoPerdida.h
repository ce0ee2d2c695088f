#pragma once
// A lost database connection met inside the emission is no failure of the step that met it: it goes on as it is,
// for the sale screen's notice to reconnect. Every step is in the journal first, so the reconnection's recovery
// finishes the attempt where it stopped (the step's own message would show the engine's text and mark the sale
// unsent while its note may be authorised).
//
// Include as: #include "nfce/emissao/ConexaoPerdida.h"

#include "platform/db/ConexaoPerdida.h"

namespace morvela::nfce {

using db::EConexaoPerdida;
using db::RepassaConexaoPerdida;

}  // namespace morvela::nfce
