// A life of the program in a day with kills: this test program started again by the day's supervisor (JogaODia),
// which names the life's state in MORVELA_DIA_VIDA; in any other run it is skipped.
#include "tests/platform/ui/QtTestApplication.h"

#include "tests/dia/Dia.h"

#include <gtest/gtest.h>

TEST(DiaVida, UmaVidaDoPrograma) {
  if (!morvela::dia::VidaDoFilho()) GTEST_SKIP() << "a life of the program, started by a random day with kills";
}
