#pragma once
// A cashier's keys in a test: every key goes to the widget that has the focus in the window on top, so a step that
// needs the mouse, or leaves the focus where the next key is not expected, fails.
//
// Include as: #include "tests/support/Teclado.h"

#include <gtest/gtest.h>
#include <QString>
#include <QTest>
#include <QWidget>
#include <string>

namespace morvela::testsupport {

// The widget with the focus in `janela`, else the window itself.
inline QWidget* Foco(QWidget& janela) {
  QWidget* f = janela.focusWidget();
  return f && f->window() == &janela ? f : &janela;
}

// The name of the widget with the focus in `janela`.
inline std::string NomeDoFoco(QWidget& janela) {
  QWidget* f = janela.focusWidget();
  return f ? f->objectName().toStdString() : std::string("(nenhum)");
}

inline void Tecla(QWidget& janela, int tecla, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  // An Alt letter reaches the buttons of the active window only: the window on top is the active one, as a
  // window manager makes it (the offscreen display has none).
  if (mods & Qt::AltModifier) {
    janela.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&janela));
  }
  QTest::keyClick(Foco(janela), static_cast<Qt::Key>(tecla), mods);
}

inline void Digita(QWidget& janela, const QString& texto) { QTest::keyClicks(Foco(janela), texto); }

// Tab pressed until the widget named `nome` has the focus (true), or once round every control of `janela` (false).
inline bool TabAte(QWidget& janela, const char* nome) {
  for (int i = 0; i < 60; ++i) {
    if (NomeDoFoco(janela) == nome) return true;
    Tecla(janela, Qt::Key_Tab);
  }
  return NomeDoFoco(janela) == nome;
}

}  // namespace morvela::testsupport
