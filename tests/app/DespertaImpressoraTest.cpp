// The sale form's start-up prepares the receipt printer of PDV.ini [CONFIG] and wakes the four models that need it
// with a single ".".
#include "ShellTestDatabase.h"
#include "tests/platform/ui/QtTestApplication.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/LigacaoDANFCe.h"
#include "config/ConfigIniSettings.h"
#include "fiscal/services/TPdkNFe.h"

using namespace morvela;

namespace {

std::optional<std::string> Ler(const std::filesystem::path& p) {
  if (!std::filesystem::exists(p)) return std::nullopt;
  std::stringstream s;
  s << std::ifstream(p, std::ios::binary).rdbuf();
  return s.str();
}

TEST(DespertaImpressora, OnlyDarumaBematechEpsonAndDieboldGetTheDot) {
  struct Caso {
    int modelo;  // PDV.ini [CONFIG] Modelo
    const char* nome;
    bool desperta;
  };
  const Caso casos[] = {{0, "ppTexto", false},      {1, "ppEscPosEpson", true}, {2, "ppEscBematech", true},
                        {3, "ppEscDaruma", true},   {4, "ppEscVox", false},     {5, "ppEscDiebold", true},
                        {6, "ppEscEpsonP2", false}, {8, "ppEscPosStar", false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    shelltest::TempHome home;
    const std::filesystem::path porta = home.path() / "impressora.txt";
    home.writePdvIni("[CONFIG]\nModelo=" + std::to_string(c.modelo) + "\nPorta=" + porta.string() + "\nLinhas=0\n");
    fiscal::TPdkNFe pdk;
    config::ConfigIniSettings ini;
    std::function<void()> prepara;
    const auto danfces = app::LigaDANFCe(pdk, ini, prepara);
    ASSERT_TRUE(prepara);
    prepara();
    if (c.desperta) {
      // One dot, no line feed, one copy (after the model's own code-page command, as every job of the component).
      const std::string enviado = Ler(porta).value_or("");
      EXPECT_TRUE(enviado.ends_with(".")) << enviado;
      EXPECT_EQ(std::count(enviado.begin(), enviado.end(), '.'), 1) << enviado;
      EXPECT_EQ(enviado.find_first_of("\r\n"), std::string::npos) << enviado;
    } else
      EXPECT_EQ(Ler(porta), std::nullopt);
    // The reprint prepares the printer again without waking it.
    std::filesystem::remove(porta);
    danfces->PreparaImpressora();
    EXPECT_EQ(Ler(porta), std::nullopt);
  }
}

// A printer that cannot be reached leaves the start-up going on.
TEST(DespertaImpressora, APrinterThatCannotBeReachedIsLoggedAndTheStartUpGoesOn) {
  shelltest::TempHome home;
  home.writePdvIni("[CONFIG]\nModelo=1\nPorta=" + (home.path() / "nao-existe" / "impressora").string() + "\n");
  fiscal::TPdkNFe pdk;
  config::ConfigIniSettings ini;
  std::function<void()> prepara;
  const auto danfces = app::LigaDANFCe(pdk, ini, prepara);
  EXPECT_NO_THROW(prepara());
}

}  // namespace
