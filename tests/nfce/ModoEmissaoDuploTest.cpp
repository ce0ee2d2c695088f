// The emission mode asked of the tax-authority double on loopback through the
// fiscal component, with the service up and down.
#include <gtest/gtest.h>

#include "AmbienteServicos.h"
#include "NotaTeste.h"
#include "nfce/ComponenteNFCe.h"

namespace morvela::nfce::test {
namespace {

using ModoContraODuplo = fiscal::teste::ComDuplo;

TEST_F(ModoContraODuplo, ServicoNoArEmissaoOnline) {
  StatusDoComponente status(*pdk);
  RelatorTeste relator;
  ModoEmissao m = Modo_on_offline([] { return true; }, status, relator);
  EXPECT_TRUE(m.Online());
  EXPECT_EQ(m.PnStatus, CorPainel::Lime);
  EXPECT_TRUE(relator.mensagens.empty());
}

TEST_F(ModoContraODuplo, ServicoForaDoArEmissaoOfflineComAviso) {
  duplo.DefinirFalha(sefaz::Falha::RecusarConexao);
  StatusDoComponente status(*pdk);
  RelatorTeste relator;
  ModoEmissao m = Modo_on_offline([] { return true; }, status, relator);
  EXPECT_FALSE(m.Online());
  EXPECT_EQ(m.LbStatus, "Emissão Offline");
  EXPECT_EQ(m.PnStatus, CorPainel::Red);
  ASSERT_EQ(relator.mensagens.size(), 1u);
  EXPECT_EQ(relator.mensagens[0].rfind("Observar Erro possível na pasta Schemas ou seu Caminho - ", 0), 0u);
  ASSERT_EQ(relator.logs.size(), 1u);
  EXPECT_EQ(relator.logs[0].rfind("Procedure modo_on_offline  / ", 0), 0u);
  // The service comes back: the next sale is issued online again.
  duplo.DefinirFalha(sefaz::Falha::Nenhuma);
  EXPECT_TRUE(Modo_on_offline([] { return true; }, status, relator).Online());
}

TEST_F(ModoContraODuplo, ServicoRespondeOutroStatusEmissaoOffline) {
  // The double answers 252 to a request for the other environment.
  pdk->Configuracoes().WebServices().SetAmbiente(fiscal::TPdkTipoAmbiente::taProducao);
  pdk->Configuracoes().WebServices().LerParams();
  StatusDoComponente status(*pdk);
  RelatorTeste relator;
  ModoEmissao m = Modo_on_offline([] { return true; }, status, relator);
  EXPECT_FALSE(m.Online());
  EXPECT_TRUE(relator.mensagens.empty()) << relator.mensagens.front();
}

}  // namespace
}  // namespace morvela::nfce::test
