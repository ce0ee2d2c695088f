// The sale cancellation's undo of the approvals left in the TEF working folder, killed with
// SIGKILL at each step of undoing two of them and started again: each approval is undone
// exactly once and none is left. The provider double (in this process) keeps the proof.
#include "config/BibliotecaTEF.h"
#include "payment/tef/PagamentoTEF.h"
#include "tef-double/TefDouble.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <csignal>
#include <filesystem>
#include <random>

extern char** environ;

using namespace morvela;
using namespace morvela::payment;
using morvela::tefdouble::TefDouble;
namespace fs = std::filesystem;

namespace {

config::TefIniSettings ConfiguracaoPasta(const fs::path& pasta) {
  config::TefIniSettings c;
  c.GP_API = static_cast<int>(tef::TPdkTEFModelo::tefTXT);
  c.EnderecoServidor = pasta.string();
  c.ConfirmarAutomaticamente_API = false;
  c.TransacaoPendente_API = 2;  // ask (nobody answers: left pending)
  return c;
}

tef::ConfiguracaoProvedor TemposCurtos() {
  tef::ConfiguracaoProvedor t;
  t.TempoEsperaStatusMs = 3000;
  t.IntervaloLeituraMs = 10;
  return t;
}

// One approval left waiting for its confirmation, as a payment screen that stopped leaves it.
void AprovacaoPendente(const fs::path& pasta, const char* valor) {
  tef::TPdkTEFAPI tef;
  config::ConfiguraBibliotecaTEF(tef, ConfiguracaoPasta(pasta), {}, {});
  tef.Tempos = TemposCurtos();
  tef.TratamentoTransacaoInicializacao = tef::TPdkTEFTratamentoInicializacao::tefopiNenhum;
  ASSERT_TRUE(tef.EfetuarPagamento("1", Currency::ParseBR(valor), tef::TPdkTEFModalidadePagamento::tefmpCartao,
                                   {.Credito = true}));
  ASSERT_TRUE(tef.UltimaRespostaTEF().TransacaoAprovada());
}

const char* Env(const char* n) {
  const char* v = std::getenv(n);
  return v ? v : "";
}

}  // namespace

// The child: undoes the folder's approvals and dies at the step named.
TEST(CancelaPendentesFilho, DesfazEMorre) {
  if (!std::getenv("MORVELA_TEFCRASH_PASTA")) GTEST_SKIP() << "the child of CancelaPendentesInterrompido";
  const std::string passo = Env("MORVELA_TEFCRASH_PASSO");
  int ncn = 0, desfeitas = 0;
  auto log = [&](const std::string& linha) {
    if (linha.rfind("TEF >> 000-000 = NCN", 0) == 0) {
      ++ncn;
      if ((passo == "antes-1" && ncn == 1) || (passo == "antes-2" && ncn == 2)) std::raise(SIGKILL);
    }
    if (linha.rfind("Transação desfeita", 0) == 0) {
      ++desfeitas;
      if ((passo == "depois-1" && desfeitas == 1) || (passo == "depois-2" && desfeitas == 2)) std::raise(SIGKILL);
    }
  };
  const tef::ConfiguracaoProvedor tempos = TemposCurtos();
  CancelaTransacoesTEFDaPasta(ConfiguracaoPasta(Env("MORVELA_TEFCRASH_PASTA")), {}, log, &tempos);
  FAIL() << "never killed";
}

class CancelaPendentesInterrompido : public ::testing::TestWithParam<std::pair<const char*, int>> {};

TEST_P(CancelaPendentesInterrompido, CadaAprovacaoDesfeitaUmaVez) {
  const auto [passo, desfeitasAntes] = GetParam();
  std::random_device rd;
  const fs::path raiz = fs::temp_directory_path() / ("morvela-tefcrash-" + std::to_string(rd()) + std::to_string(rd()));
  const fs::path pasta = raiz / "troca";
  TefDouble duble(pasta);
  duble.PermiteVariasPendentes(true);
  duble.Iniciar();
  AprovacaoPendente(pasta, "30,00");
  AprovacaoPendente(pasta, "20,00");
  ASSERT_EQ(std::distance(fs::directory_iterator(pasta / "Pendentes"), fs::directory_iterator()), 2);

  setenv("MORVELA_TEFCRASH_PASTA", pasta.c_str(), 1);
  setenv("MORVELA_TEFCRASH_PASSO", passo, 1);
  const std::string exe = "/proc/self/exe", filtro = "--gtest_filter=CancelaPendentesFilho.*",
                    unidade = "--morvela_unit=test_payment_tef";
  char* argv[] = {const_cast<char*>(exe.c_str()), const_cast<char*>(unidade.c_str()), const_cast<char*>(filtro.c_str()),
                  nullptr};
  pid_t filho = 0;
  const int erro = posix_spawn(&filho, exe.c_str(), nullptr, nullptr, argv, environ);
  unsetenv("MORVELA_TEFCRASH_PASTA");
  unsetenv("MORVELA_TEFCRASH_PASSO");
  int estado = 0;
  if (erro == 0) waitpid(filho, &estado, 0);
  ASSERT_TRUE(erro == 0 && WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL) << passo;
  auto desfeitas = [&] {
    int n = 0;
    for (const auto& t : duble.Transacoes()) n += t.estado == TefDouble::Estado::Desfeita;
    return n;
  };
  EXPECT_EQ(desfeitas(), desfeitasAntes) << passo;

  // Started again: what is left is undone, and only that.
  const tef::ConfiguracaoProvedor tempos = TemposCurtos();
  EXPECT_EQ(CancelaTransacoesTEFDaPasta(ConfiguracaoPasta(pasta), {}, {}, &tempos), 2 - desfeitasAntes);
  EXPECT_EQ(desfeitas(), 2);
  EXPECT_TRUE(fs::is_empty(pasta / "Pendentes"));
  EXPECT_TRUE(duble.Violacoes().empty()) << duble.Violacoes().front();
  // A third start finds nothing and asks nothing.
  const auto pedidos = duble.Pedidos().size();
  EXPECT_EQ(CancelaTransacoesTEFDaPasta(ConfiguracaoPasta(pasta), {}, {}, &tempos), 0);
  EXPECT_EQ(duble.Pedidos().size(), pedidos);
  duble.Parar();
  std::error_code ec;
  fs::remove_all(raiz, ec);
}

INSTANTIATE_TEST_SUITE_P(Passos, CancelaPendentesInterrompido,
                         ::testing::Values(std::pair{"antes-1", 0}, std::pair{"depois-1", 1}, std::pair{"antes-2", 1},
                                           std::pair{"depois-2", 2}));
