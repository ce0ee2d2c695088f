// The demo home's port for the tax-authority double: chosen free when the home is made (or taken from
// MORVELA_SEFAZ_PORT), and at start either the double listens before the program runs or one line says the port
// is taken. The scripts run for real, on a stand-in build folder holding the real certificate tool and double and
// a stand-in program that tells whether the double answers.
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/caminhos/Caminhos.h"

namespace morvela::demoporta {
namespace {

namespace fs = std::filesystem;
using namespace morvela::testsupport;

std::string Le(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void Grava(const fs::path& p, const std::string& texto) { std::ofstream(p, std::ios::binary) << texto; }

// A socket listening on 127.0.0.1:porta; -1 when the port is taken.
int Escuta(int porta) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(porta));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(s, 4) != 0) {
    ::close(s);
    return -1;
  }
  return s;
}

// Another program's hold on a port, for as long as the object lives.
class PortaOcupada {
 public:
  explicit PortaOcupada(int porta) : fd_(Escuta(porta)) {}
  ~PortaOcupada() {
    if (fd_ >= 0) ::close(fd_);
  }
  PortaOcupada(const PortaOcupada&) = delete;
  PortaOcupada& operator=(const PortaOcupada&) = delete;
  bool Ok() const { return fd_ >= 0; }

 private:
  int fd_;
};

class DemoDuploPorta : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string modelo = (fs::temp_directory_path() / "morvela-demo-porta-XXXXXX").string();
    ASSERT_NE(::mkdtemp(modelo.data()), nullptr);
    raiz = modelo;
    build = raiz / "build";
    fs::create_directories(build / "tools" / "dfe-test-support");
    fs::create_directories(build / "tools" / "sefaz-double");
    fs::create_directories(build / "src" / "app");
    fs::create_symlink(fs::path(PastaBuild()) / "tools" / "dfe-test-support" / "make-test-pki",
                       build / "tools" / "dfe-test-support" / "make-test-pki");
    fs::create_symlink(ProgramaDuploSefaz(), build / "tools" / "sefaz-double" / "sefaz-double");
    // The program's stand-in: whether the double answers on the home's port when the program starts.
    const fs::path programa = build / "src" / "app" / "morvela-pdv";
    Grava(programa,
          "#!/bin/bash\n"
          "p=$(cat \"$MORVELA_HOME/sefaz-double.port\")\n"
          "if (exec 3<>\"/dev/tcp/127.0.0.1/$p\") 2>/dev/null; then echo atende; else echo recusa; fi"
          " > \"$MORVELA_HOME/programa.txt\"\n");
    fs::permissions(programa, fs::perms::owner_all);
    home = raiz / "home";
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(raiz, ec);
  }

  // Runs a script of the tree with `ambiente` before it; its exit status, its error output in `erro`.
  int Script(const std::string& ambiente, const std::string& script, std::string& erro) {
    const fs::path saida = raiz / "erro.txt";
    const std::string cmd = "unset MORVELA_SEFAZ_PORT; " + ambiente + " '" + PastaFontes() + "/scripts/" + script +
                            "' '" + build.string() + "' '" + home.string() + "' >/dev/null 2>'" + saida.string() +
                            "' </dev/null";
    const int r = std::system(cmd.c_str());
    erro = Le(saida);
    return WIFEXITED(r) ? WEXITSTATUS(r) : -1;
  }

  // A home as demo-home.sh leaves it before the fiscal set-up, then demo-fiscal.sh over it.
  int FazCasa(const std::string& ambiente, std::string& erro) {
    fs::create_directories(home);
    Grava(home / "PDV.ini", "[WebService]\nUF=RS\nAmbiente=1\n");
    return Script("MORVELA_SCHEMAS_DIR='" + std::string(PastaSchemas()) + "' " + ambiente, "demo-fiscal.sh", erro);
  }

  int PortaDaCasa() { return std::stoi(Le(home / "sefaz-double.port")); }

  // Every port the endpoint file names.
  std::set<int> PortasDoIni() {
    const std::string ini = Le(home / "PdkNFeServicos.ini");
    std::set<int> portas;
    const std::regex url("https://127\\.0\\.0\\.1:([0-9]+)/");
    for (auto it = std::sregex_iterator(ini.begin(), ini.end(), url); it != std::sregex_iterator(); ++it)
      portas.insert(std::stoi((*it)[1]));
    return portas;
  }

  fs::path raiz, build, home;
};

// Three ports in a row that are free now, so a case holds what it needs of them (not the whole default range,
// which other programs on this machine may be starting a double in).
int TresPortasLivres() {
  const int inicio = 28400 + static_cast<int>(::getpid() % 500);
  for (int b = inicio; b < inicio + 100; b += 3) {
    const PortaOcupada a(b), m(b + 1), z(b + 2);
    if (a.Ok() && m.Ok() && z.Ok()) return b;
  }
  return -1;
}

