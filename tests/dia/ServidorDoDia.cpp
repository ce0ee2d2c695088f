/*
 * Coordinates the killing and restarting of a test database server between two sides that share
 * only flock locks on files. The trava functions run in a terminal's process and swap a shared
 * lock on the server's file for one on the terminal's sale file, and back. QuedasDoServidor tests
 * both kinds of lock from the supervisor's side and, when they allow it, has ServidorDeTeste kill
 * its process and run the start script again. ServidorDeTeste::Proprio also reserves a port
 * through a lock that lives as long as the object.
 */
#include "tests/dia/ServidorDoDia.h"

#include "tests/support/caminhos/Caminhos.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

namespace morvela::dia {

namespace fs = std::filesystem;

namespace trava {

namespace {

struct DoProcesso {
  int fd = -1, venda = -1;
  int nivel = 0;
  std::string arquivo;
};

// The environment is read once, at the first call. The file is opened without O_CREAT, so it must
// exist by then; otherwise fd stays -1 and the trava functions do nothing.
DoProcesso& Processo() {
  static DoProcesso p = [] {
    DoProcesso d;
    const char* a = std::getenv(kVariavel);
    if (a && *a) {
      d.arquivo = a;
      d.fd = ::open(a, O_RDWR | O_CLOEXEC);
    }
    return d;
  }();
  return p;
}

void Espera(int fd, int como) {
  while (::flock(fd, como) != 0 && errno == EINTR) {}
}

}  // namespace

bool Ativa() { return Processo().fd >= 0; }

void Terminal(int pdv) {
  auto& p = Processo();
  // Only the first call opens a sale file; no lock is taken on it until Solta.
  if (p.fd < 0 || p.venda >= 0) return;
  p.venda = ::open((p.arquivo + ".pdv" + std::to_string(pdv)).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
}

// The server's lock is taken before the sale's is let go, and the sale's before the server's is: the terminal always
// holds one of them.
void Segura() {
  auto& p = Processo();
  if (p.fd < 0) return;
  if (p.nivel++ > 0) return;
  // Blocks while the supervisor holds the file exclusive, with the sale's lock still held during
  // the wait.
  Espera(p.fd, LOCK_SH);
  if (p.venda >= 0) ::flock(p.venda, LOCK_UN);
}

void Solta() {
  auto& p = Processo();
  if (p.fd < 0 || p.nivel == 0) return;
  if (--p.nivel > 0) return;
  if (p.venda >= 0) Espera(p.venda, LOCK_SH);
  ::flock(p.fd, LOCK_UN);
}

int Quedas() {
  auto& p = Processo();
  if (p.fd < 0) return 0;
  std::ifstream f(p.arquivo + ".quedas");
  int n = 0;
  f >> n;
  return n;
}

}  // namespace trava

namespace {

int Executa(const std::string& comando) {
  const int r = std::system(comando.c_str());
  // -1 when system() itself failed, 128 when the shell did not exit normally, otherwise the
  // script's exit code, of which the callers treat 3 as a taken port.
  return r == -1 ? -1 : WIFEXITED(r) ? WEXITSTATUS(r) : 128;
}

std::string Script() { return "'" + std::string(testsupport::PastaFontes()) + "/scripts/firebird-test-server.sh'"; }

// The pid in the folder's server.pid, when that process runs the server of this folder (its environment names it).
pid_t ServidorDaPasta(const fs::path& pasta) {
  std::ifstream f(pasta / "server.pid");
  pid_t pid = 0;
  if (!(f >> pid) || pid <= 0) return 0;
  std::ifstream ambiente("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
  std::stringstream t;
  t << ambiente.rdbuf();
  const std::string esperado = "FIREBIRD=" + pasta.string();
  std::istringstream partes(t.str());
  // The entries of environ end in NUL. Whole entries are compared, so a folder /tmp/a does not
  // match a server of /tmp/ab.
  for (std::string v; std::getline(partes, v, '\0');)
    if (v == esperado) return pid;
  return 0;
}

// Gone, or a zombie its parent has not reaped yet.
bool Morto(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string linha;
  if (!std::getline(stat, linha)) return true;
  // The process name stands in parentheses and may itself contain one, so the last is sought: in
  // "812 (a) b) Z 1" the state is two characters after it.
  const auto fecha = linha.rfind(')');
  return fecha != std::string::npos && fecha + 2 < linha.size() && linha[fecha + 2] == 'Z';
}

}  // namespace

ServidorDeTeste::~ServidorDeTeste() {
  if (!proprio_) return;
  Executa(Script() + " stop '" + pasta_.string() + "' >/dev/null 2>&1");
  std::error_code e;
  fs::remove_all(pasta_, e);
  // Let go last, so that no other run takes the port before the stop script has run.
  if (travaDaPorta_ >= 0) ::close(travaDaPorta_);
}

std::unique_ptr<ServidorDeTeste> ServidorDeTeste::Proprio(std::string& erro) {
  const std::string base = fs::temp_directory_path().string() + "/morvela-fbserver-XXXXXX";
  std::vector<char> nome(base.begin(), base.end());
  // mkdtemp writes the folder's name over the X's in place, so it needs a writable, NUL-terminated
  // buffer.
  nome.push_back('\0');
  if (!::mkdtemp(nome.data())) {
    erro = "no folder for the server";
    return nullptr;
  }
  const fs::path pasta = nome.data();
  std::random_device rd;
  char senha[40];
  std::snprintf(senha, sizeof senha, "%08x%08x%08x", rd(), rd(), rd());
  const fs::path travas = fs::temp_directory_path() / ("morvela-test-ports-" + std::to_string(::getuid()));
  fs::create_directories(travas);
  for (int porta = 30500; porta < 30600; ++porta) {
    const int fd = ::open((travas / (std::to_string(porta) + ".lock")).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      continue;
    }
    const int r = Executa(Script() + " start '" + pasta.string() + "' " + std::to_string(porta) + " " + senha +
                          " >/dev/null 2>'" + (pasta / "start.err").string() + "'");
    if (r == 0) {
      auto s = std::make_unique<ServidorDeTeste>(pasta, porta, senha, true);
      // The object now owns the descriptor; the port stays reserved until the destructor closes
      // it.
      s->travaDaPorta_ = fd;
      return s;
    }
    ::close(fd);
    // Code 3 moves on to the next port; any other failure ends the search, its error text read
    // before the folder goes.
    if (r != 3) {
      std::ifstream e(pasta / "start.err");
      std::stringstream t;
      t << e.rdbuf();
      erro = "scripts/firebird-test-server.sh start failed (" + std::to_string(r) + "): " + t.str();
      std::error_code ec;
      fs::remove_all(pasta, ec);
      return nullptr;
    }
  }
  erro = "no free port for the server";
  std::error_code ec;
  fs::remove_all(pasta, ec);
  return nullptr;
}

bool ServidorDeTeste::MataEReinicia(std::string& erro) {
  const pid_t pid = ServidorDaPasta(pasta_);
  if (pid <= 0) {
    erro = "no server of " + pasta_.string() + " runs";
    return false;
  }
  ::kill(pid, SIGKILL);
  // 500 looks 20 ms apart make the 10 s of the message below.
  for (int i = 0; i < 500 && !Morto(pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (!Morto(pid)) {
    erro = "the server " + std::to_string(pid) + " still runs 10 s after its SIGKILL";
    return false;
  }
  // A moment down: the terminals' requests meanwhile meet no server.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // Started again on the same folder and port; a port the dead server's connections still hold is tried again.
  for (int tentativa = 0; tentativa < 20; ++tentativa) {
    const int r = Executa(Script() + " start '" + pasta_.string() + "' " + std::to_string(porta_) + " " + senha_ +
                          " >/dev/null 2>'" + (pasta_ / "restart.err").string() + "'");
    if (r == 0) return true;
    if (r != 3) {
      std::ifstream e(pasta_ / "restart.err");
      std::stringstream t;
      t << e.rdbuf();
      erro = "the server's start again failed (" + std::to_string(r) + "): " + t.str();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  erro = "the server's port " + std::to_string(porta_) + " stayed taken after its kill";
  return false;
}

QuedasDoServidor::QuedasDoServidor(fs::path arquivo) : arquivo_(std::move(arquivo)) {
  // Created here, before the terminals start, since they only open an existing file.
  fd_ = ::open(arquivo_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  std::ofstream(arquivo_.string() + ".quedas") << 0;
}

QuedasDoServidor::~QuedasDoServidor() {
  if (fd_ >= 0) ::close(fd_);
}

bool QuedasDoServidor::TentaDerrubar(ServidorDeTeste& servidor, const std::vector<int>& pdvs, std::string& erro) {
  if (fd_ < 0) {
    erro = "no lock file " + arquivo_.string();
    return false;
  }
  // Succeeds only when no terminal holds the file shared. From here on a terminal ending its sale
  // waits in Segura and keeps its sale's lock, so the answers of the loop below stay true during
  // the kill.
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) return false;
  // Each terminal inside a sale: its sale's lock held (taken here, it is not).
  for (int pdv : pdvs) {
    const int venda =
        ::open((arquivo_.string() + ".pdv" + std::to_string(pdv)).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A file that cannot be opened counts as free, which prevents the kill.
    const bool livre = venda < 0 || ::flock(venda, LOCK_EX | LOCK_NB) == 0;
    // Closing also drops the lock if the probe got it.
    if (venda >= 0) ::close(venda);
    if (livre) {
      ::flock(fd_, LOCK_UN);
      return false;
    }
  }
  const bool feito = servidor.MataEReinicia(erro);
  // Written before the lock is let go, so a terminal waiting in Segura reads the new count from
  // Quedas; the first kill writes 1.
  if (feito) std::ofstream(arquivo_.string() + ".quedas") << ++feitas_;
  ::flock(fd_, LOCK_UN);
  return feito;
}

}  // namespace morvela::dia
