/*
 * Runs a loopback double of the card service for a test day and points the shop's settings at it.
 * The constructor starts the double with generated certificates, then writes its address and CA to
 * Config.ini and its credentials to the database, so both ends agree. Afterwards Proxima scripts
 * the double's answers and Cartoes sums up its orders.
 */
#include "tests/dia/SmartTEFDoDia.h"

#include "db/demo/DemoCartoes.h"
#include "dfe-test-support/TestPki.h"
#include "platform/ini/IniFile.h"

#include <algorithm>
#include <cmath>

namespace morvela::dia {

bool TemSmartTEF(const Plano& p) {
  return std::any_of(p.begin(), p.end(), [](const Acao& a) { return a.verbo == "SMART"; });
}

SmartTEFDoDia::SmartTEFDoDia(const testsupport::CasaDemo& casa) {
  const testpki::PkiTeste pki = testpki::GerarPki((casa.home / "smarttef").string());
  smarttefdouble::ConfiguracaoDuplo c;
  c.certificadoServidor = pki.servidorPem;
  c.chaveServidor = pki.servidorChave;
  c.credenciais = {demo::kSmartTefIntegrador, demo::kSmartTefJwtIntegrador, demo::kSmartTefCnpjIntegrador,
                   demo::kSmartTefLoja,       demo::kSmartTefCnpjLoja,      ""};
  duplo_ = std::make_unique<smarttefdouble::SmartTEFDuplo>(c);
  duplo_->Iniciar();
  ini::TIniFile config(casa.home / "Config.ini");
  config.WriteString("SMARTTEF", "URL", duplo_->Url());
  config.WriteString("SMARTTEF", "ARQUIVO_CA", pki.caPem);
  config.UpdateFile();
  // The demo's credentials and its SmartPOS, as the demo's cards set them.
  const auto& k = c.credenciais;
  // Matching on the id rewrites row 1 if it exists, so there is never a second one.
  casa.Executa(
      "update or insert into CONFIG_SMARTEF (ID_SMARTEF, CNPJ_LOJA, GW_TOKEN_INTEGRADOR, CNPJ_INTEGRADOR, "
      "GT_TOKEN_LOJA, JWT_TOKEN) values (1, '" +
      k.cnpjLoja + "', '" + k.gwIntegrador + "', '" + k.cnpjIntegrador + "', '" + k.gwLoja + "', '" + k.jwtIntegrador +
      "') matching (ID_SMARTEF)");
  if (casa.Consulta("select count(*) from SMART_POS where SERIAL_POS = 'SN-0001'") == "0")
    casa.Executa("insert into SMART_POS (NOME_POS, SERIAL_POS) values ('CAIXA 1', 'SN-0001')");
  casa.Executa("update TBCONFIGURACOES set USA_TEF = 'S', TIPO_TEF = 3");
}

SmartTEFDoDia::~SmartTEFDoDia() { duplo_->Parar(); }

// The number is cast unchecked, so it must be a value of Caso.
void SmartTEFDoDia::Proxima(int caso) { duplo_->Roteiro({static_cast<smarttefdouble::Caso>(caso)}); }

std::pair<long long, int> SmartTEFDoDia::Cartoes() const {
  std::pair<long long, int> r{0, 0};
  // Each order is rounded to cents before the sum, since 19.99 * 100 can fall just below 1999 and
  // truncate to 1998. A CNC order of 19.99 and a PDT order of 5.00 give {1999, 1}; a status in
  // neither group adds nothing.
  for (const auto& o : duplo_->Ordens()) {
    // Charged: concluded, or a refund asked and not yet done (or refused).
    if (o.status == "CNC" || o.status == "SOL_EST" || o.status == "PROC_EST" || o.status == "REJ_EST")
      r.first += std::llround(o.valor * 100);
    else if (o.status == "PDT" || o.status == "PROC_PAG")
      ++r.second;
  }
  return r;
}

}  // namespace morvela::dia
