// Every road by which a sale's NFC-e is built gives the note of the first build: the rebuild of [F12] and [F3]
// after a refused send, the re-issue after a number another note holds (539), and the offline note sent by
// [F5]. Each road is run for a sale with an order discount and one with line discounts (both with a service
// fee, a voucher, a card and cash with change); the stored note must pass the whole check against its order
// and carry the same figures as the note of an identical sale issued straight away.
#include <gtest/gtest.h>

#include <set>

#include "ConferenciaNota.h"
#include "EmissaoTeste.h"
#include "VendasDosCaminhos.h"
#include "nfce/reprint/RetransmissaoNFCe.h"
#include "platform/db/Generators.h"
#include "tests/support/CortaConexoes.h"

namespace morvela::nfce::test {
namespace {

using namespace reprint;
using Desfecho = ResultadoEmissao::Desfecho;
namespace ft = fiscal::teste;

enum class Caminho { Primeira, ReenvioF12, ReenvioF3, Reemissao539, OfflineF5 };

struct CasoCaminho {
  const char* nome;
  Caminho caminho;
  FormaDesconto forma;
};

void PrintTo(const CasoCaminho& c, std::ostream* os) { *os << c.nome << "_" << NomeForma(c.forma); }

db::Date DiaDaVenda() { return db::DatePart(db::AgoraLocal()); }

class CaminhosDaNota : public EmissaoContraODuplo, public ::testing::WithParamInterface<CasoCaminho> {
 protected:
  void SetUp() override {
    EmissaoContraODuplo::SetUp();
    ctx.EdtNomeOper = "CAIXA";
    retransmissao = std::make_unique<RetransmissaoNFCe>(Db(), *pdk, Emissor(), relator, ctx);
  }
  std::filesystem::path PathNFe() { return pdk->Configuracoes().Arquivos().PathNFe(); }
  std::string Figuras(int pedido) {
    const auto arquivo = ArquivoGuardadoDoPedido(Db(), PathNFe(), pedido);
    return arquivo.empty() ? std::string("<sem arquivo>") : FigurasDaNota(ft::LerArquivo(arquivo));
  }
  // The order's lines as the builds leave them.
  std::string Linhas(int pedido) {
    db::Query q(Db());
    q.SQL.Add("SELECT SEQ, CODPRODUTO, QUANTIDADE, PRECO, DESCONTO, ACRESCIMO, VALOR_TOTAL FROM ITENS");
    q.SQL.Add("WHERE NROPED = :N ORDER BY ID_ITENS");
    q.ParamByName("N").AsInteger(pedido);
    q.Open();
    std::string r;
    for (; !q.Eof(); q.Next()) {
      for (const char* c : {"SEQ", "CODPRODUTO", "QUANTIDADE", "PRECO", "DESCONTO", "ACRESCIMO", "VALOR_TOTAL"})
        r += q.FieldByName(c).AsString() + " ";
      r += "\n";
    }
    return r;
  }
  // Production against a double serving homologation: every send is refused (252).
  void Producao(bool sim) {
    config.rgTipoAmb = sim ? 0 : 1;
    pdk->Configuracoes().WebServices().SetAmbiente(sim ? fiscal::TPdkTipoAmbiente::taProducao
                                                       : fiscal::TPdkTipoAmbiente::taHomologacao);
    pdk->Configuracoes().WebServices().LerParams();
  }
  ContextoRetransmissao ctx;
  std::unique_ptr<RetransmissaoNFCe> retransmissao;
};

TEST_P(CaminhosDaNota, NotaGuardadaConfereEIgualAPrimeira) {
  const CasoCaminho c = GetParam();
  // The note of the sale issued straight away: the figures every road must give.
  const int referencia = GravaVendaDoCaminho(Db(), c.forma);
  const ResultadoEmissao primeira = Emissor().EnviarNFCe(DadosDoCaminho(referencia, c.forma));
  ASSERT_EQ(primeira.desfecho, Desfecho::Autorizada) << primeira.mensagem;
  EXPECT_EQ(ConfereNota(referencia), "");
  if (c.caminho == Caminho::Primeira) return;

  const int pedido = GravaVendaDoCaminho(Db(), c.forma);
  switch (c.caminho) {
    case Caminho::ReenvioF12:
    case Caminho::ReenvioF3: {
      Producao(true);
      ASSERT_EQ(Emissor().EnviarNFCe(DadosDoCaminho(pedido, c.forma)).desfecho, Desfecho::NaoEnviada);
      ASSERT_EQ(LePedido(Db(), pedido).STATUS, "NÃO ENVIADA");
      const std::string linhas = Linhas(pedido);
      Producao(false);
      if (c.caminho == Caminho::ReenvioF12) {
        const ResultadoEmissao r = retransmissao->ReenviaPedido(pedido);
        ASSERT_EQ(r.desfecho, Desfecho::Autorizada) << r.mensagem;
      } else {
        const ResultadoLote l = retransmissao->TransmiteNaoEnviadas(DiaDaVenda(), DiaDaVenda());
        ASSERT_EQ(l.erros, 0) << (l.mensagens.empty() ? "" : l.mensagens.front());
        ASSERT_EQ(l.enviadas, 1);
      }
      // The rebuild leaves the lines as the first build wrote them.
      EXPECT_EQ(Linhas(pedido), linhas);
      break;
    }
    case Caminho::Reemissao539: {
      // The terminal's numbering falls behind: the next number is the reference's, held by the authority.
      {
        db::Query q(Db());
        q.SQL.Add("DELETE FROM CONTROLE_NFCE");
        q.ExecSQL();
        db::SetGenerator(Db(), numeracao->GeneratorNFCE(), primeira.numeroNota - 1);
        Db().CommitRetaining();
      }
      const ResultadoEmissao r = Emissor().EnviarNFCe(DadosDoCaminho(pedido, c.forma));
      ASSERT_EQ(r.desfecho, Desfecho::Autorizada) << r.mensagem;
      ASSERT_EQ(Emissor().Jornal().DoPedido(pedido).size(), 2u);
      break;
    }
    case Caminho::OfflineF5: {
      config.emissaoOffline = true;
      ASSERT_EQ(Emissor().EnviarNFCe(DadosDoCaminho(pedido, c.forma)).desfecho, Desfecho::Contingencia);
      EXPECT_EQ(ConfereNota(pedido), "");
      config.emissaoOffline = false;
      const ResultadoLote l = retransmissao->TransmiteOffline();
      ASSERT_EQ(l.erros, 0) << (l.mensagens.empty() ? "" : l.mensagens.front());
      break;
    }
    case Caminho::Primeira: break;
  }
  EXPECT_EQ(LePedido(Db(), pedido).STATUS, "ENVIADA");
  EXPECT_EQ(ConfereNota(pedido), "");
  EXPECT_EQ(Figuras(pedido), Figuras(referencia));
}

std::vector<CasoCaminho> Caminhos() {
  std::vector<CasoCaminho> r;
  for (FormaDesconto f : {FormaDesconto::DoPedido, FormaDesconto::NasLinhas}) {
    r.push_back({"Primeira", Caminho::Primeira, f});
    r.push_back({"ReenvioF12", Caminho::ReenvioF12, f});
    r.push_back({"ReenvioF3", Caminho::ReenvioF3, f});
    r.push_back({"Reemissao539", Caminho::Reemissao539, f});
    r.push_back({"OfflineF5", Caminho::OfflineF5, f});
  }
  return r;
}

// A sale whose first attempt may stand at the authority is sent again from the reprint screen: the earlier
// attempt is settled by its key first, so the sale ends with the one note the authority holds.
class ReenvioDepoisDeFalha : public CaminhosDaNota {
 protected:
  // The emitter and the resend with a hook at each step of the emission.
  void ComPassos(std::function<void(const char*)> aoPassar) {
    emissor = NovoEmissor(Db(), *pdk, *numeracao, relator, config, impressoes, std::move(aoPassar));
    retransmissao = std::make_unique<RetransmissaoNFCe>(Db(), *pdk, Emissor(), relator, ctx);
  }
  void Executa(const std::string& sql) {
    db::Query q(Db());
    q.SQL.Add(sql);
    q.ExecSQL();
    Db().Commit();
  }
  void ConfereUmaNotaAutorizada(int pedido, const ResultadoEmissao& r) {
    ASSERT_EQ(r.desfecho, Desfecho::Autorizada) << r.mensagem;
    EXPECT_EQ(servicos.Autorizadas(), 1) << "a second note was authorised for the sale";
    EXPECT_EQ(LePedido(Db(), pedido).STATUS, "ENVIADA");
    EXPECT_EQ(ConfereNota(pedido), "");
  }
};

TEST_F(ReenvioDepoisDeFalha, PedidoNaoGravadoDepoisDaAutorizacao) {
  const int pedido = GravaVendaDoCaminho(Db(), FormaDesconto::DoPedido);
  // The order refuses the authorisation's write.
  Executa("CREATE EXCEPTION E_TESTE_PEDIDO 'pedido recusado pelo teste'");
  Executa(
      "CREATE TRIGGER T_TESTE_PEDIDO FOR PEDIDOS BEFORE UPDATE AS BEGIN IF (NEW.STATUS = 'ENVIADA' AND "
      "NEW.NUMERO = " +
      std::to_string(pedido) + ") THEN EXCEPTION E_TESTE_PEDIDO; END");
  const ResultadoEmissao primeira = Emissor().EnviarNFCe(DadosDoCaminho(pedido, FormaDesconto::DoPedido));
  ASSERT_EQ(primeira.desfecho, Desfecho::Autorizada) << primeira.mensagem;
  ASSERT_NE(LePedido(Db(), pedido).STATUS, "ENVIADA");
  Executa("DROP TRIGGER T_TESTE_PEDIDO");
  Executa("DROP EXCEPTION E_TESTE_PEDIDO");

  const ResultadoEmissao r = retransmissao->ReenviaPedido(pedido);
  ConfereUmaNotaAutorizada(pedido, r);
  EXPECT_EQ(r.chave, primeira.chave);
  EXPECT_EQ(LePedido(Db(), pedido).NRONOTA, primeira.numeroNota);
}

TEST_F(ReenvioDepoisDeFalha, ContingenciaNaoAssinadaDepoisDeUmEnvioSemResposta) {
  // The send's answer never comes, though the authority processes the note; then the offline note cannot
  // be signed (the certificate's password no longer opens it).
  ComPassos([this](const char* passo) {
    if (std::string(passo) == "enviada") pdk->Configuracoes().Certificados().SetSenha("senha-errada");
  });
  pdk->Configuracoes().WebServices().SetTimeOut(sefaz::kTempoQueExpiraMs);
  pdk->SSL().SetTimeOut(sefaz::kTempoQueExpiraMs);
  duplo.DefinirFalha(sefaz::Falha::Atraso, sefaz::SefazDuplo::kAteLiberar);
  const int pedido = GravaVendaDoCaminho(Db(), FormaDesconto::DoPedido);
  const ResultadoEmissao primeira = Emissor().EnviarNFCe(DadosDoCaminho(pedido, FormaDesconto::DoPedido));
  ASSERT_EQ(primeira.desfecho, Desfecho::NaoEnviada) << primeira.mensagem;
  ASSERT_EQ(LePedido(Db(), pedido).STATUS, "NÃO ENVIADA");

  // The authority is back and the held requests are served; the operator sends the sale again.
  duplo.DefinirFalha(sefaz::Falha::Nenhuma);
  ASSERT_TRUE(duplo.EsperarAtendidas(duplo.RequisicoesRecebidas()));
  ASSERT_EQ(servicos.Autorizadas(), 1);
  ComPassos({});
  pdk->Configuracoes().Certificados().SetSenha(ft::Pki().senha);
  pdk->Configuracoes().WebServices().SetTimeOut(sefaz::kTempoFolgadoMs);
  pdk->SSL().SetTimeOut(sefaz::kTempoFolgadoMs);
  const ResultadoEmissao r = retransmissao->ReenviaPedido(pedido);
  ConfereUmaNotaAutorizada(pedido, r);
  EXPECT_EQ(LePedido(Db(), pedido).NRONOTA, primeira.numeroNota);
}

// The database connection cut while the reprint screen's resend is under way (the note signed and kept, then
// authorised): the screen is told without the engine's text; once connected again the recovery stores that same
// note, and the authority holds one.
TEST_F(ReenvioDepoisDeFalha, ConexaoPerdidaNoReenvioEDitaSemOTextoDoBancoEARecuperacaoGuardaANota) {
  const int pedido = GravaVendaDoCaminho(Db(), FormaDesconto::DoPedido);
  ComPassos([this](const char* passo) {
    if (std::string(passo) == "assinada") testsupport::CortaAsOutrasConexoes(banco->Params());
  });
  const ResultadoEmissao r = retransmissao->ReenviaPedido(pedido);
  EXPECT_EQ(r.desfecho, Desfecho::Pendente);
  EXPECT_EQ(r.mensagem.rfind("Erro PDV 21008 - ", 0), 0u) << r.mensagem;
  EXPECT_EQ(r.mensagem.find("connection"), std::string::npos) << r.mensagem;
  for (const std::string& m : relator.mensagens) EXPECT_EQ(m.find("connection"), std::string::npos) << m;

  Db().Disconnect();
  Db().Connect(banco->Params());
  ComPassos({});
  Emissor().RecuperaEmissoes();
  EXPECT_EQ(servicos.Autorizadas(), 1);
  EXPECT_EQ(LePedido(Db(), pedido).STATUS, "ENVIADA");
  EXPECT_EQ(ConfereNota(pedido), "");
}

// The database connection cut during the reprint screen's resend at `passo`: before the note is kept (nothing sent)
// or once it is kept (then sent and authorised, the answer not recorded). The screen is told what is known of that
// moment, never the engine's text, and sending again once connected records one authorised note under the number
// the first attempt took.
class ConexaoPerdidaNoReenvio : public ReenvioDepoisDeFalha {
 protected:
  void CortaEmEEnviaDeNovo(const std::string& passo, bool autoridadeConsultada) {
    const int pedido = GravaVendaDoCaminho(Db(), FormaDesconto::DoPedido);
    ComPassos([this, passo](const char* p) {
      if (passo == p) testsupport::CortaAsOutrasConexoes(banco->Params());
    });
    const ResultadoEmissao r = retransmissao->ReenviaPedido(pedido);
    EXPECT_EQ(r.desfecho, Desfecho::Pendente);
    EXPECT_EQ(r.mensagem.rfind("Erro PDV 21008 - ", 0), 0u) << r.mensagem;
    EXPECT_EQ(r.mensagem.find("connection"), std::string::npos) << r.mensagem;
    // The authority holds what the message says it may.
    EXPECT_EQ(servicos.Autorizadas(), autoridadeConsultada ? 1 : 0);
    EXPECT_EQ(r.mensagem.find("pode ter sido autorizada") != std::string::npos, autoridadeConsultada) << r.mensagem;
    EXPECT_EQ(r.mensagem.find("não foi enviado") != std::string::npos, !autoridadeConsultada) << r.mensagem;

    Db().Disconnect();
    Db().Connect(banco->Params());
    ComPassos({});
    std::set<std::int64_t> numeros;
    for (const RegistroEmissao& t : Emissor().Jornal().DoPedido(pedido)) numeros.insert(t.numero);
    ASSERT_EQ(numeros.size(), 1u) << "the first attempt took one number";
    const ResultadoEmissao reenvio = retransmissao->ReenviaPedido(pedido);
    ConfereUmaNotaAutorizada(pedido, reenvio);
    EXPECT_EQ(LePedido(Db(), pedido).NRONOTA, *numeros.begin());
    for (const RegistroEmissao& t : Emissor().Jornal().DoPedido(pedido))
      EXPECT_EQ(t.numero, *numeros.begin()) << "a second number for the sale";
  }
};

TEST_F(ConexaoPerdidaNoReenvio, AntesDeGuardarANotaDizQueNaoFoiEnviada) { CortaEmEEnviaDeNovo("montada", false); }

TEST_F(ConexaoPerdidaNoReenvio, DepoisDoEnvioDizQuePodeTerSidoAutorizada) { CortaEmEEnviaDeNovo("assinada", true); }

INSTANTIATE_TEST_SUITE_P(Caminhos, CaminhosDaNota, ::testing::ValuesIn(Caminhos()), [](const auto& info) {
  return std::string(info.param.nome) + "_" + NomeForma(info.param.forma);
});

}  // namespace
}  // namespace morvela::nfce::test
