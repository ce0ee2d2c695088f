// The fixed rebuilds (CST, operation natures with their generator, payment kinds from the payment screen's
// own list) and the two mass tax updates, on a real database: the rows afterwards, the generators' values,
// and a failure half way that leaves everything as it was.
#include <gtest/gtest.h>

#include "TabelasTeste.h"
#include "config/tabelas/Reconstrucoes.h"
#include "platform/db/Generators.h"
#include "platform/db/Query.h"
#include "tests/db/support/TestDatabase.h"

namespace morvela::config::tabelas::test {
namespace {

// The tests seed a new database, run one rebuild or swap, and compare rows, generator values,
// messages and progress events. Seeds go in through a helper that commits each statement, so a
// rollback in the routine under test undoes only that routine's own work. The failure tests add a
// trigger that rejects one chosen row, and then expect the seeded rows and generator values back
// exactly as they were. Generators need their own checks because the database does not restore
// them on rollback.
void ExecutaSql(db::Database& banco, const std::string& sql) {
  db::Query q(banco);
  q.SQL.Add(sql);
  q.ExecSQL();
  banco.CommitRetaining();
}

// A trigger that refuses one value: the statement of that row fails half way through the work.
void RecusaNoGatilho(db::Database& banco, const std::string& tabela, const std::string& condicao) {
  // The exception is committed first because the trigger body refers to it by name. Both names are
  // fixed, so this can be called once per database.
  banco.ExecuteImmediate("CREATE EXCEPTION E_TESTE_RECUSA 'recusado pelo teste'");
  banco.CommitRetaining();
  // Position 9 makes the trigger run after those with lower positions, so the condition sees the
  // values they have set.
  banco.ExecuteImmediate("CREATE TRIGGER T_TESTE_RECUSA FOR " + tabela +
                         " ACTIVE BEFORE INSERT OR UPDATE POSITION 9 AS BEGIN IF (" + condicao +
                         ") THEN EXCEPTION E_TESTE_RECUSA; END");
  banco.CommitRetaining();
}

// The seeded code 99 is not among the fixed rows, so a count of exactly eleven also proves that
// the old row is gone.
TEST(ReconstrucaoCst, OnzeLinhasFixasNoLugarDasAntigas) {
  auto banco = dbtest::TestDatabase::Terminal();
  ExecutaSql(banco->Db(), "insert into CST (COD_CST, DESCRICAO, ORIGEM) values ('99', 'antiga', '1')");
  ProgressoGravado p;
  ConfigFeedbackRecorder r;
  EXPECT_TRUE(ReconstroiCST(banco->Db(), p, r));
  const auto linhas = Linhas(banco->Db(), "select COD_CST, ORIGEM, DESCRICAO from CST order by COD_CST");
  // Fatal, since the lines below index into the list.
  ASSERT_EQ(linhas.size(), 11u);
  EXPECT_EQ(linhas.front(), "00|0|Tributada Integralmente");
  EXPECT_EQ(linhas[1], "10|0|Tributada e com cobrança de ICMS Substituicao Tributaria");
  EXPECT_EQ(linhas.back(), "90|0|Outras");
  EXPECT_EQ(r.mensagens, (std::vector<std::string>{"Carga Tabela CST Finalizada"}));
  EXPECT_EQ(p.titulos, (std::vector<std::string>{"Carregando Tabela CST"}));
  // The bar ends at its maximum: eleven rows at ten steps each make 110.
  EXPECT_EQ(p.posicao, 110);
  EXPECT_EQ(p.maximo, 110);
}

// The insert of code 60 is refused, and the old row 99 must be the only one left: neither its
// removal nor any fixed row inserted earlier may survive.
TEST(ReconstrucaoCst, FalhaNoMeioDeixaATabelaComoEstava) {
  auto banco = dbtest::TestDatabase::Terminal();
  ExecutaSql(banco->Db(), "insert into CST (COD_CST, DESCRICAO, ORIGEM) values ('99', 'antiga', '1')");
  RecusaNoGatilho(banco->Db(), "CST", "NEW.COD_CST = '60'");
  ProgressoGravado p;
  ConfigFeedbackRecorder r;
  EXPECT_FALSE(ReconstroiCST(banco->Db(), p, r));
  EXPECT_EQ(Linhas(banco->Db(), "select COD_CST, DESCRICAO from CST"), (std::vector<std::string>{"99|antiga"}));
  ASSERT_EQ(r.mensagens.size(), 1u);
  EXPECT_EQ(r.mensagens[0].rfind("Ocorreu um erro ao fazer Insert tabela CST!", 0), 0u);
  EXPECT_NE(r.mensagens[0].find("recusado pelo teste"), std::string::npos) << r.mensagens[0];
  ASSERT_EQ(r.logs.size(), 1u);
  // The log line starts with the procedure's label, while the box starts with the sentence meant
  // for the user; both are matched by prefix because the engine's text follows.
  EXPECT_EQ(r.logs[0].rfind("Procedure btn_CST 18 ", 0), 0u) << r.logs[0];
  // The progress window has to be closed on the failing path as well.
  EXPECT_EQ(p.eventos.back(), "esconde");
}

// The shop's own nature 40 is replaced along with the rest, so the generator comes down from 40 to
// 17, just past the last fixed code.
TEST(ReconstrucaoNaturezas, DezesseisNaturezasEGeradorDepoisDelas) {
  auto banco = dbtest::TestDatabase::Terminal();
  ExecutaSql(banco->Db(), "insert into NAT_OPER (CODIGO, DESCRICAO) values (40, 'MINHA NATUREZA')");
  // Set high on purpose: a rebuild that left the generator alone would still read 40 afterwards.
  db::SetGenerator(banco->Db(), "COD_NATOPER", 40);
  ProgressoGravado p;
  ConfigFeedbackRecorder r;
  EXPECT_TRUE(ReconstroiNaturezas(banco->Db(), p, r));
  const auto linhas = Linhas(banco->Db(), "select CODIGO, DESCRICAO from NAT_OPER order by CODIGO");
  ASSERT_EQ(linhas.size(), 16u);
  EXPECT_EQ(linhas[0], "1|VENDA MERCADORIA PRODUCAO PROPRIA");
  EXPECT_EQ(linhas[4], "5|DEVOLUÇÃO MERCADORIA COMERCIALIZACAO");
  EXPECT_EQ(linhas[7], "8|OPERACAO REGISTRADA EM NFCE");
  EXPECT_EQ(linhas[15], "16|BAIXA ESTOQUE PERDA OU ROUBO");
  // A step of 0 reads the generator without moving it; the step of 1 in the next check does move
  // it and returns 18.
  EXPECT_EQ(db::GenId(banco->Db(), "COD_NATOPER", 0), 17);
  EXPECT_GT(db::GenId(banco->Db(), "COD_NATOPER", 1), 16) << "a nature registered later comes after the fixed ones";
  EXPECT_EQ(r.mensagens, (std::vector<std::string>{"Atualização Encerrada"}));
  EXPECT_EQ(p.titulos, (std::vector<std::string>{"Carga de Tabela Natureza de Operação para NFe"}));
}

// A generator change is not undone by a rollback, so the value 40 can only survive if the rebuild
// leaves the generator alone until the inserts have passed. Keep that order when changing the
// rebuild.
TEST(ReconstrucaoNaturezas, FalhaNaoMexeNoGeradorNemNaTabela) {
  auto banco = dbtest::TestDatabase::Terminal();
  ExecutaSql(banco->Db(), "insert into NAT_OPER (CODIGO, DESCRICAO) values (40, 'MINHA NATUREZA')");
  db::SetGenerator(banco->Db(), "COD_NATOPER", 40);
  // Code 9 is in the middle of the sixteen, so some inserts may already have passed when this one
  // is refused.
  RecusaNoGatilho(banco->Db(), "NAT_OPER", "NEW.CODIGO = 9");
  ProgressoGravado p;
  ConfigFeedbackRecorder r;
  EXPECT_FALSE(ReconstroiNaturezas(banco->Db(), p, r));
  EXPECT_EQ(Linhas(banco->Db(), "select CODIGO from NAT_OPER"), (std::vector<std::string>{"40"}));
  EXPECT_EQ(db::GenId(banco->Db(), "COD_NATOPER", 0), 40);
  ASSERT_EQ(r.mensagens.size(), 1u);
  EXPECT_EQ(r.mensagens[0].rfind("Erro PDV 22703 - ", 0), 0u) << r.mensagens[0];
}

// The fixed kinds come back as they stand (a renamed, switched-off fixed kind included); the kinds the shop
// registered keep their rows and codes, and the generator never hands out a code in use.
TEST(ReconstrucaoEspecies, FormasFixasRefeitasEAsDaLojaMantidas) {
  struct Caso {
    const char* nome;
    std::vector<std::string> daLoja;  // CODIGO, ESPECIE of the shop's own kinds
    std::int64_t gerador;             // COD_ESPECIE afterwards
  };
  // The generator ends at 100 when the shop's highest code is 7, and at 120 when it is 120, so it
  // never falls below a code already taken.
  const Caso casos[] = {
      {"only codes below 100", {"7|Ticket da loja"}, 100},
      {"a code above 100", {"7|Ticket da loja", "120|Pix da loja"}, 120},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    auto banco = dbtest::TestDatabase::Terminal();
    // The database comes with payment kinds of its own; they are cleared so that only the rows
    // seeded here can turn up as the shop's.
    ExecutaSql(banco->Db(), "delete from ESPECIE");
    // Fixed code 1 is seeded renamed and switched off, and must come back as "Dinheiro" with the
    // switch at S.
    ExecutaSql(banco->Db(),
               "insert into ESPECIE (CODIGO, ESPECIE, FORMA_XML, CODIGO_TPAG_XML, ATIVA) values (1, 'Grana', "
               "'Dinheiro', '01', 'N')");
    for (const std::string& k : c.daLoja) {
      // "120|Pix da loja" splits into the code 120 and the name after the bar. The name goes into
      // the SQL unescaped, so a test name must not contain an apostrophe.
      const auto barra = k.find('|');
      ExecutaSql(banco->Db(), "insert into ESPECIE (CODIGO, ESPECIE, FORMA_XML, CODIGO_TPAG_XML, ATIVA) values (" +
                                  k.substr(0, barra) + ", '" + k.substr(barra + 1) + "', 'Outros', '99', 'N')");
    }
    ProgressoGravado p;
    ConfigFeedbackRecorder r;
    EXPECT_TRUE(ReconstroiEspecies(banco->Db(), p, r));
    // These seventeen codes are the fixed kinds; the same list is negated further down to pick out
    // the shop's rows, so the two lists must stay equal.
    const auto fixas = Linhas(banco->Db(),
                              "select CODIGO, ESPECIE, FORMA_XML, CODIGO_TPAG_XML, ATIVA from ESPECIE where CODIGO in "
                              "(1, 2, 3, 4, 5, 10, 11, 12, 13, 15, 16, 17, 18, 19, 90, 98, 99) order by CODIGO");
    ASSERT_EQ(fixas.size(), 17u);
    EXPECT_EQ(fixas[0], "1|Dinheiro|Dinheiro|01|S");
    EXPECT_EQ(fixas[5], "10|Vale Alimentação|Vale Alimentação|10|S");
    // This kind is shortened in the displayed name only; the form for the XML keeps the full
    // wording.
    EXPECT_EQ(
        fixas[13],
        "19|Prog.de Fidelidade, Cashback, Crédito Virtual|Programa de Fidelidade, Cashback, Crédito Virtual|19|S");
    EXPECT_EQ(fixas[14], "90|Sem Pagamento|Sem pagamento|90|S");
    EXPECT_EQ(fixas[16], "99|Outros|Outros|99|S");
    // The shop's kinds are untouched, their switch included.
    std::vector<std::string> mantidas;
    // The shop's kinds were seeded switched off, so an N here shows that the rebuild did not turn
    // them on.
    for (const std::string& k : c.daLoja) mantidas.push_back(k + "|N");
    EXPECT_EQ(Linhas(banco->Db(),
                     "select CODIGO, ESPECIE, ATIVA from ESPECIE where CODIGO not in "
                     "(1, 2, 3, 4, 5, 10, 11, 12, 13, 15, 16, 17, 18, 19, 90, 98, 99) order by CODIGO"),
              mantidas);
    EXPECT_EQ(db::GenId(banco->Db(), "COD_ESPECIE", 0), c.gerador);
    // A kind registered afterwards takes its code from the generator (the table's trigger): a free one.
    ExecutaSql(banco->Db(),
               "insert into ESPECIE (ESPECIE, FORMA_XML, CODIGO_TPAG_XML, ATIVA) values ('Nova', 'Outros', "
               "'99', 'S')");
    // No code was given in the insert, so the trigger takes the next one: 101 in the first case,
    // 121 in the second.
    EXPECT_EQ(Linhas(banco->Db(), "select CODIGO from ESPECIE where ESPECIE = 'Nova'"),
              (std::vector<std::string>{std::to_string(c.gerador + 1)}));
    EXPECT_EQ(r.mensagens, (std::vector<std::string>{"Atualização Encerrada"}));
  }
}

// The refusal comes at fixed kind 17. The shop's kind 120 must then be the only row, with no fixed
// kind inserted before the failure left behind.
TEST(ReconstrucaoEspecies, FalhaDeixaAsFormasDaLoja) {
  auto banco = dbtest::TestDatabase::Terminal();
  ExecutaSql(banco->Db(), "delete from ESPECIE");
  ExecutaSql(banco->Db(),
             "insert into ESPECIE (CODIGO, ESPECIE, FORMA_XML, CODIGO_TPAG_XML, ATIVA) values (120, 'Pix da loja', "
             "'Pix', '17', 'S')");
  db::SetGenerator(banco->Db(), "COD_ESPECIE", 120);
  RecusaNoGatilho(banco->Db(), "ESPECIE", "NEW.CODIGO = 17");
  ProgressoGravado p;
  ConfigFeedbackRecorder r;
  EXPECT_FALSE(ReconstroiEspecies(banco->Db(), p, r));
  EXPECT_EQ(Linhas(banco->Db(), "select CODIGO, ESPECIE from ESPECIE"), (std::vector<std::string>{"120|Pix da loja"}));
  EXPECT_EQ(db::GenId(banco->Db(), "COD_ESPECIE", 0), 120);
  ASSERT_EQ(r.mensagens.size(), 1u);
  EXPECT_EQ(r.mensagens[0].rfind("Ocorreu um erro ao fazer Insert tabela ESPECIE!", 0), 0u) << r.mensagens[0];
  ASSERT_EQ(r.logs.size(), 1u);
  EXPECT_EQ(r.logs[0].rfind("Procedure btn_Especie 4 ", 0), 0u) << r.logs[0];
}

// The rate comes as SQL text and goes in unquoted. The effective rate is always 7, unlike any rate
// used here, so a test can tell whether a swap has touched it.
void Produto(db::Database& banco, int codigo, const char* ncm, const char* icms) {
  ExecutaSql(banco, "insert into PRODUTOS (CODIGO, DESCRICAO, NCM, ICMS, PERC_ICMS_EFETIVA) values (" +
                        std::to_string(codigo) + ", 'P', '" + ncm + "', " + icms + ", 7)");
}

// The new code is passed with blanks around it and must be stored without them. Product 3 has
// another NCM and keeps it.
TEST(TrocaDeNcm, SoOsProdutosDoNcmAntigo) {
  auto banco = dbtest::TestDatabase::Terminal();
  Produto(banco->Db(), 1, "22021000", "17");
  Produto(banco->Db(), 2, "22021000", "17");
  Produto(banco->Db(), 3, "22030000", "17");
  ProgressoGravado p;
  ConfigFeedbackRecorder r;
  EXPECT_TRUE(TrocaNCM(banco->Db(), "22021000", " 22029900 ", p, r));
  EXPECT_EQ(Linhas(banco->Db(), "select CODIGO, NCM from PRODUTOS order by CODIGO"),
            (std::vector<std::string>{"1|22029900", "2|22029900", "3|22030000"}));
  EXPECT_EQ(r.mensagens, (std::vector<std::string>{"Atualização Encerrada"}));
  EXPECT_EQ(p.titulos, (std::vector<std::string>{"Alterando o NCM da Tabela Produtos"}));
  // An old code that no product carries changes nothing and still ends the same way.
  EXPECT_TRUE(TrocaNCM(banco->Db(), "11111111", "22222222", p, r));
  // The recorder still holds the first run's message, so only the last one is looked at.
  EXPECT_EQ(r.mensagens.back(), "Atualização Encerrada");
}

// Refused in turn: an old code of seven digits, an empty new code, and a code of eight characters
// with a letter among them. An empty answer means the pair is accepted.
TEST(TrocaDeNcm, Validacao) {
  EXPECT_EQ(ValidaTrocaNCM("2202100", "22029900"), "NCMs Inválidos");
  EXPECT_EQ(ValidaTrocaNCM("22021000", ""), "NCMs Inválidos");
  EXPECT_EQ(ValidaTrocaNCM("2202100a", "22029900"), "NCMs Inválidos");
  EXPECT_EQ(ValidaTrocaNCM("22021000", "22029900"), "");
}

// Only the products of the swapped rate change; their effective rate becomes their new rate (what the note's
// pICMSEfet carries), and the other products keep theirs.
TEST(TrocaDeIcms, SoOsProdutosDaAliquotaTrocadaEIcmsDeEntrada) {
  // Products 1 and 3 carry the swapped rate of 17 and go to 18 in both columns; product 2 is at 12
  // and keeps its effective rate of 7.
  auto banco = dbtest::TestDatabase::Terminal();
  Produto(banco->Db(), 1, "22021000", "17");
  Produto(banco->Db(), 2, "22021000", "12");
  Produto(banco->Db(), 3, "22021000", "17");
  ProgressoGravado p;
  ConfigFeedbackRecorder r;
  EXPECT_TRUE(TrocaICMS(banco->Db(), Currency::FromUnits(17), Currency::FromUnits(18), p, r));
  EXPECT_EQ(Linhas(banco->Db(), "select CODIGO, ICMS, PERC_ICMS_EFETIVA from PRODUTOS order by CODIGO"),
            (std::vector<std::string>{"1|18.00|18.00", "2|12.00|7.00", "3|18.00|18.00"}));
  // The swap also writes the new rate to the settings as the entry rate.
  EXPECT_EQ(Linhas(banco->Db(), "select ICMS_ENTRADA from TBCONFIGURACOES"), (std::vector<std::string>{"18.00"}));
  EXPECT_EQ(r.mensagens, (std::vector<std::string>{"Atualização Encerrada"}));
}

TEST(TrocaDeIcms, FalhaNoMeioNaoMudaNada) {
  auto banco = dbtest::TestDatabase::Terminal();
  Produto(banco->Db(), 1, "22021000", "17");
  Produto(banco->Db(), 2, "22021000", "12");
  // The entry rate starts at 7, so the trigger's condition on 18 is met only by the swap's own
  // update.
  ExecutaSql(banco->Db(), "update TBCONFIGURACOES set ICMS_ENTRADA = 7");
  // The products' update passes; the last step (the entry rate of the settings) is refused.
  RecusaNoGatilho(banco->Db(), "TBCONFIGURACOES", "NEW.ICMS_ENTRADA = 18");
  ProgressoGravado p;
  ConfigFeedbackRecorder r;
  EXPECT_FALSE(TrocaICMS(banco->Db(), Currency::FromUnits(17), Currency::FromUnits(18), p, r));
  // Product 1 is back at 17 with its effective rate of 7, which shows that the products and the
  // settings are changed in one transaction.
  EXPECT_EQ(Linhas(banco->Db(), "select CODIGO, ICMS, PERC_ICMS_EFETIVA from PRODUTOS order by CODIGO"),
            (std::vector<std::string>{"1|17.00|7.00", "2|12.00|7.00"}));
  EXPECT_EQ(Linhas(banco->Db(), "select ICMS_ENTRADA from TBCONFIGURACOES"), (std::vector<std::string>{"7.00"}));
  ASSERT_EQ(r.mensagens.size(), 1u);
  EXPECT_EQ(r.mensagens[0].rfind("Erro PDV 22705 - Alterar ICMS", 0), 0u) << r.mensagens[0];
  EXPECT_EQ(p.eventos.back(), "esconde");
}

// A zero on either side is refused, and with the same sentence; the two rates 17 and 18 pass with
// an empty answer.
TEST(TrocaDeIcms, Validacao) {
  const char* esperado = "Percentuais para alteração devem ser diferente de 0,00 e espaços";
  EXPECT_EQ(ValidaTrocaICMS(Currency::Zero(), Currency::FromUnits(18)), esperado);
  EXPECT_EQ(ValidaTrocaICMS(Currency::FromUnits(17), Currency::Zero()), esperado);
  EXPECT_EQ(ValidaTrocaICMS(Currency::FromUnits(17), Currency::FromUnits(18)), "");
}

}  // namespace
}  // namespace morvela::config::tabelas::test
