#pragma once
// The customer's document on a sale: the rule lives with the document numbers (platform/types), so
// the payment screen and the customers share it; these names keep the customers' callers as they are.

#include "platform/types/DocumentNumbers.h"

namespace morvela::customers {

using docs::AvaliacaoDocumento;
using docs::AvaliaDocumento;
using docs::DocumentoAvaliado;
using docs::TextoDaAvaliacao;

}  // namespace morvela::customers
