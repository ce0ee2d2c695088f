#pragma once
// Amounts written as the operator types them ("1.234,56") in the item tests.

#include "platform/types/Currency.h"

namespace morvela::sale::items::test {

inline Currency BR(const char* t) { return Currency::ParseBR(t); }

}  // namespace morvela::sale::items::test
