// The accountant's archive: the month, the zip of a month with authorised, cancelled and
// contingency notes checked by listing it and by its owner-only mode, cancelled dialogs that create nothing, empty
// files, and a packing killed in the middle of writing the zip.
#include <gtest/gtest.h>
#include <zip.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <set>

#include "nfce/arquivo/ApresentadorCompactaNFCe.h"
#include "nfce/arquivo/CompactaXml.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/support/ProcessoFilho.h"

namespace fs = std::filesystem;
using namespace morvela;
using namespace morvela::nfce::arquivo;

namespace {

// A fresh directory for each test, removed with its contents by the destructor, so it goes away
// also when an ASSERT returns early.
struct Pasta {
  fs::path p;
  Pasta() {
    // mkdtemp writes the chosen name over the X's in place, so it needs a mutable buffer and not a
    // literal.
    std::string m = (fs::temp_directory_path() / "morvela-arquivo-XXXXXX").string();
    p = mkdtemp(m.data());
  }
  ~Pasta() { fs::remove_all(p); }
};

// The temporary stream closes at the end of its statement, so the text is written out before the
// caller packs the file.
void Grava(const fs::path& p, const std::string& t) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << t;
}

// An archive that cannot be opened gives an empty set, so the caller's comparison fails on the
// missing names. Each entry must also be deflated, the one from an empty file included.
std::set<std::string> Entradas(const fs::path& zip) {
  int erro = 0;
  zip_t* z = zip_open(zip.c_str(), ZIP_RDONLY, &erro);
  std::set<std::string> nomes;
  if (!z) return nomes;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
    EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
    // st.name belongs to the open archive, so it is copied into the set before zip_close.
    nomes.insert(st.name);
  }
  zip_close(z);
  return nomes;
}

db::Date D(int a, unsigned m, unsigned d) {
  return db::Date(std::chrono::year(a), std::chrono::month(m), std::chrono::day(d));
}

// The day does not matter, only the month: January 2025 goes back across the year to 202412.
TEST(ArquivoXml, TheArchiveIsOfThePreviousMonth) {
  EXPECT_EQ(MesDoArquivo(D(2025, 1, 1)), "202412");
  EXPECT_EQ(MesDoArquivo(D(2025, 1, 31)), "202412");
  EXPECT_EQ(MesDoArquivo(D(2026, 3, 15)), "202602");
  EXPECT_EQ(MesDoArquivo(D(2026, 12, 15)), "202611");
}

// Nothing out of nothing counts as done, 100 %. The text shows two decimals at most and drops
// trailing zeros: 1 of 3 is 33,33 and 1 of 8 is 12,5.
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
  // The first three notes are 20000 bytes of a, b and c; the fourth is left empty and must be
  // packed all the same.
  for (std::size_t i = 0; i < notas.size(); ++i) Grava(notas[i], i == 3 ? "" : std::string(20000, 'a' + i));
  ui::ScriptedDialogs dialogos;
  ui::ScopedDialogs scoped(dialogos);
  AmbienteCompacta a;
  a.pathNFe = raiz.p / "NFe";
  a.hoje = [] { return D(2026, 3, 10); };
  fs::path aberta;
  a.escolheArquivos = [&](const fs::path& pasta) -> std::optional<std::vector<fs::path>> {
    // Keeps the folder the dialog was opened at: with today at 10 March 2026 it must be
    // NFe/NFCe/202602, checked after the run.
    aberta = pasta;
    return notas;
  };
  const fs::path destino = raiz.p / "Contador";
  fs::create_directories(destino);
  a.escolhePasta = [&]() -> std::optional<fs::path> { return destino; };
  int progressos = 0;
  a.aoProgredir = [&] { ++progressos; };
  // The settings are moved in here; their callbacks still refer to aberta, destino and progressos,
  // which live until the test ends.
  ApresentadorCompactaNFCe tela(std::move(a));
  // The two progress lines read their captions until the packing starts.
  EXPECT_EQ(tela.TextoArquivo(), "Compactação Arquivo");
  EXPECT_EQ(tela.TextoGeral(), "Compactação Geral");
  tela.Compactar();
  EXPECT_EQ(aberta, mes);
  EXPECT_TRUE(dialogos.sawMessage(
      QString::fromStdString("Compactação concluída! Arquivo está em: " + (destino / "202602.zip").string())))
      << dialogos.messages().join("|").toStdString();
  // Entries are bare file names: the note from Contingencia appears without its folder.
  EXPECT_EQ(Entradas(destino / "202602.zip"), (std::set<std::string>{notas[0].filename(), notas[1].filename(),
                                                                     notas[2].filename(), notas[3].filename()}));
  // The buyers' documents of the month are in it: the archive is its owner's only, as the notes are.
  EXPECT_EQ(fs::status(destino / "202602.zip").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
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
  // An empty optional is a cancelled dialog. With no files chosen, the folder must not even be
  // asked for.
  a.escolheArquivos = [](const fs::path&) -> std::optional<std::vector<fs::path>> { return std::nullopt; };
  a.escolhePasta = [&]() -> std::optional<fs::path> {
    pastaPedida = true;
    return raiz.p;
  };
  ApresentadorCompactaNFCe tela(a);
  tela.Compactar();
  EXPECT_FALSE(pastaPedida);
  EXPECT_EQ(tela.TextoArquivo(), "Compactação Arquivo");
  EXPECT_EQ(tela.TextoGeral(), "Compactação Geral");
  EXPECT_TRUE(
      dialogos.sawMessage(QString::fromUtf8("Nenhum arquivo XML selecionado - nenhum arquivo foi compactado.")));
  // Files chosen, the folder dialog cancelled.
  Grava(raiz.p / "a-nfe.xml", "x");
  a.escolheArquivos = [&](const fs::path&) -> std::optional<std::vector<fs::path>> {
    return std::vector{raiz.p / "a-nfe.xml"};
  };
  a.escolhePasta = []() -> std::optional<fs::path> { return std::nullopt; };
  // A second presenter, because the first was built before the callbacks were replaced.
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
  // A callback that returns false stops the packing: CompactaArquivos answers false without
  // throwing. The old file is plain text and no zip, so comparing its content shows that it was
  // not replaced.
  EXPECT_FALSE(CompactaArquivos({raiz.p / "a.xml"}, raiz.p / "202602.zip", [](const ProgressoZip&) { return false; }));
  std::ifstream antigo(raiz.p / "202602.zip");
  std::string t((std::istreambuf_iterator<char>(antigo)), {});
  EXPECT_EQ(t, "antigo");
  // A source that does not exist is an error and not a stop, so it throws; no partial file may
  // remain after the two attempts.
  EXPECT_THROW(CompactaArquivos({raiz.p / "sumiu.xml"}, raiz.p / "202602.zip"), FalhaCompactacao);
  EXPECT_FALSE(fs::exists(raiz.p / "202602.zip.parcial"));
}

