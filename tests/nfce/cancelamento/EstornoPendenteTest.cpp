// A note the tax authority registered as cancelled whose reversal on the books fails, or is cut by a SIGKILL at any
// of its steps: the registration is on the order already, the operator is told the note is cancelled at the
// authority and the reversal will be finished, and choosing the sale again ([F11]) or the next start finishes it
// without sending anything to the authority, once: the stock, the cash and the vouchers as before the sale.

#include <csignal>

#include "CancelamentoTeste.h"
#include "VendaComVales.h"
#include "nfce/cancelamento/CancelamentoRegistrado.h"
#include "tests/support/Ambiente.h"
#include "tests/support/BancoDoFilho.h"
#include "tests/support/VendaGravadaPelaConclusao.h"

namespace morvela::nfce::test {
namespace {

using cancelamento::ApresentadorLocalizaNFCe;
using testsupport::Env;

class EstornoPendente : public CancelamentoDeVendaComVales {
 protected:
  // The sale with vouchers, authorised; the stock before it.
  int VendaAutorizadaComVales() {
    saldo1_ = Saldo(Db(), 1);
    saldo5_ = Saldo(Db(), 5);
    EXPECT_TRUE(ValesLivres());
    const int n = VendaComVales();
    EXPECT_EQ(Emissor().EnviarNFCe(Venda(n)).desfecho, ResultadoEmissao::Desfecho::Autorizada);
    Db().ExecuteImmediate("UPDATE PEDIDOS SET EMITE_NFE = 'S', CODIGO_EMPRESA = 1 WHERE NUMERO = " + std::to_string(n));
    Db().CommitRetaining();
    EXPECT_EQ(LePedido(Db(), n).STATUS, "ENVIADA");
    EXPECT_LT(Saldo(Db(), 1) + Saldo(Db(), 5), saldo1_ + saldo5_);  // the completion lowered it
    return n;
  }
  std::string ProtocoloCancelamento(int n) {
    return Valor(Db(), "SELECT PROTOCOLO_CANC FROM PEDIDOS WHERE NUMERO = " + std::to_string(n));
  }
  // Registered at the authority once, recorded on the order, not reversed: the sale's money and goods still out.
  void EsperaRegistradoSemEstorno(int n) {
    const PedidoFiscal p = LePedido(Db(), n);
    EXPECT_EQ(p.STATUS, "ENVIADA");
    EXPECT_EQ(servicos.Eventos().Registrados(p.CHAVEACESSO).size(), 1u);
    EXPECT_NE(ProtocoloCancelamento(n), "<null>");
    EXPECT_EQ(HistoricosDeCancelamento(n), 0);
    EXPECT_EQ(testsupport::ContasDaVenda(Db(), n).caixa, Currency::ParseBR("24,50"));
    EXPECT_FALSE(ValesLivres());
  }
  // Cancelled on the books once: the stock, the cash and the vouchers as before the sale, one history per item.
  void EsperaEstornadoUmaVez(int n) {
    EXPECT_EQ(LePedido(Db(), n).STATUS, "CANCELADA") << dialogos.messages().join(" | ").toStdString();
    EXPECT_DOUBLE_EQ(Saldo(Db(), 1), saldo1_);
    EXPECT_DOUBLE_EQ(Saldo(Db(), 5), saldo5_);
    EXPECT_EQ(testsupport::ContasDaVenda(Db(), n).caixa, Currency());
    EXPECT_EQ(
        Conta("CAIXA WHERE COD_PEDIDO = " + std::to_string(n) + " AND (TIPO <> 'E' OR DESC_TIPO <> 'Cupom Cancelado')"),
        0);
    EXPECT_TRUE(ValesLivres());
    EXPECT_EQ(HistoricosDeCancelamento(n), ItensEstocados(n));
  }
  // [F11] on the order, as the operator chooses it again from the list.
  void F11NaVenda(ApresentadorLocalizaNFCe& tela, int n) {
    tela.Abre();
    for (std::size_t i = 0; i < tela.Linhas().size(); ++i)
      if (tela.Linhas()[i].NUMERO == n) tela.SetAtual(static_cast<int>(i));
    ASSERT_GE(tela.Atual(), 0);
    tela.F11();
  }
  double saldo1_ = 0, saldo5_ = 0;
};

TEST_F(EstornoPendente, AFailedReversalIsSaidAndFinishedByF11WithoutSendingAgainOnce) {
  ui::ScopedDialogs scoped(dialogos);
  const int n = VendaAutorizadaComVales();
  Db().ExecuteImmediate("CREATE EXCEPTION SEM_HISTORICO 'historico fora'");
  Db().ExecuteImmediate(
      "CREATE TRIGGER NEGA_HIST FOR ITENS_HISTORICO_ESTOQUE BEFORE INSERT AS BEGIN EXCEPTION SEM_HISTORICO; END");
  Db().CommitRetaining();
  ApresentadorLocalizaNFCe tela(AmbienteDeTeste(Db(), *pdk));
  CancelaNaTela(tela, dialogos, n);

  EsperaRegistradoSemEstorno(n);
  const std::string protocolo = ProtocoloCancelamento(n);
  const std::string nota = std::to_string(LePedido(Db(), n).NRONOTA);
  EXPECT_TRUE(dialogos.messages().join("|").contains(QString::fromStdString(
      "A NFC-e Nº " + nota + " está cancelada no SEFAZ (Protocolo " + protocolo + "), mas o estorno da venda")))
      << dialogos.messages().join(" | ").toStdString();
  EXPECT_TRUE(dialogos.messages().join("|").contains(QString::fromUtf8("sem novo envio à SEFAZ")));

  Db().ExecuteImmediate("DROP TRIGGER NEGA_HIST");
  Db().CommitRetaining();
  const int enviados = duplo.RequisicoesRecebidas();
  dialogos.clear();
  F11NaVenda(tela, n);
  EXPECT_EQ(duplo.RequisicoesRecebidas(), enviados) << "nothing sent to the authority";
  EXPECT_FALSE(tela.PainelVisivel()) << "no justification asked";
  EsperaEstornadoUmaVez(n);
  EXPECT_EQ(ProtocoloCancelamento(n), protocolo);
  EXPECT_TRUE(
      dialogos.sawMessage(QString::fromStdString("NFC-e Nº " + nota + " cancelada no SEFAZ - Protocolo " + protocolo)))
      << dialogos.messages().join(" | ").toStdString();

  // Once: [F11] again finds it cancelled, the start finds nothing to finish.
  dialogos.clear();
  F11NaVenda(tela, n);
  EXPECT_TRUE(
      dialogos.sawMessage(QString::fromUtf8("Esta operação não pôde ser execuatada, o NFCe já foi Cancelado!")));
  EXPECT_TRUE(
      cancelamento::ConcluiCancelamentosDoTerminal(Db(), 1, AmbienteDeTeste(Db(), *pdk).estorno, db::AgoraLocal())
          .empty());
  EXPECT_EQ(duplo.RequisicoesRecebidas(), enviados);
  EsperaEstornadoUmaVez(n);
}

constexpr const char* kPrefixo = "MORVELA_ESTPEND";

// Runs only as the child of EstornoPendenteInterrompido: cancels and dies as the step named starts.
TEST(EstornoPendenteFilho, CancelaEMorreNoPasso) {
  db::Database banco;
  fiscal::TPdkNFe pdk;
  if (!ConectaFilhoContraODuplo(kPrefixo, banco, pdk)) GTEST_SKIP() << "the child of EstornoPendenteInterrompido";
  ui::ScriptedDialogs dialogos;
  ui::ScopedDialogs scoped(dialogos);
  const std::string alvo = Env("MORVELA_ESTPEND_PASSO");
  const auto morre = [alvo](const char* passo) {
    if (alvo == passo) std::raise(SIGKILL);
  };
  auto a = AmbienteDeTeste(banco, pdk);
  a.aoPassar = morre;
  a.estorno.aoPassar = morre;
  ApresentadorLocalizaNFCe tela(std::move(a));
  CancelaNaTela(tela, dialogos, std::atoi(Env("MORVELA_ESTPEND_PEDIDO")));
  FAIL() << "the step " << alvo << " was never reached: " << dialogos.messages().join(" | ").toStdString();
}

struct QuedaAposORegistro {
  const char* nome;
  const char* passo;  // the presenter's "gravado no pedido", or a step of the reversal
  bool pelaPartida;   // finished by the start, else by [F11]
};
void PrintTo(const QuedaAposORegistro& q, std::ostream* os) { *os << q.nome; }

class EstornoPendenteInterrompido : public EstornoPendente, public ::testing::WithParamInterface<QuedaAposORegistro> {};

TEST_P(EstornoPendenteInterrompido, KilledAfterTheRecordTheReversalIsFinishedOnceWithoutSendingAgain) {
  const QuedaAposORegistro q = GetParam();
  const int n = VendaAutorizadaComVales();
  ASSERT_TRUE(FilhoContraODuploMorreComSigkill(
      *banco, kPrefixo, raiz, tabela, "EstornoPendenteFilho.*",
      {{"MORVELA_ESTPEND_PEDIDO", std::to_string(n)}, {"MORVELA_ESTPEND_PASSO", q.passo}}));
  testsupport::EsperaOFilhoDesligar(Db());
  EsperaRegistradoSemEstorno(n);
  const int enviados = duplo.RequisicoesRecebidas();

  ui::ScopedDialogs scoped(dialogos);
  if (q.pelaPartida) {
    const auto retomados =
        cancelamento::ConcluiCancelamentosDoTerminal(Db(), 1, AmbienteDeTeste(Db(), *pdk).estorno, db::AgoraLocal());
    ASSERT_EQ(retomados.size(), 1u);
    EXPECT_EQ(retomados[0].pedido, n);
    EXPECT_TRUE(retomados[0].concluido) << retomados[0].texto;
  } else {
    ApresentadorLocalizaNFCe tela(AmbienteDeTeste(Db(), *pdk));
    F11NaVenda(tela, n);
  }
  EXPECT_EQ(duplo.RequisicoesRecebidas(), enviados) << "nothing sent to the authority";
  EsperaEstornadoUmaVez(n);

  // And again by the other road: nothing reversed twice.
  if (q.pelaPartida) {
    dialogos.clear();
    ApresentadorLocalizaNFCe tela(AmbienteDeTeste(Db(), *pdk));
    F11NaVenda(tela, n);
    EXPECT_TRUE(
        dialogos.sawMessage(QString::fromUtf8("Esta operação não pôde ser execuatada, o NFCe já foi Cancelado!")));
  } else {
    EXPECT_TRUE(
        cancelamento::ConcluiCancelamentosDoTerminal(Db(), 1, AmbienteDeTeste(Db(), *pdk).estorno, db::AgoraLocal())
            .empty());
  }
  EXPECT_EQ(duplo.RequisicoesRecebidas(), enviados);
  EsperaEstornadoUmaVez(n);
}

INSTANTIATE_TEST_SUITE_P(Passos, EstornoPendenteInterrompido,
                         ::testing::Values(QuedaAposORegistro{"GravadoNoPedidoPelaF11", "gravado no pedido", false},
                                           QuedaAposORegistro{"VoucherPelaPartida", "vales", true},
                                           QuedaAposORegistro{"EstoquePelaPartida", "estoque", true},
                                           QuedaAposORegistro{"GravacaoPelaF11", "gravacao", false}),
                         [](const auto& i) { return std::string(i.param.nome); });

}  // namespace
}  // namespace morvela::nfce::test
