#pragma once
// The Config.ini keys of the terminal database: where it lies ([BANCOS] PDV, SERVIDOR_PDV,
// PORTA_PDV), how to log in (USUARIO_BANCO, default "SYSDBA"; SENHA_BANCO, stored protected),
// and the two quote-printout keys the data module keeps. The connection form writes the location.

#include "platform/db/Database.h"

#include <QString>
#include <filesystem>
#include <string>

namespace morvela::ini {
class TIniFile;
}

namespace morvela::shell {

struct ConfiguracaoBanco {
  QString DESTINO;              // [BANCOS] PDV
  QString SERVIDOR_PDV;         // [BANCOS] SERVIDOR_PDV (empty: local path, embedded)
  QString Porta_PDV = "3050";   // [BANCOS] PORTA_PDV (lerPortaBanco)
  std::string falhaPorta;       // why PORTA_PDV was not taken ("" when it was)
  QString ENDERECO_IMPRESSORA;  // [IMPRESSORAS] ENDERECOIMP_ORCAMENTO
  QString PREVIEW_IMP;          // [IMPRESSAO] PREVIEW_ORCAMENTO
  QString usuario = "SYSDBA";   // [BANCOS] USUARIO_BANCO
  std::string senha;            // [BANCOS] SENHA_BANCO; never logged or shown
};

// [BANCOS] PORTA_PDV as read, the one reading of the data module and of the settings: a port 1 to 65535. A missing
// or empty key gives kPortaBancoPadrao, and so does any other text, with `falha` saying why (empty when none).
inline constexpr const char* kPortaBancoPadrao = "3050";
struct PortaBanco {
  std::string porta = kPortaBancoPadrao;
  std::string falha;
};
PortaBanco lerPortaBanco(const ini::TIniFile& configIni);

// Reads the keys above; a missing file or key gives the defaults. Throws ini::IniError when the
// file cannot be read or the protected password cannot be opened.
ConfiguracaoBanco lerConfiguracaoBanco(const std::filesystem::path& configIni);

// Writes [BANCOS] PDV and SERVIDOR_PDV (the connection form's confirmation). Throws ini::IniError.
void gravarLocalBanco(const std::filesystem::path& configIni, const QString& caminho, const QString& servidor);

// Connection parameters for `localizacao` with the configured user and password.
db::ConnectionParams parametrosConexao(const ConfiguracaoBanco& cfg, const QString& localizacao);

}  // namespace morvela::shell
