#pragma once
// What a screen shows cut: every visible caption (label, button, check box) whose text is wider than the room it
// has, and every column title of a visible grid narrower than its title (as ui::titlesWhole widens them), in a
// window laid out at a given size. Each entry names the widget and its text.
//
// Include as: #include "tests/support/TextosInteiros.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <QWidget>
#include <string>
#include <vector>

namespace morvela::testsupport {

inline std::string NomeDoControle(const QWidget* w) {
  return std::string(w->metaObject()->className()) + " " + w->objectName().toStdString();
}

// Visible on screen as a part of `janela`: shown, with a size, and inside the window's rectangle.
inline bool Visivel(const QWidget* w, const QWidget& janela) {
  if (!w->isVisibleTo(&janela) || w->width() <= 0 || w->height() <= 0) return false;
  const QRect r(w->mapTo(&janela, QPoint(0, 0)), w->size());
  return janela.rect().intersects(r);
}

inline std::vector<std::string> TextosCortados(QWidget& janela) {
  std::vector<std::string> cortados;
  const auto corta = [&](const QWidget* w, const QString& texto, int precisa, int tem) {
    if (precisa > tem)
      cortados.push_back(NomeDoControle(w) + " \"" + texto.toStdString() + "\" (" + std::to_string(precisa) + " > " +
                         std::to_string(tem) + ")");
  };
  for (const QLabel* l : janela.findChildren<QLabel*>()) {
    if (!Visivel(l, janela) || l->wordWrap() || l->text().isEmpty() || l->textFormat() == Qt::RichText) continue;
    const QString texto = l->text().contains('\n') ? l->text().section('\n', 0, 0) : l->text();
    corta(l, l->text(), l->fontMetrics().horizontalAdvance(texto.trimmed()), l->contentsRect().width());
  }
  for (const QAbstractButton* b : janela.findChildren<QAbstractButton*>()) {
    if (!Visivel(b, janela) || b->text().isEmpty()) continue;
    QString texto = b->text().trimmed();
    texto.remove('&');
    const QString primeira = texto.section('\n', 0, 0);
    int folga = 8;                                                                              // the button's frame
    if (qobject_cast<const QCheckBox*>(b) || qobject_cast<const QRadioButton*>(b)) folga = 22;  // the box
    corta(b, texto, b->fontMetrics().horizontalAdvance(primeira) + folga, b->width());
  }
  for (const QTableView* g : janela.findChildren<QTableView*>()) {
    if (!Visivel(g, janela)) continue;
    const QHeaderView* h = g->horizontalHeader();
    if (!h->isVisible()) continue;
    const int vista = h->viewport()->width();
    for (int i = 0; i < h->count(); ++i) {
      if (h->isSectionHidden(i)) continue;
      // A title pushed out of the grid's view counts as cut: the cashier does not see it.
      const int inicio = h->sectionViewportPosition(i);
      const int largura = std::max(0, std::min(inicio + h->sectionSize(i), vista) - std::max(inicio, 0));
      const QString titulo = g->model()->headerData(i, Qt::Horizontal).toString();
      corta(g, "coluna " + titulo, h->sectionSizeHint(i), largura);
    }
  }
  return cortados;
}

}  // namespace morvela::testsupport
