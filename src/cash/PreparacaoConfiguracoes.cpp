#include "cash/PreparacaoConfiguracoes.h"

#include "config/NfceSequenceName.h"
#include "platform/db/Query.h"

namespace morvela::cash {

PreparacaoConfiguracoes PreparaConfiguracoes(db::Database& banco, const config::ChavesMenu& chaves, bool peloOperador,
                                             int larguraTela, const std::string& codigoEmissor) {
  PreparacaoConfiguracoes p;
  p.peloOperador = peloOperador;
  if (!peloOperador) {
    p.left = (larguraTela - p.width) / 2 - 100;
    p.top = 45;
  }
  p.cpfPinpadMarcado = chaves.CPF_PINPAD == "S";
  const bool usaTef = chaves.USA_TEF == "S";
  p.cpfPinpadHabilitado = usaTef;
  p.tefHabilitado = usaTef;
  if (!usaTef && peloOperador) p.cpfPinpadMarcado = false;
  try {
    // The name accepts digits only: a setting never changes the statement.
    const std::string gerador = config::NomeSequenciaNFCe(codigoEmissor);
    db::Query q(banco);
    q.SQL.Add("SELECT GEN_ID(" + gerador + ",0) AS CODIGO from rdb$database");
    q.Open();
    p.numeroNota = q.FieldByName("CODIGO").AsInt64();
  } catch (const std::exception& e) {
    p.erroNumeroNota = e.what();
  }
  return p;
}

}  // namespace morvela::cash
