#pragma once
// The TEF library's event handlers, one set for every operation that drives the library (the
// payment screen's card payment and the set-up form's test operation). What an owner does its own
// way (where the lines go, how a field is asked, how its panes and receipts are shown) comes in as
// a parameter.
//
// Include as: #include "payment/tef/EventosTEF.h"

#include <functional>
#include <string>

#include "payment/record/VendaClass.h"
#include "platform/tef/TPdkTEFAPI.h"

namespace morvela::payment {

class TelaTEF;

struct DonoEventosTEF {
  TVenda* venda = nullptr;
  TelaTEF* tela = nullptr;
  // The library's own log lines and the wait notices (the log pane).
  std::function<void(const std::string&)> LinhaDoLog;
  // The lines the handlers write (menus, fields, the end of an operation).
  std::function<void(const std::string&)> Log;
  // Asks a field of the provider; kRespostaCancelar when cancelled.
  std::function<std::string(const tef::TPdkTEFDefinicaoCampo&)> PerguntaCampo;
  // The operator's and customer's panes, and the text that blanks them.
  std::string* mensagemOperador = nullptr;
  std::string* mensagemCliente = nullptr;
  std::string paineisVazios;
  bool processaEventosNaMensagem = false;  // a message lets the window take keys too
  // The QR-code display setting (4: printed), read when the code arrives.
  std::function<int()> ExibicaoQRCode;
  std::function<void(const std::string&)> MostraQRCode;
  std::function<void(TStatusVenda)> MudaStatus;
  std::function<void(const std::string&)> ImprimeRelatorio;
  std::function<void(const tef::TPdkTEFResp&)> ImprimeComprovantes;
  std::function<void()> ImprimeTodosComprovantes;
  // A payment of the record was confirmed or cancelled.
  std::function<void()> PagamentosMudaram;
  // Set by the operator's [Esc] while the provider works; the next wait cancels and clears it.
  bool* cancelarEspera = nullptr;
};

// Sets every event of `tef` to the shared handlers, working for `dono`.
void LigaEventosTEF(tef::TPdkTEFAPI& tef, DonoEventosTEF dono);

}  // namespace morvela::payment
