// The cancellation of an authorised NFC-e whose sale was paid half by a credit card (the TEF library, through the
// provider double) and half in cash, from the search screen, against the tax-authority double: the note cancelled
// by the authority, then the books, then the card given back with the provider. A provider that keeps the card
// leaves the cancellation whole and the card charged, said and logged for the administrative cancellation; an
// authority that refuses the cancellation leaves the card alone. Each case holds the rule of the money: what the
// provider holds charged is the sale's card when the sale stands, nothing when it was given back, and exactly
// what the operator was told is still charged otherwise.
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "CancelamentoTeste.h"
#include "VendaTeste.h"
#include "config/BibliotecaTEF.h"
#include "payment/tef/CartoesDaVendaCancelada.h"
#include "shell/util/log/DailyLog.h"
#include "tef-double/TefDouble.h"

// The provider script is filled with designated initialisers that name only what a case sets.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace morvela::nfce::test {
namespace {

using cancelamento::ApresentadorLocalizaNFCe;
using tefdouble::TefDouble;
namespace fs = std::filesystem;

// Everything the daily log holds.
std::string DiarioDoCartao() {
  std::string tudo;
  std::error_code ec;
  for (fs::directory_iterator i(shell::SystemLog().Folder(), ec), fim; i != fim; i.increment(ec)) {
    std::ifstream f(i->path(), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    tudo += s.str();
  }
  return tudo;
}

struct CasoCartao {
  const char* nome;
  bool provedorRecusa;   // the provider refuses the card's cancellation
  int horasAdiante;      // the authority's clock: 25 is past the deadline, the cancellation refused (501)
  bool notaCancelada;    // the authority registers the cancellation
  bool cartaoDevolvido;  // the card ends reversed
};
void PrintTo(const CasoCartao& c, std::ostream* os) { *os << c.nome; }

class CancelamentoComCartao : public CancelamentoContraODuplo, public ::testing::WithParamInterface<CasoCartao> {
 protected:
  void SetUp() override {
    CancelamentoContraODuplo::SetUp();
    std::random_device rd;
    troca_ = fs::temp_directory_path() / ("morvela-canc-cartao-" + std::to_string(rd()) + std::to_string(rd()));
    provedor_ = std::make_unique<TefDouble>(troca_);
    provedor_->Iniciar();
    tef_.GP_API = 11;  // the file exchange
    tef_.EnderecoServidor = troca_.string();
    tef_.ConfirmarAutomaticamente_API = true;
    tempos_.TempoEsperaStatusMs = 1500;
    tempos_.IntervaloLeituraMs = 20;
  }
  void TearDown() override {
    provedor_->Parar();
    std::error_code ec;
    fs::remove_all(troca_, ec);
    CancelamentoContraODuplo::TearDown();
  }
  // A credit card of `valor` approved and confirmed, as the payment screen's library leaves it.
  tef::TPdkTEFResp CartaoAprovado(const char* valor) {
    tef::TPdkTEFAPI biblioteca;
    config::ConfiguraBibliotecaTEF(biblioteca, tef_, {}, tef_.EnderecoServidor);
    biblioteca.Tempos = tempos_;
    EXPECT_TRUE(biblioteca.EfetuarPagamento("1", Currency::ParseBR(valor), tef::TPdkTEFModalidadePagamento::tefmpCartao,
                                            {.Credito = true}));
    const tef::TPdkTEFResp r = biblioteca.UltimaRespostaTEF();
    EXPECT_TRUE(r.TransacaoAprovada() && r.CNFEnviado);
    biblioteca.DesInicializar();
    return r;
  }
  // 7,70: 3,85 on the card and 3,85 in cash, stored by the completion and authorised.
  int VendaComCartaoAutorizada() {
    const tef::TPdkTEFResp cartao = CartaoAprovado("3,85");
    VendaTeste v;
    v.linhas = {{1, "1", "7.70", "0", true}};
    PagamentoTeste c;
    c.especie = 3;
    c.valor = "3.85";
    c.tef = true;
    c.nsu = cartao.NSU;
    c.rede = cartao.Rede;
    PagamentoTeste d;
    d.valor = "3.85";
    v.pagamentos = {c, d};
    const int n = GravaVenda(Db(), v);
    Emissor().EnviarNFCe(Venda(n));
    Db().ExecuteImmediate("UPDATE PEDIDOS SET EMITE_NFE = 'S', CODIGO_EMPRESA = 1 WHERE NUMERO = " + std::to_string(n));
    Db().CommitRetaining();
    EXPECT_EQ(LePedido(Db(), n).STATUS, "ENVIADA");
    nsu_ = cartao.NSU;
    return n;
  }
  // The screen's service as the program wires it: the sale's cards given back through the TEF library.
  cancelamento::AmbienteLocaliza Ambiente() {
    cancelamento::AmbienteLocaliza a = AmbienteDeTeste(Db(), *pdk);
    a.devolveCartoes = [this](std::int32_t pedido) {
      statusAoDevolver_ = LePedido(Db(), pedido).STATUS;
      payment::ProvedoresDoEstorno p;
      p.biblioteca = payment::CancelamentoNaBibliotecaTEF(tef_, tef_.EnderecoServidor, {}, tempos_);
      std::vector<cancelamento::CartaoDevolvido> r;
      for (const payment::EstornoDoCartao& e : payment::EstornaCartoesDoPedido(Db(), pedido, p))
        r.push_back({payment::DescricaoDoCartao(e.cartao), e.cartao.valor, e.estornado, e.motivo});
      return r;
    };
    return a;
  }
  long long CobradoNoProvedor() const {
    long long c = 0;
    for (const auto& t : provedor_->Transacoes())
      if (t.estado == TefDouble::Estado::Confirmada) c += t.centavos;
    return c;
  }

  fs::path troca_;
  std::unique_ptr<TefDouble> provedor_;
  config::TefIniSettings tef_;
  tef::ConfiguracaoProvedor tempos_;
  std::string nsu_;
  std::string statusAoDevolver_;  // the order's status when its cards were given back
};

TEST_P(CancelamentoComCartao, TheCardIsGivenBackAfterTheNoteOrSaidToBeStillCharged) {
  const CasoCartao c = GetParam();
  ui::ScopedDialogs scoped(dialogos);
  const int n = VendaComCartaoAutorizada();
  const std::string N = std::to_string(n);
  ASSERT_EQ(CobradoNoProvedor(), 385);
  sefaz::ChavesEvento chaves;
  chaves.relogioAdiantado = std::chrono::hours(c.horasAdiante);
  servicos.Eventos().DefinirChaves(chaves);
  if (c.provedorRecusa) provedor_->Enfileira({.caso = tefdouble::Caso::RecusaCancelamento});
  const std::size_t diarioAntes = DiarioDoCartao().size();

  ApresentadorLocalizaNFCe tela(Ambiente());
  CancelaNaTela(tela, dialogos, n);
  const std::string vistas = dialogos.messages().join(" | ").toStdString();

  EXPECT_EQ(LePedido(Db(), n).STATUS, c.notaCancelada ? "CANCELADA" : "ENVIADA") << vistas;
  EXPECT_EQ(Conta("CAIXA WHERE COD_PEDIDO = " + N + " AND TIPO <> 'E'"), c.notaCancelada ? 0 : 2);
  // The card is asked about only once the note is cancelled and the books say so.
  if (c.notaCancelada) EXPECT_EQ(statusAoDevolver_, "CANCELADA");
  if (!c.notaCancelada) EXPECT_TRUE(statusAoDevolver_.empty());
  EXPECT_EQ(CobradoNoProvedor(), c.cartaoDevolvido ? 0 : 385);
  EXPECT_EQ(Valor(Db(), "SELECT CNF FROM TEF WHERE NUM_PED = " + N), c.cartaoDevolvido ? "EST" : "Sim");
  const bool ditoCobrado = vistas.find("Erro PDV 21121") != std::string::npos;
  EXPECT_EQ(ditoCobrado, c.notaCancelada && !c.cartaoDevolvido) << vistas;
  if (c.cartaoDevolvido) EXPECT_NE(vistas.find("Estornado ao cliente"), std::string::npos) << vistas;
  if (ditoCobrado) {
    // The card kept is named, with the provider's reason and the way to give it back, on screen and in the log.
    for (const std::string& texto : {vistas, DiarioDoCartao().substr(diarioAntes)}) {
      EXPECT_NE(texto.find("NSU " + nsu_), std::string::npos) << texto;
      EXPECT_NE(texto.find("R$ 3,85"), std::string::npos) << texto;
      EXPECT_NE(texto.find("CANCELAMENTO NAO PERMITIDO"), std::string::npos) << texto;
      EXPECT_NE(texto.find("Configurações TEF"), std::string::npos) << texto;
    }
  }
  EXPECT_TRUE(provedor_->Violacoes().empty()) << provedor_->Violacoes().front();
}

INSTANTIATE_TEST_SUITE_P(Casos, CancelamentoComCartao,
                         ::testing::Values(CasoCartao{"ProvedorEstorna", false, 0, true, true},
                                           CasoCartao{"ProvedorRecusa", true, 0, true, false},
                                           CasoCartao{"SefazRecusa501", false, 25, false, false}),
                         [](const auto& i) { return std::string(i.param.nome); });

}  // namespace
}  // namespace morvela::nfce::test

#pragma GCC diagnostic pop
