// Generators: GEN_ID with a step, existence, creation and setting; names checked first.
#include "DbFixture.h"
#include "platform/db/Generators.h"

using namespace morvela::db;

TEST_F(DbTest, GenIdStepsAndReads) {
  CreateGenerator(db(), "seq_teste");
  EXPECT_TRUE(GeneratorExists(db(), "SEQ_TESTE"));
  EXPECT_FALSE(GeneratorExists(db(), "SEQ_OUTRA"));
  EXPECT_EQ(GenId(db(), "SEQ_TESTE", 1), 1);
  EXPECT_EQ(GenId(db(), "seq_teste", 5), 6);
  EXPECT_EQ(GenId(db(), "SEQ_TESTE", 0), 6);
  SetGenerator(db(), "SEQ_TESTE", 500);
  EXPECT_EQ(GenId(db(), "SEQ_TESTE", 1), 501);
  EXPECT_EQ(GenId(db(), "SEQ_TESTE", -1), 500);
}

TEST_F(DbTest, GeneratorCreatedAtItsStartingValueInOneStep) {
  for (const std::int64_t inicio : {std::int64_t{0}, std::int64_t{1}, std::int64_t{500}, std::int64_t{4294967296}}) {
    const std::string nome = "SEQ_INICIO_" + std::to_string(inicio);
    CreateGeneratorStartingAt(db(), nome, inicio);
    EXPECT_EQ(GenId(db(), nome, 0), inicio) << nome;
    EXPECT_EQ(GenId(db(), nome, 1), inicio + 1) << nome;
  }
  EXPECT_THROW(CreateGeneratorStartingAt(db(), "SEQ_X START WITH 9; --", 1), DatabaseError);
}

TEST_F(DbTest, GeneratorNameIsCheckedBeforeAnySql) {
  CreateGenerator(db(), "SEQ_NFCE_1");
  for (const char* bad : {"SEQ_NFCE_1,0) FROM RDB$DATABASE; --", "SEQ_NFCE_1 TO 0", "1; DROP TABLE T"}) {
    EXPECT_THROW(GenId(db(), bad, 1), DatabaseError) << bad;
    EXPECT_THROW(SetGenerator(db(), bad, 0), DatabaseError) << bad;
    EXPECT_THROW(CreateGenerator(db(), bad), DatabaseError) << bad;
  }
  EXPECT_EQ(GenId(db(), "SEQ_NFCE_1", 0), 0);
  EXPECT_THROW(GenId(db(), "NAO_EXISTE", 1), DatabaseError);
}

// Two terminals' first starts on one database both create the NFC-e number's sequence: the one that loses gets the
// engine's unique-key error. Firebird 3 then, for as long as that attachment's transaction is only retained, reads and
// advances a slot of its own for every other sequence: both terminals drew the same order, item and cash numbers.
// The creation that failed ends its transaction, and the next number drawn is the database's.
TEST_F(DbTest, ASequenceTheOtherConnectionCreatedFirstLeavesTheOtherSequencesRight) {
  CreateGeneratorStartingAt(db(), "SEQ_CODIGO", 10);
  Database outro;
  outro.Connect(t_->Params());
  outro.ExecuteImmediate("CREATE SEQUENCE SEQ_NFCE_1 START WITH 5");  // not committed yet
  EXPECT_THROW(CreateGeneratorStartingAt(db(), "SEQ_NFCE_1", 5), DatabaseError);
  outro.CommitRetaining();
  EXPECT_EQ(GenId(outro, "SEQ_CODIGO", 1), 11);
  EXPECT_EQ(GenId(db(), "SEQ_CODIGO", 1), 12);
  EXPECT_EQ(GenId(outro, "SEQ_CODIGO", 0), 12);
  EXPECT_EQ(GenId(db(), "SEQ_NFCE_1", 0), 5);

  outro.ExecuteImmediate("CREATE SEQUENCE SEQ_OUTRA");
  EXPECT_THROW(CreateGenerator(db(), "SEQ_OUTRA"), DatabaseError);
  outro.CommitRetaining();
  EXPECT_EQ(GenId(db(), "SEQ_CODIGO", 1), 13);
  EXPECT_EQ(GenId(outro, "SEQ_CODIGO", 0), 13);
}
