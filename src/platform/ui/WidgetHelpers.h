#pragma once
// The controls the forms build again and again: each carries its given name (objectName), so a
// test and the key handlers find it.

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;
class QWidget;

namespace morvela::ui {

// A line edit named `nome`, holding `texto`.
QLineEdit* newLineEdit(QWidget* pai, const char* nome, const QString& texto = {});

// A push button named `nome` with the caption `texto`.
QPushButton* newButton(QWidget* pai, const char* nome, const QString& texto);

// A function-key button: clicked with the mouse or reached through its key, it never takes the
// focus away from the field being typed into.
QPushButton* newFKeyButton(QWidget* pai, const char* nome, const QString& texto);

// Lets each control (a function-key button, a check box, a filter item) take the focus by Tab and Shift+Tab,
// never by a click: a cashier working by keys reaches it and presses it with Space or Enter, while a click
// leaves the focus in the field being typed into.
void reachedByTab(std::initializer_list<QWidget*> controles);

// A grid named `nome` with the column titles `titulos`, read only, that selects one whole row.
QTableWidget* newRowGrid(QWidget* pai, const char* nome, const QStringList& titulos);
// The same, with the titles in UTF-8.
QTableWidget* newRowGrid(QWidget* pai, const char* nome, std::initializer_list<const char*> titulos);

// Widens every column of `grid` whose title would be cut, so each title shows whole (a column stays wider when it
// already was). Call it once the titles are set.
void titlesWhole(QTableView* grid);

// A label named `nome` showing `texto`.
QLabel* newLabel(QWidget* pai, const char* nome, const QString& texto = {});

// Makes `edit` a display field: it shows what the model holds, is not typed into and takes no
// focus. Returns `edit`.
QLineEdit* displayOnly(QLineEdit* edit);

// An edit's text without the blanks around it, as UTF-8.
std::string trimmedText(const QLineEdit* edit);

}  // namespace morvela::ui
