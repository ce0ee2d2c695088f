#pragma once
// The scale test of the settings' "Balanças" tab: what a reading shows there
// (weight, readable answer, the answers so far, the verdict).

#include <string>
#include <vector>

namespace morvela::sale::items {

struct PainelTesteBalanca {
  std::string sttpeso;                     // "######0.000"
  std::string sttresposta;                 // the answer made readable
  std::vector<std::string> FRespostalist;  // the answers, each later one after a line of 80 "-"
  std::string Memo1;                       // the verdict
};

// The verdict of a reading: "Leitura OK !" above zero, otherwise by the last
// weight read (truncated): -10, -2, -1, 0; other values give nothing.
std::string VeredictoLeitura(double peso, double ultimoPesoLido);

// Records one reading in the test panel.
void RegistraLeituraTeste(PainelTesteBalanca& painel, const std::string& resposta, double peso, double ultimoPesoLido);

}  // namespace morvela::sale::items
