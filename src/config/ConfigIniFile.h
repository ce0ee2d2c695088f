#pragma once
// Config.ini: what belongs to one workstation (database location, printers, cash drawer, previews, screen
// resolution, checkout scale, item grid and touch-panel layout, the per-terminal TEF switch).
#include <filesystem>
#include <string>
#include <vector>

#include "config/ConfigFeedback.h"
#include "config/ConfigIniSettings.h"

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
