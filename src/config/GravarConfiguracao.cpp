/*
 * Runs a settings save as two steps on the caller's GravacaoConjunta: PDV.ini's text is prepared,
 * then the table row is written with a callback that registers the save. A standard exception from
 * either step ends as a message, a log line and false.
 */
#include "config/GravarConfiguracao.h"

#include "config/TabelaConfiguracoes.h"

namespace morvela::config {

bool GravarConfiguracao(db::Database& db, ConfiguracoesSettings& tabela, PdvIniSettings& pdv, ConfigFeedback& fb,
                        GravacaoConjunta& gravacao, db::Query* IBCONFIGURACOES, const std::filesystem::path& pdvIni) {
  // The series edits get their defaults before PDV.ini's contents are taken.
  if (pdv.EdtSerie_Cupom.find_first_not_of(' ') == std::string::npos) pdv.EdtSerie_Cupom = "001";
  // Empty and all-blank both count as not filled in. The default goes into the caller's own
  // settings and stays there even if the save then fails.
  if (pdv.EdtSerie_NFe.find_first_not_of(' ') == std::string::npos) pdv.EdtSerie_NFe = "001";
  auto falha = [&fb](const char* texto, const std::exception& e) {
    const std::string msg = std::string(texto) + "; nada foi gravado. Falha: " + e.what();
    fb.Mensagem(msg);
    fb.Log(msg + " - Procedure GravarConfiguracao");
    return false;
  };
  try {
    gravacao.Prepara(pdvIni, TextoArquivoPDV(pdv, pdvIni));
  } catch (const std::exception& e) {
    return falha("Erro PDV 23000 - Gravar Configuração - Falha ao preparar o arquivo PDV.ini", e);
  }
  try {
    // Registra lists the files prepared so far in its note, so Prepara must already have run.
    return GravarTabelaConfiguracoes(db, tabela, pdv, fb, IBCONFIGURACOES, [&] {
      gravacao.Registra(db, {LinhaGravada{LinhaGravada::Tabela::Configuracoes, 0}});
    });
  } catch (const std::exception& e) {
    return falha("Erro PDV 23001 - Gravar Configuração - Falha ao registrar a gravação", e);
  }
}

}  // namespace morvela::config
