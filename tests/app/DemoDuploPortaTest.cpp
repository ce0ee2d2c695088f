// The demo home's port for the tax-authority double: chosen free when the home is made (or taken from
// MORVELA_SEFAZ_PORT), and at start either the double listens before the program runs or one line says the port
// is taken. The fiscal set-up stopped at any step and run again leaves PDV.ini whole, each key once. The scripts
// run for real, on a stand-in build folder holding the real certificate tool and double and a stand-in program
// that tells whether the double answers.
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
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
                            "' '" + build.string() + "' '" + home.string() + "' >'" + (raiz / "saida.txt").string() +
                            "' 2>'" + saida.string() + "' </dev/null";
    const int r = std::system(cmd.c_str());
    erro = Le(saida);
    return WIFEXITED(r) ? WEXITSTATUS(r) : -1;
  }
  std::string SaidaDoScript() { return Le(raiz / "saida.txt"); }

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

// Lines of `texto` that are exactly `linha`.
int Linhas(const std::string& texto, const std::string& linha) {
  std::istringstream s(texto);
  int n = 0;
  for (std::string l; std::getline(s, l);) n += l == linha;
  return n;
}

// Lines "chave=..." of `texto`.
int LinhasDaChave(const std::string& texto, const std::string& chave) {
  std::istringstream s(texto);
  int n = 0;
  for (std::string l; std::getline(s, l);) n += l.rfind(chave + "=", 0) == 0;
  return n;
}

// The value of the first line "chave=...", "" when there is none.
std::string Valor(const std::string& texto, const std::string& chave) {
  std::istringstream s(texto);
  for (std::string l; std::getline(s, l);)
    if (l.rfind(chave + "=", 0) == 0) return l.substr(chave.size() + 1);
  return {};
}

// The fiscal set-up killed (SIGKILL) after each of its file steps, then run again: PDV.ini is at every moment the
// old file or the whole new one, and after the second run holds each key once, with the certificate that run made.
// The steps are counted by stand-ins for the commands that write the home, put first on the script's PATH; the one
// whose call is the chosen one runs its command and then kills the script.
TEST_F(DemoDuploPorta, TheFiscalSetUpStoppedAtAnyStepAndRunAgainLeavesEachKeyOnce) {
  const fs::path interpostos = raiz / "interpostos", conta = raiz / "passos";
  fs::create_directories(interpostos);
  for (const char* comando : {"cp", "chmod", "cat", "sed", "awk", "sync", "mv"}) {
    const fs::path p = interpostos / comando;
    // The script is the topmost of the processes running it (a command substitution runs in a copy of it).
    Grava(p, std::string("#!/bin/bash\n"
                         "n=$(( $(<\"$MORVELA_TESTE_PASSOS\") + 1 ))\n"
                         "echo \"$n\" > \"$MORVELA_TESTE_PASSOS\"\n"
                         "PATH='") +
                 std::getenv("PATH") + "' " + comando +
                 " \"$@\"\n"
                 "s=$?\n"
                 "if [ \"$n\" = \"${MORVELA_TESTE_PARA_APOS:-0}\" ]; then\n"
                 "  alvo=$PPID\n"
                 "  while read -r -a estado < \"/proc/$alvo/stat\" && tr '\\0' '\\n' < \"/proc/${estado[3]}/cmdline\" "
                 "| grep -qx '.*/demo-fiscal\\.sh'; do\n"
                 "    alvo=${estado[3]}\n"
                 "  done\n"
                 "  kill -KILL \"$alvo\"\n"
                 "fi\n"
                 "exit $s\n");
    fs::permissions(p, fs::perms::owner_all);
  }
  const std::string iniAntes = "[WebService]\nUF=RS\nAmbiente=1\n";
  const std::string comPassos = "PATH='" + interpostos.string() + "':\"$PATH\" MORVELA_TESTE_PASSOS='" +
                                conta.string() + "' MORVELA_SEFAZ_PORT=18094 ";
  auto casaNova = [&] {
    std::error_code ec;
    fs::remove_all(home, ec);
    Grava(conta, "0");
    fs::create_directories(home);
    Grava(home / "PDV.ini", iniAntes);
  };
  const std::string schemas = "MORVELA_SCHEMAS_DIR='" + std::string(PastaSchemas()) + "' ";
  std::string erro;
  casaNova();
  ASSERT_EQ(Script(schemas + comPassos, "demo-fiscal.sh", erro), 0) << erro;
  const int passos = std::stoi(Le(conta));
  ASSERT_GT(passos, 0);

  const char* chaves[] = {"NumSerie", "Senha",     "ModeloDF", "VersaoDF",  "SerieCupom", "NumPDV",  "PathSchemas",
                          "CscId",    "CscNumero", "PathNFe",  "ArquivoCA", "UF",         "Ambiente"};
  const char* secoes[] = {"[Certificado]", "[Geral]", "[CONFIG]", "[Arquivos]", "[WebService]"};
  auto inteiro = [&](const std::string& ini) {
    for (const char* c : chaves)
      if (Valor(ini, c).empty()) return false;
    return true;
  };
  for (int passo = 1; passo <= passos; ++passo) {
    SCOPED_TRACE("killed after step " + std::to_string(passo));
    casaNova();
    EXPECT_EQ(Script(schemas + comPassos + "MORVELA_TESTE_PARA_APOS=" + std::to_string(passo), "demo-fiscal.sh", erro),
              128 + SIGKILL)
        << erro;
    const std::string interrompido = Le(home / "PDV.ini");
    EXPECT_TRUE(interrompido == iniAntes || inteiro(interrompido)) << interrompido;
    const bool completo = fs::exists(home / "pki");

    ASSERT_EQ(Script(schemas + comPassos, "demo-fiscal.sh", erro), 0) << erro;
    const std::string ini = Le(home / "PDV.ini");
    for (const char* c : chaves) EXPECT_EQ(LinhasDaChave(ini, c), 1) << c << "\n" << ini;
    for (const char* s : secoes) EXPECT_EQ(Linhas(ini, s), 1) << s << "\n" << ini;
    EXPECT_EQ(Valor(ini, "UF"), "RS");
    EXPECT_EQ(Valor(ini, "ArquivoCA"), (home / "pki" / "ca.pem").string());
    EXPECT_TRUE(fs::exists(home / "pki" / "ca.pem"));
    if (completo) {
      EXPECT_EQ(ini, interrompido) << "a complete set-up is left as it is";
    } else {
      // The second run made the certificate: PDV.ini names it.
      const std::string saida = SaidaDoScript();
      std::smatch m;
      ASSERT_TRUE(std::regex_search(saida, m, std::regex("certificate ([0-9A-F]+),"))) << saida;
      EXPECT_EQ(Valor(ini, "NumSerie"), m[1].str());
    }
    for (const auto& e : fs::directory_iterator(home)) {
      const std::string nome = e.path().filename().string();
      EXPECT_EQ(nome.find(".tmp."), std::string::npos) << nome << " left behind";
    }
  }
}

