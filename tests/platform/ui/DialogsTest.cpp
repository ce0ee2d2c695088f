/*
 * Runs dialog calls and modal forms against a ScriptedDialogs put in place of the shared dialogs()
 * implementation, so no person has to answer. Each test installs its script through a
 * ScopedDialogs. Queued answers feed confirm, input and choose, a handler given to onModal acts on
 * a form while showModal runs, and calls() keeps what happened in order. The termination request
 * is shared state too, and outlives the form that was open when it was made.
 */
#include "QtTestApplication.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QPushButton>

using namespace morvela::ui;

namespace {

// A form that asks a question when its button is clicked and closes with the answer.
class AskingForm : public Form {
 public:
  AskingForm() {
    button = new QPushButton("Perguntar", this);
    button->setObjectName("btn_Pergunta");
    // The message comes before the question, so a script records them in that order inside the
    // modal call. An unscripted confirm returns false, which ends the form as Rejected.
    connect(button, &QPushButton::clicked, this, [this] {
      dialogs().message("antes");
      done(dialogs().confirm("Confirma?", "C O N F I R M A Ç Ã O") ? QDialog::Accepted : QDialog::Rejected);
    });
    setObjectName("AskingForm");
  }
  QPushButton* button;
};

}  // namespace

TEST(ScriptedDialogs, AnswersInOrderAndDefaultsToNoOrCancel) {
  ScriptedDialogs script;
  ScopedDialogs scope(script);
  // One answer is queued for each kind of question, so the second call of each kind falls back to
  // its default: false, nullopt or -1.
  script.answerConfirm(true);
  script.answerInput(QString("42"));
  script.answerChoose(1);

  EXPECT_TRUE(dialogs().confirm("a?"));
  EXPECT_FALSE(dialogs().confirm("b?"));  // nothing scripted: No
  EXPECT_EQ(dialogs().input("t", "valor"), std::optional<QString>("42"));
  EXPECT_EQ(dialogs().input("t", "valor"), std::nullopt);
  EXPECT_EQ(dialogs().choose("t", "qual", {"x", "y"}), 1);
  EXPECT_EQ(dialogs().choose("t", "qual", {"x", "y"}), -1);
  dialogs().message("Aviso", "Atenção", MessageKind::Warning);

  // Two confirms, two inputs, two chooses and one message make 7 calls, the message at index 6.
  // ASSERT stops the test here, before the indexes below could read past the end.
  ASSERT_EQ(script.calls().size(), 7u);
  EXPECT_TRUE(script.calls()[0].answered);
  EXPECT_FALSE(script.calls()[1].answered);
  EXPECT_EQ(script.calls()[6].title, "Atenção");
  EXPECT_EQ(script.calls()[6].messageKind, MessageKind::Warning);
  EXPECT_EQ(script.messages(), QStringList{"Aviso"});
  EXPECT_TRUE(script.scriptUsed());
}

TEST(ScriptedDialogs, ScopeRestoresThePreviousImplementation) {
  Dialogs* before = &dialogs();
  {
    ScriptedDialogs script;
    // Declared after the script, so it is destroyed first and puts the previous implementation
    // back while the script still exists.
    ScopedDialogs scope(script);
    EXPECT_EQ(&dialogs(), &script);
  }
  EXPECT_EQ(&dialogs(), before);
}

TEST(ScriptedDialogs, ModalHandlerDrivesTheFormAndNestedBoxesAreRecordedAfterIt) {
  ScriptedDialogs script;
  ScopedDialogs scope(script);
  script.onModal([](QDialog& form) {
    EXPECT_TRUE(form.isVisible());
    // click() runs the connected lambda before it returns, so the message, the confirm and done()
    // all happen inside this handler.
    form.findChild<QPushButton*>("btn_Pergunta")->click();
  });
  script.answerConfirm(true);

  AskingForm form;
  EXPECT_EQ(form.showModal(), QDialog::Accepted);
  EXPECT_FALSE(form.isVisible());
  // The form takes index 0 when it opens, ahead of the message at 1 and the confirm at 2 raised
  // from within it.
  ASSERT_EQ(script.calls().size(), 3u);
  EXPECT_EQ(script.calls()[0].kind, DialogCall::Kind::Modal);
  EXPECT_EQ(script.calls()[0].formName, "AskingForm");
  EXPECT_EQ(script.calls()[1].text, "antes");
  EXPECT_EQ(script.calls()[2].title, "C O N F I R M A Ç Ã O");
}

TEST(ScriptedDialogs, FormWithoutHandlerIsClosedAsCancelled) {
  ScriptedDialogs script;
  ScopedDialogs scope(script);
  AskingForm form;
  EXPECT_EQ(form.showModal(), QDialog::Rejected);
  EXPECT_EQ(script.modalForms().size(), 1);
  EXPECT_FALSE(script.calls()[0].answered);
}

TEST(Termination, ClosesTheOpenFormAndNoFurtherFormIsShown) {
  ScriptedDialogs script;
  ScopedDialogs scope(script);
  script.onModal([](QDialog& form) {
    requestTermination();
    EXPECT_FALSE(form.isVisible());
  });
  AskingForm first;
  EXPECT_EQ(first.showModal(), QDialog::Rejected);
  AskingForm second;
  EXPECT_EQ(second.showModal(), QDialog::Rejected);
  EXPECT_EQ(script.modalForms().size(), 1);  // the second was never shown
  EXPECT_TRUE(terminationRequested());
  // Without the reset the request would stay set, and a form shown by a later test in the same
  // process would be rejected unseen, as the second one was here.
  resetTermination();
  EXPECT_FALSE(terminationRequested());
}
