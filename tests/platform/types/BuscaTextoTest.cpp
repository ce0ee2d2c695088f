// The quick search gives what std::string_view::find gives, wherever the piece is or is not.
#include "platform/types/BuscaTexto.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The standard find is the oracle, so no expected position is written by hand and a miss is
// compared as npos.
TEST(Encontra, OMesmoLugarQueFind) {
  const std::string nota =
      "<NFe><infNFe Id=\"NFe1\"><ide/></infNFe><Signature><DigestValue>x</DigestValue>"
      "</Signature></NFe>";
  // The rows press on the edges. The closing tag has six characters, so starting at size() - 6
  // still finds it and at size() - 5 does not. An empty piece is found up to size() itself, but
  // not one past it.
  struct Caso {
    std::string_view texto, alvo;
    std::size_t de;
  } const casos[] = {
      {nota, "<Signature", 0},
      {nota, "</NFe>", 0},
      {nota, "<NFe", 1},
      {nota, "<DigestValue>", 0},
      {nota, "</infNFe>", 40},
      {nota, "<nada>", 0},
      {nota, "</NFe>", nota.size() - 6},
      {nota, "</NFe>", nota.size() - 5},
      {nota, "", 3},
      {nota, "", nota.size()},
      {nota, "", nota.size() + 1},
      {nota, "<", nota.size() + 1},
      {"", "<", 0},
      {"", "", 0},
      {"aaab", "aab", 0},
      {"<a", "<a>", 0},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(morvela::text::Encontra(c.texto, c.alvo, c.de), c.texto.find(c.alvo, c.de))
        << c.alvo << " de " << c.de << " em " << c.texto;
}

}  // namespace