// Where the demo finds the schema packages: MORVELA_SCHEMAS_DIR, else the folder the build was configured with,
// else the folder beside the tree; a folder without schemas is said on the error output, and the home is made.
TEST_F(DemoDuploPorta, PastaDosSchemasDoAmbienteOuDoBuild) {
  const std::string pacotes = PastaSchemas();
  const fs::path outro = raiz / "pacotes";
  fs::create_directories(outro / "PL_010_V1.30");
  Grava(outro / "PL_010_V1.30" / "nfe_v4.00.xsd", "<xs:schema/>");
  struct Caso {
    const char* nome;
    std::string ambiente, cache;
    std::string esperada;
    bool avisa;
  };
  const std::vector<Caso> casos = {
      {"environment", "MORVELA_SCHEMAS_DIR='" + outro.string() + "'", "", outro.string() + "/PL_010_V1.30", false},
      {"the build's cache", "unset MORVELA_SCHEMAS_DIR;", "MORVELA_SCHEMAS_DIR:PATH=" + pacotes + "\n",
       pacotes + "/PL_010_V1.30", false},
      {"the environment before the cache", "MORVELA_SCHEMAS_DIR='" + outro.string() + "'",
       "MORVELA_SCHEMAS_DIR:PATH=" + pacotes + "\n", outro.string() + "/PL_010_V1.30", false},
      {"a folder without schemas", "MORVELA_SCHEMAS_DIR='" + (raiz / "nada").string() + "'", "",
       (raiz / "nada").string() + "/PL_010_V1.30", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    fs::remove_all(home);
    fs::remove(build / "CMakeCache.txt");
    if (!c.cache.empty()) Grava(build / "CMakeCache.txt", "CMAKE_BUILD_TYPE:STRING=\n" + c.cache);
    fs::create_directories(home);
    Grava(home / "PDV.ini", "[WebService]\nUF=RS\nAmbiente=1\n");
    std::string erro;
    ASSERT_EQ(Script(c.ambiente, "demo-fiscal.sh", erro), 0) << erro;
    EXPECT_EQ(Valor(Le(home / "PDV.ini"), "PathSchemas"), c.esperada);
    EXPECT_EQ(Le(home / "sefaz-double.schemas"), c.esperada + "\n");
    EXPECT_EQ(erro.find("no NF-e schemas") != std::string::npos, c.avisa) << erro;
  }
}

}  // namespace
}  // namespace morvela::demoporta
