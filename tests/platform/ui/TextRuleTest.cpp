// An edit held to a rule on its text refuses a refused character on every road in: a paste, an input method's
// commit, a drop; an accepted text goes in.
#include "ColaTexto.h"
#include "QtTestApplication.h"

#include "platform/ui/TextRule.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>

namespace {

using namespace morvela::ui;
using morvela::uitest::ColaTexto;
using morvela::uitest::kEstradas;
using morvela::uitest::NomeDaEstrada;

// Every case runs on all three roads, each time with a fresh edit. A text is taken or refused
// whole: "3a" into "12" leaves "12", not "123".
TEST(TextRule, RefusedTextLeavesTheEditAsItWasOnEveryRoad) {
  struct Caso {
    const char* nome;
    TextRule regra;
    const char* antes;
    const char* entra;
    bool aceita;
  } const casos[] = {
      {"digits into a number", digitsText, "12", "34", true},
      {"a letter into a number", digitsText, "12", "3a", false},
      {"a non-ASCII digit into a number", digitsText, "1", "\u0663", false},
      {"a line break into a number", digitsText, "1", "2\n3", false},
      {"a comma into a value", valueFieldText, "12", ",5", true},
      {"a second comma into a value", valueFieldText, "1,2", ",5", false},
      {"a point into a value", valueFieldText, "12", ".5", false},
      {"a minus into a value", valueFieldText, "", "-5", false},
      {"each character's rule", eachCharacter([](QChar c) { return c.isUpper(); }), "AB", "Cd", false},
  };
  for (const Caso& c : casos) {
    for (const auto estrada : kEstradas) {
      QLineEdit e;
      holdTextTo(&e, c.regra);
      e.setText(QString::fromUtf8(c.antes));
      // Puts the cursor at the end with nothing selected, so an accepted text is appended and the
      // expected value is simply antes followed by entra.
      e.end(false);
      QSignalSpy editado(&e, &QLineEdit::textEdited);
      ColaTexto(e, estrada, QString::fromUtf8(c.entra));
      const QString esperado = c.aceita ? QString::fromUtf8(c.antes) + QString::fromUtf8(c.entra) : c.antes;
      EXPECT_EQ(e.text(), esperado) << c.nome << " by " << NomeDaEstrada(estrada);
      // A refused text must also go unannounced: a handler on textEdited sees one signal for an
      // accepted text and none for a refused one.
      EXPECT_EQ(editado.count(), c.aceita ? 1 : 0) << c.nome << " by " << NomeDaEstrada(estrada);
    }
  }
}

// The second paste does not select again, so it also shows that the refusal kept the selection:
// "3" replaces the selected "1" and gives "3,25". With the selection lost, the "1" would still be
// there.
TEST(TextRule, ARefusedPasteOverASelectionKeepsTheSelectedText) {
  QLineEdit e;
  holdTextTo(&e, valueFieldText);
  e.setText("1,25");
  e.setSelection(0, 1);
  QGuiApplication::clipboard()->setText("x");
  e.paste();
  EXPECT_EQ(e.text(), "1,25");
  QGuiApplication::clipboard()->setText("3");
  e.paste();
  EXPECT_EQ(e.text(), "3,25");
}

TEST(TextRule, ADroppedTextIsHeldToTheRule) {
  QLineEdit e;
  holdTextTo(&e, digitsText);
  e.setText("1");
  // Gives the edit a known size, so that the drop point below, 2 pixels from the right edge at
  // (198, 15), lies inside it and to the right of the short text. The dropped "2" therefore lands
  // after the "1".
  e.resize(200, 30);
  // Both drops go to the same edit, so the refused "a" must leave "1" behind for the "2" to make
  // "12".
  for (const auto& [texto, esperado] : {std::pair{"a", "1"}, std::pair{"2", "12"}}) {
    // The events keep only a pointer to this data, so it has to outlive both sendEvent calls.
    QMimeData dados;
    dados.setText(texto);
    const QPoint ponto(e.width() - 2, e.height() / 2);
    QDragEnterEvent entra(ponto, Qt::CopyAction, &dados, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&e, &entra);
    QDropEvent solta(ponto, Qt::CopyAction, &dados, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&e, &solta);
    EXPECT_EQ(e.text(), esperado) << texto;
  }
}

// refusesKey is asked about keys that are never sent, so the text stays "1,2" throughout and each
// answer depends on that text, the selection and the key.
TEST(TextRule, AKeyIsRefusedWhenItsCharacterBreaksTheRule) {
  QLineEdit e;
  holdTextTo(&e, valueFieldText);
  e.setText("1,2");
  auto tecla = [](int key, const QString& texto, Qt::KeyboardModifiers m = Qt::NoModifier) {
    return QKeyEvent(QEvent::KeyPress, key, m, texto);
  };
  EXPECT_FALSE(refusesKey(e, tecla(Qt::Key_5, "5")));
  // The comma is refused for what the text already holds, as "1,2" has one; the letter below is
  // refused in any text.
  EXPECT_TRUE(refusesKey(e, tecla(Qt::Key_Comma, ",")));
  EXPECT_TRUE(refusesKey(e, tecla(Qt::Key_A, "a")));
  // The edit's own keys pass: what a paste puts in is held by the rule.
  EXPECT_FALSE(refusesKey(e, tecla(Qt::Key_V, "\x16", Qt::ControlModifier)));
  EXPECT_FALSE(refusesKey(e, tecla(Qt::Key_Left, "")));
  // Backspace carries a control character as its text, yet it must pass or the field could not be
  // corrected.
  EXPECT_FALSE(refusesKey(e, tecla(Qt::Key_Backspace, "\b")));
  // A comma over the selected comma.
  e.setSelection(1, 1);
  // The typed comma takes the place of the old one, so the text would still hold just one.
  EXPECT_FALSE(refusesKey(e, tecla(Qt::Key_Comma, ",")));
}

}  // namespace
