/*
 * Builds named Qt widgets and adjusts the focus, column widths or editing of existing ones. A
 * non-null parent owns the widget made for it, so callers hold plain pointers. The variants for
 * function keys and UTF-8 titles go through the general routines, so a change there reaches them
 * too.
 */
#include "platform/ui/WidgetHelpers.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTableView>
#include <QTableWidget>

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

QTableWidget* newRowGrid(QWidget* pai, const char* nome, const QStringList& titulos) {
  auto* g = new QTableWidget(0, static_cast<int>(titulos.size()), pai);
  g->setObjectName(nome);
  g->setHorizontalHeaderLabels(titulos);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->verticalHeader()->setVisible(false);
  g->horizontalHeader()->setStretchLastSection(true);
  return g;
}

QTableWidget* newRowGrid(QWidget* pai, const char* nome, std::initializer_list<const char*> titulos) {
  QStringList t;
  for (const char* x : titulos) t << QString::fromUtf8(x);
  return newRowGrid(pai, nome, t);
}

void titlesWhole(QTableView* grid) {
  // The header's own size hint of a section holds its title in the header's font (bold included).
  QHeaderView* h = grid->horizontalHeader();
  // Sections only grow: one 40 wide with a hint of 65 becomes 65, while one of 90 stays.
  for (int i = 0; i < h->count(); ++i)
    if (h->sectionSize(i) < h->sectionSizeHint(i)) h->resizeSection(i, h->sectionSizeHint(i));
}

QPushButton* newFKeyButton(QWidget* pai, const char* nome, const QString& texto) {
  auto* b = newButton(pai, nome, texto);
  // This refuses focus by Tab as well as by click; reachedByTab can later replace the policy to
  // allow Tab alone.
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

void reachedByTab(std::initializer_list<QWidget*> controles) {
  for (QWidget* c : controles) c->setFocusPolicy(Qt::TabFocus);
}

QLabel* newLabel(QWidget* pai, const char* nome, const QString& texto) {
  auto* l = new QLabel(texto, pai);
  l->setObjectName(nome);
  return l;
}

QLineEdit* displayOnly(QLineEdit* edit) {
  // A read-only edit can still take the focus, so the focus policy is set as well.
  edit->setReadOnly(true);
  edit->setFocusPolicy(Qt::NoFocus);
  return edit;
}

// Blanks inside the text stay, and a text of blanks alone gives an empty string.
std::string trimmedText(const QLineEdit* edit) { return edit->text().trimmed().toStdString(); }

}  // namespace morvela::ui
