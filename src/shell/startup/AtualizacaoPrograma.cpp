#include "shell/startup/AtualizacaoPrograma.h"

#include "platform/ini/IniFile.h"

#include <QCryptographicHash>
#include <QFile>

#include <fstream>
#include <sstream>
#include <system_error>

namespace morvela::shell {

namespace fs = std::filesystem;

namespace {

ResultadoAtualizacao falhou(const std::string& passo) {
  return {EstadoAtualizacao::Falhou, "Erro PDV 9120 - Atualização do sistema não realizada - " + passo};
}

// The SHA-256 the shop set for the new version, in lower case; empty unless 64 hexadecimal digits. The sum
// comes from the terminal's Config.ini, never from the network folder or the program's own: whoever could replace
// the program there could replace a sum beside it too.
std::string somaEsperada(std::string hex) {
  const auto inicio = hex.find_first_not_of(" \t");
  hex = inicio == std::string::npos ? std::string{} : hex.substr(inicio, hex.find_last_not_of(" \t") - inicio + 1);
  for (char& c : hex) {
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return {};
  }
  return hex.size() == 64 ? hex : std::string{};
}

}  // namespace

std::string Sha256DoArquivo(const fs::path& arquivo) {
  QFile f(QString::fromStdString(arquivo.string()));
  if (!f.open(QIODevice::ReadOnly)) return {};
  QCryptographicHash h(QCryptographicHash::Sha256);
  if (!h.addData(&f)) return {};
  return h.result().toHex().toStdString();
}

ResultadoAtualizacao VerificaAtual(const fs::path& programa, const fs::path& ini, const fs::path& configIni,
                                   const std::function<void(const std::string&)>& status) {
  std::string rede;
  try {
    rede = ini::TIniFile(ini).ReadString("CONFIG", "Rede", "");
  } catch (const std::exception& e) {
    return falhou(std::string("arquivo ") + ini.string() + " ilegível: " + e.what());
  }
  if (rede.empty()) return {};
  const fs::path novo = fs::path(rede) / programa.filename();
  std::error_code ec;
  if (!fs::is_regular_file(novo, ec)) return {};
  const auto tempoNovo = fs::last_write_time(novo, ec);
  if (ec) return {};
  const auto tempoAtual = fs::last_write_time(programa, ec);
  if (!ec && tempoAtual >= tempoNovo) return {};

  // A newer copy: its checksum must match the one the shop set in the terminal's Config.ini, apart from the program
  // and its folders, before anything is touched.
  const std::string ondeSoma = configIni.string() + " [" + kSecaoSoma + "] " + kChaveSoma;
  std::string soma;
  try {
    soma = ini::TIniFile(configIni).ReadString(kSecaoSoma, kChaveSoma, "");
  } catch (const std::exception& e) {
    return falhou(std::string("arquivo ") + configIni.string() + " ilegível: " + e.what());
  }
  const std::string esperada = somaEsperada(soma);
  if (esperada.empty()) return falhou("soma SHA-256 da nova versão ausente ou inválida em " + ondeSoma);
  if (Sha256DoArquivo(novo) != esperada)
    return falhou("a soma SHA-256 de " + novo.string() + " não confere com a de " + ondeSoma);

  if (status) status(kMensagemAtualizando);
  auto fim = [&](ResultadoAtualizacao r) {
    if (status) status("");
    return r;
  };

  const fs::path temporario = programa.string() + ".novo";
  const fs::path bkp = programa.string() + "_bkp";
  fs::remove(temporario, ec);
  if (!fs::copy_file(novo, temporario, fs::copy_options::overwrite_existing, ec))
    return fim(falhou("cópia de " + novo.string() + " falhou: " + ec.message()));
  // The copy is checked again: the network could have changed or cut it.
  if (Sha256DoArquivo(temporario) != esperada) {
    fs::remove(temporario, ec);
    return fim(falhou("a cópia de " + novo.string() + " chegou incompleta"));
  }
  fs::permissions(temporario,
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                      fs::perms::others_exec,
                  ec);
  fs::remove(bkp, ec);
  fs::rename(programa, bkp, ec);
  if (ec) {
    fs::remove(temporario, ec);
    return fim(falhou("não foi possível guardar o programa atual como " + bkp.string()));
  }
  fs::rename(temporario, programa, ec);
  if (ec) {
    std::error_code volta;
    fs::rename(bkp, programa, volta);  // the running program goes back to its name
    fs::remove(temporario, volta);
    return fim(falhou("não foi possível instalar a nova versão: " + ec.message()));
  }
  return fim({EstadoAtualizacao::Atualizado, kMensagemAtualizado});
}

}  // namespace morvela::shell
