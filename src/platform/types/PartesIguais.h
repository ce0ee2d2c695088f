#pragma once
// An amount split into equal parts in cents that always add up to the amount: every part but the
// last is the amount divided by the count, rounded to cents (cut down instead when rounding up
// would leave the last part below zero); the last part takes what is left.
//
// Include as: #include "platform/types/PartesIguais.h"

#include <vector>

#include "platform/types/Currency.h"

namespace morvela {

// `n` parts of `total` (taken in cents); empty when n < 1.
std::vector<Currency> PartesIguais(Currency total, int n);

}  // namespace morvela
