#pragma once
// Numbers of this terminal's series that the authority holds under notes this database never issued (539, or 204
// on another key): another terminal, with a database of its own, issues on the series. The operator is told once,
// naming the numbers: once per sale, and once per batch of the reprint screen.
//
// Include as: #include "nfce/OutroTerminalNaSerie.h"

#include <cstdint>
#include <string>
#include <vector>

namespace morvela::nfce {

struct NumeroDeOutroTerminal {
  std::int64_t numero = 0;
  std::string serie;
  std::string chave;  // the key of the note the authority holds under the number
};

// The key a duplicate-number reason names ("...[chNFe:<key>]..."); empty when it names none.
std::string ChaveNoMotivoDeDuplicidade(const std::string& xMotivo);

// "Erro PDV 20322 - ..." naming the numbers (and, for one number, the note that holds it); empty for none.
std::string AvisoOutroTerminalNaSerie(const std::vector<NumeroDeOutroTerminal>& numeros);

}  // namespace morvela::nfce
