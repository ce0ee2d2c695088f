// The cancellation of an authorised NFC-e against the tax-authority double: registered within and
// outside the deadline, refused past it and with a wrong protocol, a second cancel (573) found
// through the key consultation, a batch answered without retEvento, and the crash after the
// authority registered it and before the order was updated.

#include <csignal>

#include "CancelamentoTeste.h"
#include "VendaComVales.h"
#include "tests/support/Ambiente.h"
#include "tests/support/CortaConexoes.h"
#include "tests/support/VendaGravadaPelaConclusao.h"

namespace morvela::nfce::test {
namespace {

namespace ft = fiscal::teste;
using cancelamento::ApresentadorLocalizaNFCe;

using testsupport::Env;

class CancelamentoNFCe : public CancelamentoContraODuplo {};

TEST_F(CancelamentoNFCe, WithinTheDeadlineTheSaleIsCancelledReversedAndItsEventPrinted) {
  ui::ScopedDialogs scoped(dialogos);
  const int n = VendaAutorizada();
  const double antes = Saldo(Db(), 1);
  std::vector<std::string> impressos;
  ApresentadorLocalizaNFCe tela(AmbienteDeTeste(Db(), *pdk, &impressos));
  CancelaNaTela(tela, dialogos, n);

  const PedidoFiscal p = LePedido(Db(), n);
  EXPECT_EQ(p.STATUS, "CANCELADA");
  const auto registrados = servicos.Eventos().Registrados(p.CHAVEACESSO);
  ASSERT_EQ(registrados.size(), 1u);
  EXPECT_EQ(registrados[0], "110111|1");
  EXPECT_FALSE(Valor(Db(), "SELECT PROTOCOLO_CANC FROM PEDIDOS WHERE NUMERO = " + std::to_string(n)).empty());
  // The line break reached the event, and the order's note, as one blank.
  EXPECT_EQ(Valor(Db(), "SELECT OBSERVACAO FROM PEDIDOS WHERE NUMERO = " + std::to_string(n))
                .rfind("Cliente desistiu da compra-", 0),
            0u);
  EXPECT_EQ(
      Conta("CAIXA WHERE COD_PEDIDO = " + std::to_string(n) + " AND (TIPO <> 'E' OR DESC_TIPO <> 'Cupom Cancelado')"),
      0);
  EXPECT_EQ(HistoricosDeCancelamento(n), ItensEstocados(n));
  if (ItensEstocados(n) > 0) EXPECT_GT(Saldo(Db(), 1), antes);
  ASSERT_EQ(impressos.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(impressos[0]));
  EXPECT_NE(ft::LerArquivo(impressos[0]).find("<procEventoNFe"), std::string::npos);
  EXPECT_FALSE(tela.PainelVisivel());
  // The end said: the operator told the note is cancelled, with the cancellation's protocol, and the order's reason
  // (the reprint screen's "Motivo") no longer the authorisation's.
  const std::string protocolo = Valor(Db(), "SELECT PROTOCOLO_CANC FROM PEDIDOS WHERE NUMERO = " + std::to_string(n));
  EXPECT_TRUE(dialogos.sawMessage(
      QString::fromStdString("NFC-e Nº " + std::to_string(p.NRONOTA) + " cancelada no SEFAZ - Protocolo " + protocolo)))
      << dialogos.messages().join(" | ").toStdString();
  EXPECT_EQ(Valor(Db(), "SELECT MOTIVO FROM PEDIDOS WHERE NUMERO = " + std::to_string(n)),
            "Cancelamento de NF-e homologado - Protocolo " + protocolo);
  // The event kept beside the note's XML, where the accountant's archive picks the month's files, and it is the
  // printed event.
  {
    const std::filesystem::path nota =
        cancelamento::ArquivoDaNota(pdk->Configuracoes().Arquivos().PathNFe(), p.CHAVEACESSO);
    const std::filesystem::path junto = nota.parent_path() / std::filesystem::path(impressos[0]).filename();
    ASSERT_TRUE(std::filesystem::exists(junto)) << junto;
    EXPECT_EQ(ft::LerArquivo(junto), ft::LerArquivo(impressos[0]));
    // It holds the buyer's data as the note does: its owner's only.
    EXPECT_EQ(std::filesystem::status(junto).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }

  // [F11] again: already cancelled, nothing sent, nothing reversed twice.
  dialogos.clear();
  tela.F11();
  EXPECT_TRUE(
      dialogos.sawMessage(QString::fromUtf8("Esta operação não pôde ser execuatada, o NFCe já foi Cancelado!")));
  EXPECT_EQ(servicos.Eventos().Registrados(p.CHAVEACESSO).size(), 1u);
  EXPECT_EQ(HistoricosDeCancelamento(n), ItensEstocados(n));
}

struct CasoRecusa {
  const char* nome;
  int horasAdiante;  // the authority's clock
  bool protocoloErrado;
  bool registra;
  const char* texto;  // shown when refused
};
void PrintTo(const CasoRecusa& c, std::ostream* os) { *os << c.nome; }

class PrazoEProtocolo : public CancelamentoContraODuplo, public ::testing::WithParamInterface<CasoRecusa> {};

TEST_P(PrazoEProtocolo, OnlyARegisteredCancellationChangesTheSale) {
  ui::ScopedDialogs scoped(dialogos);
  const CasoRecusa c = GetParam();
  const int n = VendaAutorizada();
  if (c.protocoloErrado) {
    Db().ExecuteImmediate("UPDATE PEDIDOS SET PROTOCOLO = '143260000099999' WHERE NUMERO = " + std::to_string(n));
    Db().CommitRetaining();
  }
  sefaz::ChavesEvento chaves;
  chaves.relogioAdiantado = std::chrono::hours(c.horasAdiante);
  servicos.Eventos().DefinirChaves(chaves);
  ApresentadorLocalizaNFCe tela(AmbienteDeTeste(Db(), *pdk));
  CancelaNaTela(tela, dialogos, n);
  EXPECT_EQ(LePedido(Db(), n).STATUS, c.registra ? "CANCELADA" : "ENVIADA");
  EXPECT_EQ(HistoricosDeCancelamento(n), c.registra ? ItensEstocados(n) : 0);
  if (!c.registra) {
    EXPECT_TRUE(dialogos.messages().join("|").contains(QString::fromUtf8(c.texto)))
        << dialogos.messages().join(" | ").toStdString();
    EXPECT_EQ(Conta("CAIXA WHERE COD_PEDIDO = " + std::to_string(n) + " AND TIPO = 'E'"), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, PrazoEProtocolo,
    ::testing::Values(CasoRecusa{"NoPrazo", 0, false, true, ""}, CasoRecusa{"ForaDoPrazo155", 2, false, true, ""},
                      CasoRecusa{"AlemDoPrazo501", 25, false, false, "501 - Rejeicao: Prazo de cancelamento"},
                      CasoRecusa{"ProtocoloErrado222", 0, true, false, "222 - Rejeicao: Protocolo de Autorizacao"}),
    [](const auto& i) { return std::string(i.param.nome); });

TEST_F(CancelamentoNFCe, ASecondCancelIsRecordedWithTheAuthoritysProtocolThroughTheConsultation) {
  ui::ScopedDialogs scoped(dialogos);
  const int n = VendaAutorizada();
  const PedidoFiscal p = LePedido(Db(), n);
  // Registered at the authority, never recorded here (an answer lost on the way).
  cancelamento::PedidoDoEvento e{p.CHAVEACESSO, p.PROTOCOLO, Valor(Db(), "SELECT CGC FROM TEMPRESA WHERE CODIGO = 1"),
                                 "Cancelamento sem resposta gravada"};
  const auto primeiro = cancelamento::EnviaCancelamento(*pdk, e);
  ASSERT_EQ(primeiro.desfecho, cancelamento::ResultadoEvento::Desfecho::Registrado) << primeiro.xMotivo;
  std::filesystem::remove(primeiro.arquivoEvento);
  ASSERT_EQ(LePedido(Db(), n).STATUS, "ENVIADA");

  std::vector<std::string> impressos;
  ApresentadorLocalizaNFCe tela(AmbienteDeTeste(Db(), *pdk, &impressos));
  CancelaNaTela(tela, dialogos, n);
  EXPECT_TRUE(dialogos.sawMessage(
      QString::fromUtf8("Duplicidade de Evento de Cancelamento - Esta Nota já está cancelada no SEFAZ")));
  EXPECT_EQ(LePedido(Db(), n).STATUS, "CANCELADA");
  EXPECT_EQ(Valor(Db(), "SELECT PROTOCOLO_CANC FROM PEDIDOS WHERE NUMERO = " + std::to_string(n)), primeiro.protocolo);
  EXPECT_EQ(HistoricosDeCancelamento(n), ItensEstocados(n));
  // The event's file came back from the consultation and was printed.
  ASSERT_EQ(impressos.size(), 1u);
  EXPECT_NE(ft::LerArquivo(impressos[0]).find(primeiro.protocolo), std::string::npos);
}

TEST_F(CancelamentoNFCe, ABatchWithoutRetEventoIsAFailedCancellationAndTheRetryRecordsIt) {
  ui::ScopedDialogs scoped(dialogos);
  const int n = VendaAutorizada();
  sefaz::ChavesEvento chaves;
  chaves.semRetEvento = true;
  servicos.Eventos().DefinirChaves(chaves);
  ApresentadorLocalizaNFCe tela(AmbienteDeTeste(Db(), *pdk));
  CancelaNaTela(tela, dialogos, n);
  EXPECT_TRUE(dialogos.messages().join("|").contains("Lote de eventos processado sem o retorno"))
      << dialogos.messages().join(" | ").toStdString();
  EXPECT_EQ(LePedido(Db(), n).STATUS, "ENVIADA");
  EXPECT_TRUE(tela.PainelVisivel()) << "a sending failure stays in the justification";
  EXPECT_EQ(HistoricosDeCancelamento(n), 0);

  servicos.Eventos().DefinirChaves({});
  tela.F2();
  EXPECT_EQ(LePedido(Db(), n).STATUS, "CANCELADA");
  EXPECT_EQ(HistoricosDeCancelamento(n), ItensEstocados(n));
}

// The authority's answer to the event cannot be read (bytes that are no XML, an empty body, its reply cut after it
// registered the event): the operator is told so in one line, the sale stays as sold; the retry records it once.
struct RespostaDoEvento {
  const char* nome;
  sefaz::Falha falha;
};

class EventoSemResposta : public CancelamentoContraODuplo, public ::testing::WithParamInterface<RespostaDoEvento> {};

TEST_P(EventoSemResposta, DizQueARespostaNaoFoiObtidaEOPedidoFicaVendido) {
  ui::ScopedDialogs scoped(dialogos);
  const int n = VendaAutorizada();
  ApresentadorLocalizaNFCe tela(AmbienteDeTeste(Db(), *pdk));
  duplo.DefinirFalha(GetParam().falha);
  CancelaNaTela(tela, dialogos, n);
  duplo.DefinirFalha(sefaz::Falha::Nenhuma);
  EXPECT_EQ(dialogos.messages(), QStringList{QString::fromUtf8("Erro ao obter resposta do webservice.")});
  EXPECT_EQ(LePedido(Db(), n).STATUS, "ENVIADA");
  EXPECT_EQ(HistoricosDeCancelamento(n), 0);
  EXPECT_TRUE(tela.PainelVisivel()) << "a sending failure stays in the justification";

  tela.F2();
  EXPECT_EQ(LePedido(Db(), n).STATUS, "CANCELADA") << dialogos.messages().join(" | ").toStdString();
  EXPECT_EQ(HistoricosDeCancelamento(n), ItensEstocados(n));
}

INSTANTIATE_TEST_SUITE_P(Respostas, EventoSemResposta,
                         ::testing::Values(RespostaDoEvento{"Lixo", sefaz::Falha::Lixo},
                                           RespostaDoEvento{"CorpoVazio", sefaz::Falha::CorpoVazio},
                                           RespostaDoEvento{"Cortada", sefaz::Falha::RespostaCortada}),
                         [](const auto& i) { return std::string(i.param.nome); });

TEST_F(CancelamentoNFCe, APrintoutFailureStillCancelsAndReverses) {
  ui::ScopedDialogs scoped(dialogos);
  const int n = VendaAutorizada();
  auto a = AmbienteDeTeste(Db(), *pdk);
  a.imprimeEvento = [](const std::string&, const std::string&) { throw std::runtime_error("Impressora desligada"); };
  ApresentadorLocalizaNFCe tela(std::move(a));
  CancelaNaTela(tela, dialogos, n);
  EXPECT_TRUE(dialogos.sawMessage("Impressora desligada"));
  EXPECT_EQ(LePedido(Db(), n).STATUS, "CANCELADA");
  EXPECT_EQ(HistoricosDeCancelamento(n), ItensEstocados(n));
}

TEST_F(CancelamentoNFCe, ASaleOfThePreviousMonthIsFoundInItsOwnMonthFolder) {
  ui::ScopedDialogs scoped(dialogos);
  const int n = VendaAutorizada();
  const PedidoFiscal p = LePedido(Db(), n);
  const auto nota = cancelamento::ArquivoDaNota(pdk->Configuracoes().Arquivos().PathNFe(), p.CHAVEACESSO);
  EXPECT_TRUE(std::filesystem::exists(nota)) << nota;
  EXPECT_EQ(nota.parent_path().filename().string(), "20" + p.CHAVEACESSO.substr(2, 4));
  // A key of another month names that month's folder, whatever today is.
  std::string outra = p.CHAVEACESSO;
  outra.replace(2, 4, "2512");
  EXPECT_EQ(cancelamento::ArquivoDaNota("/x", outra), std::filesystem::path("/x/NFCe/202512/" + outra + "-nfe.xml"));
}

TEST_F(CancelamentoNFCe, AJustificationOf14CharactersKeepsF2Disabled) {
  ui::ScopedDialogs scoped(dialogos);
  const int n = VendaAutorizada();
  ApresentadorLocalizaNFCe tela(AmbienteDeTeste(Db(), *pdk));
  tela.Abre();
  dialogos.answerConfirm(true);
  tela.F11();
  ASSERT_TRUE(tela.PainelVisivel());
  tela.JustificativaMudou("12345678901234");
  EXPECT_FALSE(tela.BtnCancelHabilitado());
  tela.F2();
  EXPECT_EQ(servicos.Eventos().Registrados(LePedido(Db(), n).CHAVEACESSO).size(), 0u);
  tela.JustificativaMudou("123456789012345");
  EXPECT_TRUE(tela.BtnCancelHabilitado());
  tela.F3();
  EXPECT_FALSE(tela.PainelVisivel());
  EXPECT_TRUE(tela.SpReimpressaoHabilitado());
}

// Runs only as the child of CancelamentoInterrompido: cancels and dies once the authority registered it.
TEST(CancelamentoInterrompidoFilho, CancelaEMorreAposORegistro) {
  db::Database banco;
  fiscal::TPdkNFe pdk;
  if (!ConectaFilhoContraODuplo("MORVELA_CANC", banco, pdk)) GTEST_SKIP() << "the child of CancelamentoInterrompido";
  ui::ScriptedDialogs dialogos;
  ui::ScopedDialogs scoped(dialogos);
  auto a = AmbienteDeTeste(banco, pdk);
  a.aoPassar = [](const char* passo) {
    if (std::string(passo) == "registrado") std::raise(SIGKILL);
  };
  ApresentadorLocalizaNFCe tela(std::move(a));
  CancelaNaTela(tela, dialogos, std::atoi(Env("MORVELA_CANC_PEDIDO")));
  FAIL() << "the step registrado was never reached: " << dialogos.messages().join(" | ").toStdString();
}

// The connection lost once the authority's registration is recorded, before the reversal: the loss leaves [F2] as
// itself (no box of the engine's text) and the event is printed all the same; once connected, choosing the sale again
// finishes the reversal once, with nothing sent again.
TEST_F(CancelamentoNFCe, ALostConnectionBeforeTheReversalStillPrintsTheEventAndLeavesTheReversalToFinish) {
  const int n = VendaAutorizada();
  std::vector<std::string> impressos;
  auto a = AmbienteDeTeste(Db(), *pdk, &impressos);
  a.aoPassar = [this](const char* passo) {
    if (std::string(passo) == "gravado no pedido") morvela::testsupport::CortaAsOutrasConexoes(banco->Params());
  };
  {
    ui::ScopedDialogs scoped(dialogos);
    ApresentadorLocalizaNFCe tela(std::move(a));
    try {
      CancelaNaTela(tela, dialogos, n);
      ADD_FAILURE() << "the lost connection was not met: " << dialogos.messages().join(" | ").toStdString();
    } catch (const db::DatabaseError& e) {
      EXPECT_TRUE(e.IsConnectionLost()) << e.what();
    }
    for (const QString& m : dialogos.messages()) EXPECT_FALSE(m.contains("connection")) << m.toStdString();
  }
  EXPECT_EQ(impressos.size(), 1u) << "the event printed";

  db::Database outra;
  outra.Connect(banco->Params());
  EXPECT_EQ(LePedido(outra, n).STATUS, "ENVIADA") << "the reversal undone whole";
  ui::ScopedDialogs scoped(dialogos);
  ApresentadorLocalizaNFCe tela(AmbienteDeTeste(outra, *pdk));
  tela.Abre();
  for (std::size_t i = 0; i < tela.Linhas().size(); ++i)
    if (tela.Linhas()[i].NUMERO == n) tela.SetAtual(static_cast<int>(i));
  ASSERT_GE(tela.Atual(), 0);
  tela.F11();
  EXPECT_EQ(LePedido(outra, n).STATUS, "CANCELADA") << dialogos.messages().join(" | ").toStdString();
  EXPECT_EQ(servicos.Eventos().Registrados(LePedido(outra, n).CHAVEACESSO).size(), 1u) << "nothing sent again";
  outra.Disconnect();
}

TEST_F(CancelamentoNFCe, KilledAfterTheAuthorityRegisteredItTheNextAttemptRecordsAndReversesOnce) {
  const int n = VendaAutorizada();
  const bool morto =
      FilhoContraODuploMorreComSigkill(*banco, "MORVELA_CANC", raiz, tabela, "CancelamentoInterrompidoFilho.*",
                                       {{"MORVELA_CANC_PEDIDO", std::to_string(n)}});
  ASSERT_TRUE(morto);

  // The authority holds the cancellation; the terminal does not.
  const PedidoFiscal antes = LePedido(Db(), n);
  EXPECT_EQ(antes.STATUS, "ENVIADA");
  EXPECT_EQ(servicos.Eventos().Registrados(antes.CHAVEACESSO).size(), 1u);
  EXPECT_EQ(HistoricosDeCancelamento(n), 0);

  // After the restart: 573, the consultation, recorded and reversed once; the operator is told in the screen's own
  // words, none of them a failure.
  ui::ScopedDialogs scoped(dialogos);
  ApresentadorLocalizaNFCe tela(AmbienteDeTeste(Db(), *pdk));
  const auto desde = dialogos.messages().size();
  CancelaNaTela(tela, dialogos, n);
  const QStringList ditas = dialogos.messages().mid(desde);
  ASSERT_FALSE(ditas.isEmpty());
  EXPECT_TRUE(ditas.last().contains("cancelada no SEFAZ - Protocolo")) << ditas.last().toStdString();
  for (const QString& m : ditas) {
    SCOPED_TRACE(m.toStdString());
    EXPECT_FALSE(m.contains("Erro") || m.contains("Falha") || m.contains("Consulta da chave"));
  }
  EXPECT_EQ(LePedido(Db(), n).STATUS, "CANCELADA");
  EXPECT_FALSE(Valor(Db(), "SELECT PROTOCOLO_CANC FROM PEDIDOS WHERE NUMERO = " + std::to_string(n)).empty());
  EXPECT_EQ(HistoricosDeCancelamento(n), ItensEstocados(n));
  EXPECT_EQ(servicos.Eventos().Registrados(antes.CHAVEACESSO).size(), 1u);
  // And once more: nothing reversed twice.
  cancelamento::PedidoACancelar de;
  de.pedido = n;
  EXPECT_EQ(cancelamento::CancelaEEstorna(Db(), de, {}, db::AgoraLocal()), cancelamento::DesfechoEstorno::JaCancelado);
  EXPECT_EQ(HistoricosDeCancelamento(n), ItensEstocados(n));
}

// A sale whose note was never authorised (denied, or refused and left 'NÃO ENVIADA') is undone by [F11] or
// [F12] without any event. The sale is rung and paid through the completion, with its stock lowered as the program
// lowers it, an exchange voucher taken off the order and a gift voucher among its payments: after the undo the
// register holds none of its money, the stock and both vouchers are as before the sale, the order is cancelled with
// its note's record kept, and no note number is used twice (a denied number stays used; the next sale's note takes
// another).
struct CasoSemNota {
  const char* nome;
  bool denegada;  // else refused (252) and left 'NÃO ENVIADA'
  bool pelaF12;   // else [F11]
};
void PrintTo(const CasoSemNota& c, std::ostream* os) { *os << c.nome; }

class VendaSemNotaAutorizada : public CancelamentoDeVendaComVales, public ::testing::WithParamInterface<CasoSemNota> {
 protected:
  void Ambiente(bool producao) {
    config.rgTipoAmb = producao ? 0 : 1;
    pdk->Configuracoes().WebServices().SetAmbiente(producao ? fiscal::TPdkTipoAmbiente::taProducao
                                                            : fiscal::TPdkTipoAmbiente::taHomologacao);
    pdk->Configuracoes().WebServices().LerParams();
  }
};

TEST_P(VendaSemNotaAutorizada, DesfeitaComCaixaEstoqueEValesComoAntesEONumeroUsadoUmaVez) {
  const CasoSemNota c = GetParam();
  ui::ScopedDialogs scoped(dialogos);
  const double saldo1 = Saldo(Db(), 1), saldo5 = Saldo(Db(), 5);
  ASSERT_TRUE(ValesLivres());
  const int n = VendaComVales();
  ASSERT_EQ(testsupport::ContasDaVenda(Db(), n).caixa, Currency::ParseBR("24,50"));
  ASSERT_FALSE(ValesLivres());
  ASSERT_LT(Saldo(Db(), 1) + Saldo(Db(), 5), saldo1 + saldo5);  // the completion lowered the stock
  DadosVenda d = Venda(n);
  if (c.denegada) {
    sefaz::ChavesServico chaves;
    chaves.destinatariosIrregulares = {"39053344705"};
    servicos.DefinirChaves(chaves);
    d.cliente.documento = "39053344705";
  } else {
    Ambiente(true);
  }
  Emissor().EnviarNFCe(d);
  Db().ExecuteImmediate("UPDATE PEDIDOS SET EMITE_NFE = 'S', CODIGO_EMPRESA = 1 WHERE NUMERO = " + std::to_string(n));
  Db().CommitRetaining();
  const PedidoFiscal antes = LePedido(Db(), n);
  ASSERT_EQ(antes.STATUS, c.denegada ? "DENEGADA" : "NÃO ENVIADA");
  if (c.denegada) ASSERT_GT(antes.NRONOTA, 0);
  const int eventos = duplo.RequisicoesRecebidas();

  cancelamento::AmbienteLocaliza a = AmbienteDeTeste(Db(), *pdk);
  a.administrador = true;
  ApresentadorLocalizaNFCe tela(a);
  tela.Abre();
  for (std::size_t i = 0; i < tela.Linhas().size(); ++i)
    if (tela.Linhas()[i].NUMERO == n) tela.SetAtual(static_cast<int>(i));
  ASSERT_GE(tela.Atual(), 0);
  dialogos.answerConfirm(true);
  c.pelaF12 ? tela.F12() : tela.F11();

  const PedidoFiscal p = LePedido(Db(), n);
  EXPECT_EQ(p.STATUS, "CANCELADA") << dialogos.messages().join(" | ").toStdString();
  EXPECT_EQ(p.NRONOTA, antes.NRONOTA);
  EXPECT_EQ(p.CHAVEACESSO, antes.CHAVEACESSO);
  EXPECT_EQ(p.PROTOCOLO, antes.PROTOCOLO);
  EXPECT_EQ(p.MOTIVO, antes.MOTIVO);
  EXPECT_EQ(duplo.RequisicoesRecebidas(), eventos);  // nothing to cancel at the authority
  EXPECT_EQ(testsupport::ContasDaVenda(Db(), n).caixa, Currency());
  EXPECT_EQ(
      Conta("CAIXA WHERE COD_PEDIDO = " + std::to_string(n) + " AND (TIPO <> 'E' OR DESC_TIPO <> 'Cupom Cancelado')"),
      0);
  EXPECT_DOUBLE_EQ(Saldo(Db(), 1), saldo1);
  EXPECT_DOUBLE_EQ(Saldo(Db(), 5), saldo5);
  EXPECT_TRUE(ValesLivres());
  // The question named the note's outcome.
  bool perguntou = false;
  for (const auto& chamada : dialogos.calls())
    perguntou = perguntou || chamada.text.indexOf(QString::fromUtf8("não foi autorizada")) >= 0;
  EXPECT_TRUE(perguntou);

  // Once only: again, already cancelled, nothing reversed twice.
  dialogos.clear();
  dialogos.answerConfirm(true);
  c.pelaF12 ? tela.F12() : tela.F11();
  EXPECT_DOUBLE_EQ(Saldo(Db(), 1), saldo1);
  EXPECT_DOUBLE_EQ(Saldo(Db(), 5), saldo5);
  EXPECT_TRUE(ValesLivres());
  EXPECT_EQ(testsupport::ContasDaVenda(Db(), n).caixa, Currency());

  // The denied number stays used; the next sale's note takes another, and no number is on two orders.
  if (c.denegada) EXPECT_EQ(StatusNumero(Db(), antes.NRONOTA), "S");
  if (!c.denegada) Ambiente(false);
  const int seguinte = GravaVendaPaga(Db(), 1);
  EXPECT_EQ(Emissor().EnviarNFCe(Venda(seguinte)).desfecho, ResultadoEmissao::Desfecho::Autorizada);
  const PedidoFiscal proxima = LePedido(Db(), seguinte);
  EXPECT_GT(proxima.NRONOTA, 0);
  if (c.denegada) EXPECT_NE(proxima.NRONOTA, antes.NRONOTA);
  EXPECT_EQ(Conta("(SELECT NRONOTA FROM PEDIDOS WHERE NRONOTA IS NOT NULL GROUP BY NRONOTA HAVING COUNT(*) > 1)"), 0);
}

INSTANTIATE_TEST_SUITE_P(Casos, VendaSemNotaAutorizada,
                         ::testing::Values(CasoSemNota{"DenegadaPelaF11", true, false},
                                           CasoSemNota{"DenegadaPelaF12", true, true},
                                           CasoSemNota{"NaoEnviadaPelaF11", false, false},
                                           CasoSemNota{"NaoEnviadaPelaF12", false, true}),
                         [](const auto& info) { return std::string(info.param.nome); });

}  // namespace

}  // namespace morvela::nfce::test
