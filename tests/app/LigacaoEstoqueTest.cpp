// The sale form's stock routine inside the completion's unit of work: a failed item is held back
// for the completion to show once the unit has ended, and no box comes up while the unit still holds
// its rows.
#include "ShellTestDatabase.h"
#include "tests/platform/ui/QtTestApplication.h"

#include "app/LigacaoRetaguarda.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"
#include "sale/TfrmPDV.h"
#include "tests/support/FormularioDeVenda.h"

#include <gtest/gtest.h>

namespace ligacao_estoque_test {
namespace {

using namespace morvela;

// Provokes a real failure instead of faking one: order 9001 has a single item, and a trigger
// rejects every insert into the stock history. The routine then runs inside a unit of work, and
// its notices are taken after that unit has closed.
TEST(LigacaoEstoque, AFailedItemIsHeldBackWhileTheUnitOfWorkHoldsItsRows) {
  ui::resetTermination();
  shelltest::TempHome home;
  shelltest::ShellTestDatabase base{shelltest::ShellTestDatabase::Content::Demo};
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  db::Database& banco = base.db();
  for (const char* sql : {"INSERT INTO PEDIDOS (NUMERO) VALUES (9001)",
                          "INSERT INTO ITENS (NROPED, SEQ, CODPRODUTO, QUANTIDADE, PRECO, VALOR_TOTAL) "
                          "VALUES (9001, 1, 1, 1, 1, 1)",
                          "CREATE EXCEPTION E_HISTORICO_RECUSADO 'linha recusada'",
                          "CREATE TRIGGER T_HISTORICO_RECUSADO FOR ITENS_HISTORICO_ESTOQUE BEFORE INSERT AS BEGIN "
                          "EXCEPTION E_HISTORICO_RECUSADO; END"}) {
    banco.ExecuteImmediate(sql);
    // Committed after each statement because Firebird applies DDL at commit, and the trigger body
    // names the exception created just before it.
    banco.CommitRetaining();
  }
  auto form = std::make_unique<morvela::testsupport::FormularioDeVenda>(banco);
  db::Database retaguarda;
  // The lambda holds a reference to form, so the hooks may be called only while form is alive.
  const app::GanchosEstoque g = app::GanchosEstoqueDoPDV(
      app::PdvDaRetaguarda{form->Ajustes().Configuracoes,
                           form->Venda.Operador,
                           [&form](const char* coluna) { return form->Ajustes().CampoConfiguracao(coluna); },
                           {}},
      banco, std::make_shared<backoffice::ConexaoRetaguarda>(retaguarda));
  ASSERT_TRUE(g.AtualizaSaldo_Deposito);
  ASSERT_TRUE(g.AvisosRetidos);
  {
    db::UnitOfWork trabalho(banco);
    g.AtualizaSaldo_Deposito(9001);
    // Checked before Commit, since a box shown after it would not break the rule under test.
    EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();
    trabalho.Commit();
  }
  const std::vector<std::string> retidos = g.AvisosRetidos();
  ASSERT_EQ(retidos.size(), 1u);
  // rfind with position 0 matches only at the start, so the database's own text after the prefix
  // is left uncompared.
  EXPECT_EQ(retidos[0].rfind("Falha 12286 ao Gravar a Tabela Itens_Historico_Estoque - Falha: ", 0), 0u) << retidos[0];
  EXPECT_TRUE(g.AvisosRetidos().empty()) << "taken once";
  // Comes after the last use of the hooks, which refer to the form.
  form.reset();
  ui::resetTermination();
}

}  // namespace
}  // namespace ligacao_estoque_test
