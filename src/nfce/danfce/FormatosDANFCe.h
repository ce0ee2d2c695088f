#pragma once
// The emitter's phone and state registration as the receipts print them.
//
// Include as: #include "nfce/danfce/FormatosDANFCe.h"

#include <string>

namespace morvela::nfce::danfce {

// (99)9999-9999 / (99)99999-9999 for 10 or 11 digits ((99)999-9999 for 9); other lengths as the digits.
std::string FormatarFone(const std::string& fone);
// By the state's mask; "ISENTO" and a state without a known mask unchanged.
std::string FormatarIE(const std::string& ie, const std::string& uf);

}  // namespace morvela::nfce::danfce
