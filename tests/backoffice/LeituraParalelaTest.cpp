// Rows read on a thread of their own and taken in order by the writing thread.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "backoffice/LeituraParalela.h"

namespace morvela::backoffice {
namespace {

LinhaLida Linha(int n) {
  LinhaLida l;
  l.valores.emplace_back(std::int64_t{n});
  l.chave = std::to_string(n);
  return l;
}

// However many rows, and wherever the batches end, the writer takes every row once, in the order read.
TEST(LeituraParalela, HandsOverEveryRowInTheOrderRead) {
  for (const int linhas : {0, 1, 255, 256, 257, 5000}) {
    LeituraParalela leitura([&](const LeituraParalela::Entrega& entrega) {
      for (int i = 1; i <= linhas; ++i)
        if (!entrega(Linha(i))) return;
    });
    int esperada = 1;
    LinhaLida l;
    while (leitura.Proxima(l)) {
      ASSERT_EQ(std::get<std::int64_t>(l.valores.at(0)), esperada) << linhas;
      EXPECT_EQ(l.chave, std::to_string(esperada));
      ++esperada;
    }
    EXPECT_EQ(esperada - 1, linhas);
  }
}

// A reading that fails after some rows: those rows come first, then the failure, as the reading raised it.
TEST(LeituraParalela, AFailureOfTheReadingComesAfterTheRowsReadBeforeIt) {
  LeituraParalela leitura([](const LeituraParalela::Entrega& entrega) {
    for (int i = 1; i <= 1000; ++i) entrega(Linha(i));
    throw std::runtime_error("conexão perdida");
  });
  int lidas = 0;
  LinhaLida l;
  try {
    while (leitura.Proxima(l)) ++lidas;
    FAIL() << "the failure was not raised";
  } catch (const std::runtime_error& x) {
    EXPECT_STREQ(x.what(), "conexão perdida");
  }
  EXPECT_EQ(lidas, 1000);
}

// The writer stops early (a row refused, the table taken by another terminal): the reading is told to stop and
// its thread ends, though its source had no end.
TEST(LeituraParalela, AWriterThatStopsEndsAReadingThatWouldNeverEnd) {
  bool parou = false;
  {
    LeituraParalela leitura([&](const LeituraParalela::Entrega& entrega) {
      for (int i = 1;; ++i)
        if (!entrega(Linha(i))) break;
      parou = true;
    });
    LinhaLida l;
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(leitura.Proxima(l));
  }
  EXPECT_TRUE(parou);
}

}  // namespace
}  // namespace morvela::backoffice
