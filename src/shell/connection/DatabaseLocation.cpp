#include "shell/connection/DatabaseLocation.h"

#include "platform/db/Location.h"

namespace morvela::shell {

namespace {
// A server name of blanks only means no server (INI values come trimmed, edits may not).
QString servidorLimpo(const QString& servidor) { return servidor.trimmed(); }
}  // namespace

QString localizacaoBanco(const QString& servidor, const QString& porta, const QString& caminho) {
  return QString::fromStdString(
      db::BuildLocation(servidorLimpo(servidor).toStdString(), porta.trimmed().toStdString(), caminho.toStdString()));
}

QString localizacaoTeste(const QString& servidor, const QString& caminho) {
  return QString::fromStdString(db::BuildLocation(servidorLimpo(servidor).toStdString(), {}, caminho.toStdString()));
}

QString semAspas(const QString& caminho) {
  QString out = caminho;
  out.remove(QChar('"'));
  return out;
}

}  // namespace morvela::shell
