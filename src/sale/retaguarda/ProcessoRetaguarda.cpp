/*
 * Works out which program to start, launches it detached and remembers its pid. Inicia looks for a
 * running copy, then for the file, then starts it, and only a successful start changes pid_. The
 * pid is kept in this object alone, so a copy started through another object is not noticed.
 */
#include "sale/retaguarda/ProcessoRetaguarda.h"

#include "platform/ini/IniFile.h"
#include "platform/ini/SharedIniFile.h"

#include <QProcess>

#include <cerrno>
#include <csignal>
#include <system_error>

namespace morvela::sale {

std::filesystem::path ProcessoRetaguarda::Programa(const std::filesystem::path& configIni,
                                                   const std::filesystem::path& pastaBase) {
  std::string programa;
  try {
    programa = ini::SharedIniFile(configIni)->ReadString("RETAGUARDA", "PROGRAMA", "");
  } catch (const std::exception&) {
    programa.clear();  // an unreadable Config.ini was reported at start-up; the default applies
  }
  if (programa.empty()) return pastaBase / "RETAGUARDA";
  return programa;
}

QStringList ProcessoRetaguarda::Argumentos(const QString& codOperador, const QString& login,
                                           const QString& codigoUsuario) {
  return {codOperador, QString(), login, codigoUsuario};
}

bool ProcessoRetaguarda::EmExecucao() const {
  // Signal 0 delivers nothing and only tests that the process exists; EPERM means it exists under
  // another user. Zero and negative ids would address process groups, hence the pid_ > 0 test
  // first.
  return pid_ > 0 && (::kill(static_cast<pid_t>(pid_), 0) == 0 || errno == EPERM);
}

ProcessoRetaguarda::Resultado ProcessoRetaguarda::Inicia(const std::filesystem::path& programa,
                                                         const QStringList& argumentos) {
  if (EmExecucao()) return Resultado::JaEmExecucao;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(programa, ec)) return Resultado::NaoEncontrado;
  qint64 pid = 0;
  if (!QProcess::startDetached(QString::fromStdString(programa.string()), argumentos, {}, &pid))
    return Resultado::Falhou;
  pid_ = pid;
  return Resultado::Iniciado;
}

}  // namespace morvela::sale
