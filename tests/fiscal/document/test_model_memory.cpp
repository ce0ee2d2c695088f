// A large note (990 items, every list filled) built, copied, trimmed and
// freed. This executable is built with the address and undefined-behaviour
// sanitizers where the compiler has them: a leak, a double free or a use
// after free fails the run.

#include <gtest/gtest.h>

#include <memory>

#include "ModelSample.h"
#include "fiscal/document/NFe.h"

#if defined(__SANITIZE_ADDRESS__)
// Leaks fail the run; the first error stops it.
extern "C" const char* __asan_default_options() { return "detect_leaks=1:halt_on_error=1"; }
#endif

namespace morvela::fiscal {
namespace {

constexpr int kItems = 990;

TEST(ModelMemory, LargeNoteCopiedTrimmedAndFreed) {
  auto source = std::make_unique<TNFe>();
  test::FillSample(*source, kItems);
  ASSERT_EQ(source->Det.Count(), kItems);

  auto copy = std::make_unique<TNFe>(*source);
  TNFe assigned;
  test::FillSample(assigned, 5);
  assigned.Assign(*source);
  EXPECT_TRUE(assigned == *source);

  // Delete every other item of the copy, first to last, and change the rest.
  for (int i = copy->Det.Count() - 1; i >= 0; i -= 2) copy->Det.Delete(i);
  EXPECT_EQ(copy->Det.Count(), kItems / 2);
  for (auto& det : copy->Det) det.Prod.DI[0].adi.Add().nDraw = "X";

  source.reset();  // the copies keep their own trees
  EXPECT_EQ(assigned.Det.Count(), kItems);
  EXPECT_EQ(assigned.Det[kItems - 1].Prod.nItem, kItems);
  EXPECT_EQ(copy->Det[0].Prod.nItem, 1);
  EXPECT_EQ(copy->Det[0].Prod.DI[0].adi.Count(), 2);

  assigned.Assign(*copy);  // shrink: the surplus items are freed
  EXPECT_EQ(assigned.Det.Count(), kItems / 2);
  copy->Det.Clear();
  EXPECT_EQ(assigned.Det[kItems / 2 - 1].Prod.DI[0].adi[1].nDraw, "X");

  // Move leaves a valid, empty-listed source.
  TNFe moved(std::move(assigned));
  EXPECT_EQ(moved.Det.Count(), kItems / 2);
  EXPECT_EQ(assigned.Det.Count(), 0);  // NOLINT(bugprone-use-after-move)
  assigned.Det.Add();
  EXPECT_EQ(assigned.Det.Count(), 1);
}

}  // namespace
}  // namespace morvela::fiscal
