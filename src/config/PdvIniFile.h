#pragma once
// PDV.ini: the fiscal side of the terminal (certificate and libraries, fiscal-document settings, CSC, series
// and terminal number, emitter code, receipt printer and DANFCe layout, web-service options, file folders,
// e-mail). The reading fills the panel's controls and configures the fiscal-document settings.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/ConfigFeedback.h"
#include "config/PdvIniSettings.h"
#include "fiscal/services/TConfiguracoesNFe.h"

namespace morvela::config {

// What the reading needs of the sale form besides the settings tree.
class PdvIniView {
 public:
  virtual ~PdvIniView() = default;
  // The USB printer ports the receipt printer component finds.
  virtual std::vector<std::string> PortasUSB() { return {}; }
  // When a DANFE printer is attached: 0 portrait, 1 landscape.
  virtual void SetDANFETipo(int /*tipo*/) {}
};

struct PdvIniOptions {
  // Schema folder used when PDV.ini names none. Empty: MORVELA_SCHEMAS_DIR when set, else the base folder's
  // "Schemas/" + the chosen layout version ("Schemas/ve400").
  std::filesystem::path pastaSchemasPadrao;
};

// PDV.ini in the base folder (found whatever the case of its name).
std::filesystem::path CaminhoPdvIni();

// Leitura_Arquivo_PDV. A value that cannot be used keeps its default, the reading goes on, and the key is named
// in the log and in one message at the end. A fiscal environment that was never chosen stays homologation and
// the panel shows no choice.
void Leitura_Arquivo_PDV(PdvIniSettings& s, fiscal::TConfiguracoesNFe& configuracoes, PdvIniView& view,
                         ConfigFeedback& feedback, const std::filesystem::path& arquivo = CaminhoPdvIni(),
                         const PdvIniOptions& opcoes = {});

// The PDV.ini half of GravarConfiguracao: every key the panel holds, secrets protected, in one atomic save.
// Empty layout edits get their shown defaults first. Returns false (and tells the operator) when the file
// could not be written.
bool GravarArquivoPDV(PdvIniSettings& s, ConfigFeedback& feedback,
                      const std::filesystem::path& arquivo = CaminhoPdvIni());
// The same save's new contents of the file, without writing it (a joint save writes it with the table row).
// Throws ini::IniError when the file exists but cannot be read.
std::string TextoArquivoPDV(PdvIniSettings& s, const std::filesystem::path& arquivo = CaminhoPdvIni());

// TfrmPDV.RetornaSerieNFCE: [Emitente] CODIGO, "1" when missing or empty.
std::string RetornaSerieNFCE(const std::filesystem::path& arquivo = CaminhoPdvIni());

// Shows the tree's libraries in the four combos; cbSSLType is enabled only for httpWinHttp and httpOpenSSL.
void AtualizarSSLLibsCombo(PdvIniSettings& s, fiscal::TConfiguracoesNFe& configuracoes);

// The panel's library combos: sets the chosen library in the tree and shows the result back.
enum class ComboBibliotecaSSL { cbSSLLib, cbCryptLib, cbHttpLib, cbXmlSignLib };
void AlterarBibliotecaSSL(PdvIniSettings& s, fiscal::TConfiguracoesNFe& configuracoes, ComboBibliotecaSSL combo,
                          int itemIndex);
// The panel's TLS combo.
void AlterarSSLType(PdvIniSettings& s, fiscal::TConfiguracoesNFe& configuracoes, int itemIndex);

// A wait or interval as typed: below 1000 in seconds, from 1000 in milliseconds. nullopt when it is not a
// whole number within range.
std::optional<std::uint32_t> MilissegundosDe(const std::string& texto);

}  // namespace morvela::config
