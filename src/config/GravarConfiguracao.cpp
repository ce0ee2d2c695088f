#include "config/GravarConfiguracao.h"

#include "config/TabelaConfiguracoes.h"

namespace morvela::config {

bool GravarConfiguracao(db::Database& db, ConfiguracoesSettings& tabela, PdvIniSettings& pdv, ConfigFeedback& fb,
                        db::Query* IBCONFIGURACOES, const std::filesystem::path& pdvIni) {
  if (!GravarTabelaConfiguracoes(db, tabela, pdv, fb, IBCONFIGURACOES)) {
    fb.Log("GravarConfiguracao - PDV.ini não gravado porque a tabela TBCONFIGURACOES não foi gravada");
    return false;
  }
  return GravarArquivoPDV(pdv, fb, pdvIni);
}

}  // namespace morvela::config
