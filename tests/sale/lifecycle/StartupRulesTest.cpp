// The start-up's rules without a window: the certificate notice, the service status with its one
// retry, the company code of QryEmp and the terminal line.
#include "sale/lifecycle/InicioVenda.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <stdexcept>

using namespace morvela::sale;
using namespace std::chrono;

namespace {
constexpr sys_days kHoje = sys_days(2026y / 12 / 15);
sys_seconds em(sys_days dia, int hora) { return sys_seconds(dia) + hours(hora); }
}  // namespace

TEST(CertificateNotice, EdgeCases) {
  struct Caso {
    const char* nome;
    std::optional<sys_seconds> vencimento;
    const char* rotulo;
    bool vencido;
    std::optional<std::string> aviso;
    int dias;
  };
  const Caso casos[] = {
      {"none installed", std::nullopt, "Não Instalado", false, std::nullopt, 0},
      {"expires later today", em(kHoje, 15), "  15/12/2026  ", false, "Este Certificado Vencerá em 0 dias", 0},
      {"expired yesterday", em(kHoje - days(1), 15), "  VENCIDO  ", true,
       "Este Certificado está Vencido desde o dia  14/12/2026", -1},
      {"expired at midnight", sys_seconds(kHoje) - seconds(1), "  VENCIDO  ", true,
       "Este Certificado está Vencido desde o dia  14/12/2026", -1},
      {"ten days left", em(kHoje + days(10), 9), "  25/12/2026  ", false, "Este Certificado Vencerá em 10 dias", 10},
      {"eleven days left: no notice", em(kHoje + days(11), 0), "  26/12/2026  ", false, std::nullopt, 11},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const AvisoCertificado a = AvaliaCertificado(c.vencimento, kHoje);
    EXPECT_EQ(a.rotulo, c.rotulo);
    EXPECT_EQ(a.vencido, c.vencido);
    EXPECT_EQ(a.aviso, c.aviso);
    if (c.vencimento) {
      EXPECT_EQ(a.dias, c.dias);
    }
  }
}

TEST(ServiceStatus, OneRetryThenOfflineAndMissingSchemasNeverOffline) {
  const std::string transporte = "Erro Interno: 55\r\nErro HTTP: 0\r\nURL: https://h/ws\r\nConnection died\r\n";
  const std::string inalcancavel =
      "Não foi possível comunicar com a SEFAZ: as notas vão para contingência offline (Emissão Offline) e serão "
      "transmitidas quando ela responder.";
  struct Caso {
    const char* nome;
    bool internet;
    std::vector<int> respostas;          // -1 throws a transport failure, -2 another failure
    std::optional<std::string> schemas;  // what is wrong with the schema folder
    bool online;
    int chamadas;
    std::optional<std::string> mensagem;
    std::optional<std::string> log;
  };
  const std::string semSchemas =
      "Erro PDV 9120 - Schemas da NFC-e indisponíveis: nenhum arquivo de Schema (*.xsd) na pasta: /x. As notas não "
      "podem ser validadas nem enviadas e ficam como NÃO ENVIADA (não vão para contingência) até a pasta de Schemas "
      "ser corrigida (PDV.ini [Geral] PathSchemas).";
  const std::vector<Caso> casos = {
      {"in operation", true, {107}, {}, true, 1, {}, {}},
      {"another code", true, {108}, {}, false, 1, {}, {}},
      {"fails then 107", true, {-1, 107}, {}, true, 2, {}, {}},
      {"unreachable then another code",
       true,
       {-1, 999},
       {},
       false,
       2,
       inalcancavel,
       "Procedure modo_on_offline  / " + transporte},
      {"unreachable twice: offline, the start-up goes on",
       true,
       {-1, -1},
       {},
       false,
       2,
       inalcancavel,
       "Procedure modo_on_offline  / " + transporte},
      {"another failure twice",
       true,
       {-2, -2},
       {},
       false,
       2,
       "A SEFAZ não informou o status do serviço: as notas vão para contingência offline (Emissão Offline) - "
       "Rejeição: assinatura",
       "Procedure modo_on_offline  / Rejeição: assinatura"},
      {"no schemas: not asked, never offline",
       true,
       {-1},
       "nenhum arquivo de Schema (*.xsd) na pasta: /x",
       true,
       0,
       semSchemas,
       "Procedure modo_on_offline  / Schemas indisponíveis: nenhum arquivo de Schema (*.xsd) na pasta: /x"},
      {"no internet: no call", false, {107}, {}, false, 0, {}, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    int chamadas = 0;
    auto servico = [&]() -> int {
      const int r = c.respostas.at(static_cast<std::size_t>(chamadas++));
      if (r == -1) throw std::runtime_error(transporte);
      if (r == -2) throw std::runtime_error("Rejeição: assinatura");
      return r;
    };
    const EstadoStatusServico s = Modo_on_offline(c.internet, servico, [&] { return c.schemas; });
    EXPECT_EQ(s.online, c.online);
    EXPECT_EQ(s.semSchemas, c.schemas.has_value() && c.internet);
    EXPECT_EQ(chamadas, c.chamadas);
    EXPECT_EQ(s.mensagem, c.mensagem);
    EXPECT_EQ(s.log, c.log);
  }
  EXPECT_FALSE(Modo_on_offline(true, {}).online);  // no status service: offline
}

// The authority answered 107 with a reply time off this terminal's clock: online all the same, and the message
// names the clock beyond the authority's tolerance (every note would be refused 703/704); within it, nothing.
TEST(ServiceStatus, ClockOffTheAuthoritysIsNamedAtTheStatusCall) {
  const auto emOperacao = [] { return kStatusEmOperacao; };
  struct Caso {
    long desvio;
    const char* trecho;  // nullptr: no message
  } casos[] = {{3600, "60 minuto(s) atrasado"}, {-900, "15 minuto(s) adiantado"}, {120, nullptr}, {-300, nullptr}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.desvio);
    const EstadoStatusServico s =
        Modo_on_offline(true, emOperacao, {}, [&]() -> std::optional<long> { return c.desvio; });
    EXPECT_TRUE(s.online);
    if (!c.trecho) {
      EXPECT_FALSE(s.mensagem);
      continue;
    }
    ASSERT_TRUE(s.mensagem);
    EXPECT_NE(s.mensagem->find(c.trecho), std::string::npos) << *s.mensagem;
    EXPECT_NE(s.mensagem->find("acerte a data e a hora do computador"), std::string::npos) << *s.mensagem;
  }
}

