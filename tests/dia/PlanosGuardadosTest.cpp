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
  SCOPED_TRACE(arquivo.filename().string());
  const ResultadoDoDia r = JogaODia(LePlano(arquivo));
  std::cout << "plano guardado " << arquivo.filename().string() << ": " << r.vendas << " vendas, " << r.acoes
            << " ações, " << r.kills << " kills, " << r.violacoes.size() << " violações\n";
  EXPECT_TRUE(r.violacoes.empty()) << arquivo.string() << " (" << OQueMostra(arquivo) << "):\n"
                                   << TextoDasViolacoes(r) << "what the player saw:\n"
                                   << TextoDoRegistro(r);
}

}  // namespace

TEST(DiaAleatorio, PlanosGuardadosSeguemAsRegrasDoDinheiro) {
  const fs::path planos = fs::path(testsupport::PastaFontes()) / "tests" / "dia" / "planos";
  const auto guardados = PlanosDe(planos);
  ASSERT_FALSE(guardados.empty()) << "no plans in " << planos.string();
  for (const auto& arquivo : guardados) Joga(arquivo);

  const auto conhecidas = PlanosDe(planos / "conhecidas");
  const char* joga = std::getenv("MORVELA_DIA_CONHECIDAS");
  const bool jogaConhecidas = joga && std::string(joga) == "1";
  std::cout << "faltas conhecidas do programa (" << conhecidas.size() << ", "
            << (jogaConhecidas ? "played" : "not played: MORVELA_DIA_CONHECIDAS=1 plays them") << "):\n";
  for (const auto& arquivo : conhecidas)
    std::cout << "  " << arquivo.filename().string() << ": " << OQueMostra(arquivo) << "\n";
  if (jogaConhecidas)
    for (const auto& arquivo : conhecidas) Joga(arquivo);
}
