#pragma once
// A fresh empty database per test with one table of every type the layer reads.
#include <gtest/gtest.h>

#include <memory>

#include "platform/db/Query.h"
#include "tests/db/support/TestDatabase.h"

class DbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The key names the table's layout: change it with the table.
    t_ = morvela::dbtest::TestDatabase::FromTemplate("layer-t1", [](morvela::db::Database& d) {
      d.ExecuteImmediate(
          "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, C5 CHAR(5), V VARCHAR(40), N2 NUMERIC(18,2), "
          "N4 NUMERIC(18,4), N6 NUMERIC(18,6), N92 NUMERIC(9,2), I INTEGER, BI BIGINT, SI SMALLINT, "
          "D DOUBLE PRECISION, DT DATE, TM TIME, TS TIMESTAMP, BT BLOB SUB_TYPE TEXT, BB BLOB SUB_TYPE 0, "
          "B BOOLEAN)");
    });
  }
  morvela::db::Database& db() { return t_->Db(); }
  std::unique_ptr<morvela::dbtest::TestDatabase> t_;
};
