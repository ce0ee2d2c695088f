// The operation natures register on a real terminal database: new rows numbered by COD_NATOPER
// after the fixed ones, descriptions stored upper-cased, changes, deletes, and the checks.
#include "config/registros/ModeloNaturezaOperacao.h"

#include <gtest/gtest.h>

#include "platform/db/Generators.h"
#include "platform/db/Query.h"
#include "tests/db/support/TestDatabase.h"

using namespace morvela;
using namespace morvela::config;

namespace {

// Exercises the operation natures model and the functions beneath it against a real terminal
// database. The model is opened with Abre(), put into insertion or editing, changed through
// Natureza(), and finished with Grava() or Cancela(); Exclui() works on the current row. Results
// are read back with a separate query, so the checks see what was stored and not only what the
// model holds. Seleciona() takes a row index from zero, so with the sixteen seeded rows index 2 is
// code 3.
class NaturezaOperacaoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t = dbtest::TestDatabase::Terminal();
    // As the fixed rebuild leaves the table: codes 1 to 16 written literally, the generator at 17.
    db::Query q(t->Db());
    // One prepared statement is run sixteen times, with only its parameters changing.
    q.SQL.Add("insert into NAT_OPER (CODIGO, DESCRICAO) values (:C, :D)");
    for (int c = 1; c <= 16; ++c) {
      q.ParamByName("C").AsInteger(c);
      q.ParamByName("D").AsString("NATUREZA " + std::to_string(c));
      q.ExecSQL();
    }
    t->Db().CommitRetaining();
    // Drawing a number advances the generator first, so the first new row gets 18 and not 17.
    db::SetGenerator(t->Db(), "COD_NATOPER", 17);
  }
  // Reads the stored description directly; a missing row returns a marker that cannot be confused
  // with an empty description.
  std::string Descricao(int codigo) {
    db::Query q(t->Db());
    q.SQL.Add("select DESCRICAO from NAT_OPER where CODIGO = :C");
    q.ParamByName("C").AsInteger(codigo);
    q.Open();
    return q.Eof() ? "<nenhuma>" : q.FieldByName("DESCRICAO").AsString();
  }
  // The services' nature of the settings row (0: none).
  void NaturezaDeServico(int codigo) {
    db::Query q(t->Db());
    q.SQL.Add("update TBCONFIGURACOES set NAT_OPER_SERV = :N");
    // Zero is written as NULL, so "none" is an absent value and not a nature with code 0.
    if (codigo)
      q.ParamByName("N").AsInteger(codigo);
    else
      q.ParamByName("N").Clear();
    q.ExecSQL();
    // An update that matches no row raises no error, so the count proves that the setting was
    // really written.
    ASSERT_EQ(q.RowsAffected(), 1);
    t->Db().CommitRetaining();
  }
  std::unique_ptr<dbtest::TestDatabase> t;
};

TEST_F(NaturezaOperacaoTest, NovaTomaOProximoCodigoDoGeradorEGuardaEmMaiusculas) {
  ModeloNaturezaOperacao m(t->Db());
  m.Abre();
  ASSERT_EQ(m.Linhas().size(), 16u);
  EXPECT_EQ(m.Natureza().Codigo, 1) << "shown on the first row";
  m.Novo();
  EXPECT_EQ(m.Estado(), EstadoRegistro::Inserindo);
  EXPECT_FALSE(m.Pode(AcaoRegistro::Novo));
  EXPECT_FALSE(m.Pode(AcaoRegistro::Excluir));
  // Covers trimming and upper-casing together, accented letters included: "ação" must become
  // "AÇÃO".
  m.Natureza().Descricao = "  remessa para conserto ação ";
  ASSERT_TRUE(m.Grava().Aceita());
  EXPECT_EQ(m.Estado(), EstadoRegistro::Navegando);
  EXPECT_EQ(m.Natureza().Codigo, 18) << "the saved row is the current one";
  EXPECT_EQ(Descricao(18), "REMESSA PARA CONSERTO AÇÃO");
  EXPECT_EQ(m.Linhas().size(), 17u);

  // A second new row shows that the generator moves on: 18 was used, so this one is 19.
  m.Novo();
  m.Natureza().Descricao = "outra";
  ASSERT_TRUE(m.Grava().Aceita());
  EXPECT_EQ(m.Natureza().Codigo, 19);
}

