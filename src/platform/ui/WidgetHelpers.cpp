#include "platform/ui/WidgetHelpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace morvela::ui {

QLineEdit* newLineEdit(QWidget* pai, const char* nome, const QString& texto) {
  auto* e = new QLineEdit(texto, pai);
  e->setObjectName(nome);
  return e;
}

QPushButton* newButton(QWidget* pai, const char* nome, const QString& texto) {
  auto* b = new QPushButton(texto, pai);
  b->setObjectName(nome);
  return b;
}

QPushButton* newFKeyButton(QWidget* pai, const char* nome, const QString& texto) {
  auto* b = newButton(pai, nome, texto);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

QLabel* newLabel(QWidget* pai, const char* nome, const QString& texto) {
  auto* l = new QLabel(texto, pai);
  l->setObjectName(nome);
  return l;
}

QLineEdit* displayOnly(QLineEdit* edit) {
  edit->setReadOnly(true);
  edit->setFocusPolicy(Qt::NoFocus);
  return edit;
}

std::string trimmedText(const QLineEdit* edit) { return edit->text().trimmed().toStdString(); }

}  // namespace morvela::ui
