#pragma once
// The shrinker: from a plan that shows a fault, the shortest plan found that still shows it, by dropping whole sales
// first and then single actions, each try played again from a fresh home. Bounded by a number of tries.
//
// Include as: #include "tests/dia/Encolhedor.h"

#include "tests/dia/Plano.h"

#include <functional>

namespace morvela::dia {

// `mostra` plays a plan and says whether the fault is still there. The shrunk plan, and the tries spent in
// `tentativas`.
Plano Encolhe(const Plano& plano, const std::function<bool(const Plano&)>& mostra, int maximo,
              int* tentativas = nullptr);

}  // namespace morvela::dia
