// PDV.ini as the program reads it into the component: the protected certificate password reaches the
// certificate store, and the time-zone keys (as the demo home writes them) reach the one time-zone setting.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "ComponenteTeste.h"
#include "config/ConfigFeedback.h"
#include "config/PdvIniFile.h"
#include "fiscal/document/XmlElementRules.h"
#include "platform/ini/IniFile.h"
#include "tests/support/caminhos/Caminhos.h"

namespace morvela::fiscal::test {
namespace {

class PdvIniNoComponente : public ComComponente {
 protected:
  void SetUp() override {
    ComComponente::SetUp();
    ::setenv("MORVELA_HOME", raiz.c_str(), 1);
    ::setenv("MORVELA_KEY_FILE", (raiz / "morvela.key").c_str(), 1);
    ::unsetenv("MORVELA_WINDOWS_ROOT");
    // A machine kept in universal time, where the computer's offset is "+00:00".
    const char* tz = std::getenv("TZ");
    tzAntes = tz ? tz : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
  }
  void TearDown() override {
    if (tzAntes.empty())
      ::unsetenv("TZ");
    else
      ::setenv("TZ", tzAntes.c_str(), 1);
    ::tzset();
    ComComponente::TearDown();
  }
  void Ler(const std::filesystem::path& arquivo) {
    config::PdvIniView view;
    config::ConfigFeedbackRecorder fb;
    config::PdvIniSettings s;
    config::Leitura_Arquivo_PDV(s, pdk->Configuracoes(), view, fb, arquivo,
                                config::PdvIniOptions{Schemas("PL_009_V4")});
  }
  std::string tzAntes;
};

// The certificate named by its serial number, in a PKCS#12 file that needs the protected password.
TEST_F(PdvIniNoComponente, ProtectedPasswordOpensTheCertificateFoundBySerialNumber) {
  const auto ini = raiz / "PDV.ini";
  {
    ini::TIniFile arq(ini);
    arq.WriteString("Certificado", "NumSerie", Pki().serieCliente);
    arq.WriteProtectedString("Certificado", "Senha", Pki().senha);
    arq.WriteString("WebService", "UF", "SP");
  }
  EXPECT_EQ(LerArquivo(ini).find(Pki().senha), std::string::npos);  // stored protected

  TPdkNFe componente;
  pdk.reset();
  componente.SSL().SetPastaCertificados(Pki().pasta);
  config::PdvIniView view;
  config::ConfigFeedbackRecorder fb;
  config::PdvIniSettings s;
  config::Leitura_Arquivo_PDV(s, componente.Configuracoes(), view, fb, ini,
                              config::PdvIniOptions{Schemas("PL_009_V4")});
  ASSERT_NO_THROW(componente.SSL().CarregarCertificado());
  EXPECT_EQ(componente.SSL().CertCNPJ(), kCNPJEmitente);
  EXPECT_EQ(componente.Configuracoes().Certificados().Senha(), Pki().senha);
  for (const auto& linha : fb.logs) EXPECT_EQ(linha.find(Pki().senha), std::string::npos) << linha;
}

// The demo home's PDV.ini gives Brazilian offsets on a machine kept in universal time.
TEST_F(PdvIniNoComponente, DemoHomeWritesTheEmittersOffsetOnAUtcMachine) {
  // A stand-in for the database tool: the script only needs it to make the database file.
  const auto build = raiz / "build";
  GravarArquivo(build / "tools" / "dbtool" / "morvela-dbtool", "#!/bin/sh\n: > \"$2\"\n");
  std::filesystem::permissions(build / "tools" / "dbtool" / "morvela-dbtool", std::filesystem::perms::owner_all);
  const auto home = raiz / "demo";
  const std::string cmd = "'" + std::string(testsupport::PastaFontes()) + "/scripts/demo-home.sh' '" + build.string() +
                          "' '" + home.string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);

  ConfiguracaoFusoHorario() = {};
  Ler(home / "PDV.ini");
  EXPECT_EQ(pdk->Configuracoes().WebServices().UF(), "RS");
  EXPECT_EQ(DataHoraComFuso(xmlregras::CodificarDataHora(2025, 6, 2, 10, 0, 0), 43), "2025-06-02T10:00:00-03:00");
}

TEST_F(PdvIniNoComponente, TimeZoneKeysReachTheOneSetting) {
  struct Caso {
    const char* texto;
    TTimeZoneModoDeteccao modo;
    const char* esperado;
  };
  const Caso casos[] = {
      {"[WebService]\nUF=AC\n", TTimeZoneModoDeteccao::tzSistema, "+00:00"},
      {"[WebService]\nUF=AC\nTimeZone.Modo=1\n", TTimeZoneModoDeteccao::tzDF, "-05:00"},
      {"[WebService]\nUF=AC\nTimeZone.Modo=2\nTimeZone.Str=-02:00\n", TTimeZoneModoDeteccao::tzManual, "-02:00"},
  };
  for (const auto& k : casos) {
    GravarArquivo(raiz / "PDV.ini", k.texto);
    Ler(raiz / "PDV.ini");
    EXPECT_EQ(ConfiguracaoFusoHorario().Modo, k.modo) << k.texto;
    EXPECT_EQ(DataHoraComFuso(xmlregras::CodificarDataHora(2025, 6, 2, 10, 0, 0), 12),
              std::string("2025-06-02T10:00:00") + k.esperado)
        << k.texto;
  }
}

}  // namespace
}  // namespace morvela::fiscal::test
