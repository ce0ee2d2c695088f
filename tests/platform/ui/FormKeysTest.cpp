#include "QtTestApplication.h"

#include "platform/ui/EditHelpers.h"
#include "platform/ui/Form.h"
#include "platform/ui/KeyHandlers.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace morvela::ui;

namespace {

class PreviewForm : public Form {
 public:
  explicit PreviewForm(FormStyle style = {}) : Form(nullptr, style) {
    auto* layout = new QVBoxLayout(this);
    auto* panel = new QWidget(this);
    auto* inner = new QVBoxLayout(panel);
    edit = new QLineEdit(panel);
    inner->addWidget(edit);
    layout->addWidget(panel);
    button = new QPushButton("Ok", this);
    layout->addWidget(button);
    setKeyPreview(true);
  }
  int previews = 0;
  QLineEdit* edit;
  QPushButton* button;

 protected:
  bool previewKey(QKeyEvent& e) override {
    ++previews;
    return Form::previewKey(e);
  }
};

}  // namespace

TEST(FormKeys, FunctionKeyIsPreviewedBeforeTheControlAndConsumed) {
  PreviewForm form;
  int f2 = 0;
  form.functionKeys().bind(Qt::Key_F2, [&] { ++f2; });
  form.functionKeys().bind(
      Qt::Key_D, [&] { f2 += 10; }, Qt::ControlModifier);
  form.show();
  form.edit->setFocus();

  QTest::keyClick(form.edit, Qt::Key_F2);
  EXPECT_EQ(f2, 1);
  QTest::keyClick(form.edit, Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(f2, 11);
  QTest::keyClick(form.edit, Qt::Key_D);  // no binding without Ctrl: reaches the edit
  EXPECT_EQ(form.edit->text(), "d");
}

TEST(FormKeys, AKeyThatTravelsToParentWidgetsIsPreviewedOnce) {
  PreviewForm form;
  form.show();
  form.edit->setFocus();
  // The edit ignores Enter, so it travels up through the panel to the form.
  QTest::keyClick(form.edit, Qt::Key_Return);
  EXPECT_EQ(form.previews, 1);
  QTest::keyClick(form.edit, Qt::Key_Return);
  EXPECT_EQ(form.previews, 2);
}

TEST(FormKeys, EscapeDoesNotCloseAndEnterClicksTheFocusedButton) {
  PreviewForm form;
  QSignalSpy clicked(form.button, &QPushButton::clicked);
  form.show();
  form.edit->setFocus();
  QTest::keyClick(form.edit, Qt::Key_Escape);
  EXPECT_TRUE(form.isVisible());
  QTest::keyClick(form.edit, Qt::Key_Return);  // Enter in an edit clicks no button
  EXPECT_EQ(clicked.count(), 0);
  form.button->setFocus();
  QTest::keyClick(form.button, Qt::Key_Return);
  EXPECT_EQ(clicked.count(), 1);
}

TEST(FormKeys, EscapeClosesWhenTheFormSaysSo) {
  Form form(nullptr, FormStyle{true, true, true});
  form.show();
  QTest::keyClick(&form, Qt::Key_Escape);
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
}

// The window's close box does what Esc does: where Esc asks first and the answer keeps the form open, so does the
// close box; where Esc closes, the close box closes the same way (its handler runs, not a bare cancel); where Esc does
// nothing, the close box leaves the window open, unless the form's style has its close box cancel it.
TEST(FormKeys, TheCloseBoxDoesWhatEscapeDoes) {
  struct Caso {
    const char* nome;
    bool comTecla;      // Esc has a handler
    bool fecha;         // and that handler closes the form
    bool fechoCancela;  // the form's style: the close box cancels
    bool aberta;        // the window afterwards
    int resultado;      // its result when it closed
  } casos[] = {{"Esc closes after its own step", true, true, false, false, 7},
               {"Esc keeps the form open", true, false, false, true, 0},
               {"no Esc handler", false, false, false, true, 0},
               {"no Esc handler, the close box cancels", false, false, true, false, QDialog::Rejected},
               {"Esc keeps the form open, the close box cancels", true, false, true, true, 0}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    PreviewForm form(FormStyle{.closeBoxCancels = c.fechoCancela});
    int passos = 0;
    if (c.comTecla)
      form.functionKeys().bind(Qt::Key_Escape, [&] {
        ++passos;
        if (c.fecha) form.done(7);
      });
    form.show();
    form.edit->setFocus();
    const int antes = form.result();
    form.close();
    EXPECT_EQ(passos, c.comTecla ? 1 : 0);
    EXPECT_EQ(form.isVisible(), c.aberta);
    EXPECT_EQ(form.result(), c.aberta ? antes : c.resultado);
    // Esc itself does the same.
    if (!c.aberta) continue;
    QTest::keyClick(form.edit, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
  }
}

TEST(KeyHandlers, ControlHandlerConsumesOnlyWhatItHandles) {
  QLineEdit edit;
  int enters = 0;
  onKeyPress(&edit, [&](QKeyEvent& e) {
    if (!isEnter(e)) return false;
    ++enters;
    return true;
  });
  QTest::keyClicks(&edit, "ab");
  QTest::keyClick(&edit, Qt::Key_Enter);
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(edit.text(), "ab");
}

TEST(KeyHandlers, FunctionKeyNames) {
  EXPECT_EQ(functionKeyNumber(Qt::Key_F1), 1);
  EXPECT_EQ(functionKeyNumber(Qt::Key_F12), 12);
  EXPECT_EQ(functionKeyNumber(Qt::Key_A), 0);
  EXPECT_EQ(functionKeyName(Qt::Key_F10), "F10");
  EXPECT_EQ(functionKeyName(Qt::Key_Escape), "");
}

TEST(EditHelpers, UpperCaseAppliesToTypedAndSetText) {
  QLineEdit edit;
  forceUpperCase(&edit);
  QTest::keyClicks(&edit, "adm");
  EXPECT_EQ(edit.text(), "ADM");
  edit.setText("senha1");
  EXPECT_EQ(edit.text(), "SENHA1");
}

TEST(EditHelpers, PasswordEditShowsHashes) {
  QLineEdit edit;
  setPasswordChar(&edit, QChar('#'));
  edit.setText("abc");
  EXPECT_EQ(edit.displayText(), "###");
  EXPECT_EQ(edit.text(), "abc");
}

TEST(EditHelpers, FocusMovesToTheNextEnabledControl) {
  Form form;
  auto* layout = new QVBoxLayout(&form);
  auto* a = new QLineEdit(&form);
  auto* off = new QLineEdit(&form);
  auto* b = new QLineEdit(&form);
  off->setEnabled(false);
  layout->addWidget(a);
  layout->addWidget(off);
  layout->addWidget(b);
  form.show();
  QApplication::setActiveWindow(&form);
  a->setFocus();
  focusNextControl(a);
  EXPECT_TRUE(b->hasFocus());
}
