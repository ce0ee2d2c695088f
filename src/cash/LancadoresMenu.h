#pragma once
// What the fiscal menu starts outside itself: the updater and the remote-support programs (by the
// absolute paths Config.ini [MENU_FISCAL] names, started directly without a shell, a missing
// program reported) and the certificate web page (an address from the settings, opened only when
// it is https).
//
// Config.ini [MENU_FISCAL]: ATUALIZADOR, REMOTO_ANYDESK, REMOTO_SHOWMYPC, REMOTO_ZELMOR (default: the
// program's names in the base folder and its folder "Remoto"), URL_CERTIFICADO (default empty).
//
// Include as: #include "cash/LancadoresMenu.h"

#include <QString>
#include <filesystem>
#include <functional>

namespace morvela::cash {

enum class ProgramaMenu { Atualizador, AnyDesk, ShowMyPC, AcessoZelmor };

struct ConfigLancadores {
  std::filesystem::path atualizador, anyDesk, showMyPC, acessoZelmor;
  QString urlCertificado;
  const std::filesystem::path& Programa(ProgramaMenu p) const;
};

// The settings of `configIni`, with defaults under `pastaBase`.
ConfigLancadores LeConfigLancadores(const std::filesystem::path& configIni, const std::filesystem::path& pastaBase);

// Starts the program with no arguments and does not wait. A relative path, a missing program or a
// failed start is shown and logged ("Erro PDV 2081x - Menu Fiscal - ..."); true when it started.
bool IniciaPrograma(const std::filesystem::path& programa);

// Opens the page when the address is a valid https URL; otherwise shows and logs why not.
// `abre` opens a URL (default: the desktop's browser); tests replace it.
using AbreUrl = std::function<bool(const QString&)>;
bool AbrePaginaCertificado(const QString& url, const AbreUrl& abre = {});

}  // namespace morvela::cash
