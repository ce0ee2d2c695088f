/*
 * Checks the folder paths that the settings tree builds from its flags, using a temporary program
 * folder for the fixture tests. Those tests set flags on the shared tree c, ask for a path and
 * compare it with one built by R. The list of levels is filled on first use and then kept, so a
 * test that changes flags between calls has to clear it. The time-zone tests also change a
 * process-wide setting and put it back at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fiscal/document/TimeZoneNow.h"
#include "fiscal/services/TConfiguracoesNFe.h"

using namespace morvela::fiscal;
namespace fs = std::filesystem;
using std::chrono::day;
using std::chrono::month;
using std::chrono::year;

namespace {

class SettingsPath : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name and process id keep tests that run at the same time out of each other's
    // folders.
    raiz = fs::temp_directory_path() /
           ("morvela_paths_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(::getpid()));
    // Removes what an earlier run with the same name and process id may have left, so each test
    // starts from an empty folder.
    fs::remove_all(raiz);
    fs::create_directories(raiz);
    c.SetPastaPrograma(raiz.string());
  }
  void TearDown() override { fs::remove_all(raiz); }

  std::string R(const std::string& rel) const { return (raiz / rel).string(); }

  fs::path raiz;
  TConfiguracoesNFe c;
  // A one-digit month and day show the zero padding, and their different values would reveal a
  // swap.
  const TDataPasta dia = std::chrono::year_month_day{year{2025}, month{3}, day{7}};
};

struct CasoData {
  bool ano, mes, dia;
  const char* esperado;
};

TEST_F(SettingsPath, DateLevels) {
  // Without the year level the month folder carries the year, as in 202503. With it the two split
  // into 2025/03.
  for (const CasoData& k : {CasoData{false, true, false, "nfe/202503"}, CasoData{true, true, false, "nfe/2025/03"},
                            CasoData{true, false, false, "nfe/2025"}, CasoData{false, true, true, "nfe/202503/07"},
                            CasoData{true, true, true, "nfe/2025/03/07"}}) {
    // Without this, the levels filled in by the previous case would still apply and the new flags
    // would have no effect.
    c.Arquivos().OrdenacaoPath().Clear();
    c.Arquivos().SetSepararPorAno(k.ano);
    // Month is set before day because clearing month also clears day. In the reverse order, a
    // month flag of false could undo a day just switched on.
    c.Arquivos().SetSepararPorMes(k.mes);
    c.Arquivos().SetSepararPorDia(k.dia);
    const std::string p = c.Arquivos().GetPath(R("nfe"), "", "", "", dia);
    EXPECT_EQ(p, R(k.esperado));
    // GetPath also creates the folder; nothing in the test does so itself.
    EXPECT_TRUE(fs::is_directory(p));
  }
}

TEST_F(SettingsPath, DayAndMonthFlagsPullEachOther) {
  c.Arquivos().SetSepararPorDia(true);
  EXPECT_TRUE(c.Arquivos().SepararPorMes());
  c.Arquivos().SetSepararPorMes(false);
  EXPECT_FALSE(c.Arquivos().SepararPorDia());
}

TEST_F(SettingsPath, SystemSettingsPutAnNFCeUnderModelAndMonth) {
  c.Geral().SetModeloDF(TdfModeloDF::moNFCe);
  c.Arquivos().SetPathNFe(R("Nfe/Entrada"));
  c.Arquivos().SetSepararPorModelo(true);
  c.Arquivos().SetSepararPorMes(true);
  EXPECT_EQ(c.Arquivos().GetPathNFe(dia), R("Nfe/Entrada/NFCe/202503"));
  // A model passed by the caller takes the place of the configured one: 55 gives NFe although the
  // tree is set to NFCe.
  EXPECT_EQ(c.Arquivos().GetPathNFe(dia, "", "", 55), R("Nfe/Entrada/NFe/202503"));
}

TEST_F(SettingsPath, EmptyPathNFeFallsBackToPathSalvar) {
  c.Arquivos().SetSepararPorMes(true);
  // PathSalvar was never set, so it gives Docs under the program folder, with a trailing separator
  // that is not doubled in the path below.
  EXPECT_EQ(c.Arquivos().PathSalvar(), R("Docs/"));
  EXPECT_EQ(c.Arquivos().GetPathNFe(dia), R("Docs/202503"));
}

TEST_F(SettingsPath, LiteralIsNotRepeated) {
  c.Arquivos().SetAdicionarLiteral(true);
  // The literal is left out when the path already ends in it.
  EXPECT_EQ(c.Arquivos().GetPath(R("x/Inu"), "Inu"), R("x/Inu"));
  EXPECT_EQ(c.Arquivos().GetPath(R("x"), "Inu"), R("x/Inu"));
}

TEST_F(SettingsPath, FilledOrderOutlivesFlagChangesUntilCleared) {
  c.Arquivos().SetSepararPorModelo(true);
  // This first call fills the order with the model level, which is why the same path comes back
  // after the flag goes off.
  EXPECT_EQ(c.Arquivos().GetPath(R("a"), "", "", "", dia, "NFCe"), R("a/NFCe"));
  c.Arquivos().SetSepararPorModelo(false);
  EXPECT_EQ(c.Arquivos().GetPath(R("a"), "", "", "", dia, "NFCe"), R("a/NFCe"));
  c.Arquivos().OrdenacaoPath().Clear();
  EXPECT_EQ(c.Arquivos().GetPath(R("a"), "", "", "", dia, "NFCe"), R("a"));
}

TEST_F(SettingsPath, CnpjLevelUsesTheCertificateWhenTheDocumentHasNone) {
  struct Cert : TDFeSSLSettings {
    // Punctuated on purpose: the folder name below must hold only the 14 digits.
    std::string CertCNPJ() const override { return "11.222.333/0001-81"; }
  } cert;
  c.Arquivos().SetSepararPorCNPJ(true);
  EXPECT_EQ(c.Arquivos().GetPath(R("b"), "", "12.345.678/0001-90"), R("b/12345678000190"));
  EXPECT_EQ(c.Arquivos().GetPath(R("b"), ""), R("b"));  // neither: no level
  c.SetSSL(&cert);
  EXPECT_EQ(c.Arquivos().GetPath(R("b"), ""), R("b/11222333000181"));
}

TEST_F(SettingsPath, EventFolderGetsTheEventLevelWithLiteral) {
  c.Arquivos().SetPathEvento(R("ev"));
  c.Arquivos().SetAdicionarLiteral(true);
  // The event path gains two levels: the literal Evento, then the name of the event type.
  EXPECT_EQ(c.Arquivos().GetPathEvento(TPdkTipoEvento::teCancelamento), R("ev/Evento/Cancelamento"));
}

TEST_F(SettingsPath, DefaultFoldersAreTrimmedWithTrailingSeparator) {
  c.Arquivos().SetPathSchemas("  " + R("sch") + "  ");
  EXPECT_EQ(c.Arquivos().PathSchemas(), R("sch") + "/");
  // c already has a schema folder, so a second tree is needed to see the default one.
  TConfiguracoesNFe outro;
  outro.SetPastaPrograma(raiz.string());
  EXPECT_EQ(outro.Arquivos().PathSchemas(), R("Schemas/"));
  // This default is a file, so it gets no trailing separator.
  EXPECT_EQ(outro.Arquivos().IniServicos(), R("PdkNFeServicos.ini"));
}

// The month folder follows the local date of the configured zone: at 22:30 in São Paulo on the last day of a
// month the universal date is already the next month's first day.
TEST_F(SettingsPath, MonthFolderFollowsTheLocalDateOfTheConfiguredZone) {
  using namespace std::chrono;
  struct Caso {
    sys_seconds utc;
    TTimeZoneConf fuso;
    const char* uf;
    const char* esperado;
  };
  // A copy and not a reference, since the loop overwrites the setting it would refer to.
  const TTimeZoneConf antes = ConfiguracaoFusoHorario();
  // In the manual case, 01:00 UTC on 1 June less two hours is 23:00 on 31 May, so the folder is
  // 202505. In the last case, 15:00 UTC is noon in SP on the same day.
  const Caso casos[] = {
      // 2025-03-31 22:30 in SP = 2025-04-01 01:30 UTC
      {sys_days{2025y / April / 1} + hours{1} + minutes{30},
       {TTimeZoneModoDeteccao::tzDF, ""},
       "SP",
       "nfe/NFCe/202503"},
      // 2025-12-31 21:10 in AC (-05:00) = 2026-01-01 02:10 UTC
      {sys_days{2026y / January / 1} + hours{2} + minutes{10},
       {TTimeZoneModoDeteccao::tzDF, ""},
       "AC",
       "nfe/NFCe/202512"},
      // a fixed offset
      {sys_days{2025y / June / 1} + hours{1}, {TTimeZoneModoDeteccao::tzManual, "-02:00"}, "SP", "nfe/NFCe/202505"},
      // the same instant in daytime of the next month stays there
      {sys_days{2025y / June / 1} + hours{15}, {TTimeZoneModoDeteccao::tzDF, ""}, "SP", "nfe/NFCe/202506"},
  };
  c.Arquivos().SetPathNFe(R("nfe"));
  c.Arquivos().SetSepararPorModelo(true);
  c.Arquivos().SetSepararPorMes(true);
  for (const Caso& k : casos) {
    c.WebServices().SetUF(k.uf);
    c.WebServices().SetTimeZoneConf(k.fuso);
    // The instant is captured by value, so the clock does not depend on the loop variable.
    c.SetRelogio([t = k.utc] { return system_clock::time_point{t}; });
    // The empty date makes the path use the clock set above. A date passed here would bypass the
    // zone conversion under test.
    EXPECT_EQ(c.Arquivos().GetPathNFe({}, "", "", 65), R(k.esperado)) << k.uf;
  }
  // Later tests in this process would otherwise inherit the zone. The checks above are EXPECT, so
  // a failed one still reaches this line.
  ConfiguracaoFusoHorario() = antes;
}

// The tree's time-zone setting is the one the writer and the clock read: setting it on the tree changes the
// process-wide setting at once, with no copy that a caller could forget.
TEST(SettingsTimeZone, TreeSettingIsTheProcessWideSetting) {
  const TTimeZoneConf antes = ConfiguracaoFusoHorario();
  TConfiguracoesNFe c;
  // Holds only while earlier tests in the same process have restored the setting.
  EXPECT_EQ(c.WebServices().TimeZoneConf().Modo, TTimeZoneModoDeteccao::tzSistema);
  c.WebServices().SetTimeZoneConf({TTimeZoneModoDeteccao::tzManual, "-02:00"});
  EXPECT_EQ(ConfiguracaoFusoHorario().Modo, TTimeZoneModoDeteccao::tzManual);
  // 45366.5 is noon on 15 March 2024. The manual offset is attached without shifting the time and
  // wins over the one of state 35.
  EXPECT_EQ(DataHoraComFuso(45366.5, 35), "2024-03-15T12:00:00-02:00");
  ConfiguracaoFusoHorario() = antes;
}

}  // namespace
