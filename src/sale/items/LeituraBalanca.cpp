/*
 * Formats a scale reading for the settings' test panel and picks a verdict from the weight or,
 * when that is not positive, from the last weight read.
 */
#include "sale/items/LeituraBalanca.h"

#include <cmath>
#include <cstdio>

#include "shell/util/funx/Funx.h"

namespace morvela::sale::items {

std::string VeredictoLeitura(double peso, double ultimoPesoLido) {
  if (peso > 0) return "Leitura OK !";
  // Truncation goes toward zero, so -1.9 selects -1 and -0.5 selects the timeout case.
  switch (static_cast<long long>(std::trunc(ultimoPesoLido))) {
    case -10: return "Sobrepeso !";
    case -2: return "Peso Negativo !";
    case -1: return "Peso Instavel ! \nTente Nova Leitura";
    case 0: return "TimeOut !\nColoque o produto sobre a Balança!";
    default: return {};
  }
}

void RegistraLeituraTeste(PainelTesteBalanca& painel, const std::string& resposta, double peso, double ultimoPesoLido) {
  // The separator goes in before an answer, not after it, so the list neither starts nor ends with
  // dashes.
  if (!painel.FRespostalist.empty()) painel.FRespostalist.push_back(std::string(80, '-'));
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.3f", peso);
  std::string texto = buffer;
  if (auto dot = texto.find('.'); dot != std::string::npos) texto[dot] = ',';
  painel.sttpeso = texto;
  painel.sttresposta = funx::CaracteresVisiveis(resposta);
  painel.FRespostalist.push_back(painel.sttresposta);
  std::string veredicto = VeredictoLeitura(peso, ultimoPesoLido);
  // A code without a verdict leaves the earlier text in Memo1.
  if (!veredicto.empty()) painel.Memo1 = veredicto;
}

}  // namespace morvela::sale::items
