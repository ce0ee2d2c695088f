/*
 * Checks the conversion between text and hex, whose bytes are Windows-1252, and that malformed hex
 * yields an empty optional.
 */
#include <gtest/gtest.h>

#include "config/HexText.h"

using namespace morvela::config;

TEST(HexText, RoundTripInWindows1252) {
  const std::string texto = "Obrigado pela preferência!\r\nAté logo";
  const std::string hex = TextoParaHex(texto);
  // 'ê' is one byte (EA) in Windows-1252.
  EXPECT_NE(hex.find("EA"), std::string::npos);
  // The UTF-8 ê and é take two bytes each but one in Windows-1252, hence minus 2.
  EXPECT_EQ(hex.size(), 2 * (texto.size() - 2));
  EXPECT_EQ(HexParaTexto(hex), texto);
  EXPECT_EQ(HexParaTexto("4f69"), "Oi");
}

TEST(HexText, BadHexIsRefused) {
  EXPECT_FALSE(HexParaTexto("4").has_value());
  EXPECT_FALSE(HexParaTexto("4G").has_value());
  EXPECT_EQ(HexParaTexto(""), "");
}
