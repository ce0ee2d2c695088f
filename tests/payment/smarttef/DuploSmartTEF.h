#pragma once
// The SmartTEF double on loopback for the tests: a throw-away PKI (its CA verifies the double's
// certificate), fixed credentials, and the address the client is given.

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "dfe-test-support/TestPki.h"
#include "payment/smarttef/DadosSmartTEF.h"
#include "payment/smarttef/TSmartTEFIntegracao.h"
#include "smarttef-double/SmartTEFDouble.h"

namespace morvela::smarttefteste {

inline const smarttefdouble::Credenciais kCredenciais{
    "gw-integrador-SEGREDO-1", "jwt-integrador-SEGREDO-2", "11222333000181", "gw-loja-SEGREDO-3", "11444777000161", ""};

struct Duplo {
  Duplo() : pki(testpki::GerarPki(pasta.path().toStdString())) {
    smarttefdouble::ConfiguracaoDuplo c;
    c.certificadoServidor = pki.servidorPem;
    c.chaveServidor = pki.servidorChave;
    c.credenciais = kCredenciais;
    c.arquivoLog = pasta.filePath("duplo.log").toStdString();
    duplo = std::make_unique<smarttefdouble::SmartTEFDuplo>(c);
    duplo->Iniciar();
  }
  smarttef::EnderecoSmartTEF Endereco() const { return {duplo->Url(), pki.caPem, 5000}; }
  static payment::TSmartTEFConfig Configuracao() {
    payment::TSmartTEFConfig c;
    c.GWTokenIntegrador = kCredenciais.gwIntegrador;
    c.JWTTokenIntegrador = kCredenciais.jwtIntegrador;
    c.CNPJIntegrador = kCredenciais.cnpjIntegrador;
    c.GWTokenLoja = kCredenciais.gwLoja;
    c.CNPJLoja = kCredenciais.cnpjLoja;
    return c;
  }
  // The same credentials as the terminal's stored SmartTEF parameters (GravarConfigSmartTEF).
  static payment::ParametrosSmartTEF Parametros() {
    const payment::TSmartTEFConfig c = Configuracao();
    payment::ParametrosSmartTEF p;
    p.GWTokenIntegrador = c.GWTokenIntegrador;
    p.CNPJIntegrador = c.CNPJIntegrador;
    p.GWTokenLoja = c.GWTokenLoja;
    p.CNPJLoja = c.CNPJLoja;
    p.JWTToken = c.JWTTokenIntegrador;
    return p;
  }

  QTemporaryDir pasta;
  testpki::PkiTeste pki;
  std::unique_ptr<smarttefdouble::SmartTEFDuplo> duplo;
};

}  // namespace morvela::smarttefteste
