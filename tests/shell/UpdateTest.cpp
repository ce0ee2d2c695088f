// The program update from the network folder: installed only when the copy's SHA-256 matches the
// sum set in the terminal's Config.ini (never a checksum file beside the copy, nor one in the program's own INI file),
// through a temporary name, keeping the old program; every failed step leaves the running program as it was and says
// so.
#include "shell/startup/AtualizacaoPrograma.h"

#include <gtest/gtest.h>
#include <QString>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>

using namespace morvela::shell;
namespace fs = std::filesystem;

namespace {

std::string le(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void escreve(const fs::path& p, const std::string& texto) { std::ofstream(p, std::ios::binary) << texto; }

class UpdateTest : public ::testing::Test {
 protected:
  UpdateTest() {
    fs::create_directories(rede);
    fs::create_directories(config.parent_path());
    escreve(programa, "versao antiga");
    fs::last_write_time(programa, fs::file_time_type::clock::now() - std::chrono::hours(24));
    escreve(ini, "[CONFIG]\r\nRede=" + rede.string() + "/\r\n");
  }
  // A newer copy in the network folder, with or without its sum set in Config.ini.
  void novaVersao(const std::string& conteudo, const std::optional<std::string>& soma) {
    escreve(rede / "morvela-pdv", conteudo);
    escreve(config, "[BANCOS]\r\nDATA_REFORMA=01/10/2025\r\n" +
                        (soma ? "[ATUALIZACAO]\r\nSomaSHA256=" + *soma + "\r\n" : std::string()));
  }
  ResultadoAtualizacao Verifica(const std::function<void(const std::string&)>& status = {}) {
    return VerificaAtual(programa, ini, config, status);
  }

  QTemporaryDir dir;
  fs::path raiz = dir.path().toStdString();
  fs::path programa = raiz / "morvela-pdv";
  fs::path ini = raiz / "morvela-pdv.ini";
  fs::path config = raiz / "home" / "Config.ini";
  fs::path rede = raiz / "rede";
};

TEST_F(UpdateTest, NothingToDo) {
  EXPECT_EQ(Verifica().estado, EstadoAtualizacao::NadaAFazer);  // no copy in the folder
  novaVersao("nova", std::nullopt);
  escreve(ini, "[CONFIG]\r\nRede=\r\n");
  EXPECT_EQ(Verifica().estado, EstadoAtualizacao::NadaAFazer);  // no folder named
  escreve(ini, "[CONFIG]\r\nRede=" + rede.string() + "/\r\n");
  fs::last_write_time(programa, fs::file_time_type::clock::now() + std::chrono::hours(1));
  EXPECT_EQ(Verifica().estado, EstadoAtualizacao::NadaAFazer);  // running one is newer
  EXPECT_EQ(le(programa), "versao antiga");
}

TEST_F(UpdateTest, RefusedWithoutAMatchingChecksum) {
  struct Caso {
    const char* nome;
    std::optional<std::string> soma;
  };
  const Caso casos[] = {
      {"no sum set", std::nullopt},
      {"wrong sum", std::string(64, 'a')},
      {"malformed sum", std::string("1234")},
      {"not hexadecimal", std::string(64, 'z')},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    novaVersao("versao nova", c.soma);
    // A matching checksum file beside the copy counts for nothing: the folder that holds the copy holds it; nor
    // does one in the program's own INI file, in the program's folder.
    escreve(rede / "morvela-pdv.sha256", Sha256DoArquivo(rede / "morvela-pdv") + "  morvela-pdv\n");
    escreve(ini, "[CONFIG]\r\nRede=" + rede.string() + "/\r\nSomaSHA256=" + Sha256DoArquivo(rede / "morvela-pdv") +
                     "\r\n[ATUALIZACAO]\r\nSomaSHA256=" + Sha256DoArquivo(rede / "morvela-pdv") + "\r\n");
    const ResultadoAtualizacao r = Verifica();
    EXPECT_EQ(r.estado, EstadoAtualizacao::Falhou);
    EXPECT_NE(r.mensagem.find("Erro PDV 9120"), std::string::npos) << r.mensagem;
    EXPECT_NE(r.mensagem.find(config.string() + " [ATUALIZACAO] SomaSHA256"), std::string::npos) << r.mensagem;
    EXPECT_EQ(le(programa), "versao antiga");
    EXPECT_FALSE(fs::exists(programa.string() + "_bkp"));
    EXPECT_FALSE(fs::exists(programa.string() + ".novo"));
  }
}

TEST_F(UpdateTest, InstalledWhenTheChecksumMatchesKeepingTheOldOne) {
  escreve(rede / "morvela-pdv", "versao nova");
  // Set as sha256sum prints it, upper or lower case.
  novaVersao("versao nova",
             " " + QString::fromStdString(Sha256DoArquivo(rede / "morvela-pdv")).toUpper().toStdString());
  std::vector<std::string> avisos;
  const ResultadoAtualizacao r = Verifica([&](const std::string& t) { avisos.push_back(t); });
  EXPECT_EQ(r.estado, EstadoAtualizacao::Atualizado);
  EXPECT_EQ(r.mensagem, kMensagemAtualizado);
  EXPECT_EQ(le(programa), "versao nova");
  EXPECT_EQ(le(programa.string() + "_bkp"), "versao antiga");
  EXPECT_FALSE(fs::exists(programa.string() + ".novo"));
  EXPECT_TRUE((fs::status(programa).permissions() & fs::perms::owner_exec) != fs::perms::none);
  EXPECT_EQ(avisos, (std::vector<std::string>{kMensagemAtualizando, ""}));
}

TEST_F(UpdateTest, AFailedInstallKeepsTheRunningProgram) {
  escreve(rede / "morvela-pdv", "versao nova");
  novaVersao("versao nova", Sha256DoArquivo(rede / "morvela-pdv"));
  // The temporary name is taken by a folder: the copy cannot be made.
  fs::create_directories(programa.string() + ".novo/ocupado");
  const ResultadoAtualizacao r = Verifica();
  EXPECT_EQ(r.estado, EstadoAtualizacao::Falhou);
  EXPECT_EQ(le(programa), "versao antiga");
}

}  // namespace
