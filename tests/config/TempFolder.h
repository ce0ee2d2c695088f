#pragma once
// A fresh folder per test, used as the program's base folder (MORVELA_HOME) with its own key file for
// protected values; removed afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace morvela::config::test {

class TempFolder {
 public:
  TempFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string nome = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : nome)
      if (c == '/') c = '_';
    path_ = std::filesystem::temp_directory_path() / ("morvela_cfg_" + nome + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    ::setenv("MORVELA_HOME", path_.c_str(), 1);
    ::setenv("MORVELA_KEY_FILE", (path_ / "morvela.key").c_str(), 1);
    ::unsetenv("MORVELA_WINDOWS_ROOT");
    ::unsetenv("MORVELA_SCHEMAS_DIR");
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }

  std::filesystem::path Write(const std::string& name, const std::string& text) const {
    std::ofstream(path_ / name, std::ios::binary) << text;
    return path_ / name;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

 private:
  std::filesystem::path path_;
};

// What a save left in the folder besides the terminal's own files (Config.ini, PDV.ini, the key file).
inline std::vector<std::string> Sobras(const std::filesystem::path& pasta) {
  std::vector<std::string> r;
  for (const auto& e : std::filesystem::directory_iterator(pasta)) {
    const std::string nome = e.path().filename().string();
    if (nome != "Config.ini" && nome != "PDV.ini" && nome != "morvela.key") r.push_back(nome);
  }
  return r;
}

}  // namespace morvela::config::test
