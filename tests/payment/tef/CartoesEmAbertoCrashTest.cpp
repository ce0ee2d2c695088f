// A payment screen killed with SIGKILL at each step between a card's approval and the sale's
// completion, and the TEF library started again as the next payment screen starts it: the card
// is confirmed or undone as the pending-transaction setting says, or kept when its sale was
// stored, and never left waiting. The provider double (in this process) keeps the proof.
#include "payment/tef/CartoesEmAberto.h"
#include "payment/tef/PagamentoTEF.h"
#include "tef-double/TefDouble.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <csignal>
#include <deque>
#include <filesystem>
#include <fstream>
#include <random>

extern char** environ;

// The grid's kinds and the sale are filled with designated initialisers naming only what is set.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using namespace morvela;
using namespace morvela::payment;
using morvela::tefdouble::TefDouble;
namespace fs = std::filesystem;

namespace {

const char* EnvCartao(const char* n) {
  const char* v = std::getenv(n);
  return v ? v : "";
}

// The screen's dialogs: the card and amount asked, and a hook on the confirmation question.
class TelaDoCrash : public TelaTEF {
 public:
  std::deque<Inclusao> inclusoes;
  std::function<bool()> aoConfirmar;
  std::optional<Inclusao> IncluirPagamento(Currency) override {
    if (inclusoes.empty()) return std::nullopt;
    auto i = inclusoes.front();
    inclusoes.pop_front();
    return i;
  }
  bool Confirma(const std::string&) override { return aoConfirmar ? aoConfirmar() : true; }
  void Erro(const std::string&) override {}
  void MensagemTemporizada(const std::string&, int) override {}
  int Menu(const std::string&, const std::vector<std::string>&, int, bool, bool) override { return -1; }
  std::string Campo(const tef::TPdkTEFDefinicaoCampo&, bool) override { return ":-1"; }
  void QRCode(const std::string&) override {}
  void ProcessaEventos() override {}
  void Pausa(int) override {}
  void Atualiza() override {}
};

// The card path of one sale of 40,00 on the double's folder, as the payment screen sets it.
struct PagamentoDoCrash {
  PagamentoDoCrash(const fs::path& raiz, bool confirmaSozinho, int pendente)
      : venda(raiz / "Venda.ini"), tef(modelo, venda, tela) {
    modelo.CarregaFormas({{.CODIGO = 3, .ESPECIE = "Cartão Crédito", .CODIGO_TPAG_XML = 3},
                          {.CODIGO = 1, .ESPECIE = "Dinheiro", .CODIGO_TPAG_XML = 1}},
                         false);
    modelo.Mostra({.NumeroPedido = 42,
                   .Vl_Total_Produtos = Currency::ParseBR("40,00"),
                   .SaldoPagar = Currency::ParseBR("40,00"),
                   .UsaTEF = true});
    venda.Status = TStatusVenda::stsFinalizada;
    tef.NumeroPedido = 42;
    tef.PastaPrograma = raiz.string();
    tef.PastaCartoesEmAberto = (raiz / "Abertos").string();
    tef.VendaGravada = [raiz](int pedido, const std::string& nsu) {
      return fs::exists(raiz / ("gravada-" + std::to_string(pedido) + "-" + nsu));
    };
    tef.Configuracao.GP_API = 11;  // tefTXT
    tef.Configuracao.EnderecoServidor = (raiz / "troca").string();
    tef.Configuracao.ConfirmarAutomaticamente_API = confirmaSozinho;
    tef.Configuracao.TransacaoPendenteInicializacao_API = 1;
    tef.Configuracao.TransacaoPendente_API = pendente;
    tef.TEF().Tempos.TempoEsperaStatusMs = 3000;
    tef.TEF().Tempos.IntervaloLeituraMs = 10;
  }
  ModeloPagamento modelo;
  TVenda venda;
  TelaDoCrash tela;
  PagamentoTEF tef;
};

}  // namespace

// The child: pays the card and dies at the step named.
TEST(CartoesEmAbertoFilho, PagaEMorre) {
  if (!std::getenv("MORVELA_CARTAOCRASH_RAIZ")) GTEST_SKIP() << "the child of CartoesEmAbertoInterrompido";
  const fs::path raiz = EnvCartao("MORVELA_CARTAOCRASH_RAIZ");
  const std::string passo = EnvCartao("MORVELA_CARTAOCRASH_PASSO");
  PagamentoDoCrash p(raiz, passo != "aprovada", std::atoi(EnvCartao("MORVELA_CARTAOCRASH_PENDENTE")));
  // Approved and not yet confirmed: killed at the confirmation question.
  p.tela.aoConfirmar = [&] {
    if (passo == "aprovada") std::raise(SIGKILL);
    return true;
  };
  p.tela.inclusoes.push_back({"03", Currency::ParseBR("40,00")});
  ASSERT_EQ(p.tef.CliqueTEF(), PagamentoTEF::Resultado::FinalizaVenda);
  // Confirmed with the provider, [F4] not yet done.
  if (passo == "confirmada") std::raise(SIGKILL);
  // [F4] stored the sale (its cash row with the card's NSU) and was killed before the card left
  // the open ones; or killed right after.
  const auto t = p.tef.TransacoesAprovadas();
  ASSERT_EQ(t.size(), 1u);
  std::ofstream(raiz / ("gravada-42-" + t[0].NSU)) << "1";
  if (passo == "gravada") std::raise(SIGKILL);
  p.tef.VendaConcluida();
  if (passo == "concluida") std::raise(SIGKILL);
  FAIL() << "never killed";
}

