#pragma once
// The TEF library set up from the terminal's TEF settings: what every user of the library (the card
// payment, the TEF test operation, the cancelling of pending cards, the CPF on the PIN pad) starts from.
//
// Include as: #include "config/BibliotecaTEF.h"

#include <string>

#include "config/TefIniSettings.h"
#include "platform/tef/TPdkTEFAPI.h"

namespace morvela::config {

// Copies the TEF settings of Config.ini into the library: the provider, the automation, the
// terminal, the exchange folder (EnderecoServidor, else `pastaTrocaPadrao`) and the QR display.
// A setting outside its range takes the library's default (pending: confirm; start-up: process
// the pending ones; environment: not defined; QR code: automatic).
void ConfiguraBibliotecaTEF(tef::TPdkTEFAPI& biblioteca, const TefIniSettings& c, const std::string& arqLog,
                            const std::string& pastaTrocaPadrao);

}  // namespace morvela::config
