#pragma once
// The program update from a network folder (VerificaAtual). The INI file named like the program
// ([CONFIG] Rede) names the folder; a copy there that is newer than the running program replaces
// it only when its SHA-256 matches the one the shop set in the terminal's Config.ini ([ATUALIZACAO] SomaSHA256, 64
// hexadecimal digits), kept apart from the program, its folder and the network folder: a checksum beside the copy
// counts for nothing. Without a sum set no copy is installed. The new file is copied under a temporary name, checked
// again and then renamed into place; the running program is kept as "<program>_bkp". Any failed step leaves the
// running program in place and is reported as what it is.

#include <filesystem>
#include <functional>
#include <string>

namespace morvela::shell {

enum class EstadoAtualizacao {
  NadaAFazer,  // no folder, no copy there, or the running program is at least as new
  Atualizado,  // replaced: the program must be started again
  Falhou,      // a newer copy exists but was not installed (see mensagem)
};

struct ResultadoAtualizacao {
  EstadoAtualizacao estado = EstadoAtualizacao::NadaAFazer;
  std::string mensagem;  // what to show (success text or the failed step)
};

// Where Config.ini holds the new version's SHA-256.
inline constexpr const char* kSecaoSoma = "ATUALIZACAO";
inline constexpr const char* kChaveSoma = "SomaSHA256";

inline constexpr const char* kMensagemAtualizado =
    "Sistema Atualizado com Sucesso! Por favor, abra novamente o sistema.";
inline constexpr const char* kMensagemAtualizando = "Atualizando o sistema!   Por favor aguarde...";

// `programa`: the running executable; `ini`: the INI file named like it; `configIni`: the terminal's Config.ini.
// `status` shows (and later clears with an empty text) the waiting notice while the copy runs.
ResultadoAtualizacao VerificaAtual(const std::filesystem::path& programa, const std::filesystem::path& ini,
                                   const std::filesystem::path& configIni,
                                   const std::function<void(const std::string&)>& status = {});

// The SHA-256 of a file as lower-case hex; empty when it cannot be read.
std::string Sha256DoArquivo(const std::filesystem::path& arquivo);

}  // namespace morvela::shell
