// The additional addresses of one customer on a real terminal database: new, edit, delete, and
// that another customer's addresses are never listed or touched.
#include "customers/cadastro/ModeloEnderecosAdicionais.h"

#include <gtest/gtest.h>

#include "platform/db/Query.h"
#include "tests/db/support/TestDatabase.h"

// This file's cases and helpers, apart from those of the other files compiled in its batch.
namespace enderecos_adicionais_test {
namespace {

using namespace morvela;
using namespace morvela::customers;

namespace {

// Each test starts on its own database with customers 20 and 21 holding one address each. Only
// customer 20's address has a region (4), and BLUMENAU is the only city inserted here.
class EnderecosAdicionaisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t = dbtest::TestDatabase::Terminal();
    for (const char* sql : {"insert into CIDADE (CID_CODIGO, CID_ESTADO, CID_NOME, CID_CODMUNICIPIO) values "
                            "(1, 'SC', 'BLUMENAU', 4202404)",
                            "insert into REGIOES (ID_REGIAO, NOME_REGIAO, VALOR) values (4, 'NORTE', 7)",
                            "insert into CLIENTES (CODIGO, NOME) values (20, 'CLIENTE A')",
                            "insert into CLIENTES (CODIGO, NOME) values (21, 'CLIENTE B')",
                            "insert into ENDERECOS (COD_CLIENTE, ENDERECO, REGIAO) values (20, 'RUA A1', 4)",
                            "insert into ENDERECOS (COD_CLIENTE, ENDERECO) values (21, 'RUA B1')"}) {
      db::Query q(t->Db());
      q.SQL.Add(sql);
      q.ExecSQL();
    }
    // Once committed, the starting rows can no longer be undone by a rollback during a test.
    t->Db().CommitRetaining();
  }
  // Reads the table directly instead of asking the model, so it shows what was really stored.
  // Ordering by id lets the tests compare whole lists by position.
  std::vector<std::string> Ruas(int cliente) {
    db::Query q(t->Db());
    q.SQL.Add("select ENDERECO from ENDERECOS where COD_CLIENTE = :C order by ID_ENDERECOS");
    q.ParamByName("C").AsInteger(cliente);
    q.Open();
    std::vector<std::string> r;
    for (; !q.Eof(); q.Next()) r.push_back(q.FieldByName("ENDERECO").AsString());
    return r;
  }
  std::unique_ptr<dbtest::TestDatabase> t;
};

TEST_F(EnderecosAdicionaisTest, NovoEditarEExcluirSoNoClienteMostrado) {
  ModeloEnderecosAdicionais m(t->Db(), 20);
  m.Abre();
  ASSERT_EQ(m.Linhas().size(), 1u);
  EXPECT_EQ(m.Linhas()[0].NomeRegiao, "NORTE");

  m.Novo();
  // A row still being typed is not stored yet, so there is nothing to delete.
  EXPECT_FALSE(m.Pode(AcaoCadastro::Excluir));
  m.Endereco().Endereco = "RUA A2";
  m.Endereco().PontoRef = "AO LADO DA IGREJA";
  // Index 0 is BLUMENAU. It fills the city, the state and Cod_Cid, which takes CID_CODMUNICIPIO
  // (4202404) and not the table's key, 1.
  m.EscolheCidade(0);
  m.Grava();
  EXPECT_EQ(m.Estado(), EstadoCadastro::Navegando);
  ASSERT_EQ(m.Linhas().size(), 2u);
  EXPECT_EQ(m.Endereco().Endereco, "RUA A2") << "the saved address stays current";
  EXPECT_EQ(m.Endereco().Cidade + "/" + m.Endereco().UF, "BLUMENAU/SC");
  EXPECT_EQ(m.Endereco().Cod_Cid, 4202404);

  // The save left RUA A2 current, so the model must go back to RUA A1, the row that has a region
  // to keep.
  m.Primeiro();
  ASSERT_TRUE(m.Editar());
  m.Endereco().Endereco = "RUA A1 CORRIGIDA";
  m.Grava();
  EXPECT_EQ(Ruas(20), (std::vector<std::string>{"RUA A1 CORRIGIDA", "RUA A2"}));
  EXPECT_EQ(m.Endereco().Regiao, "4") << "an edit keeps the region it does not show";

  // The edited first address is still current after its save, so it is the one deleted and RUA A2
  // remains.
  ASSERT_TRUE(m.Exclui());
  EXPECT_EQ(Ruas(20), (std::vector<std::string>{"RUA A2"}));
  EXPECT_EQ(Ruas(21), (std::vector<std::string>{"RUA B1"}));
}

TEST_F(EnderecosAdicionaisTest, EnderecoDeOutroClienteNaoEExcluidoNemAlterado) {
  db::Query q(t->Db());
  q.SQL.Add("select ID_ENDERECOS from ENDERECOS where COD_CLIENTE = 21");
  q.Open();
  // The inserts give no ID_ENDERECOS, so the id is read back.
  const int deB = q.FieldByName("ID_ENDERECOS").AsInteger();
  q.Close();
  // The id exists but belongs to customer 21. A delete with the wrong customer reports false,
  // while the save below throws.
  EXPECT_FALSE(ExcluiEndereco(t->Db(), deB, 20));
  EnderecoAdicional e;
  e.Id = deB;
  e.CodCliente = 20;
  e.Endereco = "TOMADO";
  EXPECT_THROW(GravaEndereco(t->Db(), e), db::DatabaseError);
  EXPECT_EQ(Ruas(21), (std::vector<std::string>{"RUA B1"}));
}

TEST_F(EnderecosAdicionaisTest, CancelarNovoNaoGravaNada) {
  ModeloEnderecosAdicionais m(t->Db(), 21);
  m.Abre();
  m.Novo();
  m.Endereco().Endereco = "DESCARTADO";
  m.Cancela();
  // Cancelling drops the typed row and makes the customer's stored address current again.
  EXPECT_EQ(m.Endereco().Endereco, "RUA B1");
  EXPECT_EQ(Ruas(21), (std::vector<std::string>{"RUA B1"}));
}

}  // namespace

}  // namespace
}  // namespace enderecos_adicionais_test
