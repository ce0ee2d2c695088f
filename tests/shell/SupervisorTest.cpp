/*
 * Checks how an operation the current operator may not be allowed to do is authorised through a
 * supervisor's login. A case that expects the login form scripts its answer first, because the
 * form opens and closes inside the call under test. The scripted dialogs record messages and forms
 * in order, and the assertions read that record next to the returned result. In this data operator
 * "1" holds the cancel permission and operator "2" does not.
 */
#include "../platform/ui/QtTestApplication.h"
#include "ShellTestDatabase.h"

#include "platform/ui/ScriptedDialogs.h"
#include "shell/login/Permissoes.h"
#include "shell/login/SupervisorAuthorisation.h"
#include "shell/login/TFRM_acesso.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace morvela;
using shell::AutorizaOperacao;

namespace {

const QString kRefused = QString::fromUtf8(shell::kMensagemOperadorNaoAutorizado);

class SupervisorTest : public ::testing::Test {
 protected:
  SupervisorTest() = default;

  // The supervisor logs in; `cancelAfter` clicks Cancela afterwards (when the login did not close it).
  void supervisorTypes(const QString& user, const QString& password, bool cancelAfter = false) {
    // Captured by copy: the handler runs later, when the form opens, and by then the temporaries
    // behind the user and password references are gone.
    script.onModal([=, this](QDialog& f) {
      EXPECT_EQ(shell::FRM_acesso, &f);
      auto* u = f.findChild<QLineEdit*>("Edt_Usuario");
      auto* p = f.findChild<QLineEdit*>("Edt_Senha");
      QTest::keyClicks(u, user);
      QTest::keyClicks(p, password);
      f.findChild<QPushButton*>("btn_Confirma")->click();
      if (cancelAfter && f.isVisible()) f.findChild<QPushButton*>("btn_Cancela")->click();
    });
  }

  shelltest::TempHome home;
  shelltest::ShellTestDatabase base;
  ui::ScriptedDialogs script;
  // Declared after script because it is built from it; members are destroyed in reverse order, so
  // the scope ends while script still exists.
  ui::ScopedDialogs scope{script};
};

TEST_F(SupervisorTest, OperatorWithThePermissionNeedsNoSupervisor) {
  const auto a = AutorizaOperacao(base.db(), "1", shell::PERMISSAO_CANCELAR_CUPOM, nullptr);
  EXPECT_TRUE(a.autorizado);
  EXPECT_TRUE(a.peloOperador);
  EXPECT_TRUE(script.calls().empty());
}

TEST_F(SupervisorTest, SupervisorWithThePermissionAuthorises) {
  supervisorTypes("ADMIN", "SENHA1");
  const auto a = AutorizaOperacao(base.db(), "2", shell::PERMISSAO_CANCELAR_CUPOM, nullptr);
  EXPECT_TRUE(a.autorizado);
  EXPECT_FALSE(a.peloOperador);
  EXPECT_EQ(a.supervisor.USU_CODIGO, 1);
  // Only the operator's own refusal is shown; a supervisor who is accepted adds no second message.
  EXPECT_EQ(script.messages(), QStringList{kRefused});
  EXPECT_EQ(script.modalForms(), QStringList{"morvela::shell::TFRM_acesso"});
  EXPECT_EQ(script.calls()[0].kind, ui::DialogCall::Kind::Message);  // message before the dialog
  EXPECT_EQ(shell::FRM_acesso, nullptr);                             // cleared afterwards
}

TEST_F(SupervisorTest, SupervisorWithoutThePermissionIsRefused) {
  supervisorTypes("CAIXA", "1234");  // logs in (has 100) but lacks 101
  const auto a = AutorizaOperacao(base.db(), "2", shell::PERMISSAO_CANCELAR_CUPOM, nullptr);
  EXPECT_FALSE(a.autorizado);
  // The first refusal is for operator "2", the second for the supervisor, whose login alone is not
  // enough.
  EXPECT_EQ(script.messages(), (QStringList{kRefused, kRefused}));
}

TEST_F(SupervisorTest, UserRefusedAtLoginIsNotAcceptedAfterCancel) {
  // SEMACESSO has the right password and permission 101, but not 100: the login refuses him,
  // his row stays loaded in the dialog, and Cancel must not turn that into an authorisation.
  supervisorTypes("SEMACESSO", "X1", true);
  const auto a = AutorizaOperacao(base.db(), "2", shell::PERMISSAO_CANCELAR_CUPOM, nullptr);
  EXPECT_FALSE(a.autorizado);
  EXPECT_EQ(script.messages(),
            (QStringList{kRefused, "Usuário não Autorizado - Contate o Administrador do Sistema!", kRefused}));
}

TEST_F(SupervisorTest, CancelledDialogAbandonsTheOperation) {
  // Nothing is typed, so no user is loaded when the form closes; the outcome is the same pair of
  // refusals as for a supervisor without the permission.
  script.onModal([](QDialog& f) { f.findChild<QPushButton*>("btn_Cancela")->click(); });
  const auto a = AutorizaOperacao(base.db(), "2", shell::PERMISSAO_CANCELAR_CUPOM, nullptr);
  EXPECT_FALSE(a.autorizado);
  EXPECT_EQ(script.messages(), (QStringList{kRefused, kRefused}));
}

TEST_F(SupervisorTest, AdministratorLoginForOperationsThatAskForOne) {
  supervisorTypes("CAIXA", "1234");
  auto login = shell::PedeLoginSupervisor(base.db(), nullptr);
  // A login can succeed for a user who is no administrator, so a caller that needs one must test
  // ADMINISTRADOR as well as LOGSUCESSO.
  EXPECT_TRUE(login.LOGSUCESSO);
  EXPECT_FALSE(login.ADMINISTRADOR);
  supervisorTypes("ADMIN", "SENHA1");
  login = shell::PedeLoginSupervisor(base.db(), nullptr);
  EXPECT_TRUE(login.LOGSUCESSO && login.ADMINISTRADOR);
}

}  // namespace
