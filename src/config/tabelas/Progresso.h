#pragma once
// What the reference-table work tells the tab's progress panel while it runs: the loads, the fixed
// rebuilds and the mass updates call it; the tab renders it (Panel20 with "Aguarde...", the title
// Label85, the counter Label86 and the bar progress_efetivo); tests record it.
//
// Include as: #include "config/tabelas/Progresso.h"

#include <string>

namespace morvela::config::tabelas {

class Progresso {
 public:
  virtual ~Progresso() = default;
  virtual void Mostra() {}                                   // the panel shown, both labels cleared
  virtual void Titulo(const std::string& /*t*/) {}           // Label85
  virtual void Faixa(int /*maximo*/) {}                      // the bar from 0 to `maximo`, at 0
  virtual void Avanca(int /*posicao*/, int /*contador*/) {}  // bar at `posicao`; Label86 shows `contador` (0: empty)
  virtual void Esconde() {}                                  // labels cleared, bar at 0, panel hidden
};

}  // namespace morvela::config::tabelas
