#pragma once
// The fiscal-document component raises the signing layer's failure type.
#include "platform/dfe/DFeExceptions.h"

namespace morvela::fiscal {

using EPdkDFeException = dfe::EPdkDFeException;

}  // namespace morvela::fiscal
