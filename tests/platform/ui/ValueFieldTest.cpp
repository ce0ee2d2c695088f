// The keys an amount or quantity field takes: digits and one decimal comma, a selection replaced.
#include "QtTestApplication.h"

#include "platform/ui/EditHelpers.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QTest>

namespace {

using morvela::ui::valueFieldAccepts;

TEST(ValueField, DigitsAndOneComma) {
  struct Caso {
    const char* nome;
    const char* texto;
    // With tamanho 0, inicio is the cursor position. The comma rule looks at what remains once the
    // selection is gone: in "12,50", replacing 3 characters from 1 leaves "10" and a comma is
    // accepted, while replacing 2 from 0 leaves ",50" and it is refused.
    int inicio, tamanho;  // the selection the key replaces
    const char* tecla;
    bool aceita;
  } const casos[] = {
      {"a digit", "12", 2, 0, "7", true},
      {"a key without text (arrow, Delete)", "12", 1, 0, "", true},
      {"a letter", "12", 2, 0, "a", false},
      {"a point is not the decimal mark", "12", 2, 0, ".", false},
      {"a minus sign", "", 0, 0, "-", false},
      {"a space", "1", 1, 0, " ", false},
      {"a non-ASCII digit", "1", 1, 0, "\u0663", false},
      {"two characters at once", "1", 1, 0, "12", false},
      {"the first comma", "12", 2, 0, ",", true},
      {"a second comma", "12,5", 4, 0, ",", false},
      {"a comma over a selected comma", "12,5", 2, 1, ",", true},
      {"a comma over a selection holding the comma", "12,50", 1, 3, ",", true},
      {"a comma over a selection beside the comma", "12,50", 0, 2, ",", false},
      {"a comma over the whole text", "1,5", 0, 3, ",", true},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(valueFieldAccepts(QString::fromUtf8(c.texto), c.inicio, c.tamanho, QString::fromUtf8(c.tecla)), c.aceita)
        << c.nome;
  }
}

// This overload takes the text and selection from the edit itself. Replacing ",2" leaves "15", so
// a comma fits; replacing "5" leaves "1,2", so it does not.
TEST(ValueField, ReadsTheEditsSelection) {
  QLineEdit edit("1,25");
  edit.setSelection(1, 2);  // ",2"
  EXPECT_TRUE(valueFieldAccepts(edit, ","));
  edit.setSelection(3, 1);  // "5"
  EXPECT_FALSE(valueFieldAccepts(edit, ","));
  edit.deselect();
  // A digit is accepted although two decimals are already there: the rule does not limit how many
  // follow the comma.
  EXPECT_TRUE(valueFieldAccepts(edit, "3"));
}

}  // namespace
