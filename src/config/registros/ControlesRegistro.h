#pragma once
// What the two register forms share: buttons that take no focus, a read-only grid that selects
// whole rows, and a database step whose failure is shown and logged.
//
// Include as: #include "config/registros/ControlesRegistro.h"

#include <functional>
#include <initializer_list>
#include <string>

class QPushButton;
class QTableWidget;
class QWidget;

namespace morvela::config {

using LogRegistro = std::function<void(const std::string&)>;

QPushButton* BotaoRegistro(QWidget* dono, const char* nome, const char* texto);
QTableWidget* GradeRegistro(QWidget* dono, const char* nome, std::initializer_list<const char*> titulos);
// Runs a step that reads or writes the database. A failure (other than a lost connection, which
// goes on to the program's handler) is logged and shown as `erro` followed by its text; false then.
bool PassoRegistro(const LogRegistro& log, const std::string& erro, const std::function<void()>& passo);

}  // namespace morvela::config
