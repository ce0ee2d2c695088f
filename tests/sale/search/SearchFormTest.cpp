// The product search form on a real terminal database, driven by keys: an internal code that is not a number is
// told as such (not as a database failure) and the typed text never reaches the log.
#include "tests/platform/ui/DigitaTexto.h"
#include "tests/platform/ui/QtTestApplication.h"

#include "platform/db/Query.h"
#include "platform/ui/ScriptedDialogs.h"
#include "sale/search/TfrmLocalizarproduto.h"
#include "tests/db/support/TestDatabase.h"
#include "tests/support/OlhaNaMensagem.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QButtonGroup>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <functional>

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
      {"CAFE 'or 1=1", true, 0}, {"12a", true, 0},   {"1234567890", true, 0},  // more than nine digits
      {"-7", true, 0},           {"1,234", true, 0}, {"1.234,5", true, 0},    {"7\xF0\x9F\x98\x80", true, 0},
      {"\"7\"", true, 0},        {"7", false, 1},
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
    uitest::DigitaTexto(f.Edt_Pesquisa, QString::fromUtf8(c.digitado));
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

// A description with quotes, emoji or SQL is searched as the text it is: no engine text, no box, nothing found and
// nothing changed.
TEST(SearchForm, ADescriptionIsSearchedAsTheTextItIs) {
  auto banco = dbtest::TestDatabase::Terminal();
  {
    db::Query q(banco->Db());
    q.SQL.Add("insert into PRODUTOS (CODIGO, CODBARRAS, DESCRICAO, TIPOPRODUTO, STATUS, PRECOVENDA, SALDO)");
    q.SQL.Add("values (7, '7890007', 'CAFE TORRADO', 'P', 'A', 10, 1)");
    q.ExecSQL();
    banco->Db().CommitRetaining();
  }
  const auto produtos = [&] {
    db::Query q(banco->Db());
    q.SQL.Add("select count(*) || '/' || list(DESCRICAO || PRECOVENDA) from PRODUTOS");
    q.Open();
    return q.Fields(0).AsString();
  };
  const std::string antes = produtos();
  const struct {
    const char* digitado;
    int linhas;
  } casos[] = {{"CAFE'", 0},
               {"\"CAFE\"", 0},
               {"CAFE' OR '1'='1", 0},
               {"CAFE\x01", 1},  // a control character never reaches the box
               {"CAFE\xF0\x9F\x98\x80", 0},
               {"'; DELETE FROM PRODUTOS; --", 0},
               {"-1", 0},
               {"1,234", 0}};
  for (const auto& [digitado, linhas] : casos) {
    SCOPED_TRACE(digitado);
    TfrmLocalizarproduto::Opcoes o;
    o.hoje = std::chrono::year{2026} / 3 / 10;
    ui::ScriptedDialogs script;
    ui::ScopedDialogs scope{script};
    TfrmLocalizarproduto f(banco->Db(), o);
    f.RG_Filtro_Pesquisa->button(0)->setChecked(true);  // "Descrição"
    uitest::DigitaTexto(f.Edt_Pesquisa, QString::fromUtf8(digitado));
    QTest::keyClick(f.Edt_Pesquisa, Qt::Key_Return);
    EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();
    EXPECT_EQ(f.DBGrid1->model()->rowCount(), linhas);
  }
  EXPECT_EQ(produtos(), antes);
}

// A text longer than its filter's column is refused before any query, with the filter's size; one as long as the
// column is searched (a description word of 60 characters makes a pattern longer than the column). While the
// refusal's box is open the grid holds no row it no longer has.
TEST(SearchForm, ATextLongerThanItsColumnIsRefusedBeforeTheQuery) {
  auto banco = dbtest::TestDatabase::Terminal();
  const std::string sessenta(60, 'A');
  {
    db::Query q(banco->Db());
    q.SQL.Add("insert into PRODUTOS (CODIGO, CODBARRAS, CODIGOALTERNATIVO, DESCRICAO, TIPOPRODUTO, STATUS,");
    q.SQL.Add("  PRECOVENDA, SALDO) values (7, :B, :A, :D, 'P', 'A', 10, 1)");
    q.ParamByName("B").AsString(std::string(20, '7'));
    q.ParamByName("A").AsString(std::string(25, 'X'));
    q.ParamByName("D").AsString(sessenta);
    q.ExecSQL();
    banco->Db().CommitRetaining();
  }
  struct Caso {
    int filtro;
    std::string digitado;
    const char* aviso;  // null: searched
    int linhas;
  };
  const Caso casos[] = {
      {0, sessenta, nullptr, 1},
      {0, sessenta + "A", "A pesquisa deste filtro aceita até 60 caracteres.", 0},
      {0, std::string(59, 'A') + "Ç", nullptr, 0},  // 60 characters, 61 bytes
      {2, std::string(20, '7'), nullptr, 1},
      {2, std::string(21, '7'), "A pesquisa deste filtro aceita até 20 caracteres.", 0},
      {3, std::string(25, 'X'), nullptr, 1},
      {3, std::string(26, 'X'), "A pesquisa deste filtro aceita até 25 caracteres.", 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.digitado);
    TfrmLocalizarproduto::Opcoes o;
    o.hoje = std::chrono::year{2026} / 3 / 10;
    ui::ScriptedDialogs script;
    std::function<void()> aoMostrar;
    testsupport::OlhaNaMensagem dialogos(script, [&] { aoMostrar(); });
    ui::ScopedDialogs scope{dialogos};
    TfrmLocalizarproduto f(banco->Db(), o);
    f.FormShow();
    ASSERT_EQ(f.DBGrid1->model()->rowCount(), 1);
    int linhasNoAviso = -1;
    aoMostrar = [&] {
      // What a repaint reads: every row the grid counts.
      QAbstractItemModel& m = *f.DBGrid1->model();
      linhasNoAviso = m.rowCount();
      for (int r = 0; r < m.rowCount(); ++r) (void)m.data(m.index(r, 2));
    };
    f.RG_Filtro_Pesquisa->button(c.filtro)->setChecked(true);
    f.Edt_Pesquisa->setText(QString::fromStdString(c.digitado));
    QTest::keyClick(f.Edt_Pesquisa, Qt::Key_Return);
    if (c.aviso) {
      EXPECT_EQ(script.messages(), QStringList{QString::fromUtf8(c.aviso)});
      EXPECT_EQ(linhasNoAviso, 0);
    } else {
      EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();
    }
    EXPECT_EQ(f.DBGrid1->model()->rowCount(), c.linhas);
  }
}

}  // namespace
}  // namespace morvela::sale::search
