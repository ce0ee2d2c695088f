#pragma once
// Value types shared by the classes of the document model.
//
// Include as: #include "fiscal/document/ModelTypes.h"

#include "platform/types/Currency.h"

namespace morvela::fiscal {

// Date and time as the fiscal model keeps it: days since 1899-12-30, the time of
// day as the fraction. 0 means "not set".
using TDateTime = double;

using morvela::Currency;

}  // namespace morvela::fiscal
