#pragma once
// The push of the terminal's pending cash movements into the back office's DEBITOSCAIXA.
//
// Each pending CAIXA row (CX_ENVIADO 1, TIPO not 'E') first receives the back-office key it will
// have (the next GEN_DEBITOSDIVERSOS value, kept in CAIXA.CODCAIXA_VOXA and committed on the
// terminal). The row is then marked sent on the terminal, uncommitted, which holds it; the back-office
// row is inserted under its key unless it is already there, and only after the back office committed
// is the mark committed. A push cut short anywhere leaves the row pending, and the next push applies
// it once: the key tells whether the back office already has it. A cancellation of the row's sale
// waits while the row is held, so it finds the row either not yet taken (the push then leaves it) or
// in the back office under its key (its sweep removes it there), whatever moment a push is killed at.
//
// Include as: #include "sale/completion/CaixaRetaguarda.h"

#include <functional>
#include <string>

#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"

namespace morvela::sale::completion {

struct EnvioCaixa {
  std::string numPdv = "001";  // NUM_PDV: the terminal number as the screen shows it (EdPDV)
  db::Time hora{};             // DCX_HORA: the time of the push
  // A failed row: the message ("Erro 1494 ..." / "Erro 1511 ...") with the failure's text.
  std::function<void(const std::string&)> falha;
  // The daily log: the one line of a push a lost connection ended (the same texts; no message for it).
  std::function<void(const std::string&)> log;
  // Called as a row's push reaches a step: "chave" once its key is committed on the terminal, "retaguarda" once the
  // back office has committed its row (its mark not yet committed).
  std::function<void(const char* passo)> aoPassar;
};

struct ResultadoEnvioCaixa {
  int enviados = 0;
  int pendentes = 0;            // rows left for the next push
  bool conexaoPerdida = false;  // a lost connection ended the push
};

// Pushes every pending row. Never throws for a row: a failed row is reported and stays pending. A lost connection
// of either database ends the push, logged once, the rows not sent still pending.
ResultadoEnvioCaixa Atualiza_CaixaVOXA(db::Database& terminal, db::Database& retaguarda, const EnvioCaixa& envio);

}  // namespace morvela::sale::completion
