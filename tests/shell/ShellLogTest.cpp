// The QString name of the daily log writes the entry GeraLog writes for the same text: the screens that
// moved from one to the other keep their log lines byte for byte.
#include "shell/startup/ShellLog.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QString>

#include "shell/util/log/DailyLog.h"

namespace fs = std::filesystem;

namespace {

// The message part of each entry of the one day's file in `base` (after "Versão Sistema:<v> : ").
std::vector<std::string> MensagensDoLog(const fs::path& base) {
  std::vector<std::string> mensagens;
  for (const auto& e : fs::directory_iterator(base / "LOG ZELMOR")) {
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    const std::string texto = s.str();
    const std::string fim = "\r\n" + std::string(70, '-') + "\r\n";
    for (std::size_t i = 0, j; (j = texto.find(fim, i)) != std::string::npos; i = j + fim.size()) {
      const std::string entrada = texto.substr(i, j - i);
      const std::size_t m = entrada.find(" : ");
      mensagens.push_back(m == std::string::npos ? entrada : entrada.substr(m + 3));
    }
  }
  return mensagens;
}

TEST(ShellLog, TheQStringNameWritesTheEntryGeraLogWrites) {
  std::string modelo = (fs::temp_directory_path() / "morvela-shelllog-XXXXXX").string();
  const fs::path base = ::mkdtemp(modelo.data());
  ::setenv("MORVELA_HOME", base.c_str(), 1);
  const std::vector<std::string> textos = {
      "TDataModule2.DataModuleCreate / falha",
      "Inutilização de numeração - Série 1, números 10 a 12",
      "Erro PDV 22910 - Encerramento - Falha ao preparar o tratamento de SIGTERM/SIGINT",
      "CPF: 529.***.***-25  - Pedido: 7 Hora: 10:00:00",
  };
  for (const std::string& t : textos) {
    morvela::shell::registrarLog(QString::fromStdString(t));
    morvela::shell::GeraLog(t);
  }
  ::unsetenv("MORVELA_HOME");
  const std::vector<std::string> mensagens = MensagensDoLog(base);
  ASSERT_EQ(mensagens.size(), 2 * textos.size());
  for (std::size_t i = 0; i < textos.size(); ++i) {
    EXPECT_EQ(mensagens[2 * i], textos[i]);
    EXPECT_EQ(mensagens[2 * i + 1], textos[i]);
  }
  std::error_code ec;
  fs::remove_all(base, ec);
}

}  // namespace
