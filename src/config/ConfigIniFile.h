#pragma once
// Config.ini: what belongs to one workstation (database location, printers, cash drawer, previews, screen
// resolution, checkout scale, item grid and touch-panel layout, the per-terminal TEF switch).
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "config/ConfigFeedback.h"
#include "config/ConfigIniSettings.h"

namespace morvela::ini {
class TIniFile;
}

namespace morvela::config {

// What the reading needs of the sale screen. The sale form implements it over its widgets; the defaults do
// nothing, which is what a test or a program without a screen needs.
class ConfigIniView {
 public:
  enum class LogoTarget { Image2, Image3 };
  virtual ~ConfigIniView() = default;
  virtual std::vector<std::string> InstalledPrinters() { return {}; }
  // The printer of the report receipt component.
  virtual void SetReportPrinter(const std::string& /*name*/) {}
  virtual void ApplyGridLayout(const GradeItensLayout& /*layout*/) {}
  // Geometry after the grid layout was applied.
  virtual SaleScreenGeometry Geometry() { return {}; }
  virtual void ApplyTouchPanel(const TouchPanelLayout& /*layout*/) {}
  virtual void CriaBotoesGrupo() {}
  // False with the reason in `erro` when the picture cannot be loaded.
  virtual bool LoadLogo(const std::string& /*path*/, LogoTarget, std::string& /*erro*/) { return true; }
  virtual int ScreenWidth() { return 1024; }
  virtual int ScreenHeight() { return 768; }
  virtual bool Confirm(const std::string& /*question*/) { return false; }
  virtual bool TrocaResolucao(int /*width*/, int /*height*/) { return false; }
};

// The four touch-panel geometry edits as computed from the sale screen's layout (what was typed there is
// replaced).
void CalcularGeometriaTouch(ConfigIniSettings& s, const SaleScreenGeometry& g);

// Config.ini in the base folder (found whatever the case of its name).
std::filesystem::path CaminhoConfigIni();

// leitura_Arquivo_Config: adds [BANCOS] DATA_REFORMA=01/10/2025 when no line names it, reads every key into
// `s`, applies the grid and touch-panel layout through `view`. A key whose value cannot be used keeps its
// default, and the reading goes on; such keys are named in the log and in one message at the end.
// `edtLogoMarca` is PDV.ini's logo path (it is emptied when the central logo cannot be loaded).
void leitura_Arquivo_Config(ConfigIniSettings& s, std::string& edtLogoMarca, ConfigIniView& view,
                            ConfigFeedback& feedback, const std::filesystem::path& arquivo = CaminhoConfigIni());

// The one writer of Config.ini, for the settings panel and the company form. It reads the file at once
// (ini::IniError when the file exists but cannot be read), takes the keys in memory and writes them with
// Salva() in one atomic save, or gives the file's whole new text with Texto() for a save that places the
// file itself; nothing reaches the disk before.
class GravacaoConfigIni {
 public:
  explicit GravacaoConfigIni(const std::filesystem::path& arquivo = CaminhoConfigIni());
  ~GravacaoConfigIni();
  GravacaoConfigIni(const GravacaoConfigIni&) = delete;
  GravacaoConfigIni& operator=(const GravacaoConfigIni&) = delete;

  // The settings panel's keys; the touch panel's geometry is first computed from `tela` (what was typed is
  // replaced). Returns the grid keys not written because their value is not a whole number (the file keeps
  // the old one), each as "[GradeItens] <key> ("<value>")".
  std::vector<std::string> Painel(ConfigIniSettings& s, const SaleScreenGeometry& tela);
  // The company form's [BANCOS] keys: with the back office on USA_VOXA=1, VOXA (double quotes removed) and
  // SERVIDOR_VOXA; off: USA_VOXA=0 and one blank for both. Then USA_CARDAPIO=1/0.
  void Retaguarda(bool usaVoxa, const std::string& bancoVoxa, const std::string& servidorVoxa, bool usaCardapio);
  // Writes the file (atomically).
  void Salva();
  // The file's whole new text, as Salva() would write it.
  std::string Texto() const;

  const std::filesystem::path& Arquivo() const;

 private:
  std::unique_ptr<ini::TIniFile> ini_;
};

// Gravar_Arquivo_Config: writes the keys the panel holds, in one atomic save of the file. A grid value that is
// not a whole number is not written (the file keeps the old one) and is named to the operator.
// Returns false when something was not saved.
bool Gravar_Arquivo_Config(ConfigIniSettings& s, ConfigIniView& view, ConfigFeedback& feedback,
                           const std::filesystem::path& arquivo = CaminhoConfigIni());
// The same save's new contents of the file, without writing it; the grid values that are not whole numbers
// (kept as the file has them) are added to `naoGravados`. Throws ini::IniError when the file cannot be read.
std::string TextoArquivoConfig(ConfigIniSettings& s, ConfigIniView& view, ConfigFeedback& feedback,
                               std::vector<std::string>& naoGravados,
                               const std::filesystem::path& arquivo = CaminhoConfigIni());
// Names the values of `naoGravados` to the operator (message 2807); true when there is none.
bool AvisaNaoGravados(const std::vector<std::string>& naoGravados, ConfigFeedback& feedback);

}  // namespace morvela::config
