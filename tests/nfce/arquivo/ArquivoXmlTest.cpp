// The accountant's archive: the month, the zip of a month with authorised, cancelled and
// contingency notes checked by listing it, cancelled dialogs that create nothing, empty files.
#include <gtest/gtest.h>
#include <zip.h>

#include <fstream>
#include <set>

#include "nfce/arquivo/ApresentadorCompactaNFCe.h"
#include "nfce/arquivo/CompactaXml.h"
#include "platform/ui/ScriptedDialogs.h"

namespace fs = std::filesystem;
using namespace morvela;
using namespace morvela::nfce::arquivo;

namespace {

struct Pasta {
  fs::path p;
  Pasta() {
    std::string m = (fs::temp_directory_path() / "morvela-arquivo-XXXXXX").string();
    p = mkdtemp(m.data());
  }
  ~Pasta() { fs::remove_all(p); }
};

void Grava(const fs::path& p, const std::string& t) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << t;
}

std::set<std::string> Entradas(const fs::path& zip) {
  int erro = 0;
  zip_t* z = zip_open(zip.c_str(), ZIP_RDONLY, &erro);
  std::set<std::string> nomes;
  if (!z) return nomes;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
    EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
    nomes.insert(st.name);
  }
  zip_close(z);
  return nomes;
}

db::Date D(int a, unsigned m, unsigned d) {
  return db::Date(std::chrono::year(a), std::chrono::month(m), std::chrono::day(d));
}

TEST(ArquivoXml, TheArchiveIsOfThePreviousMonth) {
  EXPECT_EQ(MesDoArquivo(D(2025, 1, 1)), "202412");
  EXPECT_EQ(MesDoArquivo(D(2025, 1, 31)), "202412");
  EXPECT_EQ(MesDoArquivo(D(2026, 3, 15)), "202602");
  EXPECT_EQ(MesDoArquivo(D(2026, 12, 15)), "202611");
}

TEST(ArquivoXml, PercentagesNeverDivideByZero) {
  EXPECT_EQ(TextoPercentual(Percentual(0, 0)), "100 %");
  EXPECT_EQ(TextoPercentual(Percentual(1, 3)), "33,33 %");
  EXPECT_EQ(TextoPercentual(Percentual(1, 8)), "12,5 %");
  EXPECT_EQ(TextoPercentual(Percentual(0, 10)), "0 %");
}

TEST(ArquivoXml, AMonthOfNotesIsZippedIntoTheChosenFolderAndListed) {
  Pasta raiz;
  const fs::path mes = raiz.p / "NFe" / "NFCe" / "202602";
  const std::vector<fs::path> notas = {mes / "43260200000000000000650010000000011000000011-nfe.xml",
                                       mes / "Contingencia" / "43260200000000000000650010000000029000000029-nfe.xml",
                                       mes /
                                           "110111432602000000000000006500100000000310000000310"
                                           "1-procEventoNFe.xml",
                                       mes / "vazio-nfe.xml"};
  for (std::size_t i = 0; i < notas.size(); ++i) Grava(notas[i], i == 3 ? "" : std::string(20000, 'a' + i));
  ui::ScriptedDialogs dialogos;
  ui::ScopedDialogs scoped(dialogos);
  AmbienteCompacta a;
  a.pathNFe = raiz.p / "NFe";
  a.hoje = [] { return D(2026, 3, 10); };
  fs::path aberta;
  a.escolheArquivos = [&](const fs::path& pasta) -> std::optional<std::vector<fs::path>> {
    aberta = pasta;
    return notas;
  };
  const fs::path destino = raiz.p / "Contador";
  fs::create_directories(destino);
  a.escolhePasta = [&]() -> std::optional<fs::path> { return destino; };
  int progressos = 0;
  a.aoProgredir = [&] { ++progressos; };
  ApresentadorCompactaNFCe tela(std::move(a));
  tela.Compactar();
  EXPECT_EQ(aberta, mes);
  EXPECT_TRUE(dialogos.sawMessage(
      QString::fromStdString("Compactação concluída! Arquivo está em: " + (destino / "202602.zip").string())))
      << dialogos.messages().join("|").toStdString();
  EXPECT_EQ(Entradas(destino / "202602.zip"), (std::set<std::string>{notas[0].filename(), notas[1].filename(),
                                                                     notas[2].filename(), notas[3].filename()}));
  EXPECT_GT(progressos, 0);
  EXPECT_EQ(tela.BarraGeral(), 100);
  EXPECT_FALSE(fs::exists(destino / "202602.zip.parcial"));
  EXPECT_FALSE(fs::exists(fs::current_path() / "202602.zip"));
}

TEST(ArquivoXml, CancellingADialogCreatesNothingAndSaysSo) {
  Pasta raiz;
  ui::ScriptedDialogs dialogos;
  ui::ScopedDialogs scoped(dialogos);
  bool pastaPedida = false;
  AmbienteCompacta a;
  a.pathNFe = raiz.p;
  a.hoje = [] { return D(2026, 3, 10); };
  a.escolheArquivos = [](const fs::path&) -> std::optional<std::vector<fs::path>> { return std::nullopt; };
  a.escolhePasta = [&]() -> std::optional<fs::path> {
    pastaPedida = true;
    return raiz.p;
  };
  ApresentadorCompactaNFCe tela(a);
  tela.Compactar();
  EXPECT_FALSE(pastaPedida);
  EXPECT_TRUE(
      dialogos.sawMessage(QString::fromUtf8("Nenhum arquivo XML selecionado - nenhum arquivo foi compactado.")));
  // Files chosen, the folder dialog cancelled.
  Grava(raiz.p / "a-nfe.xml", "x");
  a.escolheArquivos = [&](const fs::path&) -> std::optional<std::vector<fs::path>> {
    return std::vector{raiz.p / "a-nfe.xml"};
  };
  a.escolhePasta = []() -> std::optional<fs::path> { return std::nullopt; };
  ApresentadorCompactaNFCe outra(a);
  outra.Compactar();
  EXPECT_TRUE(
      dialogos.sawMessage(QString::fromUtf8("Nenhuma pasta de destino escolhida - nenhum arquivo foi compactado.")));
  for (const auto& e : fs::recursive_directory_iterator(raiz.p)) EXPECT_NE(e.path().extension(), ".zip") << e.path();
}

TEST(ArquivoXml, AStoppedOrFailedArchiveLeavesNothingAndKeepsTheOldOne) {
  Pasta raiz;
  Grava(raiz.p / "a.xml", std::string(100000, 'x'));
  Grava(raiz.p / "202602.zip", "antigo");
  EXPECT_FALSE(CompactaArquivos({raiz.p / "a.xml"}, raiz.p / "202602.zip", [](const ProgressoZip&) { return false; }));
  std::ifstream antigo(raiz.p / "202602.zip");
  std::string t((std::istreambuf_iterator<char>(antigo)), {});
  EXPECT_EQ(t, "antigo");
  EXPECT_THROW(CompactaArquivos({raiz.p / "sumiu.xml"}, raiz.p / "202602.zip"), FalhaCompactacao);
  EXPECT_FALSE(fs::exists(raiz.p / "202602.zip.parcial"));
}

}  // namespace
