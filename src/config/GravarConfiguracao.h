#pragma once
// GravarConfiguracao: the settings panel's save of the TBCONFIGURACOES row and of PDV.ini, inside the
// panel's joint save (GravacaoConjunta) that also carries Config.ini.
#include <filesystem>

#include "config/ConfigFeedback.h"
#include "config/ConfiguracoesSettings.h"
#include "config/GravacaoConjunta.h"
#include "config/PdvIniFile.h"
#include "config/PdvIniSettings.h"
#include "platform/db/Query.h"

namespace morvela::config {

// PDV.ini's new contents are prepared in `gravacao` first, then the row is written and the joint save
// registered in the row's unit of work, which commits. Nothing is moved into place here: the caller's
// gravacao.Conclui() does that. Every failure is told to the operator and leaves the row and the files as
// they were. True when the row was committed.
bool GravarConfiguracao(db::Database& db, ConfiguracoesSettings& tabela, PdvIniSettings& pdv, ConfigFeedback& feedback,
                        GravacaoConjunta& gravacao, db::Query* IBCONFIGURACOES = nullptr,
                        const std::filesystem::path& pdvIni = CaminhoPdvIni());

}  // namespace morvela::config
