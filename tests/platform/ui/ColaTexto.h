#pragma once
// Puts a text into a line edit by each road that is not a key press: a paste from the clipboard ([Ctrl+V], the
// context menu and [Shift+Insert] all end in QLineEdit::paste), an insert (what a drop does), and an input method's
// commit (a touch screen's keyboard).

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QString>

namespace morvela::uitest {

enum class Estrada { Cola, Insere, MetodoDeEntrada };

inline constexpr Estrada kEstradas[] = {Estrada::Cola, Estrada::Insere, Estrada::MetodoDeEntrada};

inline const char* NomeDaEstrada(Estrada e) {
  switch (e) {
    case Estrada::Cola: return "paste";
    case Estrada::Insere: return "insert";
    case Estrada::MetodoDeEntrada: return "input method";
  }
  return "";
}

// `texto` into `e` at its cursor (over its selection) by `estrada`.
inline void ColaTexto(QLineEdit& e, Estrada estrada, const QString& texto) {
  switch (estrada) {
    case Estrada::Cola:
      QGuiApplication::clipboard()->setText(texto);
      e.paste();
      break;
    case Estrada::Insere: e.insert(texto); break;
    case Estrada::MetodoDeEntrada: {
      QInputMethodEvent commit;
      commit.setCommitString(texto);
      QApplication::sendEvent(&e, &commit);
      break;
    }
  }
}

}  // namespace morvela::uitest
