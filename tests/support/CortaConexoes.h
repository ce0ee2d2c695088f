#pragma once
// A lost connection as the tests make it: another connection deletes every other user attachment of the database,
// as a server restart or a dropped network would end them. Through a server, the sockets this process holds to
// those attachments are shut too: the server can leave a request on an attachment the monitoring tables ended
// unanswered, and the client would wait for it for ever, where a server that went away closes its sockets.

#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Query.h"

namespace morvela::testsupport {

namespace detail_corte {

// The inodes of this process's TCP sockets whose local port is one of `portas`.
inline std::set<std::string> InodesDasPortas(const std::set<unsigned>& portas) {
  std::set<std::string> inodes;
  for (const char* tabela : {"/proc/self/net/tcp", "/proc/self/net/tcp6"}) {
    std::ifstream f(tabela);
    std::string linha;
    std::getline(f, linha);  // header
    while (std::getline(f, linha)) {
      std::istringstream campos(linha);
      std::string sl, local, remoto, estado, filas, tempo, retrans, uid, timeout, inode;
      campos >> sl >> local >> remoto >> estado >> filas >> tempo >> retrans >> uid >> timeout >> inode;
      const auto doisPontos = local.rfind(':');
      if (doisPontos == std::string::npos) continue;
      const unsigned porta = static_cast<unsigned>(std::stoul(local.substr(doisPontos + 1), nullptr, 16));
      if (portas.count(porta)) inodes.insert(inode);
    }
  }
  return inodes;
}

// Shuts the sockets of this process that are bound to `portas` locally.
inline void FechaSocketsDasPortas(const std::set<unsigned>& portas) {
  if (portas.empty()) return;
  const std::set<std::string> inodes = InodesDasPortas(portas);
  std::error_code erro;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd", erro)) {
    std::error_code semAlvo;
    const std::string alvo = std::filesystem::read_symlink(e.path(), semAlvo).string();
    if (semAlvo || alvo.rfind("socket:[", 0) != 0) continue;
    if (inodes.count(alvo.substr(8, alvo.size() - 9))) ::shutdown(std::stoi(e.path().filename().string()), SHUT_RDWR);
  }
}

}  // namespace detail_corte

// Ends the attachments `onde` names (a condition on MON$ATTACHMENTS) and shuts this process's sockets of them.
inline void CortaAsConexoesOnde(const db::ConnectionParams& params, const std::string& onde) {
  db::Database admin;
  admin.Connect(params);
  // This process's attachments through a server: their local ports ("address/port" in the monitoring tables).
  std::set<unsigned> portas;
  {
    db::Query q(admin);
    q.SQL.Add("select MON$REMOTE_ADDRESS from MON$ATTACHMENTS where " + onde);
    q.SQL.Add("  and MON$REMOTE_PID = :PID and MON$REMOTE_PROTOCOL starting with 'TCP'");
    q.ParamByName("PID").AsInteger(static_cast<int>(::getpid()));
    q.Open();
    for (; !q.Eof(); q.Next()) {
      const std::string endereco = q.Fields(0).AsString();
      const auto barra = endereco.rfind('/');
      if (barra != std::string::npos) portas.insert(static_cast<unsigned>(std::stoul(endereco.substr(barra + 1))));
    }
  }
  admin.ExecuteImmediate("delete from MON$ATTACHMENTS where " + onde);
  admin.Commit();
  admin.Disconnect();
  detail_corte::FechaSocketsDasPortas(portas);
}

// Every other user attachment of the database.
inline void CortaAsOutrasConexoes(const db::ConnectionParams& params) {
  CortaAsConexoesOnde(params, "MON$ATTACHMENT_ID <> CURRENT_CONNECTION and MON$SYSTEM_FLAG = 0");
}

// The attachment `id` of the database.
inline void CortaAConexao(const db::ConnectionParams& params, std::int64_t id) {
  CortaAsConexoesOnde(params, "MON$ATTACHMENT_ID = " + std::to_string(id));
}

}  // namespace morvela::testsupport
