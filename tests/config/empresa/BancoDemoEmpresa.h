#pragma once
// A terminal database with the demo data (company 1, the switches row, one authorised recipient), copied from
// a template built once.
#include <memory>
#include <string>

#include "db/TerminalSchema.h"
#include "db/demo/DemoData.h"
#include "tests/db/support/TestDatabase.h"

namespace morvela::config::empresa::teste {

inline std::unique_ptr<dbtest::TestDatabase> BancoDemoEmpresa() {
  return dbtest::TestDatabase::FromTemplate("config-empresa-demo-" + std::to_string(schema::LatestTerminalVersion()),
                                            [](db::Database& d) {
                                              schema::UpgradeTerminalDatabase(d);
                                              demo::SeedDemoData(d);
                                            });
}

}  // namespace morvela::config::empresa::teste
