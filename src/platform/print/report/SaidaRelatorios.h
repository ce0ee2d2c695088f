#pragma once
// Where the program's reports go: one facade every printout calls, so a test
// catches the reports (as PDF) instead of reaching a printer or a window.
//
// Include as: #include "platform/print/report/SaidaRelatorios.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/print/report/Relatorio.h"

namespace morvela::print::report {

class SaidaRelatorios {
 public:
  virtual ~SaidaRelatorios() = default;
  // Throws std::runtime_error when printing fails.
  virtual void Imprimir(const Relatorio& relatorio, const std::string& impressora, int copias) = 0;
  virtual void Visualizar(const Relatorio& relatorio, const std::string& impressora) = 0;
  // The printers a printout can be sent to by name (the settings panel lists them).
  virtual std::vector<std::string> Impressoras();
  // Of the last Imprimir that returned: empty when the printer confirmed it printed, else what is
  // known ("enviado à impressora ..."), for the caller to say it as it is.
  std::string AvisoUltimaImpressao;
};

// Prints with Qt (CUPS) and previews in a window.
class SaidaRelatoriosQt final : public SaidaRelatorios {
 public:
  void Imprimir(const Relatorio& relatorio, const std::string& impressora, int copias) override;
  void Visualizar(const Relatorio& relatorio, const std::string& impressora) override;
};

// The program's output (SaidaRelatoriosQt unless replaced).
SaidaRelatorios& SaidaDoPrograma();
// Replaces it (tests); null restores the default.
void SetSaidaDoPrograma(std::shared_ptr<SaidaRelatorios> saida);

}  // namespace morvela::print::report
