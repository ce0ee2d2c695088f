#include "cash/PreparacaoConfiguracoes.h"

#include <algorithm>

#include "config/NfceSequenceName.h"
#include "platform/db/Query.h"

namespace morvela::cash {

PreparacaoConfiguracoes PreparaConfiguracoes(db::Database& banco, const config::ChavesMenu& chaves, bool peloOperador,
                                             int larguraTela, const std::string& codigoEmissor) {
  PreparacaoConfiguracoes p;
  p.peloOperador = peloOperador;
  if (!peloOperador) {
    // Left of the centre, kept within the display: at 1024 pixels the panel would start 38 before its left edge.
    p.left = std::clamp((larguraTela - p.width) / 2 - 100, 0, std::max(0, larguraTela - p.width));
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
