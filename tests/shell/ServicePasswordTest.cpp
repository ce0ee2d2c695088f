/*
 * Drives the service password box by keyboard and checks reading its setting from Config.ini. The
 * box gets a password, two flags and two callbacks; the callbacks stand in for the real forms and
 * count their openings in the fixture, so a test can tell which were opened and with which owner.
 * typeEntries() queues the typing before it shows the box, because showModal() returns only after
 * the box has closed. The last test needs no box: it writes the setting in several shapes and
 * reads each back.
 */
#include "../platform/ui/QtTestApplication.h"
#include "ShellTestDatabase.h"

#include "platform/ini/IniFile.h"
#include "platform/ui/ScriptedDialogs.h"
#include "shell/login/ServicePassword.h"
#include "shell/login/TFRMAUTORIZA2.h"

#include <functional>

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QTest>

using namespace morvela;
using shell::ServicePassword;
using shell::TFRMAUTORIZA2;

namespace {

struct Opened {
  int empresa = 0;
  int tef = 0;
  QWidget* owner = nullptr;
};

class ServiceBoxTest : public ::testing::Test {
 protected:
  // The forms the box is given: each opening counted, with its owner.
  TFRMAUTORIZA2::Formularios formularios() {
    // The comma operator fits the count and the owner into one expression. A single owner is kept,
    // so after two openings it is that of the later one.
    return {.CadastroEmpresa = [this](QWidget* o) { ++opened.empresa, opened.owner = o; },
            .ConfiguracaoTEF = [this](QWidget* o) { ++opened.tef, opened.owner = o; }};
  }

  // Types each entry followed by Enter; gives whether the box was still open after each one.
  std::vector<bool> typeEntries(TFRMAUTORIZA2& box, const QStringList& entries) {
    std::vector<bool> open;
    script.onModal([&](QDialog& f) {
      auto* ed = f.findChild<QLineEdit*>("edSenha");
      // The right password closes the box, so it belongs at the end of the list. A result of
      // {true, false} means the first entry was refused and the second accepted.
      for (const QString& e : entries) {
        ed->clear();
        QTest::keyClicks(ed, e);
        QTest::keyClick(ed, Qt::Key_Return);
        open.push_back(f.isVisible());
      }
    });
    box.showModal();
    return open;
  }

  shelltest::TempHome home;
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  Opened opened;
};

// The empty entry equals the empty setting and is still refused: without a configured password
// nothing matches. Three entries give three notices, and the box stays open after each.
TEST_F(ServiceBoxTest, EmptySettingAuthorisesNobody) {
  TFRMAUTORIZA2 box(ServicePassword(), true, false, nullptr, formularios());
  EXPECT_EQ(typeEntries(box, {"", "ADM", "qualquer"}), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(opened.empresa, 0);
  EXPECT_FALSE(box.autorizado());
  ASSERT_EQ(script.messages(), (QStringList{"Não Autorizado", "Não Autorizado", "Não Autorizado"}));
  EXPECT_EQ(script.calls().back().title, "Atenção ! ! ! ");
}

TEST_F(ServiceBoxTest, WrongPasswordStaysOpenRightOneOpensTheForms) {
  TFRMAUTORIZA2 box(ServicePassword("s3rv1co"), true, true, nullptr, formularios());
  // The first entry differs from the password in case alone, so its refusal shows that case
  // counts.
  EXPECT_EQ(typeEntries(box, {"S3RV1CO", "s3rv1co"}), (std::vector<bool>{true, false}));
  EXPECT_TRUE(box.autorizado());
  EXPECT_EQ(opened.empresa, 1);
  EXPECT_EQ(opened.tef, 1);
  EXPECT_EQ(opened.owner, &box);
  EXPECT_EQ(script.messages(), QStringList{"Não Autorizado"});
}

TEST_F(ServiceBoxTest, OnlyTheFlaggedFormIsOpened) {
  // The first flag governs the company form and the second the TEF form; here just the second is
  // set.
  TFRMAUTORIZA2 box(ServicePassword("s3rv1co"), false, true, nullptr, formularios());
  typeEntries(box, {"s3rv1co"});
  EXPECT_EQ(opened.empresa, 0);
  EXPECT_EQ(opened.tef, 1);
}

// The right password typed but not confirmed, then the box cancelled: it closes rejected and opens nothing.
TEST_F(ServiceBoxTest, EscOrClosingCancelsTheBox) {
  const struct {
    const char* how;
    std::function<void(QDialog&, QLineEdit&)> cancel;
  } cases[] = {
      {"Esc in the edit", [](QDialog&, QLineEdit& ed) { QTest::keyClick(&ed, Qt::Key_Escape); }},
      {"Esc on the box", [](QDialog& f, QLineEdit&) { QTest::keyClick(&f, Qt::Key_Escape); }},
      {"closing the window", [](QDialog& f, QLineEdit&) { f.close(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    // The fixture's counters last through the loop, so they are cleared for each way of
    // cancelling.
    opened = {};
    TFRMAUTORIZA2 box(ServicePassword("s3rv1co"), true, true, nullptr, formularios());
    bool openAfter = true;
    script.onModal([&](QDialog& f) {
      auto* ed = f.findChild<QLineEdit*>("edSenha");
      // No Enter follows: the text is right, yet it must not authorise until confirmed.
      QTest::keyClicks(ed, "s3rv1co");
      c.cancel(f, *ed);
      openAfter = f.isVisible();
    });
    EXPECT_EQ(box.showModal(), QDialog::Rejected);
    EXPECT_FALSE(openAfter);
    EXPECT_FALSE(box.autorizado());
    EXPECT_EQ(opened.empresa + opened.tef, 0);
  }
  EXPECT_TRUE(script.messages().isEmpty());
}

TEST_F(ServiceBoxTest, SettingIsReadProtectedOrPlainAndMissingIsEmpty) {
  EXPECT_TRUE(ServicePassword::ler(home.configIni()).vazia());  // no file

  {
    ini::TIniFile f(home.configIni());
    f.WriteProtectedString("SERVICO", "SENHA_SERVICO", "s3rv1co");
  }
  EXPECT_EQ(home.readConfig().find("s3rv1co"), std::string::npos);  // not in the clear
  ServicePassword protegida = ServicePassword::ler(home.configIni());
  EXPECT_TRUE(protegida.confere("s3rv1co"));
  // One character short of the password: a matching beginning is not enough.
  EXPECT_FALSE(protegida.confere("s3rv1c"));

  // A plain value, with the section and key in another case than the one written above: it must be
  // found all the same.
  home.writeConfig("[Servico]\r\nsenha_servico=legado\r\n");
  EXPECT_TRUE(ServicePassword::ler(home.configIni()).confere("legado"));
  EXPECT_EQ(home.readConfig().find("legado"), std::string::npos);  // stored back protected
  // The reading above rewrote the value, so this one goes through the protected form and must
  // still give the same password.
  EXPECT_TRUE(ServicePassword::ler(home.configIni()).confere("legado"));

  home.writeConfig("[SERVICO]\r\nSENHA_SERVICO=\r\n");
  EXPECT_TRUE(ServicePassword::ler(home.configIni()).vazia());
  EXPECT_FALSE(ServicePassword::ler(home.configIni()).confere(""));
}

}  // namespace
