#pragma once
// The "Retaguarda" launcher: starts the back-office program named by the settings (Config.ini
// [RETAGUARDA] PROGRAMA; default "RETAGUARDA" in the base folder) directly, without a shell, with
// the operator's identity as separate arguments: operator code, an empty administrator flag, login
// name, user code. The operator's rights are never handed over on the command line: the
// back-office program checks them itself from the user code. A program this launcher started and
// that still runs is not started twice.

#include <QString>
#include <QStringList>
#include <filesystem>

namespace morvela::sale {

class ProcessoRetaguarda {
 public:
  enum class Resultado { Iniciado, JaEmExecucao, NaoEncontrado, Falhou };

  // The program to start: the setting, or "RETAGUARDA" in `pastaBase`.
  static std::filesystem::path Programa(const std::filesystem::path& configIni, const std::filesystem::path& pastaBase);
  static QStringList Argumentos(const QString& codOperador, const QString& login, const QString& codigoUsuario);

  Resultado Inicia(const std::filesystem::path& programa, const QStringList& argumentos);
  bool EmExecucao() const;
  qint64 Pid() const { return pid_; }

 private:
  qint64 pid_ = 0;
};

}  // namespace morvela::sale
