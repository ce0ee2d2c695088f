#pragma once
// What the settings panel's buttons open in other parts of the program. The program's wiring (src/app)
// fills these hooks and hands them to the panel when it is made (ServicosPainel::Ganchos); a button whose
// hook is empty says it is not available yet.
#include <functional>

class QWidget;

namespace morvela::config {

struct GanchosPainel {
  std::function<void(QWidget* dono)> CadastroEmpresa;   // "Cadastro da Empresa", after the service password
  std::function<void(QWidget* dono)> AutorizadosXml;    // "Autorizados XML", for an administrator
  std::function<void(QWidget* dono)> TabelaEspecie;     // "Tabela Espécie" (tab "Formas Pagamento")
  std::function<void(QWidget* dono)> NaturezaOperacao;  // the hidden RXSB_Natope (tab "Tabelas")
  // The content of the tab "Tabelas" (reference-table loaders, rebuilds and mass tax updates), built by
  // the reference-tables code and placed by the panel; null when not wired.
  std::function<QWidget*(QWidget* pai)> CriaAbaTabelas;
};

}  // namespace morvela::config
