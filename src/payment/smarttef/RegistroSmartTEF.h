#pragma once
// How a SmartTEF result is shown and kept: the text of its status, the lines it adds to the
// "Log das Operações" memo, and the SmartTEF log file ("TEF" in the base folder, "SmarTEF" +
// ddmmyyyy + ".Log", each entry the memo's text and a line of 70 '-'). No line carries a
// credential: results hold none.
//
// Include as: #include "payment/smarttef/RegistroSmartTEF.h"

#include <filesystem>
#include <string>
#include <vector>

#include "payment/smarttef/TSmartTEFIntegracao.h"

namespace morvela::payment {

// "APROVADO", "OPERACAO CANCELADA", "AGUARDANDO PAGAMENTO" ...; an unknown status as it stands.
std::string TextoDoStatus(const TResultadoPagamento& r);

// "hh:nn:ss - " + texto, at the clock's current time.
std::string LinhaComHora(const std::string& texto);

// The memo lines of a result: the two time-stamped error lines under `titulo` when the call
// failed, else the "[transacao]" block.
std::vector<std::string> LinhasDoResultado(const std::string& titulo, const TResultadoPagamento& r);

// A final status: approved, or denied, cancelled, rejected, refunded, refund denied.
bool ResultadoFinal(const TResultadoPagamento& r);

std::filesystem::path CaminhoLogSmarTEF();  // today's file
// Appends the memo and the separator to today's file, creating the folder and the file.
void GravarLogSmarTEF(const std::vector<std::string>& memo);

}  // namespace morvela::payment
