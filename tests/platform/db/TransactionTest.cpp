// The default transaction: commit-retaining, rollback, the unit of work.
#include <stdexcept>

#include "DbFixture.h"
#include "platform/db/UnitOfWork.h"

using namespace morvela::db;

namespace {
int CountRows(Database& d) {
  Query q(d);
  q.SQL.Add("SELECT COUNT(*) AS N FROM T");
  q.Open();
  const int n = q.FieldByName("N").AsInteger();
  d.CommitRetaining();  // read committed: a new snapshot is not needed, but end cleanly
  return n;
}
void Insert(Database& d, int id) {
  Query q(d);
  q.SQL.Add("INSERT INTO T (ID) VALUES (:ID)");
  q.ParamByName("ID").AsInteger(id);
  q.ExecSQL();
}
}  // namespace

TEST_F(DbTest, CommitRetainingIsSeenByAnotherConnectionAndKeepsTheTransaction) {
  Database other;
  other.Connect(t_->Params());
  Insert(db(), 1);
  EXPECT_EQ(CountRows(other), 0) << "not committed yet";
  db().CommitRetaining();
  EXPECT_TRUE(db().InTransaction());
  EXPECT_EQ(CountRows(other), 1);
  Insert(db(), 2);
  db().Rollback();
  EXPECT_FALSE(db().InTransaction());
  EXPECT_EQ(CountRows(db()), 1);
  EXPECT_EQ(CountRows(other), 1);
}

TEST_F(DbTest, RollbackRetainingUndoesOnlyTheUncommitted) {
  Insert(db(), 1);
  db().CommitRetaining();
  Insert(db(), 2);
  db().RollbackRetaining();
  EXPECT_TRUE(db().InTransaction());
  EXPECT_EQ(CountRows(db()), 1);
}

TEST_F(DbTest, UnitOfWorkStandsOrFallsWhole) {
  Database other;
  other.Connect(t_->Params());
  EXPECT_THROW(
      {
        UnitOfWork work(db());
        Insert(db(), 1);
        Insert(db(), 2);
        Insert(db(), 1);  // duplicate key: the whole unit goes
        work.Commit();
      },
      DatabaseError);
  EXPECT_EQ(CountRows(db()), 0);

  EXPECT_THROW(RunInUnitOfWork(db(),
                               [&] {
                                 Insert(db(), 3);
                                 throw std::runtime_error("falha no meio");
                               }),
               std::runtime_error);
  EXPECT_EQ(CountRows(db()), 0);

  const int n = RunInUnitOfWork(db(), [&] {
    Insert(db(), 4);
    Insert(db(), 5);
    return 2;
  });
  EXPECT_EQ(n, 2);
  EXPECT_EQ(CountRows(other), 2);
}

TEST_F(DbTest, ANestedUnitJoinsTheOuterOneAndItsFailureDoomsIt) {
  Database other;
  other.Connect(t_->Params());
  // The inner commit commits nothing: another connection sees the rows only with the outer one.
  {
    UnitOfWork outer(db());
    Insert(db(), 1);
    RunInUnitOfWork(db(), [&] { Insert(db(), 2); });
    EXPECT_EQ(CountRows(other), 0);
    outer.Commit();
  }
  EXPECT_EQ(CountRows(other), 2);

  // An inner failure caught on the way still takes the whole outer unit with it.
  EXPECT_THROW(
      {
        UnitOfWork outer(db());
        Insert(db(), 3);
        try {
          RunInUnitOfWork(db(), [&] {
            Insert(db(), 4);
            throw std::runtime_error("etapa interna");
          });
        } catch (const std::runtime_error&) {}
        Insert(db(), 5);
        outer.Commit();
      },
      DatabaseError);
  EXPECT_EQ(CountRows(db()), 2);
  EXPECT_EQ(CountRows(other), 2);

  // The next unit starts clean.
  RunInUnitOfWork(db(), [&] { Insert(db(), 6); });
  EXPECT_EQ(CountRows(other), 3);
}
