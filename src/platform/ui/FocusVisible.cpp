#include "platform/ui/FocusVisible.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace morvela::ui {

namespace {

const QColor kMoldura(0x00, 0x40, 0xc0);
const QColor kAceso(0xff, 0xf2, 0xa0);

// Draws a focused button-like control or choice box over a lit face and frames it, and frames a focused grid or list;
// the control's size and every other state are the base style's.
class FocusFrameStyle final : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    // A grid or list with the focus is framed: its current row shows whether it has the focus or not.
    if (element == CE_ShapedFrame && focado(option) && qobject_cast<const QAbstractItemView*>(widget)) {
      QProxyStyle::drawControl(element, option, painter, widget);
      emoldura(option->rect, painter);
      return;
    }
    if (!focado(option) || !emMoldura(element)) {
      QProxyStyle::drawControl(element, option, painter, widget);
      return;
    }
    if (element != CE_PushButton) painter->fillRect(option->rect, kAceso);
    desenhaAceso(option, [&](const QStyleOption* aceso) { QProxyStyle::drawControl(element, aceso, painter, widget); });
    emoldura(option->rect, painter);
  }

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override {
    if ((control != CC_ToolButton && control != CC_ComboBox) || !focado(option)) {
      QProxyStyle::drawComplexControl(control, option, painter, widget);
      return;
    }
    desenhaAceso(option, [&](const QStyleOption* aceso) {
      QProxyStyle::drawComplexControl(control, static_cast<const QStyleOptionComplex*>(aceso), painter, widget);
    });
    emoldura(option->rect, painter);
  }

 private:
  static bool focado(const QStyleOption* option) {
    return option && (option->state & State_HasFocus) && (option->state & State_Enabled);
  }

  static bool emMoldura(ControlElement element) {
    return element == CE_PushButton || element == CE_CheckBox || element == CE_RadioButton;
  }

  // The base style draws the control with the lit colour as its face and its text legible on it. The copy keeps its
  // own type (a style option has no virtual destructor, so it is never deleted through its base).
  template <typename Opcao, typename Desenho>
  static void desenhaCopiaAcesa(const Opcao& original, Desenho& desenha) {
    Opcao copia(original);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
      copia.palette.setColor(g, QPalette::Button, kAceso);
      copia.palette.setColor(g, QPalette::Window, kAceso);
      copia.palette.setColor(g, QPalette::ButtonText, Qt::black);
      copia.palette.setColor(g, QPalette::WindowText, Qt::black);
    }
    desenha(&copia);
  }

  template <typename Desenho>
  static void desenhaAceso(const QStyleOption* option, Desenho desenha) {
    if (const auto* b = qstyleoption_cast<const QStyleOptionButton*>(option)) return desenhaCopiaAcesa(*b, desenha);
    if (const auto* t = qstyleoption_cast<const QStyleOptionToolButton*>(option)) return desenhaCopiaAcesa(*t, desenha);
    if (const auto* c = qstyleoption_cast<const QStyleOptionComboBox*>(option)) return desenhaCopiaAcesa(*c, desenha);
    desenha(option);
  }

  static void emoldura(const QRect& area, QPainter* painter) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(kMoldura, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter->drawRect(area.adjusted(1, 1, -2, -2));
    painter->restore();
  }
};

}  // namespace

bool focusVisibleInstalled() { return dynamic_cast<FocusFrameStyle*>(QApplication::style()) != nullptr; }

void focusVisibleEverywhere() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  if (focusVisibleInstalled()) return;
  QApplication::setStyle(new FocusFrameStyle(QStyleFactory::create(QApplication::style()->name())));
}

}  // namespace morvela::ui
