/*
 * Checks how an emitter code becomes a generator name: blanks and leading zeros are dropped, and a
 * code that is not plain digits is refused.
 */
#include <gtest/gtest.h>

#include "config/NfceSequenceName.h"

using namespace morvela::config;

TEST(NfceSequenceName, SpellingsOfOneEmitterNameOneGenerator) {
  struct Caso {
    const char* codigo;
    const char* nome;
  };
  // Zeros alone collapse to a single 0. Twenty-two digits still pass, giving a 31-character name.
  for (const Caso& k : {Caso{"1", "SEQ_NFCE_1"}, Caso{"01", "SEQ_NFCE_1"}, Caso{" 001 ", "SEQ_NFCE_1"},
                        Caso{"10", "SEQ_NFCE_10"}, Caso{"0", "SEQ_NFCE_0"}, Caso{"000", "SEQ_NFCE_0"},
                        Caso{"1234567890123456789012", "SEQ_NFCE_1234567890123456789012"}})
    EXPECT_EQ(NomeSequenciaNFCe(k.codigo), k.nome) << k.codigo;
}

TEST(NfceSequenceName, AnythingButDigitsIsRefused) {
  // Twenty-three digits are one too many, and a non-ASCII digit does not count as a digit.
  for (const char* ruim :
       {"", "  ", "A1", "1;DROP TABLE PEDIDOS", "1 2", "-1", "+1", "1.0", "١", "12345678901234567890123"}) {
    EXPECT_FALSE(NormalizarCodigoEmitente(ruim).has_value()) << ruim;
    try {
      NomeSequenciaNFCe(ruim);
      ADD_FAILURE() << "aceitou " << ruim;
    } catch (const ErroCodigoEmitente& e) {
      EXPECT_NE(std::string(e.what()).find("Erro PDV 2801"), std::string::npos);
      EXPECT_NE(std::string(e.what()).find("somente números"), std::string::npos);
    }
  }
}
