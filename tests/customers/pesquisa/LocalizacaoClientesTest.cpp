// The customer lookup grid's model on a real terminal database: the orders, moving as the operator
// types, the sale's customer name taking over the edit, and what a selection hands over.
#include "customers/pesquisa/LocalizacaoClientes.h"

#include <gtest/gtest.h>

#include "platform/db/Query.h"
#include "tests/db/support/TestDatabase.h"

// This file's cases and helpers, apart from those of the other files compiled in its batch.
namespace localizacao_clientes_test {
namespace {

using namespace morvela;
using namespace morvela::customers;

namespace {

// Checks the model behind the customer lookup grid with three customers whose names, codes,
// documents, trade names and contracts each sort differently or tell a rule apart. Abre loads the
// rows, Ordena arranges them by a column, MudaTexto moves the current row and returns the text the
// edit should show, and Seleciona copies that row into Selecionado. A sale's customer name given
// at construction overrides what is typed. The rows are committed before each test opens its own
// model.
class LocalizacaoClientesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t = dbtest::TestDatabase::Terminal();
    for (const char* sql :
         {"insert into CLIENTES (CODIGO, NOME, APELIDO, CGC, COD_CONTRATO, TELEFONE, LIMITE, CODVENDEDOR) values "
          "(3, 'ZULEICA', 'ALFA', '33', 20, '5130001111', 150.99, 6)",
          "insert into CLIENTES (CODIGO, NOME, APELIDO, CGC, COD_CONTRATO) values (120, 'ámelia', 'CASA', '11', 10)",
          "insert into CLIENTES (CODIGO, NOME, APELIDO, CGC) values (12, 'BETO', 'BAR', '22')"}) {
      db::Query q(t->Db());
      q.SQL.Add(sql);
      q.ExecSQL();
    }
    t->Db().CommitRetaining();
  }
  // Reads the codes in grid order, so comparing the result checks the sort and the contents at
  // once.
  static std::vector<std::string> Ordem(const LocalizacaoClientes& l) {
    std::vector<std::string> r;
    for (const ClienteLocalizado& c : l.Linhas()) r.push_back(c.Cliente.Codigo);
    return r;
  }
  std::unique_ptr<dbtest::TestDatabase> t;
};

TEST_F(LocalizacaoClientesTest, CadaOrdemOrdenaPelaSuaColuna) {
  LocalizacaoClientes l(t->Db(), "");
  EXPECT_EQ(l.Abre(), "");
  EXPECT_EQ(Ordem(l), (std::vector<std::string>{"120", "12", "3"})) << "by name, accents ignored";
  // Codes sort as numbers, 3 12 120, where text order would give 12 120 3. Customer 12 has no
  // contract and comes last in that order. Nome is repeated at the end to show that the opening
  // order can be restored.
  const std::pair<OrdemLocalizacao, std::vector<std::string>> casos[] = {
      {OrdemLocalizacao::Codigo, {"3", "12", "120"}},   {OrdemLocalizacao::CNPJ, {"120", "12", "3"}},
      {OrdemLocalizacao::Fantasia, {"3", "12", "120"}}, {OrdemLocalizacao::Contrato, {"120", "3", "12"}},
      {OrdemLocalizacao::Nome, {"120", "12", "3"}},
  };
  for (const auto& [ordem, esperado] : casos) {
    l.Ordena(ordem);
    EXPECT_EQ(Ordem(l), esperado) << static_cast<int>(ordem);
  }
}

TEST_F(LocalizacaoClientesTest, DigitarMoveParaOPrimeiroQueComecaComOTexto) {
  LocalizacaoClientes l(t->Db(), "");
  l.Abre();
  // Case does not matter: "be" finds BETO, and "ÁM" below finds 'ámelia', stored with a small
  // accented letter.
  l.MudaTexto("be");
  EXPECT_EQ(l.Linhas()[static_cast<std::size_t>(l.Atual())].Cliente.Codigo, "12");
  l.MudaTexto("ÁM");
  EXPECT_EQ(l.Linhas()[static_cast<std::size_t>(l.Atual())].Cliente.Codigo, "120");
  l.MudaTexto("XYZ");
  EXPECT_EQ(l.Linhas()[static_cast<std::size_t>(l.Atual())].Cliente.Codigo, "120") << "no match: stays";
  l.Ordena(OrdemLocalizacao::Codigo);
  // The text is now matched against the code. "1" begins both 12 and 120, and the first of them in
  // numeric order, 12, becomes current.
  for (const auto& [texto, codigo] : {std::pair{"1", "12"}, {"3", "3"}, {"12", "12"}, {"120", "120"}}) {
    l.MudaTexto(texto);
    EXPECT_EQ(l.Linhas()[static_cast<std::size_t>(l.Atual())].Cliente.Codigo, codigo) << texto;
  }
}

TEST_F(LocalizacaoClientesTest, NomeDaVendaTomaOLugarDoTexto) {
  LocalizacaoClientes l(t->Db(), "ZULEICA");
  EXPECT_EQ(l.Abre(), "ZULEICA");
  // The returned text is what the edit takes, so typing "BETO" gives the sale's name back and the
  // current row stays on ZULEICA.
  EXPECT_EQ(l.MudaTexto("BETO"), "ZULEICA");
  l.Seleciona();
  const SelecaoLocalizada& s = l.Selecionado();
  EXPECT_EQ(s.NomeCliente, "ZULEICA");
  EXPECT_EQ(s.CodigoCliente, 3);
  EXPECT_EQ(s.TelCliente, "5130001111");
  // The stored limit is 150.99; the fraction is cut off, since rounding would give 151.
  EXPECT_EQ(s.Limite, 150) << "the limit without its fraction";
  EXPECT_EQ(s.CodigoVendedor, 6);
  EXPECT_EQ(s.CodigoPag, 0);
  EXPECT_EQ(s.Cliente.CGC, "33");
}

TEST_F(LocalizacaoClientesTest, SemClientesNadaESelecionado) {
  db::Query q(t->Db());
  // Runs on the same database object the model reads, so the grid opens with no rows. Seleciona
  // must then leave the selection empty instead of reading a current row that does not exist.
  q.SQL.Add("delete from CLIENTES");
  q.ExecSQL();
  LocalizacaoClientes l(t->Db(), "");
  l.Abre();
  l.Seleciona();
  EXPECT_TRUE(l.Selecionado().NomeCliente.empty());
}

}  // namespace

}  // namespace
}  // namespace localizacao_clientes_test