TEST_F(NaturezaOperacaoTest, AlterarExcluirECancelar) {
  ModeloNaturezaOperacao m(t->Db());
  m.Abre();
  m.Seleciona(2);
  ASSERT_TRUE(m.Editar());
  m.Natureza().Descricao = "compra de mercadoria";
  ASSERT_TRUE(m.Grava().Aceita());
  EXPECT_EQ(Descricao(3), "COMPRA DE MERCADORIA");
  EXPECT_EQ(m.Natureza().Codigo, 3) << "a change keeps the code";

  // Cancelling has to restore the stored text in the model and leave the table as it was.
  ASSERT_TRUE(m.Editar());
  m.Natureza().Descricao = "nao gravada";
  m.Cancela();
  EXPECT_EQ(m.Natureza().Descricao, "COMPRA DE MERCADORIA");
  EXPECT_EQ(Descricao(3), "COMPRA DE MERCADORIA");

  ASSERT_TRUE(m.Exclui().Aceita());
  EXPECT_EQ(Descricao(3), "<nenhuma>");
  EXPECT_EQ(Descricao(2), "NATUREZA 2");
  EXPECT_EQ(m.Linhas().size(), 15u);
  // Code 4 moves up into the place that code 3 left, so the selection stays at the same position.
  EXPECT_EQ(m.Natureza().Codigo, 4) << "the row after the deleted one is current";
}

TEST_F(NaturezaOperacaoTest, DescricaoRecusadaNaoGravaEContinuaEditando) {
  ModeloNaturezaOperacao m(t->Db());
  m.Abre();
  m.Novo();
  // Spaces alone are trimmed to nothing, which is refused as a missing description.
  m.Natureza().Descricao = "   ";
  const RespostaRegistro r = m.Grava();
  EXPECT_FALSE(r.Aceita());
  EXPECT_EQ(m.Estado(), EstadoRegistro::Inserindo);
  // A step of 0 reads the generator without advancing it; still 17 means the check ran before a
  // number was drawn.
  EXPECT_EQ(db::GenId(t->Db(), "COD_NATOPER", 0), 17) << "a refused row draws no code";
  EXPECT_EQ(ListaNaturezasOperacao(t->Db()).size(), 16u);
}

TEST_F(NaturezaOperacaoTest, GravarUmaNaturezaQueOutroTerminalExcluiuFalhaSemGravar) {
  ModeloNaturezaOperacao m(t->Db());
  m.Abre();
  ASSERT_TRUE(m.Editar());
  // Deletes the current row without the model's knowledge, as another terminal would. Saving must
  // then fail, neither recreating the row nor reporting success, and the model stays in editing.
  ExcluiNaturezaOperacao(t->Db(), 1);
  m.Natureza().Descricao = "reaparece";
  EXPECT_THROW(m.Grava(), db::DatabaseError);
  EXPECT_EQ(m.Estado(), EstadoRegistro::Editando);
  EXPECT_EQ(Descricao(1), "<nenhuma>");
}

