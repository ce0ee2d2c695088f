#pragma once
// A register form's database step: a failure is logged and shown, the form goes on.
//
// Include as: #include "platform/registro/PassoProtegido.h"

#include <functional>
#include <string>

namespace morvela::registro {

// Runs a step that reads or writes the database. A failure (other than a lost connection, which goes on to the
// program's handler) is written to `log` and shown as `erro` followed by its text; false then.
bool PassoProtegido(const std::function<void(const std::string&)>& log, const std::string& erro,
                    const std::function<void()>& passo);

}  // namespace morvela::registro
