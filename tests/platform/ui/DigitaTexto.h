#pragma once
// Types any text into a widget as key presses, one character at a time: printable ASCII through QTest, and a
// control character, an accented letter or an emoji as the key event a keyboard or an input method sends for it
// (QTest's own typing knows ASCII keys only).

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QTest>
#include <QWidget>

namespace morvela::uitest {

inline void DigitaTexto(QWidget* w, const QString& texto) {
  for (qsizetype i = 0; i < texto.size(); ++i) {
    QString um(texto[i]);
    if (texto[i].isHighSurrogate() && i + 1 < texto.size()) um += texto[++i];
    const char16_t u = um[0].unicode();
    if (um.size() == 1 && u >= 0x20 && u < 0x7f) {
      QTest::keyClick(w, static_cast<char>(u));
      continue;
    }
    QKeyEvent aperta(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, um);
    QKeyEvent solta(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, um);
    QApplication::sendEvent(w, &aperta);
    QApplication::sendEvent(w, &solta);
  }
}

}  // namespace morvela::uitest
