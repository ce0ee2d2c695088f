/*
 * Turns the [MENU_FISCAL] settings into paths and a page address, then launches a program or opens
 * the page on request. LeConfigLancadores runs first and fills a ConfigLancadores; the caller
 * picks a path with Programa and hands it to IniciaPrograma, or hands urlCertificado to
 * AbrePaginaCertificado. The two launchers share no state with the reader and check their argument
 * again. Their refusals go through Falha, which shows the text and logs it, so a caller needs only
 * the bool.
 */
#include "cash/LancadoresMenu.h"

#include <QDesktopServices>
#include <QUrl>

#include "platform/ini/IniFile.h"
#include "platform/ini/SharedIniFile.h"
#include "platform/ui/Dialogs.h"
#include "sale/retaguarda/ProcessoRetaguarda.h"
#include "shell/util/log/DailyLog.h"

namespace morvela::cash {

namespace {

void Falha(const QString& texto) {
  ui::dialogs().message(texto, {}, ui::MessageKind::Error);
  shell::GeraLog(texto.toStdString());
}

// A null `ini` (settings that could not be opened) and a key that is absent or empty give the same
// result: `padrao`.
std::filesystem::path Caminho(const ini::TIniFile* ini, const char* chave, const std::filesystem::path& padrao) {
  const std::string valor = ini ? ini->ReadString("MENU_FISCAL", chave, "") : std::string();
  return valor.empty() ? padrao : std::filesystem::path(valor);
}

}  // namespace

const std::filesystem::path& ConfigLancadores::Programa(ProgramaMenu p) const {
  switch (p) {
    case ProgramaMenu::Atualizador: return atualizador;
    case ProgramaMenu::AnyDesk: return anyDesk;
    case ProgramaMenu::ShowMyPC: return showMyPC;
    case ProgramaMenu::AcessoZelmor: break;
  }
  // Reached for AcessoZelmor and for a value outside the enumeration, so the function returns a
  // reference to a member in every case.
  return acessoZelmor;
}

ConfigLancadores LeConfigLancadores(const std::filesystem::path& configIni, const std::filesystem::path& pastaBase) {
  std::shared_ptr<ini::TIniFile> ini;
  try {
    ini = ini::SharedIniFile(configIni);
  } catch (const std::exception&) {
    ini.reset();  // an unreadable Config.ini was reported at start-up; the defaults apply
  }
  // The defaults must be absolute because IniciaPrograma refuses a relative path; a path written
  // in the settings is kept as typed and can still be refused there.
  const auto base = std::filesystem::absolute(pastaBase);
  ConfigLancadores c;
  try {
    c.atualizador = Caminho(ini.get(), "ATUALIZADOR", base / "ATUALIZADOR.exe");
    c.anyDesk = Caminho(ini.get(), "REMOTO_ANYDESK", base / "Remoto" / "anydesk.exe");
    c.showMyPC = Caminho(ini.get(), "REMOTO_SHOWMYPC", base / "Remoto" / "ShowMyPC3515.exe");
    c.acessoZelmor = Caminho(ini.get(), "REMOTO_ZELMOR", base / "Remoto" / "Acesso_Zelmor.exe");
    c.urlCertificado = ini ? QString::fromStdString(ini->ReadString("MENU_FISCAL", "URL_CERTIFICADO", "")) : QString();
  } catch (const std::exception&) {
    // A read that throws halfway could leave some paths configured and others empty, so all four
    // go back to their defaults together. urlCertificado is assigned last and stays empty here.
    c.atualizador = base / "ATUALIZADOR.exe";
    c.anyDesk = base / "Remoto" / "anydesk.exe";
    c.showMyPC = base / "Remoto" / "ShowMyPC3515.exe";
    c.acessoZelmor = base / "Remoto" / "Acesso_Zelmor.exe";
  }
  return c;
}

bool IniciaPrograma(const std::filesystem::path& programa) {
  const QString nome = QString::fromStdString(programa.string());
  if (!programa.is_absolute()) {
    Falha("Erro PDV 20810 - Menu Fiscal - O caminho do programa precisa ser completo: " + nome);
    return false;
  }
  sale::ProcessoRetaguarda processo;
  switch (processo.Inicia(programa, {})) {
    case sale::ProcessoRetaguarda::Resultado::Iniciado:
    // A program already running counts as success: the operator gets no error and the caller sees
    // true.
    case sale::ProcessoRetaguarda::Resultado::JaEmExecucao: return true;
    case sale::ProcessoRetaguarda::Resultado::NaoEncontrado:
      Falha("Erro PDV 20811 - Menu Fiscal - Programa não encontrado: " + nome);
      return false;
    case sale::ProcessoRetaguarda::Resultado::Falhou: break;
  }
  Falha("Erro PDV 20812 - Menu Fiscal - Não foi possível iniciar o programa: " + nome);
  return false;
}

bool AbrePaginaCertificado(const QString& url, const AbreUrl& abre) {
  const QUrl endereco(url.trimmed(), QUrl::StrictMode);
  if (url.trimmed().isEmpty() || !endereco.isValid() || endereco.scheme() != "https" || endereco.host().isEmpty()) {
    Falha("Erro PDV 20813 - Menu Fiscal - Endereço do Certificado Digital não configurado ou não seguro (https): " +
          url);
    return false;
  }
  // An empty `abre` converts to false, which selects the desktop's handler.
  const bool aberto = abre ? abre(endereco.toString()) : QDesktopServices::openUrl(endereco);
  if (!aberto) Falha("Erro PDV 20814 - Menu Fiscal - Não foi possível abrir o endereço: " + endereco.toString());
  return aberto;
}

}  // namespace morvela::cash
