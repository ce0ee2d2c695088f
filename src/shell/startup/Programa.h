#pragma once
// The program's start-up order: data module, login, single instance, sale form, shut-down.

#include "shell/connection/TDataModule2.h"
#include "shell/startup/FormularioPrincipal.h"

#include <QString>
#include <filesystem>
#include <functional>
#include <memory>

namespace morvela::shell {

struct OpcoesPrograma {
  std::filesystem::path pastaBase;  // holds Config.ini
  QString pastaInstancia;           // lock and socket of the single instance (empty: runtime folder)
  TDataModule2::Migracao migracao;  // brings the terminal database up to date
  std::function<std::unique_ptr<FormularioPrincipal>()> criaFormularioVenda;
};

// Runs the program from the data module to the end of the sale form's loop. Returns the process
// exit code: 1 when the terminal database could not be reached, 0 otherwise.
int ExecutaPrograma(const OpcoesPrograma& opcoes);

inline constexpr const char* kMensagemJaEmExecucao = "Aplicativo já se encontra em execução !";

}  // namespace morvela::shell
