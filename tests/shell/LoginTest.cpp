#include "../platform/ui/QtTestApplication.h"
#include "ShellTestDatabase.h"
#include "platform/db/Query.h"
#include "tests/platform/ui/DigitaTexto.h"

#include "platform/ui/ScriptedDialogs.h"
#include "shell/login/TFRM_acesso.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace morvela;
using morvela::shell::TFRM_acesso;

namespace {

class LoginTest : public ::testing::Test {
 protected:
  LoginTest() = default;

  // Types user and password the way the operator does and presses Enter in the password.
  static void typeLogin(QDialog& form, const QString& user, const QString& password) {
    auto* u = form.findChild<QLineEdit*>("Edt_Usuario");
    auto* p = form.findChild<QLineEdit*>("Edt_Senha");
    uitest::DigitaTexto(u, user);
    QTest::keyClick(u, Qt::Key_Return);
    uitest::DigitaTexto(p, password);
    QTest::keyClick(p, Qt::Key_Return);
  }

  shelltest::TempHome home;
  shelltest::ShellTestDatabase base;
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
};

TEST_F(LoginTest, AcceptedLoginClosesTheFormWithTheUserRow) {
  TFRM_acesso form(base.db());
  script.onModal([](QDialog& f) {
    // Typed in lower case: the edits turn it to upper case.
    typeLogin(f, "admin", "senha1");
  });
  EXPECT_EQ(form.showModal(), QDialog::Accepted);
  EXPECT_TRUE(form.LOGSUCESSO);
  EXPECT_TRUE(form.ADMINISTRADOR);
  EXPECT_EQ(form.usuario().USU_CODIGO, 1);
  EXPECT_EQ(form.usuario().USU_LOGIN, "ADMIN");
  EXPECT_EQ(form.usuario().COD_OPERADOR, 10);
  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();
  EXPECT_TRUE(form.LbVersao->text().startsWith("Zelmor Softwares - Versão: "));
  EXPECT_TRUE(form.Edt_Usuario->text().isEmpty());
  EXPECT_TRUE(form.Edt_Senha->text().isEmpty());
}

TEST_F(LoginTest, OperatorWhoIsNotAdministrator) {
  TFRM_acesso form(base.db());
  script.onModal([](QDialog& f) { typeLogin(f, "CAIXA", "1234"); });
  form.showModal();
  EXPECT_TRUE(form.LOGSUCESSO);
  EXPECT_FALSE(form.ADMINISTRADOR);
  EXPECT_EQ(form.usuario().USU_CODIGO, 2);
}

TEST_F(LoginTest, RefusedLoginsKeepTheFormOpen) {
  struct Case {
    const char* user;
    const char* password;
    const char* message;
    int rowLoaded;  // USU_CODIGO left in IBusuario, 0 = none
  };
  const Case cases[] = {
      {"ADMIN", "ERRADA", "Usuário ou senha inválida!", 0},
      {"NINGUEM", "1234", "Usuário ou senha inválida!", 0},
      // Stored in lower case: the upper-cased entry never matches.
      {"MINUSC", "abc", "Usuário ou senha inválida!", 0},
      // A password is compared as typed: a trailing blank is another password, and one longer than the column is
      // refused as wrong, not as an engine error.
      {"ADMIN", "SENHA1 ", "Usuário ou senha inválida!", 0},
      {"ADMIN", "SENHA1SENHA1SENHA1SENHA1SENHA1SENHA1SENHA1SENHA1SENHA1SENHA1SENHA1SENHA1SENHA1SENHA1",
       "Usuário ou senha inválida!", 0},
      // Right password, no permission 100: refused, the row stays loaded.
      {"SEMACESSO", "X1", "Usuário não Autorizado - Contate o Administrador do Sistema!", 3},
      // What a hostile hand types is a login like any other: quotes and SQL, blanks, control characters, emoji,
      // a name longer than the column (the edit keeps 15 characters), a negative or huge number.
      {"' OR '1'='1", "' OR '1'='1", "Usuário ou senha inválida!", 0},
      {"ADMIN'; DELETE FROM USUARIOS; --", "SENHA1", "Usuário ou senha inválida!", 0},
      {" ADMIN", "SENHA1", "Usuário ou senha inválida!", 0},
      {"   ", "   ", "Usuário ou senha inválida!", 0},
      {"AD\x01MIN",
       "SENHA1\x01"
       "X",
       "Usuário ou senha inválida!", 0},  // the control characters never reach the edits
      {"ADMIN\xF0\x9F\x98\x80", "SENHA1", "Usuário ou senha inválida!", 0},
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98"
       "\x80\xF0\x9F\x98\x80",
       "\xF0\x9F\x98\x80", "Usuário ou senha inválida!", 0},
      {"ADMINADMINADMINADMINADMINADMIN", "SENHA1", "Usuário ou senha inválida!", 0},
      {"-1", "-1", "Usuário ou senha inválida!", 0},
      {"999999999999999999999999999999", "1,234", "Usuário ou senha inválida!", 0},
  };
  const auto usuarios = [&] {
    db::Query q(base.db());
    q.SQL.Add("select count(*) || '/' || list(USU_LOGIN || ':' || USU_SENHA) from USUARIOS");
    q.Open();
    return q.Fields(0).AsString();
  };
  const std::string antes = usuarios();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    script.clear();
    TFRM_acesso form(base.db());
    bool stayedOpen = false;
    int row = -1;
    script.onModal([&](QDialog& f) {
      typeLogin(f, c.user, c.password);
      stayedOpen = f.isVisible();
      row = form.usuario().USU_CODIGO;
      f.findChild<QPushButton*>("btn_Cancela")->click();
    });
    EXPECT_EQ(form.showModal(), QDialog::Rejected);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(row, c.rowLoaded);
    EXPECT_FALSE(form.LOGSUCESSO);
    EXPECT_EQ(script.messages(), QStringList{QString::fromUtf8(c.message)});
  }
  EXPECT_EQ(usuarios(), antes);  // no row changed
}

