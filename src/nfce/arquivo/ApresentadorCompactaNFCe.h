#pragma once
// The rules of "Sistema PDV - Gera Arquivo XMLs para Contabilidade", without a window: the month,
// the files chosen (kept while the screen is open, each once), the folder the user chooses for the
// archive, the packing with its two progress lines and the closing message. Cancelling a dialog
// creates nothing and says so.
//
// Include as: #include "nfce/arquivo/ApresentadorCompactaNFCe.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/DateTypes.h"

namespace morvela::nfce::arquivo {

struct AmbienteCompacta {
  std::filesystem::path pathNFe;   // the component's NF-e folder
  std::function<db::Date()> hoje;  // default: the local clock
  // The file dialog "Selecione as NFCes" opened in `pasta`; nullopt when cancelled.
  std::function<std::optional<std::vector<std::filesystem::path>>(const std::filesystem::path& pasta)> escolheArquivos;
  // The folder the archive goes to; nullopt when cancelled.
  std::function<std::optional<std::filesystem::path>()> escolhePasta;
  std::function<void()> processaEventos;  // lets the window repaint during the packing
  std::function<void()> aoProgredir;      // the screen renders the progress lines
};

class ApresentadorCompactaNFCe {
 public:
  explicit ApresentadorCompactaNFCe(AmbienteCompacta ambiente);

  void Compactar();

  const std::string& Status() const { return status_; }                       // Label3
  const std::string& TextoArquivo() const { return textoArquivo_; }           // Label1
  const std::string& TextoGeral() const { return textoGeral_; }               // Label2
  int BarraArquivo() const { return barraArquivo_; }                          // ProgressBar1
  int BarraGeral() const { return barraGeral_; }                              // ProgressBar2
  const std::vector<std::filesystem::path>& Lista() const { return lista_; }  // ListBox1
  std::filesystem::path UltimoArquivo() const { return ultimo_; }

 private:
  AmbienteCompacta ambiente_;
  std::vector<std::filesystem::path> lista_;
  std::string status_ = "Pressione Compactar para iniciar e Selecione os arquivos";
  std::string textoArquivo_ = "Compactação Arquivo", textoGeral_ = "Compactação Geral";
  int barraArquivo_ = 0, barraGeral_ = 0;
  std::filesystem::path ultimo_;
};

}  // namespace morvela::nfce::arquivo
