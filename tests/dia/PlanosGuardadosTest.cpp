// The plans the random shop day found faults with, kept as files under tests/dia/planos/ (one plan each, its
// '#' lines saying what it shows) and replayed on a fresh demo home: one row of the table per file, held to every
// rule of money the day checks, so a fault once found stays found.
//
// The plans under tests/dia/planos/conhecidas/ show faults of the program that are not mended yet: every run
// names them, and MORVELA_DIA_CONHECIDAS=1 plays them too (each fails until its fault is mended; then it moves up
// to tests/dia/planos/).
#include "tests/platform/ui/QtTestApplication.h"

#include "tests/dia/Dia.h"
#include "tests/support/caminhos/Caminhos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

using namespace morvela;
using namespace morvela::dia;
namespace fs = std::filesystem;

namespace {

std::vector<fs::path> PlanosDe(const fs::path& pasta) {
  std::vector<fs::path> r;
  if (!fs::is_directory(pasta)) return r;
  for (const auto& e : fs::directory_iterator(pasta))
    if (e.is_regular_file() && e.path().extension() == ".txt") r.push_back(e.path());
  std::sort(r.begin(), r.end());
  return r;
}

// The plan's '#' lines: what it shows.
std::string OQueMostra(const fs::path& arquivo) {
  std::ifstream f(arquivo);
  std::string t;
  for (std::string l; std::getline(f, l);)
    if (!l.empty() && l[0] == '#') t += (t.empty() ? "" : " ") + l.substr(l.find_first_not_of("# "));
  return t;
}

void Joga(const fs::path& arquivo) {
  const ResultadoDoDia r = JogaODia(LePlano(arquivo));
  std::cout << "plano guardado " << arquivo.filename().string() << ": " << r.vendas << " vendas, " << r.acoes
            << " ações, " << r.kills << " kills, " << r.violacoes.size() << " violações\n";
  EXPECT_TRUE(r.violacoes.empty()) << arquivo.string() << " (" << OQueMostra(arquivo) << "):\n"
                                   << TextoDasViolacoes(r) << "what the player saw:\n"
                                   << TextoDoRegistro(r);
}

fs::path PastaDosPlanosGuardados() { return fs::path(testsupport::PastaFontes()) / "tests" / "dia" / "planos"; }

bool JogaAsConhecidas() {
  const char* joga = std::getenv("MORVELA_DIA_CONHECIDAS");
  return joga && std::string(joga) == "1";
}

// The case's name for a plan's file: its stem with '_' for what a test filter reads otherwise ('-' starts the
// patterns a filter leaves out).
std::string NomeDoCaso(const fs::path& arquivo) {
  std::string nome = arquivo.stem().string();
  for (char& c : nome)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return nome;
}

class PlanoGuardado : public ::testing::Test {
 public:
  explicit PlanoGuardado(fs::path arquivo) : arquivo_(std::move(arquivo)) {}
  void TestBody() override { Joga(arquivo_); }

 private:
  fs::path arquivo_;
};

// One case per kept plan, DiaAleatorio.PlanosGuardadosSeguemAsRegrasDoDinheiro/<file> (a known fault's
// .../conhecida_<file>, with MORVELA_DIA_CONHECIDAS=1), so ctest can run the plans of the unit side by side
// (morvela_add_test's parts).
const bool kPlanosRegistrados = [] {
  std::vector<std::pair<std::string, fs::path>> casos;
  for (const auto& arquivo : PlanosDe(PastaDosPlanosGuardados())) casos.emplace_back(NomeDoCaso(arquivo), arquivo);
  if (JogaAsConhecidas())
    for (const auto& arquivo : PlanosDe(PastaDosPlanosGuardados() / "conhecidas"))
      casos.emplace_back("conhecida_" + NomeDoCaso(arquivo), arquivo);
  for (const auto& [nome, arquivo] : casos) {
    const std::string caso = "PlanosGuardadosSeguemAsRegrasDoDinheiro/" + nome;
    ::testing::RegisterTest("DiaAleatorio", caso.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                            [arquivo]() -> ::testing::Test* { return new PlanoGuardado(arquivo); });
  }
  return true;
}();

}  // namespace

// The folder holds the plans, and every run names the known faults of the program still open.
TEST(DiaAleatorio, PlanosGuardadosSeguemAsRegrasDoDinheiro) {
  const fs::path planos = PastaDosPlanosGuardados();
  ASSERT_FALSE(PlanosDe(planos).empty()) << "no plans in " << planos.string();
  const auto conhecidas = PlanosDe(planos / "conhecidas");
  std::cout << "faltas conhecidas do programa (" << conhecidas.size() << ", "
            << (JogaAsConhecidas() ? "played" : "not played: MORVELA_DIA_CONHECIDAS=1 plays them") << "):\n";
  for (const auto& arquivo : conhecidas)
    std::cout << "  " << arquivo.filename().string() << ": " << OQueMostra(arquivo) << "\n";
}
