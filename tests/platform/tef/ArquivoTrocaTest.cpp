/*
 * Checks that exchange text is classified as complete, incomplete or invalid when read, that
 * writing adds the closing 999-999 line by itself, and that the form meant for logs masks card
 * numbers.
 */
#include "platform/tef/ArquivoTroca.h"
#include "platform/tef/TEFTipos.h"

#include <gtest/gtest.h>

using namespace morvela::tef;

TEST(ArquivoTroca, LeituraPorCaso) {
  struct Caso {
    const char* texto;
    ArquivoTroca::Leitura esperado;
  };
  // A text is complete once its 999-999 line is there, with or without a line break after it. A
  // malformed line makes it invalid even when that closing line follows.
  const Caso casos[] = {
      {"000-000 = CRT\r\n001-000 = 12\r\n999-999 = 0\r\n", ArquivoTroca::Leitura::Completo},
      {"000-000 = CRT\n001-000 = 12\n999-999 = 0", ArquivoTroca::Leitura::Completo},
      {"000-000 = CRT\r\n001-000 = 12\r\n", ArquivoTroca::Leitura::Incompleto},
      {"000-000 = CRT\r\n001-0", ArquivoTroca::Leitura::Incompleto},  // cut while being written
      {"000-000 = CRT\r\nLIXO\r\n999-999 = 0\r\n", ArquivoTroca::Leitura::Invalido},
      {"00A-000 = CRT\r\n999-999 = 0\r\n", ArquivoTroca::Leitura::Invalido},
  };
  for (const Caso& c : casos) {
    ArquivoTroca a;
    std::string erro;
    EXPECT_EQ(ArquivoTroca::Le(c.texto, a, erro), c.esperado) << c.texto;
  }
}

TEST(ArquivoTroca, PrimeiroCampoRepetidoValeEValorComIgual) {
  ArquivoTroca a;
  std::string erro;
  ASSERT_EQ(ArquivoTroca::Le("029-001 = \"A = B\"\r\n029-001 = X\r\n999-999 = 0\r\n", a, erro),
            ArquivoTroca::Leitura::Completo);
  EXPECT_EQ(a.Valor("029-001"), "\"A = B\"");
}

TEST(ArquivoTroca, TextoRecusaQuebraDeLinhaNoValor) {
  ArquivoTroca a;
  // Written as it is, this value would become two lines and add a 009-000 field of its own.
  a.Define("002-000", "12\r\n009-000 = 0");
  EXPECT_THROW(a.Texto(), ErroTEF);
  ArquivoTroca b;
  b.Define("000-000", "CRT");
  b.Define("003-000", 2590);
  EXPECT_EQ(b.Texto(), "000-000 = CRT\r\n003-000 = 2590\r\n999-999 = 0\r\n");
}

TEST(ArquivoTroca, LogNuncaLevaDadosDeCartao) {
  ArquivoTroca a;
  a.Define("012-000", "123456");
  a.Define("742-000", "4111111111111111=2912101");
  a.Define("029-001", "CARTAO 4111111111111111");
  // The sixteen digits become twelve asterisks and the last four, while the six-digit 123456 stays
  // readable.
  a.Define("030-000", "PAN 5500000000000004 RECUSADO");
  const std::string log = a.TextoParaLog();
  EXPECT_EQ(log.find("4111111111111111"), std::string::npos);
  EXPECT_EQ(log.find("5500000000000004"), std::string::npos);
  EXPECT_NE(log.find("************0004"), std::string::npos);
  EXPECT_NE(log.find("123456"), std::string::npos);
}