// TBCONFIGURACOES.NAT_OPER_SERV names the services' nature: a nature it names stays, whichever way
// the deletion comes; once the setting names another (or none) it can go.
TEST_F(NaturezaOperacaoTest, ExcluirANaturezaQueAsConfiguracoesNomeiamERecusado) {
  NaturezaDeServico(3);
  ModeloNaturezaOperacao m(t->Db());
  m.Abre();
  m.Seleciona(2);
  // The refusal is an answer and not an exception: the row, the list and the selection remain
  // unchanged.
  const RespostaRegistro r = m.Exclui();
  EXPECT_EQ(r.recusa,
            "A Natureza de Operação 3 é a Natureza de Operação de Serviço das configurações e não pode ser "
            "excluída!");
  EXPECT_EQ(Descricao(3), "NATUREZA 3");
  EXPECT_EQ(m.Linhas().size(), 16u);
  EXPECT_EQ(m.Natureza().Codigo, 3) << "the refused row stays current";
  EXPECT_EQ(m.Estado(), EstadoRegistro::Navegando);

  // Nothing has been deleted yet, so index 3 is still code 4.
  m.Seleciona(3);
  EXPECT_TRUE(m.Exclui().Aceita()) << "another nature goes";
  EXPECT_EQ(Descricao(4), "<nenhuma>");

  // The setting changes while the model is open and the next deletion obeys it, so the setting is
  // consulted at deletion time and not kept from Abre().
  NaturezaDeServico(5);
  m.Seleciona(2);
  ASSERT_EQ(m.Natureza().Codigo, 3);
  EXPECT_TRUE(m.Exclui().Aceita()) << "no longer named";
  EXPECT_EQ(Descricao(3), "<nenhuma>");
}

TEST_F(NaturezaOperacaoTest, AExclusaoDizSeExcluiuSeNaoExistiaOuSeAsConfiguracoesANomeiam) {
  struct Caso {
    int natOperServ;  // the setting (0: none)
    int codigo;
    ExclusaoNatureza esperada;
    const char* depois;  // the row's description afterwards
  };
  // The rows share one database and run in order. Codes 7 and 9 are deleted, 8 is kept because the
  // setting names it and 99 never existed, so 16 - 2 = 14 rows remain.
  const Caso casos[] = {
      {0, 7, ExclusaoNatureza::Excluida, "<nenhuma>"},
      {8, 8, ExclusaoNatureza::NomeadaNasConfiguracoes, "NATUREZA 8"},
      {8, 9, ExclusaoNatureza::Excluida, "<nenhuma>"},
      {8, 99, ExclusaoNatureza::NaoExiste, "<nenhuma>"},
  };
  for (const Caso& c : casos) {
    NaturezaDeServico(c.natOperServ);
    EXPECT_EQ(ExcluiNaturezaOperacao(t->Db(), c.codigo), c.esperada) << c.natOperServ << "/" << c.codigo;
    EXPECT_EQ(Descricao(c.codigo), c.depois) << c.natOperServ << "/" << c.codigo;
  }
  EXPECT_EQ(ListaNaturezasOperacao(t->Db()).size(), 14u);
}

// "guardada" is the normalised text, which is expected even when "aceita" is false.
struct CasoDescricao {
  const char* digitada;
  const char* guardada;
  bool aceita;
};

TEST(DescricaoNaturezaTest, MaiusculasAparadasEAte40Caracteres) {
  // The limit counts characters, not bytes: forty Ç take 80 bytes in UTF-8 and are accepted, while
  // forty-one plain letters are refused. The long text comes back whole, so it is refused and not
  // silently cut.
  const CasoDescricao casos[] = {
      {"venda", "VENDA", true},
      {"  devolução mercadoria  ", "DEVOLUÇÃO MERCADORIA", true},
      {"", "", false},
      {"   ", "", false},
      {"ÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇ", "ÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇ", true},     // 40
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", false},  // 41
  };
  for (const CasoDescricao& c : casos) {
    // Normalising and checking are separate steps, and the check receives the text already trimmed
    // and upper-cased.
    const std::string d = DescricaoNatureza(c.digitada);
    EXPECT_EQ(d, c.guardada) << c.digitada;
    EXPECT_EQ(ConfereDescricaoNatureza(d).Aceita(), c.aceita) << c.digitada;
  }
}

}  // namespace