TEST_F(DemoDuploPorta, TheHomeGetsAPortOfTheRangeNothingListensOn) {
  const int b = TresPortasLivres();
  ASSERT_GT(b, 0);
  const std::string faixa = std::to_string(b) + "-" + std::to_string(b + 2);
  {
    const PortaOcupada primeira(b), ultima(b + 2);
    std::string erro;
    ASSERT_EQ(FazCasa("MORVELA_SEFAZ_PORTS=" + faixa, erro), 0) << erro;
    EXPECT_EQ(PortaDaCasa(), b + 1);
    EXPECT_EQ(PortasDoIni(), std::set<int>{b + 1});
  }
  {
    std::error_code ec;
    fs::remove_all(home, ec);
    const PortaOcupada primeira(b), meio(b + 1), ultima(b + 2);
    std::string erro;
    EXPECT_EQ(FazCasa("MORVELA_SEFAZ_PORTS=" + faixa, erro), 1);
    EXPECT_EQ(erro, "demo-fiscal: no free loopback port in " + faixa +
                        " for the tax-authority double; set MORVELA_SEFAZ_PORT\n");
    EXPECT_FALSE(fs::exists(home / "pki"));
    EXPECT_FALSE(fs::exists(home / "sefaz-double.port"));
  }
}

TEST_F(DemoDuploPorta, APortOrRangeFromTheEnvironmentIsKeptOrRefused) {
  struct Caso {
    const char* ambiente;
    int porta;             // 0: refused
    const char* mensagem;  // when refused
  };
  const Caso casos[] = {
      {"MORVELA_SEFAZ_PORT=08443", 8443, ""},
      {"MORVELA_SEFAZ_PORT=abc", 0, "demo-fiscal: MORVELA_SEFAZ_PORT=abc is not a port number (1-65535)\n"},
      {"MORVELA_SEFAZ_PORT=70000", 0, "demo-fiscal: MORVELA_SEFAZ_PORT=70000 is not a port number (1-65535)\n"},
      {"MORVELA_SEFAZ_PORT=0", 0, "demo-fiscal: MORVELA_SEFAZ_PORT=0 is not a port number (1-65535)\n"},
      {"MORVELA_SEFAZ_PORT='1 2'", 0, "demo-fiscal: MORVELA_SEFAZ_PORT=1 2 is not a port number (1-65535)\n"},
      {"MORVELA_SEFAZ_PORTS=19000-18000", 0,
       "demo-fiscal: MORVELA_SEFAZ_PORTS=19000-18000 is not a range of ports (FIRST-LAST)\n"},
      {"MORVELA_SEFAZ_PORTS=x-18000", 0,
       "demo-fiscal: MORVELA_SEFAZ_PORTS=x-18000 is not a range of ports (FIRST-LAST)\n"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ambiente);
    std::error_code ec;
    fs::remove_all(home, ec);
    std::string erro;
    const int status = FazCasa(c.ambiente, erro);
    if (c.porta == 0) {
      EXPECT_EQ(status, 1);
      EXPECT_EQ(erro, c.mensagem);
      EXPECT_FALSE(fs::exists(home / "pki"));
      EXPECT_FALSE(fs::exists(home / "sefaz-double.port"));
    } else {
      ASSERT_EQ(status, 0) << erro;
      EXPECT_EQ(PortaDaCasa(), c.porta);
      EXPECT_EQ(PortasDoIni(), std::set<int>{c.porta});
    }
  }
}

TEST_F(DemoDuploPorta, AtStartTheDoubleListensOrOneLineSaysThePortIsTaken) {
  std::string erro;
  ASSERT_EQ(FazCasa("", erro), 0) << erro;
  const int porta = PortaDaCasa();

  ASSERT_EQ(Script("", "run-demo.sh", erro), 0) << erro;
  EXPECT_EQ(erro, "");
  EXPECT_EQ(Le(home / "programa.txt"), "atende\n") << Le(home / "sefaz-double.log");
  // The double ended with the program.
  EXPECT_TRUE(PortaOcupada(porta).Ok());

  fs::remove(home / "programa.txt");
  const PortaOcupada outroPrograma(porta);
  ASSERT_TRUE(outroPrograma.Ok());
  ASSERT_EQ(Script("", "run-demo.sh", erro), 0) << erro;
  EXPECT_EQ(erro, "run-demo: port " + std::to_string(porta) +
                      " of the tax-authority double is taken by another program; the till works offline (free the "
                      "port, or delete " +
                      home.string() + " to make the demo home again on a free port)\n");
  EXPECT_TRUE(fs::exists(home / "programa.txt")) << "the program did not start";
}

}  // namespace
}  // namespace morvela::demoporta
