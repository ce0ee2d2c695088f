#pragma once
// Controls set out in rows that fit a given width: a tool bar or a caption bar that would be wider than a small
// display takes two rows there and one on a wide display.
//
// Include as: #include "platform/ui/RowsWithin.h"

#include <QList>

class QBoxLayout;
class QWidget;

namespace morvela::ui {

// Empties `rows` (its controls stay with their parent) and fills it with `controls`, in order, as many to a row as
// fit within `width` pixels by their size hints; a control wider than that has a row of its own. Each row is
// left-aligned.
void fillRowsWithin(QBoxLayout& rows, const QList<QWidget*>& controls, int width);

}  // namespace morvela::ui
