// The first sale after the tax authority stops answering: the service status is asked twice, each with
// PDV.ini's short status time-out, so the sale is issued offline at once while the authorisation and the
// other requests keep their long time-out; a status time-out longer than the authority's silence finds it
// online. Against the double on loopback, which holds every request for a while.
#include <gtest/gtest.h>

#include "EmissaoTeste.h"
#include "fiscal/services/StatusServicoComPrazo.h"
#include "sale/lifecycle/InicioVenda.h"

namespace morvela::nfce::test {
namespace {

using Desfecho = ResultadoEmissao::Desfecho;
namespace ft = fiscal::teste;

struct CasoPrazo {
  const char* nome;
  int prazoStatusMs;
  bool online;  // the status answers within its time-out
};
void PrintTo(const CasoPrazo& c, std::ostream* os) { *os << c.nome; }

class PrimeiraVendaSemResposta : public EmissaoContraODuplo, public ::testing::WithParamInterface<CasoPrazo> {};

// Each request is held this long: beyond the short status time-out, well within the long ones.
constexpr std::chrono::milliseconds kSilencio{5000};

TEST_P(PrimeiraVendaSemResposta, OStatusComPrazoProprioDecideOModoDaVenda) {
  const CasoPrazo c = GetParam();
  pdk->Configuracoes().WebServices().SetTimeOut(sefaz::kTempoFolgadoMs);
  pdk->SSL().SetTimeOut(sefaz::kTempoFolgadoMs);
  const int pedido = GravaVendaPaga(Db(), 2);
  duplo.DefinirFalha(sefaz::Falha::Atraso, kSilencio);
  const int antes = duplo.RequisicoesRecebidas();

  // As the payment screen's finish asks it, with the terminal's status time-out.
  const sale::EstadoStatusServico modo =
      sale::Modo_on_offline(true, [&] { return fiscal::CStatStatusServicoComPrazo(*pdk, c.prazoStatusMs); });
  EXPECT_EQ(modo.online, c.online);
  // The component's own time-out is back for the sale's authorisation.
  EXPECT_EQ(pdk->Configuracoes().WebServices().TimeOut(), sefaz::kTempoFolgadoMs);
  EXPECT_EQ(pdk->SSL().TimeOut(), sefaz::kTempoFolgadoMs);
  config.emissaoOffline = !modo.online;
  const ResultadoEmissao r = Emissor().EnviarNFCe(Venda(pedido));
  const PedidoFiscal p = LePedido(Db(), pedido);
  const auto tentativas = Emissor().Jornal().DoPedido(pedido);
  ASSERT_EQ(tentativas.size(), 1u);
  EXPECT_EQ(StatusNumero(Db(), p.NRONOTA), "S");
  ASSERT_EQ(impressoes.danfces.size(), 1u);
  if (c.online) {
    ASSERT_EQ(r.desfecho, Desfecho::Autorizada) << r.mensagem;
    EXPECT_EQ(p.STATUS, "ENVIADA");
    EXPECT_EQ(servicos.Autorizadas(), 1);
    EXPECT_EQ(tentativas[0].etapa, EtapaEmissao::Autorizada);
  } else {
    // Only the two status requests reached the authority; the note is an offline one, signed and kept.
    ASSERT_EQ(r.desfecho, Desfecho::Contingencia) << r.mensagem;
    EXPECT_EQ(duplo.RequisicoesRecebidas() - antes, 2);
    EXPECT_TRUE(modo.mensagem.has_value());
    EXPECT_EQ(p.STATUS, "OFFLINE");
    EXPECT_EQ(p.CONTINGENCIA, "S");
    ASSERT_EQ(p.CHAVEACESSO.size(), 47u) << p.CHAVEACESSO;
    const std::string chave = p.CHAVEACESSO.substr(3);
    EXPECT_EQ(chave[34], '9') << "tpEmis in the key";
    EXPECT_EQ(tentativas[0].etapa, EtapaEmissao::Contingencia);
    EXPECT_EQ(tentativas[0].tpEmis, 9);
    EXPECT_EQ(tentativas[0].numero, p.NRONOTA);
    const auto arquivos = ft::ArquivosTerminadosEm(raiz / "NFe" / "NFCe", chave + "-nfe.xml");
    ASSERT_EQ(arquivos.size(), 1u);
    EXPECT_EQ(arquivos[0].parent_path().filename(), "Contingencia");
    EXPECT_EQ(ft::Campo(ft::LerArquivo(arquivos[0]), "tpEmis"), "9");
    EXPECT_EQ(servicos.Autorizadas(), 0);
  }
  duplo.DefinirFalha(sefaz::Falha::Nenhuma);
  EXPECT_TRUE(duplo.EsperarAtendidas(duplo.RequisicoesRecebidas()));
}

INSTANTIATE_TEST_SUITE_P(Prazos, PrimeiraVendaSemResposta,
                         ::testing::Values(CasoPrazo{"CurtoVaiOffline", sefaz::kTempoQueExpiraMs, false},
                                           CasoPrazo{"MaiorQueOSilencioFicaOnline", 15000, true}),
                         [](const auto& i) { return std::string(i.param.nome); });

}  // namespace
}  // namespace morvela::nfce::test
