#pragma once
// One running program per terminal home and system user: a lock file in the user's runtime folder, and a local
// socket, both named after "Morvela", the user and the home, through which a second start on the same home asks
// the running one to bring its window forward. Programs on other homes (another demo, a test) run beside it.

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QWidget;

namespace morvela::shell {

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  // `pasta`: where the lock and the socket live (empty: the user's runtime folder);
  // `usuario`: the system user (empty: the one running the program);
  // `terminal`: the terminal's home folder the instance is tied to (empty: none, one per user).
  explicit SingleInstance(QString pasta = {}, QString usuario = {}, QString terminal = {}, QObject* parent = nullptr);
  ~SingleInstance() override;

  // Takes the lock and starts listening; false when another instance holds it.
  // A lock that cannot be made at all (folder not writable) lets the program run.
  bool adquirir();
  // True when another instance holds the lock now (this one takes nothing).
  bool outraEmExecucao() const;
  // Asks the instance holding the lock to bring its window forward; true when it was told.
  bool pedeParaTrazerAFrente(int esperaMs = 1000) const;

  // The window brought forward when another start asks for it.
  void setJanela(QWidget* janela);

  QString nomeSocket() const { return socket_; }
  QString arquivoLock() const { return lockPath_; }

  // The user's runtime folder ($XDG_RUNTIME_DIR, else the temporary folder).
  static QString pastaPadrao();
  // The system user running the program, reduced to characters safe in a file name.
  static QString usuarioDoSistema();

 signals:
  void trazerAFrenteSolicitado();

 private:
  void novaConexao();
  void trazerAFrente();

  QString lockPath_;
  QString socket_;
  std::unique_ptr<QLockFile> lock_;
  QLocalServer server_;
  QPointer<QWidget> janela_;
};

}  // namespace morvela::shell
