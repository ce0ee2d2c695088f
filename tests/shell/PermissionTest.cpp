/*
 * Checks the permission lookup against the seeded users and against a database that was never
 * connected. Both tests install scripted dialogs first, so that a message shown by the lookup is
 * recorded instead of waiting for an operator. An ordinary refusal has to be silent; a database
 * failure has to refuse as well, but with one message.
 */
#include "../platform/ui/QtTestApplication.h"
#include "ShellTestDatabase.h"

#include "platform/ui/ScriptedDialogs.h"
#include "shell/login/Permissoes.h"

#include <gtest/gtest.h>

using namespace morvela;

TEST(Permission, PresentAbsentInactive) {
  shelltest::TempHome home;
  shelltest::ShellTestDatabase base;
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope(script);
  db::Query aux(base.db());

  struct Case {
    const char* user;
    int permission;
    bool granted;
  };
  // The answers follow from the rows of Content::Users. User 2 has a row for 102 with ATIVO 'N',
  // which must refuse just as a missing row does.
  const Case cases[] = {
      {"1", shell::PERMISSAO_ACESSO_PDV, true},      {"1", shell::PERMISSAO_CANCELAR_CUPOM, true},
      {"2", shell::PERMISSAO_CANCELAR_CUPOM, false},                                              // no row
      {"2", shell::PERMISSAO_CANCELAR_ITEM, false},                                               // ATIVO = 'N'
      {"3", shell::PERMISSAO_ACESSO_PDV, false},     {"99", shell::PERMISSAO_ACESSO_PDV, false},  // no such user
      {"", shell::PERMISSAO_ACESSO_PDV, false},                                                   // no user at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.user) + "/" + std::to_string(c.permission));
    EXPECT_EQ(shell::RetornaPermissaoUsuario(aux, c.user, c.permission), c.granted);
  }
  EXPECT_TRUE(script.messages().isEmpty());
}

TEST(Permission, DatabaseFailureIsShownAndRefuses) {
  shelltest::TempHome home;
  db::Database offline;  // never connected
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope(script);
  db::Query aux(offline);
  // An exception escaping from the lookup would fail the test here: the failure has to come back
  // as false.
  EXPECT_FALSE(shell::RetornaPermissaoUsuario(aux, "1", "100"));
  ASSERT_EQ(script.messages().size(), 1);
  EXPECT_TRUE(script.messages()[0].startsWith("Erro 1249 - Falha Cadastro Produtos - Select Tabela Permissoes"));
}
