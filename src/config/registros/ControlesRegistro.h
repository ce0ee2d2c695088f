#pragma once
// What the two register forms share: buttons that take no focus, a read-only grid that selects
// whole rows, and a database step whose failure is shown and logged.
//
// Include as: #include "config/registros/ControlesRegistro.h"

#include <functional>
#include <initializer_list>
#include <string>

#include "config/registros/EstadoRegistro.h"

class QPushButton;
class QTableWidget;
class QWidget;

namespace morvela::config {

using LogRegistro = std::function<void(const std::string&)>;

// A button that takes no focus, disabled until the form's state enables it; a click runs `clique`.
QPushButton* BotaoRegistro(QWidget* dono, const char* nome, const char* texto, std::function<void()> clique);
QTableWidget* GradeRegistro(QWidget* dono, const char* nome, std::initializer_list<const char*> titulos);

// The buttons both registers have, each enabled when the model allows its action.
struct BotoesRegistro {
  QPushButton *novo, *editar, *excluir, *gravar, *cancelar, *sair;
};
void HabilitaBotoes(const BotoesRegistro& botoes, const std::function<bool(AcaoRegistro)>& pode);
// Runs a step that reads or writes the database. A failure (other than a lost connection, which
// goes on to the program's handler) is logged and shown as `erro` followed by its text; false then.
bool PassoRegistro(const LogRegistro& log, const std::string& erro, const std::function<void()>& passo);

}  // namespace morvela::config
