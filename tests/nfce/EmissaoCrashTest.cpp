// A stop at any step of an NFC-e emission loses nothing and issues nothing twice. A child process
// issues a paid sale against the tax-authority double and is killed with SIGKILL at one named step:
//
//   step          what has happened when it is killed
//   paga          the completion committed the paid order; the emission has not begun
//   numerada      number taken and marked used, attempt in the journal; nothing built or sent
//   montada       the note built and the order's lines rewritten; nothing signed or sent
//   renumerada    the number was another note's (539): the sale's new number taken, its note not built again
//   assinada      note signed and kept in the journal (online: not yet sent; offline: file not written)
//   enviada       the authority answered (or never will); nothing stored yet
//   gravada       order and journal carry the outcome; DANFCe not printed
//   imprimindo    the DANFCe is being printed
//
// The parent starts again (RecuperaEmissoes) and checks: the order has a fiscal status, the sale has
// exactly one authorised note or one offline note, its number is used once, and the double holds at most
// one authorisation for it, the one the order names. The same with the double failing (time-out, HTTP
// 500, refused connection): the sale goes offline, and once the authority is back the consultation
// decides which note the sale keeps.
#include <gtest/gtest.h>

#include <csignal>
#include <set>

#include "ConferenciaNota.h"
#include "EmissaoTeste.h"
#include "VendasDosCaminhos.h"
#include "platform/db/Generators.h"
#include "tests/support/Ambiente.h"

