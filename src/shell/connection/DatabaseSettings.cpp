/*
 * Turns keys of Config.ini into a ConfiguracaoBanco, and that struct plus a location text into the
 * parameters of a connection. Reading may also write to the file, since a password found in the
 * clear is stored back protected. The location is written through a separate TIniFile object with
 * a single save.
 */
#include "shell/connection/DatabaseSettings.h"

#include "platform/ini/IniFile.h"
#include "platform/ini/SharedIniFile.h"
#include "platform/types/PortaRede.h"
#include "shell/util/log/DailyLog.h"

namespace morvela::shell {

namespace {
QString ler(const ini::TIniFile& f, const char* secao, const char* chave, const char* padrao = "") {
  return QString::fromStdString(f.ReadString(secao, chave, padrao));
}
}  // namespace

// The struct starts with the default port, so only a valid text replaces it: "3051" is taken with
// falha empty, while "70000" keeps "3050" and fills falha.
PortaBanco lerPortaBanco(const ini::TIniFile& f) {
  PortaBanco p;
  const std::string texto = f.ReadString("BANCOS", "PORTA_PDV", "");
  if (texto.empty()) return p;
  if (text::PortaRedeValida(texto))
    p.porta = texto;
  else
    p.falha = "\"" + texto + "\" não é uma porta de 1 a 65535; usada a porta " + kPortaBancoPadrao;
  return p;
}

ConfiguracaoBanco lerConfiguracaoBanco(const std::filesystem::path& configIni) {
  const std::shared_ptr<ini::TIniFile> arquivo = ini::SharedIniFile(configIni);
  ini::TIniFile& f = *arquivo;
  ConfiguracaoBanco c;
  c.DESTINO = ler(f, "BANCOS", "PDV");
  c.SERVIDOR_PDV = ler(f, "BANCOS", "SERVIDOR_PDV");
  {
    PortaBanco porta = lerPortaBanco(f);
    c.Porta_PDV = QString::fromStdString(porta.porta);
    c.falhaPorta = std::move(porta.falha);
  }
  c.ENDERECO_IMPRESSORA = ler(f, "IMPRESSORAS", "ENDERECOIMP_ORCAMENTO");
  c.PREVIEW_IMP = ler(f, "IMPRESSAO", "PREVIEW_ORCAMENTO");
  c.usuario = ler(f, "BANCOS", "USUARIO_BANCO", "SYSDBA");
  // A value of blanks only falls back to the default as well; any other text is kept untrimmed.
  if (c.usuario.trimmed().isEmpty()) c.usuario = "SYSDBA";
  bool plain = false;
  c.senha = f.ReadProtectedString("BANCOS", "SENHA_BANCO", "", &plain);
  if (plain && !c.senha.empty()) {
    // A password still kept in the clear is stored back protected.
    try {
      // The password is already in c.senha, so a failure to store it is only logged and the
      // reading goes on.
      f.ProtectValue("BANCOS", "SENHA_BANCO");
    } catch (const std::exception& e) {
      GeraLog((QStringLiteral("Config.ini [BANCOS] SENHA_BANCO não protegida: ") + QString::fromUtf8(e.what()))
                  .toStdString());
    }
  }
  return c;
}

void gravarLocalBanco(const std::filesystem::path& configIni, const QString& caminho, const QString& servidor) {
  ini::IniOptions opcoes;
  opcoes.autoSave = false;  // both keys in one save
  ini::TIniFile f(configIni, opcoes);
  f.WriteString("BANCOS", "PDV", caminho.toStdString());
  f.WriteString("BANCOS", "SERVIDOR_PDV", servidor.toStdString());
  // With autoSave off, the two values reach the file only through this call.
  f.UpdateFile();
}

db::ConnectionParams parametrosConexao(const ConfiguracaoBanco& cfg, const QString& localizacao) {
  db::ConnectionParams p;
  p.location = localizacao.toStdString();
  p.user = cfg.usuario.toStdString();
  p.password = cfg.senha;
  return p;
}

}  // namespace morvela::shell
