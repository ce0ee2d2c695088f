#include <gtest/gtest.h>

#include "AmbienteServicos.h"

namespace morvela::fiscal::teste {
namespace {

using Servicos = ComDuplo;

TEST_F(Servicos, StatusDoServicoEmOperacao) {
  ASSERT_TRUE(pdk->StatusServico());
  EXPECT_EQ(Ws().StatusServico().cStat, 107);
}

TEST_F(Servicos, AutorizacaoSincrona) {
  CarregarNota();
  ASSERT_TRUE(pdk->Enviar("1", false, true));
  EXPECT_EQ(Ws().Enviar().cStat, 100);
}

}  // namespace
}  // namespace morvela::fiscal::teste