// The month packed by the crash test: enough files that the kill lands well inside the zip.
std::vector<fs::path> MesGrande(const fs::path& pasta) {
  std::vector<fs::path> notas;
  for (int i = 0; i < 40; ++i) {
    // Adding to 100000000 keeps nine digits, so the forty names differ but have one length. The
    // nItem numbers run on from file to file (0 to 1999, then 2000 to 3999), so the contents
    // differ too.
    notas.push_back(pasta / ("4326020000000000000065001" + std::to_string(100000000 + i) + "-nfe.xml"));
    std::string conteudo;
    for (int linha = 0; linha < 2000; ++linha)
      conteudo += "<det nItem=\"" + std::to_string(i * 2000 + linha) + "\"/>\n";
    Grava(notas.back(), conteudo);
  }
  return notas;
}

// Runs only as the child of ArquivoInterrompido: packs the month and dies by SIGKILL halfway through.
TEST(ArquivoInterrompidoFilho, CompactaEMorreNoMeio) {
  // Without the variable, as in an ordinary run of the suite, the test skips itself.
  const char* pasta = std::getenv("MORVELA_ARQUIVO_PASTA");
  if (!pasta) GTEST_SKIP() << "the child of ArquivoInterrompido";
  std::vector<fs::path> notas;
  for (const auto& e : fs::directory_iterator(fs::path(pasta) / "notas")) notas.push_back(e.path());
  CompactaArquivos(notas, fs::path(pasta) / "202602.zip", [](const ProgressoZip& p) {
    // Doubling the amount done avoids a division: of 1000, the kill comes at the first report of
    // 500 or more. SIGKILL cannot be caught, so no destructor or clean-up runs and the folder
    // stays as it was at that moment.
    if (p.feitoTotal * 2 >= p.total) std::raise(SIGKILL);
    return true;
  });
  // Reached when the packing ends without the kill; the child then ends by itself, and the
  // parent's wait for a SIGKILL fails.
  FAIL() << "not killed";
}

// Killed while writing the zip: nothing under the archive's name (or the previous archive intact),
// no partial file left in the accountant's folder once the packing runs again, and that run gives
// the whole archive.
TEST(ArquivoInterrompido, MortoNoMeioNadaPelaMetadeEAReexecucaoCompleta) {
  for (const bool haviaArquivo : {false, true}) {
    SCOPED_TRACE(haviaArquivo ? "over an earlier archive" : "first archive");
    Pasta raiz;
    const std::vector<fs::path> notas = MesGrande(raiz.p / "notas");
    const fs::path destino = raiz.p / "202602.zip";
    // The earlier archive holds one note of the forty, so it cannot be taken for the new one.
    if (haviaArquivo) ASSERT_TRUE(CompactaArquivos({notas[0]}, destino));

    ASSERT_TRUE(
        testsupport::FilhoMorreComSigkill("ArquivoInterrompidoFilho.*", {{"MORVELA_ARQUIVO_PASTA", raiz.p.string()}}));
    if (haviaArquivo) {
      EXPECT_EQ(Entradas(destino), std::set<std::string>{notas[0].filename().string()}) << "the earlier archive";
    } else {
      EXPECT_FALSE(fs::exists(destino));
    }

    ASSERT_TRUE(CompactaArquivos(notas, destino));
    std::set<std::string> esperadas;
    for (const auto& n : notas) esperadas.insert(n.filename().string());
    EXPECT_EQ(Entradas(destino), esperadas);
    std::vector<std::string> sobras;
    // Whatever is neither the archive nor the notes folder counts as left over, so a partial file
    // is found whatever its name.
    for (const auto& e : fs::directory_iterator(raiz.p)) {
      if (e.path() != destino && e.path().filename() != "notas") sobras.push_back(e.path().filename().string());
    }
    EXPECT_TRUE(sobras.empty()) << "left in the folder: " << testing::PrintToString(sobras);
  }
}

}  // namespace
