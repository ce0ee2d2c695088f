#pragma once
// The Firebird server of a day of two terminals, killed now and then and started again on the same folder and port.
// A lock file the supervisor names in the terminals' environment keeps the kills off what is no sale: each terminal
// holds it shared from its start on (the program's start-up, the checker's reads, the blocks between sales) and lets
// go only while it plays a sale's actions on the program, up to the sale's last one; the supervisor takes it
// exclusive to kill the server, start it again and let go. A kill therefore meets a terminal only inside a sale,
// where the program's notice of a lost connection and its reconnection must carry it, and every read of the
// checkers finds the server up.
//
// Include as: #include "tests/dia/ServidorDoDia.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace morvela::dia {

// The terminal's side, in every process of a terminal (its lives too); nothing when no lock file is named. The holds
// nest: the lock is taken at the first and let go at the last.
namespace trava {
constexpr const char* kVariavel = "MORVELA_DUAS_CAIXAS_TRAVA_DO_SERVIDOR";
// Whether the supervisor named a lock file: the server may be killed in this day.
bool Ativa();
// The terminal this process plays (its number): while it lets the server go it holds the lock file of its sale
// instead (the file's name and ".pdv" and the number), by which the supervisor tells it stands inside a sale.
void Terminal(int pdv);
// Waits while the server is down (the supervisor holds the lock), then holds it up.
void Segura();
// The server may be killed from now on (the last hold let go).
void Solta();
// The kills the supervisor has done so far in this round.
int Quedas();
// Held for a scope.
struct ComOServidor {
  ComOServidor() { Segura(); }
  ~ComOServidor() { Solta(); }
  ComOServidor(const ComOServidor&) = delete;
  ComOServidor& operator=(const ComOServidor&) = delete;
};
// Let go for a scope (the outer hold taken again at its end).
struct SemOServidor {
  SemOServidor() { Solta(); }
  ~SemOServidor() { Segura(); }
  SemOServidor(const SemOServidor&) = delete;
  SemOServidor& operator=(const SemOServidor&) = delete;
};
}  // namespace trava

// A Firebird test server started by scripts/firebird-test-server.sh in `pasta` on 127.0.0.1:`porta`.
class ServidorDeTeste {
 public:
  ServidorDeTeste(std::filesystem::path pasta, int porta, std::string senha, bool proprio = false)
      : pasta_(std::move(pasta)), porta_(porta), senha_(std::move(senha)), proprio_(proprio) {}
  ~ServidorDeTeste();
  ServidorDeTeste(const ServidorDeTeste&) = delete;
  ServidorDeTeste& operator=(const ServidorDeTeste&) = delete;

  // One of this test's own, in a new folder, on the first port from 30500 up no other run holds (the lock files of
  // scripts/porta-do-servidor-de-teste.sh, held while it lives); stopped and its folder removed at its end. Null when
  // it could not be started (`erro` then says why).
  static std::unique_ptr<ServidorDeTeste> Proprio(std::string& erro);

  std::string Endereco() const { return "127.0.0.1/" + std::to_string(porta_); }
  const std::string& Senha() const { return senha_; }
  // SIGKILL to the server process this folder's start left (never any other: its environment must name this
  // folder), once it is gone the server started again on the same folder and port. False with `erro` set when it
  // could not be done.
  bool MataEReinicia(std::string& erro);

 private:
  std::filesystem::path pasta_;
  int porta_;
  std::string senha_;
  bool proprio_;
  int travaDaPorta_ = -1;
};

// The supervisor's side: the lock file of a round, and the kill under it.
class QuedasDoServidor {
 public:
  explicit QuedasDoServidor(std::filesystem::path arquivo);
  ~QuedasDoServidor();
  QuedasDoServidor(const QuedasDoServidor&) = delete;
  QuedasDoServidor& operator=(const QuedasDoServidor&) = delete;
  const std::filesystem::path& Arquivo() const { return arquivo_; }
  // When the terminals `pdvs` all stand inside a sale (the lock is free, each holds its sale's): the server killed
  // and started again, true. False at once when one does not; false with `erro` set when the kill or the start
  // failed.
  bool TentaDerrubar(ServidorDeTeste& servidor, const std::vector<int>& pdvs, std::string& erro);
  int Feitas() const { return feitas_; }

 private:
  std::filesystem::path arquivo_;
  int fd_ = -1;
  int feitas_ = 0;
};

}  // namespace morvela::dia
