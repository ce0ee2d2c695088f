/*
 * Keeps one running program per user and terminal, using a lock file to decide and a local socket
 * to talk. The constructor only derives the two paths; adquirir() takes the lock and starts
 * listening. A refused program calls pedeParaTrazerAFrente(), and the holder answers in
 * novaConexao() by raising the window given to setJanela().
 */
#include "shell/startup/SingleInstance.h"

#include "shell/util/log/DailyLog.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QWidget>

#include <pwd.h>
#include <unistd.h>

namespace morvela::shell {

namespace {
// The line end is part of the request: the receiver waits for canReadLine() and compares the whole
// line.
constexpr char kPedido[] = "TRAZER_A_FRENTE\n";

// Makes a text usable in a file name: "caixa 1" becomes "caixa_1", and an empty text becomes
// "usuario".
QString seguro(const QString& texto) {
  QString out;
  for (QChar c : texto)
    out += (c.isLetterOrNumber() && c.unicode() < 128) || c == '_' || c == '-' || c == '.' ? c : QChar('_');
  return out.isEmpty() ? QStringLiteral("usuario") : out;
}
}  // namespace

QString SingleInstance::pastaPadrao() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QDir(runtime).exists()) return runtime;
  return QDir::tempPath();
}

QString SingleInstance::usuarioDoSistema() {
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name) return seguro(QString::fromLocal8Bit(pw->pw_name));
  return seguro(QString::number(getuid()));
}

SingleInstance::SingleInstance(QString pasta, QString usuario, QString terminal, QObject* parent) : QObject(parent) {
  if (pasta.isEmpty()) pasta = pastaPadrao();
  if (usuario.isEmpty()) usuario = usuarioDoSistema();
  QString nome = QStringLiteral("Morvela-") + seguro(usuario);
  if (!terminal.isEmpty()) {
    // The home by its canonical path (the same home through a link is the same terminal), shortened by a hash
    // so that the socket's path stays within the system's limit.
    const QString canonico = QFileInfo(terminal).canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not exist; the cleaned absolute path is
    // hashed then. User "caixa1" gives "Morvela-caixa1-" plus 16 hexadecimal digits.
    const QByteArray chave = (canonico.isEmpty() ? QDir::cleanPath(QDir(terminal).absolutePath()) : canonico).toUtf8();
    nome += QLatin1Char('-') +
            QString::fromLatin1(QCryptographicHash::hash(chave, QCryptographicHash::Sha256).toHex().left(16));
  }
  const QString base = QDir(pasta).filePath(nome);
  lockPath_ = base + QStringLiteral(".lock");
  socket_ = base + QStringLiteral(".socket");
  connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::novaConexao);
}

SingleInstance::~SingleInstance() {
  // Closed while the lock is still held: closing removes the socket file, which after the unlock
  // could already be a successor's.
  server_.close();
  if (lock_) lock_->unlock();
}

bool SingleInstance::adquirir() {
  lock_ = std::make_unique<QLockFile>(lockPath_);
  lock_->setStaleLockTime(0);  // only a lock whose process is gone is stale
  if (!lock_->tryLock(0)) {
    // Only a lock held by another program refuses the start. Other errors, such as a folder that
    // cannot be written, are logged and the program runs without the control.
    if (lock_->error() == QLockFile::LockFailedError) return false;
    GeraLog((QStringLiteral("Controle de instância única indisponível - ") + lockPath_).toStdString());
    lock_.reset();
    return true;
  }
  // The lock is ours: a socket left by a program that ended abruptly can go.
  QLocalServer::removeServer(socket_);
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_.listen(socket_))
    GeraLog((QStringLiteral("Controle de instância única sem canal - ") + server_.errorString()).toStdString());
  return true;
}

bool SingleInstance::outraEmExecucao() const {
  // A lock held by this object must not be probed, as it would look like another program's.
  if (lock_ && lock_->isLocked()) return false;
  QLockFile teste(lockPath_);
  teste.setStaleLockTime(0);
  if (teste.tryLock(0)) {
    teste.unlock();
    return false;
  }
  return teste.error() == QLockFile::LockFailedError;
}

// True means the request was written, not that a window came forward. Each wait has its own
// esperaMs, so the call can take about three times that.
bool SingleInstance::pedeParaTrazerAFrente(int esperaMs) const {
  QLocalSocket s;
  s.connectToServer(socket_);
  if (!s.waitForConnected(esperaMs)) return false;
  s.write(kPedido);
  const bool enviado = s.waitForBytesWritten(esperaMs);
  s.disconnectFromServer();
  if (s.state() != QLocalSocket::UnconnectedState) s.waitForDisconnected(esperaMs);
  return enviado;
}

void SingleInstance::setJanela(QWidget* janela) { janela_ = janela; }

void SingleInstance::novaConexao() {
  while (QLocalSocket* s = server_.nextPendingConnection()) {
    connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
    connect(s, &QLocalSocket::readyRead, this, [this, s] {
      // Only the one request is understood; anything else is ignored.
      while (s->canReadLine()) {
        if (s->readLine(64) == kPedido) trazerAFrente();
      }
      // Whole lines were consumed above, so what remains has no line end; beyond 64 bytes it
      // cannot be the request, and the connection is dropped.
      if (s->bytesAvailable() > 64) s->abort();
    });
  }
}

void SingleInstance::trazerAFrente() {
  // Before setJanela() there is no window to raise, but the signal is still emitted.
  if (janela_) {
    janela_->showNormal();
    janela_->raise();
    janela_->activateWindow();
  }
  emit trazerAFrenteSolicitado();
}

}  // namespace morvela::shell
