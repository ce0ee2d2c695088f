// The emission mode asked of the tax-authority double on loopback through the
// fiscal component, with the service up and down.
#include <gtest/gtest.h>

#include "AmbienteServicos.h"
#include "fiscal/services/PastaSchemas.h"
#include "fiscal/services/webservices/TWebServices.h"
#include "sale/lifecycle/InicioVenda.h"

namespace morvela::nfce::test {
namespace {

using ModoContraODuplo = fiscal::teste::ComDuplo;

sale::EstadoStatusServico Modo(fiscal::TPdkNFe& pdk) {
  return sale::Modo_on_offline(
      true, [&] { return fiscal::CStatStatusServico(pdk); }, [&] { return fiscal::FalhaPastaSchemas(pdk); });
}

TEST_F(ModoContraODuplo, ServicoNoArEmissaoOnline) {
  const sale::EstadoStatusServico m = Modo(*pdk);
  EXPECT_TRUE(m.online);
  EXPECT_FALSE(m.mensagem.has_value());
}

TEST_F(ModoContraODuplo, ServicoForaDoArEmissaoOfflineComAviso) {
  duplo.DefinirFalha(sefaz::Falha::RecusarConexao);
  const sale::EstadoStatusServico m = Modo(*pdk);
  EXPECT_FALSE(m.online);
  ASSERT_TRUE(m.mensagem.has_value());
  EXPECT_EQ(*m.mensagem,
            "Não foi possível comunicar com a SEFAZ: as notas vão para contingência offline (Emissão Offline) e "
            "serão transmitidas quando ela responder.");
  ASSERT_TRUE(m.log.has_value());
  EXPECT_EQ(m.log->rfind("Procedure modo_on_offline  / ", 0), 0u);
  // The service comes back: the next sale is issued online again.
  duplo.DefinirFalha(sefaz::Falha::Nenhuma);
  EXPECT_TRUE(Modo(*pdk).online);
}

TEST_F(ModoContraODuplo, ServicoRespondeOutroStatusEmissaoOffline) {
  // The double answers 252 to a request for the other environment.
  pdk->Configuracoes().WebServices().SetAmbiente(fiscal::TPdkTipoAmbiente::taProducao);
  pdk->Configuracoes().WebServices().LerParams();
  const sale::EstadoStatusServico m = Modo(*pdk);
  EXPECT_FALSE(m.online);
  EXPECT_FALSE(m.mensagem.has_value()) << *m.mensagem;
}

}  // namespace
}  // namespace morvela::nfce::test
