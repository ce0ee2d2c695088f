#pragma once
// The location texts of the terminal database, as the data module and the connection form
// build them from what Config.ini and the operator give.

#include <QString>

namespace morvela::shell {

// Server + "/" + port + ":" + path; the path alone when the server is empty (embedded database).
QString localizacaoBanco(const QString& servidor, const QString& porta, const QString& caminho);

// The connection form's test: server + ":" + path (no port); the path alone without a server.
QString localizacaoTeste(const QString& servidor, const QString& caminho);

// The path as typed with every double quote removed.
QString semAspas(const QString& caminho);

}  // namespace morvela::shell
