// The program's own dlopen: the embedded engine's first attachment asks it for ICU library names, the ones no
// library folder holds are answered at once (dlerror() set, as the engine expects), and the engine still finds
// the installed ICU: UNICODE collation works on the attachment.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/db/IcuProbeShim.h"
#include "platform/db/Query.h"
#include "support/TestDatabase.h"

namespace morvela::db {
namespace {

TEST(IcuProbeShim, TheEnginesProbingIsAnsweredAndItsIcuStillLoads) {
  auto t = dbtest::TestDatabase::Empty();
  // The engine's probing went through our dlopen.
  EXPECT_GT(IcuNamesAnsweredAtOnce(), 100);

  // Case- and accent-insensitive comparison needs ICU in the engine.
  Query q(t->Db());
  q.SQL.Add("select count(*) from rdb$database");
  q.SQL.Add("where _utf8 'AÇÃO' collate unicode_ci_ai = _utf8 'acao' collate unicode_ci_ai");
  q.Open();
  EXPECT_EQ(q.Fields(0).AsInteger(), 1);
}

TEST(IcuProbeShim, AMissingIcuNameFailsWithAReasonAndOtherNamesGoThrough) {
  const long antes = IcuNamesAnsweredAtOnce();
  dlerror();
  EXPECT_EQ(dlopen("libicuuc.so.4_15", RTLD_NOW), nullptr);
  const char* motivo = dlerror();
  ASSERT_NE(motivo, nullptr);
  EXPECT_GT(IcuNamesAnsweredAtOnce(), antes);

  // Not an ICU name: the system's dlopen, as always.
  void* m = dlopen("libm.so.6", RTLD_NOW);
  EXPECT_NE(m, nullptr);
  if (m) dlclose(m);
  const long depois = IcuNamesAnsweredAtOnce();
  EXPECT_EQ(dlopen("libnao-existe.so.1", RTLD_NOW), nullptr);
  EXPECT_EQ(IcuNamesAnsweredAtOnce(), depois);
}

}  // namespace
}  // namespace morvela::db
