// The customer search's model on a real terminal database: what each kind of text searches, finds
// and answers, as a table.
#include "customers/pesquisa/PesquisaDeClientes.h"

#include <gtest/gtest.h>

#include "platform/db/Query.h"
#include "tests/db/support/TestDatabase.h"

// This file's cases and helpers, apart from those of the other files compiled in its batch.
namespace pesquisa_de_clientes_test {
namespace {

using namespace morvela;
using namespace morvela::customers;

namespace {

// Checks how the customer search decides, from the text alone, whether to look for a CPF, a CNPJ,
// a phone or a name, and what it tells the screen to do next. Four customers are stored, each
// reachable by different kinds of text. Abre fills the grid, Pesquisa changes it and returns a
// response with the message, the focus and whether to clear the text or ask for the name.
// Seleciona then sets the current row, and Escolhe or EscolheCadastrado turns a customer into the
// chosen one.
class PesquisaDeClientesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {}
  void SetUp() override {
    t = dbtest::TestDatabase::Terminal();
    // Customer 30 goes in first but is expected last, so the order by code must come from the
    // model and not from the order of insertion.
    for (const char* sql :
         {"insert into CLIENTES (CODIGO, NOME, CPF, TELEFONE, TIPOPESSOA, COD_CID, REGIAO) values "
          "(30, 'BRUNO COSTA', '52998224725', '5133334444', 'F', 4314902, '3')",
          "insert into CLIENTES (CODIGO, NOME, CGC, TELEFONE) values (12, 'COSTA E FILHOS', '11222333000181', "
          "'5132221111')",
          "insert into CLIENTES (CODIGO, NOME, CGC) values (14, 'PADARIA ALFA', '12ABC34501DE35')",
          "insert into CLIENTES (CODIGO, NOME, CELULAR) values (15, 'SO CELULAR', '51999887766')"}) {
      db::Query q(t->Db());
      q.SQL.Add(sql);
      q.ExecSQL();
    }
    t->Db().CommitRetaining();
  }
  std::unique_ptr<dbtest::TestDatabase> t;
};

// A search and everything it must answer. A document with wrong check digits leaves the grid
// alone, while a valid one that nobody has empties it; both send the focus back to the edit.
struct CasoPesquisa {
  const char* nome;
  const char* texto;
  // In grid order. The full list of 12, 14, 15, 30 means that the search left the grid as Abre
  // filled it, except for the empty text, which lists everybody itself.
  std::vector<std::string> codigos;  // the grid after the search
  const char* mensagem;
  bool limpa;
  FocoPesquisaCliente foco;
  // True when nine digits match neither a telephone nor a mobile number: the screen should then
  // offer a search by name.
  bool perguntaNome;
};

using F = FocoPesquisaCliente;

// The grid starts with every customer (Abre): a search that shows nothing new leaves it.
const std::vector<CasoPesquisa> kPesquisas = {
    {"CNPJEncontrado", "11222333000181", {"12"}, "", true, F::Mantem, false},
    {"CNPJAlfanumericoEncontrado", "12ABC34501DE35", {"14"}, "", true, F::Mantem, false},
    {"CNPJInvalido", "11222333000182", {"12", "14", "15", "30"}, "CNPJ Inválido", true, F::Edicao, false},
    {"CNPJValidoSemCliente", "11444777000161", {}, "CNPJ não cadastrado", true, F::Edicao, false},
    {"CPFEncontrado", "52998224725", {"30"}, "", true, F::Mantem, false},
    {"CPFInvalido", "52998224726", {"12", "14", "15", "30"}, "CPF Inválido", true, F::Edicao, false},
    {"CPFValidoSemCliente", "11144477735", {}, "CPF não cadastrado", true, F::Edicao, false},
    // A CPF or CNPJ typed with its punctuation is searched as that document.
    {"CPFComPontuacao", "529.982.247-25", {"30"}, "", true, F::Mantem, false},
    {"CPFComPontuacaoInvalido", "529.982.247-26", {"12", "14", "15", "30"}, "CPF Inválido", true, F::Edicao, false},
    {"CNPJComPontuacao", "11.222.333/0001-81", {"12"}, "", true, F::Mantem, false},
    {"CNPJAlfanumericoComPontuacao", "12.ABC.345/01DE-35", {"14"}, "", true, F::Mantem, false},
    {"TelefoneParcial", "3333", {"30"}, "", true, F::Grade, false},
    {"CelularQuandoNenhumTelefone", "999887766", {"15"}, "", true, F::Grade, false},
    {"NoveDigitosSemTelefone", "123456789", {"12", "14", "15", "30"}, "", false, F::Mantem, true},
    {"DezDigitosNadaFaz", "5133334444", {"12", "14", "15", "30"}, "", false, F::Mantem, false},
    {"NomePorCodigo", "COSTA", {"12", "30"}, "", true, F::Grade, false},
    {"NomeSemCliente", "ZEBRA", {}, "Cliente não cadastrado", true, F::Edicao, false},
    {"VazioListaTodosPorCodigo", "", {"12", "14", "15", "30"}, "", true, F::Grade, false},
};

// Joins the fixture with the table, so each case runs SetUp again and no search sees the grid or
// the choice of another.
class PesquisasDeCliente : public PesquisaDeClientesTest, public ::testing::WithParamInterface<CasoPesquisa> {};

TEST_P(PesquisasDeCliente, Enter) {
  const CasoPesquisa& c = GetParam();
  PesquisaDeClientes p(t->Db());
  // Without this the grid would start empty, and the cases that expect it untouched could not be
  // told from those that clear it.
  p.Abre();
  const RespostaPesquisaCliente r = p.Pesquisa(c.texto);
  std::vector<std::string> codigos;
  for (const ClienteEscolhido& x : p.Linhas()) codigos.push_back(x.Codigo);
  EXPECT_EQ(codigos, c.codigos);
  EXPECT_EQ(r.mensagem, c.mensagem);
  EXPECT_EQ(r.limpaTexto, c.limpa);
  EXPECT_EQ(r.foco, c.foco);
  EXPECT_EQ(r.perguntaNome, c.perguntaNome);
}

// The case name becomes part of the test name, so googletest needs it unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Casos, PesquisasDeCliente, ::testing::ValuesIn(kPesquisas),
                         [](const auto& i) { return std::string(i.param.nome); });

TEST_F(PesquisaDeClientesTest, SelecionarDevolveALinhaAtualComEnderecoERegiao) {
  PesquisaDeClientes p(t->Db());
  p.Abre();
  p.Pesquisa("COSTA");
  // "COSTA" lists 12 and 30 in that order, so index 1 is customer 30.
  p.Seleciona(1);
  p.Escolhe();
  ASSERT_TRUE(p.Escolhido());
  EXPECT_EQ(p.Escolhido()->Codigo, "30");
  EXPECT_EQ(p.Escolhido()->TipoPessoa, "F");
  EXPECT_EQ(p.Escolhido()->Cod_Cid, 4314902);
  EXPECT_EQ(p.Escolhido()->Regiao, "3");

  p.Pesquisa("ZEBRA");
  // Customer 30 is still chosen from before; choosing on an empty grid must drop that choice, not
  // keep it.
  p.Escolhe();
  EXPECT_FALSE(p.Escolhido()) << "an empty grid selects nobody";
  // Takes a customer by code even though the grid is empty at this point. An unknown code, such as
  // 999, returns false.
  EXPECT_TRUE(p.EscolheCadastrado(15));
  EXPECT_EQ(p.Escolhido()->Nome, "SO CELULAR");
  EXPECT_FALSE(p.EscolheCadastrado(999));
}

}  // namespace

}  // namespace
}  // namespace pesquisa_de_clientes_test
