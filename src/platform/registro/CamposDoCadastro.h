#pragma once
// The controls of the register screens: upper-case edits with their accepted characters, buttons
// that take no focus, grid rows filled from texts, and date fields that show blank and hold no date until one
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

namespace morvela::registro {

// `aceita`: a regular expression of the whole text (nullptr: anything).
QLineEdit* NovaEdicao(QWidget* dono, const char* nome, int tamanho, const char* aceita = nullptr,
                      bool maiusculas = true);
QPushButton* NovoBotao(QWidget* dono, const char* nome, const char* texto);
// A row of texts into the grid's row `linha`.
void PreencheLinha(QTableWidget* grade, int linha, std::initializer_list<std::string> textos);

QDateEdit* NovaData(QWidget* dono, const char* nome);
void MostraData(QDateEdit* campo, std::optional<db::Date> data);
std::optional<db::Date> DataMostrada(const QDateEdit* campo);
std::string TextoData(db::Date data);
db::Date HojeDoSistema();

}  // namespace morvela::registro
