// The refusal tone's samples: the frequency asked for (counted by its zero crossings), the length, a level
// that never clips, and a start and an end at silence so the speaker does not click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/som/Tom.h"

namespace morvela::som {
namespace {

using namespace std::chrono_literals;

TEST(Tom, FrequenciaDuracaoENivelDasAmostras) {
  struct Caso {
    int hertz;
    std::chrono::milliseconds duracao;
    int taxa;
  };
  for (const Caso c : {Caso{2800, 360ms, 48000}, Caso{2800, 360ms, 44100}, Caso{440, 1000ms, 8000}}) {
    SCOPED_TRACE(std::to_string(c.hertz) + " Hz " + std::to_string(c.duracao.count()) + " ms a " +
                 std::to_string(c.taxa));
    const auto a = GeraTom(c.hertz, c.duracao, c.taxa);
    ASSERT_EQ(a.size(), static_cast<std::size_t>(c.duracao.count() * c.taxa / 1000));
    // One upward zero crossing per period.
    int subidas = 0;
    for (std::size_t i = 1; i < a.size(); ++i)
      if (a[i - 1] < 0 && a[i] >= 0) ++subidas;
    const double esperadas = c.hertz * c.duracao.count() / 1000.0;
    EXPECT_NEAR(subidas, esperadas, esperadas * 0.02 + 1);
    const auto [menor, maior] = std::minmax_element(a.begin(), a.end());
    EXPECT_GT(*maior, 16000) << "audible";
    EXPECT_GT(*menor, -32768) << "no clipping";
    EXPECT_LT(std::abs(a.front()), 200);
    EXPECT_LT(std::abs(a.back()), 200);
  }
  EXPECT_TRUE(GeraTom(2800, 0ms).empty());
}

}  // namespace
}  // namespace morvela::som