// A signing certificate expired or not valid yet: no status is asked (the transport would refuse it before
// sending), the state names the certificate and says the sales stay 'NÃO ENVIADA', never an unreachable
// authority nor offline contingency; a valid one leaves the status call as it is. Said once while it lasts.
TEST(ServiceStatus, ACertificateOutsideItsValidityIsNamedInsteadOfTheAuthority) {
  const std::string certificado = "Certificado digital EMPRESA TESTE LTDA (série 2B3C) vencido em 16/12/2026";
  struct Caso {
    const char* nome;
    std::optional<std::string> falha;
    int chamadas;
    bool online, foraDaValidade;
  } casos[] = {{"outside its validity", certificado, 0, false, true}, {"valid", std::nullopt, 1, true, false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    int chamadas = 0;
    const EstadoStatusServico s = Modo_on_offline(
        true,
        [&] {
          ++chamadas;
          return kStatusEmOperacao;
        },
        {}, {}, [&] { return c.falha; });
    EXPECT_EQ(chamadas, c.chamadas);
    EXPECT_EQ(s.online, c.online);
    EXPECT_EQ(s.certificadoForaDaValidade, c.foraDaValidade);
    if (!c.foraDaValidade) {
      EXPECT_FALSE(s.mensagem);
      continue;
    }
    ASSERT_TRUE(s.mensagem);
    EXPECT_EQ(s.mensagem->rfind(certificado, 0), 0u) << *s.mensagem;
    EXPECT_NE(s.mensagem->find("NÃO ENVIADA"), std::string::npos) << *s.mensagem;
    EXPECT_EQ(s.mensagem->find("SEFAZ"), std::string::npos) << *s.mensagem;
    EXPECT_EQ(s.log, "Procedure modo_on_offline  / " + certificado);
    AvisoStatusServico aviso;
    EXPECT_TRUE(aviso.Mostra(s));
    EXPECT_FALSE(aviso.Mostra(s));  // the next sale's status call: not shown again
  }
}

// The status is asked at start-up, before each sale's note and before [F9]: one outage with one failure is
// shown once; a new failure, or one after the service came back, is shown again.
TEST(StartupStatus, AFailureIsShownOnceWhileItLasts) {
  const auto falha = [](const std::string& texto) {
    EstadoStatusServico e;
    e.mensagem = "Observar Erro possível na pasta Schemas ou seu Caminho - " + texto;
    e.log = "Procedure modo_on_offline  / " + texto;
    return e;
  };
  EstadoStatusServico online;
  online.online = true;
  const EstadoStatusServico offlineSemErro;  // a code other than 107: offline, nothing to show
  struct Passo {
    const char* quando;
    EstadoStatusServico estado;
    bool mostra;
  };
  const std::vector<Passo> passos = {
      {"start-up, service down", falha("Erro Interno: 7"), true},
      {"first sale, still down", falha("Erro Interno: 7"), false},
      {"second sale, still down", falha("Erro Interno: 7"), false},
      {"another failure", falha("Erro Interno: 28"), true},
      {"answers, not 107", offlineSemErro, false},
      {"the same failure again: still the same outage", falha("Erro Interno: 28"), false},
      {"back online", online, false},
      {"down again", falha("Erro Interno: 28"), true},
      {"refused", falha("Erro Interno: 7\r\nErro HTTP: 0\r\nURL: https://h/ws\r\nFailed to connect after 1 ms\r\n"),
       true},
      {"refused again, another duration",
       falha("Erro Interno: 7\r\nErro HTTP: 0\r\nURL: https://h/ws\r\nFailed to connect after 0 ms\r\n"), false},
      {"refused at another address",
       falha("Erro Interno: 7\r\nErro HTTP: 0\r\nURL: https://g/ws\r\nFailed to connect after 0 ms\r\n"), true},
  };
  AvisoStatusServico aviso;
  for (const Passo& p : passos) {
    SCOPED_TRACE(p.quando);
    EXPECT_EQ(aviso.Mostra(p.estado), p.mostra);
  }
}

TEST(StartupTexts, CompanyCodeAndTerminalLine) {
  EXPECT_EQ(CodigoEmpresaConsulta(""), "1");
  EXPECT_EQ(CodigoEmpresaConsulta("ABC"), "1");
  EXPECT_EQ(CodigoEmpresaConsulta(" 02 "), "02");
  EXPECT_EQ(TextoLbData("001", "PORTO ALEGRE", kHoje), "  PDV: 001 - PORTO ALEGRE  15/12/2026  -  Hora: ");
}
