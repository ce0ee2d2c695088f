#pragma once
// The controls of the register screens: upper-case edits with their accepted characters, buttons
// that take no focus, read-only grids, and date fields that show blank and hold no date until one
// is typed (the lowest date stands for "none"), dates shown as dd/mm/yyyy.

#include <QString>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

#include "platform/db/DateTypes.h"

class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace morvela::customers {

// `aceita`: a regular expression of the whole text (nullptr: anything).
QLineEdit* NovaEdicao(QWidget* dono, const char* nome, int tamanho, const char* aceita = nullptr,
                      bool maiusculas = true);
QPushButton* NovoBotao(QWidget* dono, const char* nome, const char* texto);
QTableWidget* NovaGrade(QWidget* dono, const char* nome, std::initializer_list<const char*> titulos);
// A row of texts into the grid's row `linha`.
void PreencheLinha(QTableWidget* grade, int linha, std::initializer_list<std::string> textos);
// Runs a step that reads or writes the database. A failure (other than a lost connection, which
// goes on to the program's handler) is written to `log` and shown as `erro` + its text; false then.
bool PassoProtegido(const std::function<void(const std::string&)>& log, const char* erro,
                    const std::function<void()>& passo);

QDateEdit* NovaData(QWidget* dono, const char* nome);
void MostraData(QDateEdit* campo, std::optional<db::Date> data);
std::optional<db::Date> DataMostrada(const QDateEdit* campo);
std::string TextoData(db::Date data);
db::Date HojeDoSistema();

}  // namespace morvela::customers
