#pragma once
// The GS1 check digit of a bar code (EAN-8, UPC-A, EAN-13, GTIN-14): the one routine the product
// checks, the tabs' bar codes and the demo data use.
//
// Include as: #include "platform/types/Gtin.h"

#include <string_view>

namespace morvela::docs {

// The check digit of `semDigito` (digits only, the code without its last digit): weights 3, 1, 3 ...
// from the rightmost digit; the digit brings the sum up to a multiple of 10.
int DigitoGTIN(std::string_view semDigito);

// Whether `codigo` (two digits or more, nothing else) ends in its right check digit.
bool DigitoGTINConfere(std::string_view codigo);

}  // namespace morvela::docs
