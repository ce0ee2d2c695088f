// The product search form on a real terminal database, driven by keys: an internal code that is not a number is
// told as such (not as a database failure) and the typed text never reaches the log.
#include "tests/platform/ui/QtTestApplication.h"

#include "platform/db/Query.h"
#include "platform/ui/ScriptedDialogs.h"
#include "sale/search/TfrmLocalizarproduto.h"
#include "tests/db/support/TestDatabase.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QButtonGroup>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace morvela::sale::search {
namespace {

TEST(SearchForm, InternalCodeMustBeANumberAndTheTypedTextIsNotLogged) {
  auto banco = dbtest::TestDatabase::Terminal();
  {
    db::Query q(banco->Db());
    q.SQL.Add("insert into PRODUTOS (CODIGO, CODBARRAS, DESCRICAO, TIPOPRODUTO, STATUS, PRECOVENDA, SALDO)");
    q.SQL.Add("values (7, '7890007', 'CAFE TORRADO', 'P', 'A', 10, 1)");
    q.ExecSQL();
    banco->Db().CommitRetaining();
  }
  struct Caso {
    const char* digitado;
    bool aviso;
    int linhas;
  };
  const Caso casos[] = {
      {"CAFE 'or 1=1", true, 0},
      {"12a", true, 0},
      {"1234567890", true, 0},  // more than nine digits
      {"7", false, 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.digitado);
    std::vector<std::string> log;
    TfrmLocalizarproduto::Opcoes o;
    o.hoje = std::chrono::year{2026} / 3 / 10;
    o.log = [&](const std::string& t) { log.push_back(t); };
    ui::ScriptedDialogs script;
    ui::ScopedDialogs scope{script};
    TfrmLocalizarproduto f(banco->Db(), o);
    f.RG_Filtro_Pesquisa->button(1)->setChecked(true);  // "Código Interno"
    QTest::keyClicks(f.Edt_Pesquisa, QString::fromUtf8(c.digitado));
    QTest::keyClick(f.Edt_Pesquisa, Qt::Key_Return);
    if (c.aviso) {
      EXPECT_EQ(script.messages(),
                QStringList{QString::fromUtf8("O Código Interno deve ser um número (até 9 dígitos).")});
      ASSERT_EQ(log.size(), 1u);
      EXPECT_EQ(log[0].find(c.digitado), std::string::npos) << log[0];
      EXPECT_EQ(log[0].find("510"), std::string::npos) << log[0];
    } else {
      EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();
      EXPECT_TRUE(log.empty());
    }
    EXPECT_EQ(f.DBGrid1->model()->rowCount(), c.linhas);
  }
}

}  // namespace
}  // namespace morvela::sale::search
