/*
 * Rebuilds a box layout as a stack of horizontal rows, filling each one greedily from the left and
 * never reordering controls to save space.
 */
#include "platform/ui/RowsWithin.h"

#include <QBoxLayout>
#include <QStyle>
#include <QWidget>

namespace morvela::ui {

void fillRowsWithin(QBoxLayout& rows, const QList<QWidget*>& controls, int width) {
  while (QLayoutItem* item = rows.takeAt(0)) delete item;  // a row's layout only: its controls stay
  QHBoxLayout* row = nullptr;
  int used = 0;
  for (QWidget* c : controls) {
    int spacing = c->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
    // A negative metric means the style has no single spacing value.
    if (spacing < 0)  // the style spaces controls by their kind
      spacing = c->style()->layoutSpacing(QSizePolicy::DefaultType, QSizePolicy::DefaultType, Qt::Horizontal);
    const int needed = c->sizeHint().width();
    // With width 100, spacing 6 and hints 40, 50 and 30, the first two use 40 + 6 + 50 = 96; the
    // third would need 132 and starts a new row.
    if (!row || used + spacing + needed > width) {
      if (row) row->addStretch();
      row = new QHBoxLayout;
      rows.addLayout(row);
      used = needed;
    } else {
      used += spacing + needed;
    }
    row->addWidget(c);
  }
  if (row) row->addStretch();
}

}  // namespace morvela::ui
