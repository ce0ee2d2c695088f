// The whole program from its start to the sale screen's "CAIXA LIVRE" with the start-up status call answered by
// the tax-authority double on loopback: each iteration starts `inicio-programa programa` as a new process on a
// demo home (built once, its first start untimed) and times the span from the start of the process to the
// line the program writes once the sale screen is up (the login is typed by the script at once). The floor
// starts `inicio-programa piso`: a Qt application, one bare attachment of the same database with the embedded
// engine and one bare TLS POST to the same double.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "BenchGroups.h"
#include "BenchScale.h"
#include "sefaz-double/NfeServices.h"
#include "sefaz-double/OtherServices.h"
#include "sefaz-double/SefazDouble.h"
#include "tests/support/caminhos/Caminhos.h"

extern char** environ;

namespace bench_inicio {

namespace fs = std::filesystem;

// One demo home and the double answering its status calls, for the whole run.
struct Casa {
  fs::path pasta, home;
  std::optional<morvela::sefaz::SefazDuplo> duplo;
  std::optional<morvela::sefaz::ServicosNFe> servicos;
  morvela::sefaz::ServicosDiversos diversos;
  std::string senha;

  Casa() {
    std::string modelo = (fs::temp_directory_path() / "morvela-bench-inicio-XXXXXX").string();
    pasta = ::mkdtemp(modelo.data());
    home = pasta / "home";
    const std::string comando = std::string("'") + morvela::testsupport::PastaFontes() + "/scripts/demo-home.sh' '" +
                                morvela::testsupport::PastaBuild() + "' '" + home.string() + "' >/dev/null 2>&1";
    if (std::system(comando.c_str()) != 0) throw std::runtime_error("demo-home.sh failed");
    morvela::sefaz::ConfiguracaoDuplo c{(home / "pki" / "servidor.pem").string(),
                                        (home / "pki" / "servidor-key.pem").string(),
                                        (home / "pki" / "ca.pem").string()};
    c.porta = 0;
    duplo.emplace(c);
    servicos.emplace(std::string(morvela::testsupport::PastaSchemas()) + "/PL_010_V1.30",
                     (home / "pki" / "ca.pem").string());
    servicos->DefinirAmbiente("2");
    servicos->RegistrarEm(*duplo);
    diversos.RegistrarEm(*duplo);
    duplo->Iniciar();
    std::ifstream in(home / "PdkNFeServicos.ini", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    const std::string ini = std::regex_replace(s.str(), std::regex("127\\.0\\.0\\.1:[0-9]+"),
                                               "127.0.0.1:" + std::to_string(duplo->Porta()));
    std::ofstream(home / "PdkNFeServicos.ini", std::ios::binary | std::ios::trunc) << ini;
    std::ifstream pdvIni(home / "PDV.ini");
    for (std::string l; std::getline(pdvIni, l);)
      if (l.rfind("Senha=", 0) == 0) senha = l.substr(6);
    ::setenv("MORVELA_HOME", home.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // A runtime folder of its own: the program runs once per user, and a program the user has open on this
    // machine (its lock and socket in the user's runtime folder) must not stop the benchmark's.
    const fs::path runtime = pasta / "runtime";
    fs::create_directory(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  }
  ~Casa() {
    duplo->Parar();
    std::error_code ec;
    fs::remove_all(pasta, ec);
  }
  std::string UrlStatus() const { return duplo->Url(morvela::sefaz::ServicosNFe::kStatusServico); }
};

Casa& LaCasa() {
  static Casa casa;
  return casa;
}

// Starts the helper, returns the time to its first line (and the line); the process is then waited for.
double Inicia(const std::vector<std::string>& args, std::string& linha) {
  int tubo[2];
  if (::pipe(tubo) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_adddup2(&acoes, tubo[1], 1);
  posix_spawn_file_actions_addclose(&acoes, tubo[0]);
  // Its stderr (the start-up's steps, any error) is kept for the message of a start that gives no line.
  const fs::path erros = LaCasa().pasta / "inicio-programa.err";
  posix_spawn_file_actions_addopen(&acoes, 2, erros.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const auto inicio = std::chrono::steady_clock::now();
  if (posix_spawn(&pid, argv[0], &acoes, nullptr, argv.data(), environ) != 0) throw std::runtime_error("spawn");
  posix_spawn_file_actions_destroy(&acoes);
  ::close(tubo[1]);
  linha.clear();
  char c;
  std::optional<std::chrono::steady_clock::time_point> fim;
  // A loaded machine (a test run with several units per core) can hold the start up for long: the wait for
  // the first line ends only after two minutes without it, which a working program never takes.
  const auto prazo = inicio + std::chrono::minutes(2);
  pollfd p{tubo[0], POLLIN, 0};
  auto restante = [&] {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(prazo - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(ms.count(), 0));
  };
  while (::poll(&p, 1, restante()) > 0 && ::read(tubo[0], &c, 1) == 1) {
    if (c == '\n') {
      fim = std::chrono::steady_clock::now();
      break;
    }
    linha += c;
  }
  // The program closes the register and ends; one that does not is stopped.
  for (int i = 0; i < 200; ++i) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) {
      pid = 0;
      break;
    }
    ::usleep(50000);
  }
  if (pid != 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  ::close(tubo[0]);
  if (!fim) {
    std::ifstream in(erros, std::ios::binary);
    std::stringstream texto;
    texto << in.rdbuf();
    const std::string t = texto.str();
    throw std::runtime_error("no line from " + args[0] + " " + args[1] + "; its stderr ends:\n" +
                             t.substr(t.size() > 4000 ? t.size() - 4000 : 0));
  }
  return std::chrono::duration<double>(*fim - inicio).count();
}

const std::string kAjudante = morvela::testsupport::ProgramaInicio();

void BM_InicioAteCaixaLivre(benchmark::State& state) {
  LaCasa();  // the demo home and the double, made before the first start
  std::string linha;
  Inicia({kAjudante, "programa"}, linha);  // the first start (master-data load, generators) is not timed
  for (auto _ : state) {
    state.SetIterationTime(Inicia({kAjudante, "programa"}, linha));
    if (linha != "Emissão Online|CAIXA LIVRE") {
      state.SkipWithError(("sale screen: " + linha).c_str());
      break;
    }
  }
}

void BM_InicioAteCaixaLivre_Floor(benchmark::State& state) {
  auto& casa = LaCasa();
  std::string linha;
  const std::vector<std::string> args{kAjudante,
                                      "piso",
                                      casa.UrlStatus(),
                                      (casa.home / "pki" / "ca.pem").string(),
                                      (casa.home / "pki" / "cliente.pfx").string(),
                                      casa.senha};
  Inicia(args, linha);
  for (auto _ : state) {
    state.SetIterationTime(Inicia(args, linha));
    if (linha != "piso|ok") {
      state.SkipWithError(("floor: " + linha).c_str());
      break;
    }
  }
}

// The group's benchmarks, registered only when the group is chosen.
void Registra() {
  // The floor runs with the figure's settings.
  const auto ajustes = [](benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(morvela::bench::Scaled(5, 1))
        ->Repetitions(morvela::bench::Scaled(3, 1))
        ->ReportAggregatesOnly(!morvela::bench::Smoke());
  };
  BENCHMARK(BM_InicioAteCaixaLivre_Floor)->Apply(ajustes);
  BENCHMARK(BM_InicioAteCaixaLivre)->Apply(ajustes);
}

}  // namespace bench_inicio

MORVELA_BENCH_GROUP(bench_inicio);
