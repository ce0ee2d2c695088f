#pragma once
// The program's focus look (ui::focusVisibleEverywhere, installed where the program starts) for a test's lifetime,
// and the comparison of a control's picture with and without the focus.

#include "platform/ui/FocusVisible.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QString>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace morvela::testsupport {

class ComFocoVisivel {
 public:
  ComFocoVisivel() : anterior_(QApplication::style()->name()) { ui::focusVisibleEverywhere(); }
  ~ComFocoVisivel() { Tira(); }
  ComFocoVisivel(const ComFocoVisivel&) = delete;
  ComFocoVisivel& operator=(const ComFocoVisivel&) = delete;

  // The style the test began with, without the focus look, and the look back on it.
  void Tira() const { QApplication::setStyle(QStyleFactory::create(anterior_)); }
  void Poe() const { ui::focusVisibleEverywhere(); }

 private:
  QString anterior_;
};

// The control as drawn now.
inline QImage Retrato(QWidget& w) {
  QCoreApplication::processEvents();
  return w.grab().toImage();
}

// How many pixels of two pictures of one control differ (every pixel when their sizes differ).
inline int PixelsDiferentes(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height();
  int diferentes = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) diferentes += a.pixel(x, y) != b.pixel(x, y);
  return diferentes;
}

}  // namespace morvela::testsupport
