/*
 * Keeps the one report output the whole program shares and passes its print and preview calls on
 * to the Qt renderer.
 */
#include "platform/print/report/SaidaRelatorios.h"

#include <mutex>

#include "platform/print/report/Renderizador.h"

namespace morvela::print::report {

std::vector<std::string> SaidaRelatorios::Impressoras() { return NomesImpressoras(); }

void SaidaRelatoriosQt::Imprimir(const Relatorio& relatorio, const std::string& impressora, int copias) {
  // Cleared before printing because ImprimirRelatorio can throw: a failed job then leaves no
  // notice from the one before it.
  AvisoUltimaImpressao.clear();
  AvisoUltimaImpressao = ImprimirRelatorio(relatorio, impressora, copias).Aviso;
}

void SaidaRelatoriosQt::Visualizar(const Relatorio& relatorio, const std::string& impressora) {
  VisualizarRelatorio(relatorio, impressora);
}

namespace {
std::mutex& Trava() {
  static std::mutex m;
  return m;
}
// Call it with Trava held: the pointer is read and replaced through this same reference. The Qt
// output is built on first use.
std::shared_ptr<SaidaRelatorios>& Atual() {
  static std::shared_ptr<SaidaRelatorios> saida = std::make_shared<SaidaRelatoriosQt>();
  return saida;
}
}  // namespace

SaidaRelatorios& SaidaDoPrograma() {
  std::lock_guard lock(Trava());
  return *Atual();
}

void SetSaidaDoPrograma(std::shared_ptr<SaidaRelatorios> saida) {
  std::lock_guard lock(Trava());
  Atual() = saida ? std::move(saida) : std::make_shared<SaidaRelatoriosQt>();
}

}  // namespace morvela::print::report