namespace morvela::nfce::test {
namespace {

namespace ft = fiscal::teste;

using testsupport::Env;

}  // namespace

// Runs only as the child of EmissaoInterrompida.
TEST(EmissaoInterrompidaFilho, EmiteEMorreNoPasso) {
  db::Database banco;
  fiscal::TPdkNFe pdk;
  if (!ConectaFilhoContraODuplo("MORVELA_EMISSAO", banco, pdk)) GTEST_SKIP() << "the child of EmissaoInterrompida";
  pdk.Configuracoes().WebServices().SetTimeOut(std::atoi(Env("MORVELA_EMISSAO_TIMEOUT")));
  RelatorTeste relator;
  NumeracaoNFCe numeracao(banco, "TERMINAL-TESTE", relator);
  numeracao.Cria_Sequencia_NFCe("1");
  ConfiguracaoEmissao config;
  Impressoes impressoes;
  const std::string passo = Env("MORVELA_EMISSAO_PASSO");
  auto emissor = NovoEmissor(banco, pdk, numeracao, relator, config, impressoes, [&](const char* p) {
    if (passo == p) std::raise(SIGKILL);
  });
  DadosVenda d;
  d.numeroPedido = std::atoi(Env("MORVELA_EMISSAO_PEDIDO"));
  // A sale of the roads' table comes with the sale screen's fields of its kind of discount.
  const std::string forma = Env("MORVELA_EMISSAO_FORMA");
  if (!forma.empty())
    d = DadosDoCaminho(d.numeroPedido, forma == "linhas" ? FormaDesconto::NasLinhas : FormaDesconto::DoPedido);
  if (passo == "paga") std::raise(SIGKILL);
  emissor->EnviarNFCe(d);
  FAIL() << "the step " << passo << " was never reached";
}

namespace {

struct CasoInterrupcao {
  const char* passo;
  const char* falha;  // the double's fault while the child issues ("" none)
};

void PrintTo(const CasoInterrupcao& c, std::ostream* os) { *os << c.passo << "/" << c.falha; }

// A child issues a sale and is killed at one step.
class ComFilhoDaEmissao : public EmissaoContraODuplo {
 protected:
  // The child issues `pedido` and is killed at the step; true when it died by SIGKILL.
  bool FilhoMorreNoPasso(int pedido, const char* passo, int timeoutMs, const char* forma = "") {
    return FilhoContraODuploMorreComSigkill(*banco, "MORVELA_EMISSAO", raiz, tabela, "EmissaoInterrompidaFilho.*",
                                            {{"MORVELA_EMISSAO_TIMEOUT", std::to_string(timeoutMs)},
                                             {"MORVELA_EMISSAO_PASSO", passo},
                                             {"MORVELA_EMISSAO_PEDIDO", std::to_string(pedido)},
                                             {"MORVELA_EMISSAO_FORMA", forma}});
  }
};

class EmissaoInterrompida : public ComFilhoDaEmissao, public ::testing::WithParamInterface<CasoInterrupcao> {
 protected:
  // Exactly one note for the sale, consistent with the double; nothing left to finish.
  void ConfereUmaNota(int pedido) {
    const PedidoFiscal p = LePedido(Db(), pedido);
    const auto tentativas = Emissor().Jornal().DoPedido(pedido);
    int autorizadas = 0, offline = 0;
    std::set<std::int64_t> numeros;
    for (const auto& t : tentativas) {
      EXPECT_TRUE(EtapaFinal(t.etapa)) << NomeEtapa(t.etapa);
      if (t.etapa == EtapaEmissao::Autorizada || t.etapa == EtapaEmissao::AutorizadaSemProc) ++autorizadas;
      if (t.etapa == EtapaEmissao::Contingencia) ++offline;
      if (t.etapa == EtapaEmissao::Autorizada || t.etapa == EtapaEmissao::Contingencia) {
        EXPECT_TRUE(numeros.insert(t.numero).second) << "número " << t.numero << " em duas notas";
        EXPECT_EQ(StatusNumero(Db(), t.numero), "S");
        EXPECT_EQ(p.NRONOTA, t.numero);
        EXPECT_TRUE(t.impressa);
      }
    }
    EXPECT_EQ(autorizadas + offline, 1) << "status " << p.STATUS;
    EXPECT_EQ(ConfereNota(pedido), "");
    if (autorizadas == 1) {
      EXPECT_EQ(p.STATUS, "ENVIADA");
      EXPECT_EQ(servicos.Autorizadas(), 1);
      EXPECT_FALSE(p.PROTOCOLO.empty());
      EXPECT_EQ(ft::ArquivosTerminadosEm(raiz / "NFe" / "NFCe", p.CHAVEACESSO + "-nfe.xml").size(), 1u);
    } else {
      EXPECT_EQ(p.STATUS, "OFFLINE");
      EXPECT_EQ(servicos.Autorizadas(), 0) << "the authority holds a note the order does not name";
    }
    EXPECT_TRUE(Emissor().RecuperaEmissoes().empty());
  }
};

TEST_P(EmissaoInterrompida, UmaNotaSoDepoisDeRecomecar) {
  const CasoInterrupcao c = GetParam();
  const std::string falha = c.falha;
  const bool comFalha = !falha.empty();
  // Only a held reply is to expire; the other failures answer (or refuse) at once.
  const int timeout = falha == "atraso" ? sefaz::kTempoQueExpiraMs : sefaz::kTempoFolgadoMs;
  const int pedido = GravaVendaPaga(Db(), 3);
  if (falha == "atraso") duplo.DefinirFalha(sefaz::Falha::Atraso, sefaz::SefazDuplo::kAteLiberar);
  if (falha == "http500") duplo.DefinirFalha(sefaz::Falha::Http500);
  if (falha == "recusar") duplo.DefinirFalha(sefaz::Falha::RecusarConexao);
  ASSERT_TRUE(FilhoMorreNoPasso(pedido, c.passo, timeout));

  pdk->Configuracoes().WebServices().SetTimeOut(timeout);
  if (comFalha) {
    // Started again while the authority still fails: the sale goes offline, nothing is lost.
    config.emissaoOffline = true;
    Emissor().RecuperaEmissoes();
    const PedidoFiscal p = LePedido(Db(), pedido);
    EXPECT_TRUE(p.STATUS == "OFFLINE" || (falha == "atraso" && p.STATUS == "ENVIADA")) << p.STATUS;
    // A held request still lands at the authority: it is served before the authority comes back.
    duplo.DefinirFalha(sefaz::Falha::Nenhuma);
    ASSERT_TRUE(duplo.EsperarAtendidas(duplo.RequisicoesRecebidas()));
    config.emissaoOffline = false;
    pdk->Configuracoes().WebServices().SetTimeOut(sefaz::kTempoFolgadoMs);
  }
  Emissor().RecuperaEmissoes();
  ConfereUmaNota(pedido);
}

std::vector<CasoInterrupcao> CasosInterrupcao() {
  std::vector<CasoInterrupcao> casos;
  for (const char* falha : {"", "atraso", "http500", "recusar"})
    for (const char* passo : {"paga", "numerada", "montada", "assinada", "enviada", "gravada", "imprimindo"})
      casos.push_back({passo, falha});
  return casos;
}

INSTANTIATE_TEST_SUITE_P(Passos, EmissaoInterrompida, ::testing::ValuesIn(CasosInterrupcao()), [](const auto& info) {
  return std::string(info.param.passo) + "_" + (*info.param.falha ? info.param.falha : "autorizando");
});

// The sales of the roads' table stopped at each step: once started again, the stored note passes the whole
// check against its order and carries the figures of an identical sale issued without a stop.
struct CasoCaminhoInterrompido {
  const char* passo;
  FormaDesconto forma;
};

void PrintTo(const CasoCaminhoInterrompido& c, std::ostream* os) { *os << c.passo << "/" << NomeForma(c.forma); }

class CaminhoInterrompido : public ComFilhoDaEmissao, public ::testing::WithParamInterface<CasoCaminhoInterrompido> {};

TEST_P(CaminhoInterrompido, NotaRetomadaConfereEIgualAPrimeira) {
  const CasoCaminhoInterrompido c = GetParam();
  const int referencia = GravaVendaDoCaminho(Db(), c.forma);
  const ResultadoEmissao primeira = Emissor().EnviarNFCe(DadosDoCaminho(referencia, c.forma));
  ASSERT_EQ(primeira.desfecho, ResultadoEmissao::Desfecho::Autorizada) << primeira.mensagem;
  const int pedido = GravaVendaDoCaminho(Db(), c.forma);
  if (std::string(c.passo) == "renumerada") {
    // The terminal's numbering falls behind: the child's first number is the reference's (539), and it is
    // stopped once the sale has its new number, before the note is built again.
    db::Query q(Db());
    q.SQL.Add("DELETE FROM CONTROLE_NFCE");
    q.ExecSQL();
    db::SetGenerator(Db(), numeracao->GeneratorNFCE(), primeira.numeroNota - 1);
    Db().CommitRetaining();
  }
  ASSERT_TRUE(FilhoMorreNoPasso(pedido, c.passo, sefaz::kTempoFolgadoMs,
                                c.forma == FormaDesconto::NasLinhas ? "linhas" : "pedido"));
  Emissor().RecuperaEmissoes();
  const auto pathNFe = pdk->Configuracoes().Arquivos().PathNFe();
  EXPECT_EQ(LePedido(Db(), pedido).STATUS, "ENVIADA");
  EXPECT_EQ(ConfereNota(pedido), "");
  // The card's row carries the note the order holds, whatever step the emission was stopped at.
  {
    db::Query t(Db());
    t.SQL.Add("select count(*) as CARTOES, sum(case when NRO_NOTA = :N then 1 else 0 end) as COM_NOTA");
    t.SQL.Add("from TEF where NUM_PED = :P");
    t.ParamByName("N").AsInteger(static_cast<std::int32_t>(LePedido(Db(), pedido).NRONOTA));
    t.ParamByName("P").AsInteger(pedido);
    t.Open();
    EXPECT_EQ(t.FieldByName("CARTOES").AsInteger(), 1);
    EXPECT_EQ(t.FieldByName("COM_NOTA").AsInteger(), 1);
  }
  const auto figuras = [&](int p) {
    const auto arquivo = ArquivoGuardadoDoPedido(Db(), pathNFe, p);
    return arquivo.empty() ? std::string("<sem arquivo>") : FigurasDaNota(ft::LerArquivo(arquivo));
  };
  EXPECT_EQ(figuras(pedido), figuras(referencia));
}

std::vector<CasoCaminhoInterrompido> CasosCaminhoInterrompido() {
  std::vector<CasoCaminhoInterrompido> casos;
  for (FormaDesconto f : {FormaDesconto::DoPedido, FormaDesconto::NasLinhas})
    for (const char* passo :
         {"paga", "numerada", "montada", "assinada", "enviada", "gravada", "imprimindo", "renumerada"})
      casos.push_back({passo, f});
  return casos;
}

INSTANTIATE_TEST_SUITE_P(Passos, CaminhoInterrompido, ::testing::ValuesIn(CasosCaminhoInterrompido()),
                         [](const auto& info) {
                           return std::string(info.param.passo) + "_" + NomeForma(info.param.forma);
                         });

}  // namespace
}  // namespace morvela::nfce::test