TEST_F(LoginTest, CancelledLogin) {
  TFRM_acesso form(base.db());
  script.onModal([](QDialog& f) {
    QTest::keyClicks(f.findChild<QLineEdit*>("Edt_Usuario"), "ADMIN");
    f.findChild<QPushButton*>("btn_Cancela")->click();
  });
  EXPECT_EQ(form.showModal(), QDialog::Rejected);
  EXPECT_FALSE(form.LOGSUCESSO);
  EXPECT_TRUE(script.messages().isEmpty());
}

TEST_F(LoginTest, EmptyFieldsAreAskedFor) {
  TFRM_acesso form(base.db());
  script.onModal([](QDialog& f) {
    auto* u = f.findChild<QLineEdit*>("Edt_Usuario");
    auto* p = f.findChild<QLineEdit*>("Edt_Senha");
    QTest::keyClick(u, Qt::Key_Return);
    QTest::keyClick(p, Qt::Key_Return);
    f.findChild<QPushButton*>("btn_Confirma")->click();
    QTest::keyClicks(u, "ADMIN");
    f.findChild<QPushButton*>("btn_Confirma")->click();
    f.findChild<QPushButton*>("btn_Cancela")->click();
  });
  form.showModal();
  EXPECT_EQ(script.messages(), (QStringList{" Favor Preencher Usuário", " Favor Preencher Senha",
                                            " Favor Preencher Senha ou Usuário", " Favor Preencher Senha ou Usuário"}));
  EXPECT_FALSE(form.LOGSUCESSO);
}

TEST_F(LoginTest, NothingIsPrefilled) {
  TFRM_acesso form(base.db());
  script.onModal([](QDialog& f) {
    EXPECT_TRUE(f.findChild<QLineEdit*>("Edt_Usuario")->text().isEmpty());
    EXPECT_TRUE(f.findChild<QLineEdit*>("Edt_Senha")->text().isEmpty());
  });
  form.showModal();
  EXPECT_EQ(form.Edt_Senha->echoMode(), QLineEdit::Password);
}

}  // namespace
