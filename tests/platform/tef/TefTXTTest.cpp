// The TEF library over the real file-exchange driver, against the provider double in a
// temporary folder.
#include <algorithm>
#include "platform/tef/TPdkTEFAPI.h"
#include "tef-double/TefDouble.h"

#include <gtest/gtest.h>

// The provider script is filled with designated initialisers that name only what a case sets.
// Pushed here and popped at the end: the files of a unity batch share one translation unit.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

using namespace morvela;
using namespace morvela::tef;
using morvela::tefdouble::Caso;
using morvela::tefdouble::Roteiro;
using morvela::tefdouble::TefDouble;
namespace fs = std::filesystem;

namespace {

// The name joins two random draws in decimal, because create_directories accepts a folder that
// already exists and would not report a clash with another run.
fs::path PastaTemporaria() {
  std::random_device rd;
  fs::path p = fs::temp_directory_path() / ("morvela-tef-" + std::to_string(rd()) + std::to_string(rd()));
  fs::create_directories(p);
  return p;
}

// A file that cannot be opened reads as an empty string, so a caller that searches the text must
// first check that it is not empty.
std::string LeTudo(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The text follows the Brazilian form, with a comma before the cents: R("25,90") is 25 units and
// 90 cents.
Currency R(const char* t) { return Currency::ParseBR(t); }

// Holds one temporary root for each case, with the exchange folder inside it and both logs beside
// that folder. SetUp builds the provider double without starting it, so a case can queue its
// scripts with Enfileira before calling Iniciar. The library under test and the double meet only
// through the files in pasta_.
class TefTXTTest : public ::testing::Test {
 protected:
  void SetUp() override {
    raiz_ = PastaTemporaria();
    pasta_ = raiz_ / "troca";
    duble_ = std::make_unique<TefDouble>(pasta_, raiz_ / "double.log");
  }
  // The double is stopped before its folder is deleted, so it no longer works on files that are
  // disappearing. With an error_code, remove_all reports a failed deletion there instead of
  // throwing out of the clean-up.
  void TearDown() override {
    duble_->Parar();
    std::error_code ec;
    fs::remove_all(raiz_, ec);
  }
  // Every call gives a fresh library over the same exchange folder. Two calls in one case
  // therefore stand for two runs of the program, with only what lies on disk passing from one to
  // the other.
  std::unique_ptr<TPdkTEFAPI> NovaBiblioteca() {
    auto t = std::make_unique<TPdkTEFAPI>();
    t->Modelo = TPdkTEFModelo::tefTXT;
    t->DadosTerminal.DiretorioTrabalho = pasta_.string();
    t->ArqLOG = (raiz_ / "tef.log").string();
    // Confirmation is left to the cases, otherwise an approved transaction would never be seen in
    // AguardaConfirmacao.
    t->ConfirmarTransacaoAutomaticamente = false;
    // The waits are in milliseconds and kept short, so the cases that run into a time limit finish
    // quickly.
    t->Tempos.TempoEsperaStatusMs = 1200;
    t->Tempos.TempoEsperaInterrupcaoMs = 400;
    t->Tempos.IntervaloLeituraMs = 20;
    return t;
  }
  // Refreshes the fixture's snapshot and returns a reference into it. The next call replaces the
  // vector, so the reference must not be kept across calls, and at least one transaction must have
  // reached the double, since back() needs an element.
  const TefDouble::Transacao& Ultima() {
    transacoes_ = duble_->Transacoes();
    return transacoes_.back();
  }

  fs::path raiz_, pasta_;
  std::unique_ptr<TefDouble> duble_;
  std::vector<TefDouble::Transacao> transacoes_;
};

// Follows one card through both halves of the protocol: the approval leaves the provider waiting,
// and the later finalisation sends the confirmation. The state is checked after each half, so a
// confirmation sent too early would show at the first check.
TEST_F(TefTXTTest, AprovaEConfirmaComOsDadosDaResposta) {
  duble_->Iniciar();
  auto tef = NovaBiblioteca();
  int finalizadas = 0;
  tef->QuandoFinalizarOperacao = [&](TPdkTEFResp& r) {
    ++finalizadas;
    EXPECT_EQ(r.Header, "CRT");
  };
  ASSERT_TRUE(tef->EfetuarPagamento("555", R("25,90"), TPdkTEFModalidadePagamento::tefmpCartao, {.Credito = true}));
  const TPdkTEFResp& r = tef->UltimaRespostaTEF();
  EXPECT_TRUE(r.TransacaoAprovada());
  EXPECT_EQ(r.ValorTotal, R("25,90"));
  EXPECT_EQ(r.DocumentoVinculado, "555");
  EXPECT_FALSE(r.NSU.empty());
  EXPECT_EQ(r.Rede, "REDE DEMO");
  EXPECT_EQ(r.NFCeSAT.CNPJCredenciadora, "01425787000104");
  EXPECT_TRUE(r.Credito);
  EXPECT_TRUE(r.Confirmar);
  // The size is asserted, not just expected, because the following lines index the receipt's
  // lines.
  ASSERT_EQ(r.ImagemComprovante1aVia.size(), 2u);
  EXPECT_EQ(r.ImagemComprovante1aVia[0], "VIA ESTABELECIMENTO");  // quotes taken off
  EXPECT_EQ(r.ImagemComprovante2aVia[0], "VIA CLIENTE");
  EXPECT_EQ(finalizadas, 1);
  EXPECT_EQ(Ultima().estado, TefDouble::Estado::AguardaConfirmacao);

  tef->FinalizarTransacoesPendentes(TPdkTEFStatusTransacao::tefstsSucessoManual);
  EXPECT_EQ(Ultima().estado, TefDouble::Estado::Confirmada);
  EXPECT_TRUE(tef->RespostasTEF().at(0).CNFEnviado);
  // The comparison is with the whole list, so a repeated CRT or a second CNF would fail as surely
  // as a missing one.
  EXPECT_EQ(duble_->Pedidos(), (std::vector<std::string>{"CRT", "CNF"}));
  EXPECT_TRUE(duble_->Violacoes().empty()) << duble_->Violacoes().front();
  EXPECT_TRUE(fs::is_empty(pasta_ / "Pendentes"));
}

// No finalisation is called here: with the flag on, EfetuarPagamento alone must leave the provider
// confirmed and the answer marked with CNFEnviado.
TEST_F(TefTXTTest, ConfirmacaoAutomaticaConfirmaAoAprovar) {
  duble_->Iniciar();
  auto tef = NovaBiblioteca();
  tef->ConfirmarTransacaoAutomaticamente = true;
  ASSERT_TRUE(tef->EfetuarPagamento("1", R("10,00")));
  EXPECT_EQ(Ultima().estado, TefDouble::Estado::Confirmada);
  EXPECT_TRUE(tef->UltimaRespostaTEF().CNFEnviado);
}

// A denial is a completed exchange, so EfetuarPagamento still returns true and the outcome has to
// be read from TransacaoAprovada. The denied answer is not kept in RespostasTEF, which is why the
// finalisation afterwards adds no CNF to the requests.
TEST_F(TefTXTTest, NegadaNaoDeixaNadaAConfirmar) {
  duble_->Enfileira({.caso = Caso::Nega});
  duble_->Iniciar();
  auto tef = NovaBiblioteca();
  ASSERT_TRUE(tef->EfetuarPagamento("1", R("10,00")));
  EXPECT_FALSE(tef->UltimaRespostaTEF().TransacaoAprovada());
  EXPECT_EQ(tef->UltimaRespostaTEF().TextoEspecialOperador, "TRANSACAO NEGADA");
  EXPECT_TRUE(tef->RespostasTEF().empty());
  tef->FinalizarTransacoesPendentes(TPdkTEFStatusTransacao::tefstsSucessoManual);
  EXPECT_EQ(duble_->Pedidos(), (std::vector<std::string>{"CRT"}));
}

TEST_F(TefTXTTest, MenuEscolhidoOuCancelado) {
  duble_->Enfileira({.caso = Caso::Menu});
  duble_->Enfileira({.caso = Caso::Menu});
  duble_->Iniciar();
  auto tef = NovaBiblioteca();
  std::string titulo;
  std::vector<std::string> opcoes;
  // Captured by reference, so changing it between the two payments changes what the same handler
  // answers. The value is a zero-based position: 1 picks the second option, MASTERCARD, although
  // that option's text begins with 2.
  int resposta = 1;
  tef->QuandoPerguntarMenu = [&](const std::string& t, const std::vector<std::string>& o, int& item) {
    titulo = t;
    opcoes = o;
    EXPECT_EQ(item, 0);
    item = resposta;
  };
  ASSERT_TRUE(tef->EfetuarPagamento("1", R("10,00")));
  EXPECT_EQ(titulo, "Selecione a bandeira");
  EXPECT_EQ(opcoes, (std::vector<std::string>{"1 - VISA", "2 - MASTERCARD"}));
  EXPECT_EQ(tef->UltimaRespostaTEF().Rede, "MASTERCARD");
  tef->FinalizarTransacoesPendentes(TPdkTEFStatusTransacao::tefstsSucessoManual);

  // A negative item means the operator gave up the menu. The provider receives it as ":-1", while
  // a choice travels as the plain position, and the payment ends without approval.
  resposta = -1;
  ASSERT_TRUE(tef->EfetuarPagamento("1", R("10,00")));
  EXPECT_FALSE(tef->UltimaRespostaTEF().TransacaoAprovada());
  EXPECT_EQ(duble_->RespostasPerguntas(), (std::vector<std::string>{"1", ":-1"}));
  EXPECT_TRUE(duble_->Violacoes().empty());
}

// The three rows run against identical scripts, so only the operator's reply makes the difference:
// four digits are approved, two digits reach the provider and are not approved, and a cancelled
// question is answered with ":-1".
TEST_F(TefTXTTest, CampoComLimitesMascaraEValores) {
  struct Caso_ {
    std::string resposta;
    bool cancela;
    bool aprovada;
  };
  const Caso_ casos[] = {{"1234", false, true}, {"12", false, false}, {"", true, false}};
  // One script is queued for each row, since each payment uses up one. The limits are given in
  // cents: 100 must arrive at the handler as 1,00 and 99999 as 999,99.
  for (std::size_t i = 0; i < std::size(casos); ++i)
    duble_->Enfileira(
        {.caso = Caso::Campo, .mascara = "@@@@", .valorMinimoCentavos = 100, .valorMaximoCentavos = 99999});
  duble_->Iniciar();
  auto tef = NovaBiblioteca();
  for (const Caso_& c : casos) {
    // Declared anew for each row, so a question that was not asked leaves the definition blank and
    // the checks below fail instead of passing on the previous row's data. The handler refers to
    // this row's variables and is replaced before the next payment.
    TPdkTEFDefinicaoCampo visto;
    tef->QuandoPerguntarCampo = [&](const TPdkTEFDefinicaoCampo& d, std::string& r, bool&, bool& cancelado) {
      visto = d;
      r = c.resposta;
      cancelado = c.cancela;
    };
    ASSERT_TRUE(tef->EfetuarPagamento("1", R("10,00")));
    EXPECT_EQ(tef->UltimaRespostaTEF().TransacaoAprovada(), c.aprovada) << c.resposta;
    EXPECT_EQ(visto.TituloPergunta, "Informe os 4 ultimos digitos do cartao");
    EXPECT_EQ(visto.TamanhoMinimo, 4);
    EXPECT_EQ(visto.TamanhoMaximo, 4);
    EXPECT_EQ(visto.MascaraDeCaptura, "@@@@");
    EXPECT_EQ(visto.TipoDeEntrada, TPdkTEFTipoEntrada::tedNumerico);
    EXPECT_EQ(visto.ValorMinimo, R("1,00"));  // cents on the wire
    EXPECT_EQ(visto.ValorMaximo, R("999,99"));
    tef->FinalizarTransacoesPendentes(TPdkTEFStatusTransacao::tefstsSucessoManual);
  }
  EXPECT_EQ(duble_->RespostasPerguntas(), (std::vector<std::string>{"1234", "12", ":-1"}));
}

// The total returned may differ from the amount requested. A withdrawal of 2000 cents raises 50,00
// to 70,00, and a discount of 50 cents lowers 50,00 to 49,50; in both cases the difference is also
// given in its own field.
TEST_F(TefTXTTest, SaqueEDescontoDoProvedor) {
  duble_->Enfileira({.caso = Caso::Saque, .centavos = 2000});
  duble_->Enfileira({.caso = Caso::Desconto, .centavos = 50});
  duble_->Iniciar();
  auto tef = NovaBiblioteca();
  ASSERT_TRUE(tef->EfetuarPagamento("1", R("50,00")));
  EXPECT_EQ(tef->UltimaRespostaTEF().ValorTotal, R("70,00"));
  EXPECT_EQ(tef->UltimaRespostaTEF().Saque, R("20,00"));
  ASSERT_TRUE(tef->EfetuarPagamento("1", R("50,00")));
  EXPECT_EQ(tef->UltimaRespostaTEF().ValorTotal, R("49,50"));
  EXPECT_EQ(tef->UltimaRespostaTEF().Desconto, R("0,50"));
}

// The provider approves 3000 cents of the 50,00 asked, so a second card pays the remaining 20,00.
// Nothing is queued for that second payment, and the double approves it in full by default.
TEST_F(TefTXTTest, ParcialDepoisSegundoCartaoEDesfazimentoDeTudo) {
  duble_->Enfileira({.caso = Caso::AprovaParcial, .centavos = 3000});
  duble_->Iniciar();
  auto tef = NovaBiblioteca();
  ASSERT_TRUE(tef->EfetuarPagamento("7", R("50,00")));
  EXPECT_EQ(tef->UltimaRespostaTEF().ValorTotal, R("30,00"));
  ASSERT_TRUE(tef->EfetuarPagamento("7", R("20,00")));
  ASSERT_EQ(tef->RespostasTEF().size(), 2u);
  auto t = duble_->Transacoes();
  // The first card is confirmed before the second starts: the provider ends only its last one.
  EXPECT_EQ(t[0].estado, TefDouble::Estado::Confirmada);
  EXPECT_EQ(t[1].estado, TefDouble::Estado::AguardaConfirmacao);

  // One call must undo both cards by different routes: the first was already confirmed and has to
  // be cancelled, while the second still awaits confirmation and is simply undone. The library
  // marks both answers as Desfeita all the same.
  tef->FinalizarTransacoesPendentes(TPdkTEFStatusTransacao::tefstsErroDiverso);
  t = duble_->Transacoes();
  EXPECT_EQ(t[0].estado, TefDouble::Estado::Cancelada);
  EXPECT_EQ(t[1].estado, TefDouble::Estado::Desfeita);
  EXPECT_TRUE(tef->RespostasTEF()[0].Desfeita);
  EXPECT_TRUE(tef->RespostasTEF()[1].Desfeita);
  EXPECT_TRUE(duble_->Violacoes().empty()) << duble_->Violacoes().front();
}

// Each row leaves an approved payment unconfirmed, opens a second library over the same folder and
// checks what its Inicializar does with the transaction at the provider.
TEST_F(TefTXTTest, PendenteDaExecucaoAnteriorResolvidaNaInicializacao) {
  struct Caso_ {
    TPdkTEFTratamentoInicializacao inicializacao;
    TPdkTEFTratamentoPendente pendente;
    std::optional<TPdkTEFStatusTransacao> escolha;  // answer of the question, when asked
    TefDouble::Estado esperado;
  };
  using I = TPdkTEFTratamentoInicializacao;
  using P = TPdkTEFTratamentoPendente;
  // The first two rows differ only in the operator's answer. The fourth shows that
  // tefopiCancelarOuEstornar prevails over tefpenConfirmar, and the last that tefopiNenhum leaves
  // the transaction waiting whatever the other setting says.
  const Caso_ casos[] = {
      {I::tefopiProcessarPendentes, P::tefpenPerguntar, TPdkTEFStatusTransacao::tefstsErroDiverso,
       TefDouble::Estado::Desfeita},
      {I::tefopiProcessarPendentes, P::tefpenPerguntar, TPdkTEFStatusTransacao::tefstsSucessoManual,
       TefDouble::Estado::Confirmada},
      {I::tefopiProcessarPendentes, P::tefpenConfirmar, std::nullopt, TefDouble::Estado::Confirmada},
      {I::tefopiCancelarOuEstornar, P::tefpenConfirmar, std::nullopt, TefDouble::Estado::Desfeita},
      {I::tefopiNenhum, P::tefpenConfirmar, std::nullopt, TefDouble::Estado::AguardaConfirmacao},
  };
  duble_->Iniciar();
  for (const Caso_& c : casos) {
    std::string nsu;
    {
      auto antes = NovaBiblioteca();
      ASSERT_TRUE(antes->EfetuarPagamento("9", R("12,34")));
      // Copied out because the library that holds the answer is destroyed at the end of this
      // block.
      nsu = antes->UltimaRespostaTEF().NSU;
      // The program stops here without confirming (power cut).
    }
    auto depois = NovaBiblioteca();
    depois->TratamentoTransacaoInicializacao = c.inicializacao;
    depois->TratamentoTransacaoPendente = c.pendente;
    int perguntas = 0;
    // The handler settles the transaction from inside the question. It reads c.escolha, which is
    // filled in just the tefpenPerguntar rows, where a question is expected; the count after
    // Inicializar checks that it was asked once there and not at all elsewhere.
    depois->QuandoDetectarTransacaoPendente = [&](TPdkTEFResp& r, const std::string&) {
      ++perguntas;
      EXPECT_EQ(r.NSU, nsu);
      EXPECT_EQ(r.ValorTotal, R("12,34"));
      depois->ResolverTransacaoPendente(*c.escolha);
    };
    depois->Inicializar();
    EXPECT_EQ(perguntas, c.escolha ? 1 : 0);
    EXPECT_EQ(Ultima().nsu, nsu);
    EXPECT_EQ(Ultima().estado, c.esperado);
    if (c.esperado == TefDouble::Estado::AguardaConfirmacao) {
      // The setting is changed first because it was tefopiNenhum, under which the start left the
      // transaction alone. Undoing it here also lets the final check find Pendentes empty.
      depois->TratamentoTransacaoInicializacao = I::tefopiCancelarOuEstornar;
      depois->CancelarOuEstornarTransacoesDiretorioTrabalho();  // clean for the next case
      EXPECT_EQ(Ultima().estado, TefDouble::Estado::Desfeita);
    }
  }
  EXPECT_TRUE(fs::is_empty(pasta_ / "Pendentes"));
  EXPECT_TRUE(duble_->Violacoes().empty()) << duble_->Violacoes().front();
}

// An approval the program read, stopped before its answer left Resp/: its pending copy written (the
// answer in both places), or cut short while being written (the answer in Resp/ beside the copy's
// remains). The next start undoes it once with the provider and leaves no answer, copy or remains.
TEST_F(TefTXTTest, ParadaEntreARespostaESuaCopiaPendente) {
  duble_->Iniciar();
  // The interrupted state is built by hand from a normal approval: the first pass keeps both the
  // answer and its copy, the second leaves the answer beside a leftover temporary file.
  for (const bool copiaEscrita : {true, false}) {
    SCOPED_TRACE(copiaEscrita ? "copia escrita" : "copia interrompida");
    {
      auto antes = NovaBiblioteca();
      ASSERT_TRUE(antes->EfetuarPagamento("9", R("12,34")));
    }
    std::vector<fs::path> copias;
    // The copy's name is not assumed. The folder is listed and must hold exactly one file, which
    // also proves that the previous pass left nothing behind.
    for (const auto& e : fs::directory_iterator(pasta_ / "Pendentes")) copias.push_back(e.path());
    ASSERT_EQ(copias.size(), 1u);
    // This puts the provider's answer back in Resp/, as if the program had stopped before removing
    // it.
    fs::copy_file(copias[0], pasta_ / "Resp" / "IntPos.001");
    // Only the name changes, to a leading dot and a .tmp ending, so the file must be recognised as
    // a remnant by its name: its contents are still whole.
    if (!copiaEscrita)
      fs::rename(copias[0], pasta_ / "Pendentes" / ("." + copias[0].filename().string() + ".tmpAb12Cd"));
    auto depois = NovaBiblioteca();
    depois->TratamentoTransacaoInicializacao = TPdkTEFTratamentoInicializacao::tefopiCancelarOuEstornar;
    depois->Inicializar();
    EXPECT_EQ(Ultima().estado, TefDouble::Estado::Desfeita);
    EXPECT_TRUE(fs::is_empty(pasta_ / "Pendentes"));
    EXPECT_FALSE(fs::exists(pasta_ / "Resp" / "IntPos.001"));
  }
  const auto pedidos = duble_->Pedidos();
  // Two passes with one card each give two NCN requests. Acting on both the answer and its copy
  // would send more.
  EXPECT_EQ(std::count(pedidos.begin(), pedidos.end(), "NCN"), 2);  // one for each card
  EXPECT_TRUE(duble_->Violacoes().empty()) << duble_->Violacoes().front();
}

// Without a status the payment returns false, unlike a denial, which returns true. The finishing
// handler is still called with the message for the operator, and the request is removed from Req/
// so that a provider cannot pick it up later.
TEST_F(TefTXTTest, SemStatusDoProvedorETempoEsgotado) {
  duble_->Enfileira({.caso = Caso::SemStatus});
  duble_->Iniciar();
  auto tef = NovaBiblioteca();
  std::string operador;
  tef->QuandoFinalizarOperacao = [&](TPdkTEFResp& r) { operador = r.TextoEspecialOperador; };
  EXPECT_FALSE(tef->EfetuarPagamento("1", R("10,00")));
  EXPECT_EQ(tef->UltimaRespostaTEF().TextoEspecialOperador, "TEF não responde");
  EXPECT_EQ(operador, "TEF não responde");
  EXPECT_FALSE(fs::exists(pasta_ / "Req" / "IntPos.001"));
}

TEST_F(TefTXTTest, TempoDeRespostaEsgotadoInterrompe) {
  duble_->Enfileira({.caso = Caso::SemResposta});
  duble_->Iniciar();
  auto tef = NovaBiblioteca();
  // Shortened so that the wait for the answer, not the wait for the status, is the limit reached.
  // Here the payment returns true but is not approved.
  tef->Tempos.TempoEsperaRespostaMs = 300;
  ASSERT_TRUE(tef->EfetuarPagamento("1", R("10,00")));
  EXPECT_FALSE(tef->UltimaRespostaTEF().TransacaoAprovada());
  const auto p = duble_->Pedidos();
  EXPECT_EQ(p.back(), "CRT");  // the INT is taken by the running transaction
}

// An answer that cannot be read counts as a failed exchange: the payment returns false, and
// neither RespostasTEF nor Pendentes keeps anything to confirm.
TEST_F(TefTXTTest, RespostaMalformadaNaoAprova) {
  duble_->Enfileira({.caso = Caso::Malformada});
  duble_->Iniciar();
  auto tef = NovaBiblioteca();
  EXPECT_FALSE(tef->EfetuarPagamento("1", R("10,00")));
  // Searching backwards from position 0 is a test for a prefix, so the detail that follows the
  // fixed words may vary.
  EXPECT_EQ(tef->UltimaRespostaTEF().TextoEspecialOperador.rfind("Resposta do TEF inválida", 0), 0u)
      << tef->UltimaRespostaTEF().TextoEspecialOperador;
  EXPECT_TRUE(tef->RespostasTEF().empty());
  EXPECT_TRUE(fs::is_empty(pasta_ / "Pendentes"));
}

TEST_F(TefTXTTest, CancelamentoDoOperadorDuranteEsperaInterrompeOProvedor) {
  // The provider would approve only after 8 s: an approval means the cancel was not heard.
  duble_->Enfileira({.caso = Caso::Lenta, .atrasoMs = 8000});
  duble_->Iniciar();
  auto tef = NovaBiblioteca();
  std::string mensagemCliente;
  bool pediu = false;
  // Only the customer's screen is recorded. Its text serves both as the signal to cancel and as
  // the final check of what the customer saw.
  tef->QuandoExibirMensagem = [&](const std::string& t, TPdkTEFTela tela, int) {
    if (tela == TPdkTEFTela::telaCliente) mensagemCliente = t;
  };
  // The operator cancels once the provider shows it is waiting for the card.
  tef->QuandoEsperarOperacao = [&](TPdkTEFAPIOperacaoAPI, bool& cancelar) {
    // Once set, the request to cancel stays set, so every later turn of the wait repeats it.
    if (!mensagemCliente.empty()) pediu = true;
    cancelar = pediu;
  };
  ASSERT_TRUE(tef->EfetuarPagamento("1", R("10,00")));
  ASSERT_TRUE(pediu);
  EXPECT_FALSE(tef->UltimaRespostaTEF().TransacaoAprovada());
  EXPECT_EQ(mensagemCliente, "APROXIME, INSIRA OU PASSE O CARTAO");
}

// [Esc] at the first moment of the wait, before the provider's acknowledgement is read. A request the provider
// took is interrupted there (an approval that came anyway undone); one it never read is taken back. Either way the
// next card is approved and nothing is left charged or waiting at the provider.
TEST_F(TefTXTTest, CancelamentoAntesDoStatusNaoDeixaTransacaoNoProvedor) {
  struct Caso_ {
    const char* nome;
    // When false, the double is started only after the first payment has been given up, so the
    // request is still unread at the moment of the cancel.
    bool provedorLigado;
    Roteiro roteiro;
  };
  const Caso_ casos[] = {
      {"recebido, status tardio, aguarda o cartão",
       true,
       {.caso = Caso::Lenta, .atrasoMs = 8000, .atrasoStatusMs = 300}},
      {"recebido, status tardio, aprova logo", true, {.caso = Caso::Aprova, .atrasoStatusMs = 300}},
      {"provedor parado: o pedido nunca foi lido", false, {.caso = Caso::Aprova}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // The fixture is rebuilt by hand for each row, giving it its own folder, double and request
    // history. The library is local to the loop body and is already destroyed when the next row
    // removes the folder.
    TearDown();
    SetUp();
    duble_->Enfileira(c.roteiro);
    if (c.provedorLigado) duble_->Iniciar();
    auto tef = NovaBiblioteca();
    bool cancelou = false;
    // Cancels at the first call of the wait and at no later one, so a single key press has to be
    // enough.
    tef->QuandoEsperarOperacao = [&](TPdkTEFAPIOperacaoAPI, bool& cancelar) {
      cancelar = !cancelou;
      cancelou = true;
    };
    const auto inicio = std::chrono::steady_clock::now();
    tef->EfetuarPagamento("9", R("10,00"));
    ASSERT_TRUE(cancelou);
    EXPECT_FALSE(tef->UltimaRespostaTEF().TransacaoAprovada());
    // Five seconds lies well below the 8000 ms the slow provider would take, so passing means the
    // payment did not wait for its answer.
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(5));
    // Checked before the double is started below, because a request still lying here would be read
    // by it and charged.
    EXPECT_FALSE(fs::exists(pasta_ / "Req" / "IntPos.001"));
    duble_->Iniciar();

    tef->QuandoEsperarOperacao = nullptr;
    ASSERT_TRUE(tef->EfetuarPagamento("9", R("10,00")));
    ASSERT_TRUE(tef->UltimaRespostaTEF().TransacaoAprovada()) << tef->UltimaRespostaTEF().TextoEspecialOperador;
    tef->FinalizarTransacoesPendentes(TPdkTEFStatusTransacao::tefstsSucessoManual);
    // The double's state settles once its answer to a late interruption has been given.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto t = duble_->Transacoes();
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.back().estado, TefDouble::Estado::Confirmada);
    // The loop stops before the last transaction, which is the approved second payment. When the
    // first request was never read there is only one transaction and the loop does not run.
    for (std::size_t i = 0; i + 1 < t.size(); ++i) EXPECT_EQ(t[i].estado, TefDouble::Estado::Desfeita) << t[i].nsu;
    EXPECT_TRUE(duble_->Violacoes().empty()) << duble_->Violacoes().front();
    EXPECT_TRUE(fs::is_empty(pasta_ / "Pendentes"));
  }
}

// The script makes the provider include card data in its answer. Payment and confirmation both run
// before the logs are read, so both steps have had their chance to write.
TEST_F(TefTXTTest, DadosDoCartaoNuncaChegamAosLogs) {
  duble_->Enfileira({.caso = Caso::Aprova, .comDadosCartao = true});
  duble_->Iniciar();
  auto tef = NovaBiblioteca();
  ASSERT_TRUE(tef->EfetuarPagamento("1", R("10,00")));
  tef->FinalizarTransacoesPendentes(TPdkTEFStatusTransacao::tefstsSucessoManual);
  // The double is stopped first so that its log is no longer growing while it is read.
  duble_->Parar();
  for (const fs::path& log : {raiz_ / "tef.log", raiz_ / "double.log"}) {
    const std::string t = LeTudo(log);
    // An empty or missing log would pass both searches below without proving anything.
    EXPECT_FALSE(t.empty()) << log;
    EXPECT_EQ(t.find("4111111111111111"), std::string::npos) << log;
    EXPECT_EQ(t.find("29121010000012345678"), std::string::npos) << log;
  }
}

// The two entry points report an unavailable provider differently: Inicializar throws ErroTEF,
// while EfetuarPagamento returns false and leaves the same text in the last answer.
TEST_F(TefTXTTest, ProvedoresDeBibliotecaFechadaNaoDisponiveis) {
  for (TPdkTEFModelo m : {TPdkTEFModelo::tefApiCliSiTEF, TPdkTEFModelo::tefApiPayGoWeb, TPdkTEFModelo::tefDirectPin}) {
    TPdkTEFAPI tef;
    tef.Modelo = m;
    try {
      tef.Inicializar();
      ADD_FAILURE() << "sem erro";
    } catch (const ErroTEF& e) {
      EXPECT_STREQ(e.what(), kProvedorIndisponivel);
    }
    EXPECT_FALSE(tef.EfetuarPagamento("1", R("1,00")));
    EXPECT_EQ(tef.UltimaRespostaTEF().TextoEspecialOperador, kProvedorIndisponivel);
  }
}

}  // namespace

#pragma GCC diagnostic pop
