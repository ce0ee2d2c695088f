/*
 * Loads the receipt-printer settings of an ini file's [CONFIG] section into a ConfigImpressora.
 * The overload without parameters fills the single ImpressoraPDV object, whose texts are empty and
 * whose numbers are zero until something sets them.
 */
#include "platform/files/BaseFolder.h"
#include "platform/files/WindowsPath.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/SharedIniFile.h"
#include "shell/util/funx/Funx.h"

namespace morvela::funx {

ConfigImpressora& ImpressoraPDV() {
  static ConfigImpressora config;
  return config;
}

void LeConfigImpressora(const std::filesystem::path& pdvIni, ConfigImpressora& into) {
  // This pointer keeps the parsed file alive for as long as the reference below is used.
  const std::shared_ptr<const ini::TIniFile> arquivo = ini::SharedIniFile(pdvIni);
  const ini::TIniFile& ini = *arquivo;
  const int modelo = ini.ReadInteger("CONFIG", "Modelo", 0);
  if (modelo >= 0 && modelo < static_cast<int>(kModelosImpressora.size()))
    into.Modelo_Impressora = std::string(kModelosImpressora[static_cast<std::size_t>(modelo)]);
  into.Porta_Impressora = ini.ReadString("CONFIG", "Porta", "COM1");
  auto faixa = [&](const char* chave) {
    const int v = ini.ReadInteger("CONFIG", chave, kLinhasCopiasPadrao);
    // An invalid number is replaced, not clamped: 51 reads as 5, not as 50.
    return LinhasOuCopiasValidas(v) ? v : kLinhasCopiasPadrao;
  };
  into.Linhas_Impressora = faixa("Linhas");
  into.Copias_Impressora = faixa("Copias");
}

void LeConfigImpressora() {
  LeConfigImpressora(files::FindChildIgnoringCase(files::BaseFolder(), "PDV.ini"), ImpressoraPDV());
}

}  // namespace morvela::funx
