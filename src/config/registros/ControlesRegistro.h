#pragma once
// What the two register forms share: buttons that take no focus.
//
// Include as: #include "config/registros/ControlesRegistro.h"

#include <functional>
#include <string>

#include "config/registros/EstadoRegistro.h"

class QPushButton;
class QWidget;

namespace morvela::config {

using LogRegistro = std::function<void(const std::string&)>;

// A button that takes no focus, disabled until the form's state enables it; a click runs `clique`.
QPushButton* BotaoRegistro(QWidget* dono, const char* nome, const char* texto, std::function<void()> clique);

}  // namespace morvela::config