struct PassoDoCrash {
  const char* passo;
  int pendente;                // TransacaoPendente: 0 confirm, 1 undo
  TefDouble::Estado esperado;  // the card at the provider after the restart
};

class CartoesEmAbertoInterrompido : public ::testing::TestWithParam<PassoDoCrash> {};

TEST_P(CartoesEmAbertoInterrompido, ConfirmadoOuDesfeitoNuncaDeixado) {
  const PassoDoCrash c = GetParam();
  std::random_device rd;
  const fs::path raiz =
      fs::temp_directory_path() / ("morvela-cartaocrash-" + std::to_string(rd()) + std::to_string(rd()));
  fs::create_directories(raiz);
  TefDouble duble(raiz / "troca");
  duble.Iniciar();

  setenv("MORVELA_CARTAOCRASH_RAIZ", raiz.c_str(), 1);
  setenv("MORVELA_CARTAOCRASH_PASSO", c.passo, 1);
  setenv("MORVELA_CARTAOCRASH_PENDENTE", std::to_string(c.pendente).c_str(), 1);
  const std::string exe = "/proc/self/exe", filtro = "--gtest_filter=CartoesEmAbertoFilho.*",
                    unidade = "--morvela_unit=test_payment_tef";
  char* argv[] = {const_cast<char*>(exe.c_str()), const_cast<char*>(unidade.c_str()), const_cast<char*>(filtro.c_str()),
                  nullptr};
  pid_t filho = 0;
  const int erro = posix_spawn(&filho, exe.c_str(), nullptr, nullptr, argv, environ);
  unsetenv("MORVELA_CARTAOCRASH_RAIZ");
  unsetenv("MORVELA_CARTAOCRASH_PASSO");
  unsetenv("MORVELA_CARTAOCRASH_PENDENTE");
  int estado = 0;
  if (erro == 0) waitpid(filho, &estado, 0);
  ASSERT_TRUE(erro == 0 && WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL) << c.passo;
  ASSERT_EQ(duble.Transacoes().size(), 1u);

  // Started again: the next payment screen starts the TEF library.
  {
    PagamentoDoCrash p(raiz, true, c.pendente);
    p.tef.AtivarTEF();
    p.tef.Desativar();
  }
  const auto t = duble.Transacoes();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(static_cast<int>(t[0].estado), static_cast<int>(c.esperado)) << c.passo;
  EXPECT_NE(t[0].estado, TefDouble::Estado::AguardaConfirmacao);
  EXPECT_TRUE(CartoesEmAberto(raiz / "Abertos").Lista().empty());
  EXPECT_TRUE(fs::is_empty(raiz / "troca" / "Pendentes"));
  EXPECT_TRUE(duble.Violacoes().empty()) << duble.Violacoes().front();
  // A second start finds nothing to do and asks the provider nothing.
  const auto pedidos = duble.Pedidos().size();
  {
    PagamentoDoCrash p(raiz, true, c.pendente);
    p.tef.AtivarTEF();
    p.tef.Desativar();
  }
  EXPECT_EQ(duble.Pedidos().size(), pedidos);
  duble.Parar();
  std::error_code ec;
  fs::remove_all(raiz, ec);
}

INSTANTIATE_TEST_SUITE_P(Passos, CartoesEmAbertoInterrompido,
                         // Approved, never confirmed, its sale not stored: undone whatever the setting says (a
                         // confirmation now would charge a card no sale has).
                         ::testing::Values(PassoDoCrash{"aprovada", 0, TefDouble::Estado::Desfeita},
                                           PassoDoCrash{"aprovada", 1, TefDouble::Estado::Desfeita},
                                           // Confirmed, its sale not stored: cancelled whatever the setting.
                                           PassoDoCrash{"confirmada", 0, TefDouble::Estado::Cancelada},
                                           PassoDoCrash{"confirmada", 1, TefDouble::Estado::Cancelada},
                                           PassoDoCrash{"gravada", 1, TefDouble::Estado::Confirmada},
                                           PassoDoCrash{"concluida", 1, TefDouble::Estado::Confirmada}),
                         [](const ::testing::TestParamInfo<PassoDoCrash>& i) {
                           return std::string(i.param.passo) + "_" + (i.param.pendente ? "estornar" : "confirmar");
                         });

#pragma GCC diagnostic pop
