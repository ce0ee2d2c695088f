#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "DfeTestEnvironment.h"
#include "platform/dfe/Certificate.h"
#include "platform/dfe/CnpjCheck.h"
#include "platform/dfe/DFeExceptions.h"
#include "platform/dfe/DFeSSL.h"
#include "platform/types/Clock.h"

namespace morvela::dfe {
namespace {

using teste::Pki;

TEST(Certificado, AbreA1ComSenhaEExtraiDadosDoTitular) {
  const auto c = Certificado::DeArquivoPkcs12(Pki().clientePfx, Pki().senha);
  EXPECT_EQ(c.CNPJ(), Pki().cnpj);
  EXPECT_EQ(c.NumeroSerie(), Pki().serieCliente);
  EXPECT_EQ(c.RazaoSocial(), "EMPRESA TESTE LTDA");
  EXPECT_EQ(c.SubjectName().rfind("CN=EMPRESA TESTE LTDA:" + Pki().cnpj + ",", 0), 0u) << c.SubjectName();
  EXPECT_NE(c.IssuerName().find("CN=AC Teste Morvela"), std::string::npos) << c.IssuerName();
  EXPECT_FALSE(c.Vencido());
  EXPECT_GT(c.DataVenc(), std::chrono::system_clock::now() + std::chrono::hours(24 * 300));
}

TEST(Certificado, CNPJAlfanumericoDoTitularComAsLetras) {
  const testpki::PkiTeste pki =
      testpki::GerarPki((teste::PastaTeste() / "pki-alfanumerico").string(), "senha-teste", "12ABC345000X73");
  const auto c = Certificado::DeArquivoPkcs12(pki.clientePfx, pki.senha);
  EXPECT_EQ(c.CNPJ(), "12ABC345000X73");
  EXPECT_EQ(c.RazaoSocial(), "EMPRESA TESTE LTDA");
  EXPECT_NO_THROW(ConferirCNPJCertificado("12ABC34501DE35", c.CNPJ()));
  EXPECT_THROW(ConferirCNPJCertificado("11222333000181", c.CNPJ()), EPdkDFeException);
}

TEST(Certificado, SenhaErradaEhRecusadaSemMostrarASenha) {
  try {
    Certificado::DeArquivoPkcs12(Pki().clientePfx, "senha-errada-123");
    FAIL() << "abriu com a senha errada";
  } catch (const EPdkDFeException& e) {
    EXPECT_EQ(std::string(e.what()), "Senha do certificado inválida: " + Pki().clientePfx);
  }
}

TEST(Certificado, ArquivoQueNaoEhPkcs12) {
  EXPECT_THROW(Certificado::DePkcs12("isto não é um certificado", "x", "DadosPFX"), EPdkDFeException);
  EXPECT_THROW(Certificado::DeArquivoPkcs12((teste::PastaTeste() / "nao-existe.pfx").string(), "x"), EPdkDFeException);
}

TEST(Certificado, ArquivoAntigoRc2ComCadeiaUsaOCertificadoDaChave) {
  // RC2-40 protected, CA first, no key id tying key and certificate together.
  const auto c = Certificado::DeArquivoPkcs12(Pki().clienteRc2Pfx, Pki().senha);
  EXPECT_EQ(c.NumeroSerie(), Pki().serieCliente);
  EXPECT_EQ(c.CNPJ(), Pki().cnpj);
  ASSERT_EQ(c.Cadeia().size(), 1u);
  EXPECT_EQ(c.DerBase64(), Certificado::DeArquivoPkcs12(Pki().clientePfx, Pki().senha).DerBase64());
}

// A certificate outside its validity is refused with the date it expired or starts, as its own kind of failure
// (never taken for an authority that did not answer).
TEST(Certificado, ForaDaValidadeEhInformado) {
  struct Caso {
    const char* nome;
    std::string pfx;
    std::string texto;  // the message before the date
    bool fim;           // the date is the end (else the start)
  } casos[] = {
      {"expired", Pki().clienteVencidoPfx, "Data de Validade do Certificado já expirou: ", true},
      {"not valid yet", Pki().clienteFuturoPfx, "Certificado Digital ainda não é válido: válido a partir de ", false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TDFeSSL ssl;
    ssl.SetArquivoPFX(c.pfx);
    ssl.SetSenha(Pki().senha);
    try {
      ssl.VerificarValidadeCertificado();
      ADD_FAILURE() << "certificado fora da validade aceito";
    } catch (const EPdkDFeExceptionCertificadoForaDaValidade& e) {
      EXPECT_EQ(std::string(e.what()), c.texto + FormatarData(c.fim ? ssl.CertDataVenc() : ssl.CertDataInicio()));
    }
  }
}

// Validity is judged by the program's clock: the same certificate is refused
// once the clock passes its end and accepted again when the clock goes back.
TEST(Certificado, ValidadePeloRelogioDoPrograma) {
  TDFeSSL ssl;
  ssl.SetArquivoPFX(Pki().clientePfx);
  ssl.SetSenha(Pki().senha);
  const auto fim = ssl.CertDataVenc();
  {
    clock::ScopedSource depois([fim] { return fim + std::chrono::seconds(1); });
    EXPECT_TRUE(Certificado::DeArquivoPkcs12(Pki().clientePfx, Pki().senha).Vencido());
    EXPECT_THROW(ssl.VerificarValidadeCertificado(), EPdkDFeException);
  }
  clock::ScopedSource antes([fim] { return fim - std::chrono::seconds(1); });
  EXPECT_NO_THROW(ssl.VerificarValidadeCertificado());
}

TEST(Certificado, NumeroSerieNormalizado) {
  EXPECT_EQ(NormalizarNumeroSerie(" 00 1a 2b 3C "), "1A2B3C");
  EXPECT_EQ(NormalizarNumeroSerie("Não Instalado"), "NãOINSTALADO");  // not a serial: kept, matches none
}

TEST(PastaCertificados, EscolhePeloNumeroDeSerie) {
  const auto pasta = teste::PastaTeste() / "store";
  std::filesystem::create_directories(pasta);
  std::filesystem::copy_file(Pki().clientePfx, pasta / "a-valido.pfx", std::filesystem::copy_options::skip_existing);
  std::filesystem::copy_file(Pki().clienteVencidoPfx, pasta / "b-vencido.P12",
                             std::filesystem::copy_options::skip_existing);
  teste::GravarArquivo(pasta / "c-lixo.pfx", "lixo");

  TDFeSSL ssl;
  ssl.SetPastaCertificados(pasta.string());
  ssl.SetSenha(Pki().senha);
  const auto lista = ssl.LerCertificadosStore();
  ASSERT_EQ(lista.size(), 2u);
  EXPECT_EQ(lista[0].NumeroSerie, Pki().serieCliente);
  EXPECT_EQ(lista[1].NumeroSerie, Pki().serieClienteVencido);
  EXPECT_EQ(lista[1].CNPJ, Pki().cnpj);

  // As the settings store it: blanks removed, upper case; a leading zero byte as Windows may show it.
  ssl.SetNumeroSerie("00" + Pki().serieClienteVencido);
  EXPECT_LT(ssl.CertDataVenc(), std::chrono::system_clock::now());
  ssl.SetNumeroSerie(Pki().serieCliente);
  EXPECT_GT(ssl.CertDataVenc(), std::chrono::system_clock::now());

  ssl.SetNumeroSerie("NÃO INSTALADO");
  EXPECT_THROW(ssl.CertCNPJ(), EPdkDFeException);

  // A wrong password: no file opens, and the message says the password is the likely cause.
  const auto abrir = [&](const std::string& serie, const std::string& senha) {
    try {
      PastaCertificados(pasta.string()).Abrir(serie, senha);
    } catch (const EPdkDFeException& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  EXPECT_NE(abrir(Pki().serieCliente, "errada")
                .find("nenhum dos 3 arquivo(s) de certificado abriu com a senha "
                      "configurada (senha do certificado incorreta?)"),
            std::string::npos);
  EXPECT_EQ(abrir(Pki().serieCliente, Pki().senha), "");
  // The right password and a serial that is not there: only the file that does not open is named.
  EXPECT_NE(abrir("0102", Pki().senha).find("- 1 arquivo(s) de certificado não abriram"), std::string::npos);
}

TEST(TDFeSSL, SemCertificadoConfigurado) {
  TDFeSSL ssl;
  try {
    ssl.CertCNPJ();
    FAIL();
  } catch (const EPdkDFeException& e) {
    EXPECT_STREQ(e.what(), "Certificado não informado.");
  }
}

TEST(TDFeSSL, DadosPfxEmMemoria) {
  TDFeSSL ssl;
  ssl.SetDadosPFX(teste::LerArquivo(Pki().clientePfx));
  ssl.SetSenha(Pki().senha);
  EXPECT_EQ(ssl.CertCNPJ(), Pki().cnpj);
  EXPECT_TRUE(ssl.CertificadoCarregado());
  ssl.SetSenha("outra");  // a changed setting closes the certificate
  EXPECT_FALSE(ssl.CertificadoCarregado());
  EXPECT_THROW(ssl.CertCNPJ(), EPdkDFeException);
}

struct CasoCnpj {
  const char* documento;
  const char* certificado;
  const char* erro;  // nullptr: passes
};

TEST(ValidarCNPJCertificado, Casos) {
  const CasoCnpj casos[] = {
      {"11222333000181", "11222333000181", nullptr},
      {"11.222.333/0002-62", "11222333000181", nullptr},  // another branch, same root
      {"11444777000161", "11222333000181", "O CNPJ do Documento é diferente do CNPJ do Certificado Digital"},
      {"11222333000182", "11222333000181", "Erro CNPJ Documento: Dígito verificador inválido. (11222333000182)"},
      {"12345678909", "11222333000181", nullptr},  // CPF emitter
      {"11444777000161", "", nullptr},             // certificate without CNPJ (e-CPF)
      // alphanumeric CNPJ: letters count, they are not dropped into a "CPF"
      {"12ABC34501DE35", "11222333000181", "O CNPJ do Documento é diferente do CNPJ do Certificado Digital"},
      {"12.abc.345/01de-35", "12ABC345000X73", nullptr},  // same root, lower case and separators
      {"12ABC34501DE35", "12ABC345000X73", nullptr},
      {"12ABC34501DE36", "12ABC345000X73", "Erro CNPJ Documento: Dígito verificador inválido. (12ABC34501DE36)"},
      {"12ABC34501DE35", "11222333AB0152", "O CNPJ do Documento é diferente do CNPJ do Certificado Digital"},
      {"12ABC3450", "11222333000181", "Erro CNPJ Documento: CNPJ deve ter 14 dígitos. (12ABC3450)"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.documento);
    if (c.erro == nullptr) {
      EXPECT_NO_THROW(ConferirCNPJCertificado(c.documento, c.certificado));
    } else {
      try {
        ConferirCNPJCertificado(c.documento, c.certificado);
        ADD_FAILURE() << "aceito";
      } catch (const EPdkDFeException& e) {
        EXPECT_STREQ(e.what(), c.erro);
      }
    }
  }
}

}  // namespace
}  // namespace morvela::dfe
