#pragma once
// GravarConfiguracao: the settings panel's save of the TBCONFIGURACOES row and then of PDV.ini.
#include <filesystem>

#include "config/ConfigFeedback.h"
#include "config/ConfiguracoesSettings.h"
#include "config/PdvIniFile.h"
#include "config/PdvIniSettings.h"
#include "platform/db/Query.h"

namespace morvela::config {

// The row first (one UPDATE, one commit); PDV.ini only when the row was saved, so the two never disagree
// silently. Every failure is told to the operator. True when both were saved.
bool GravarConfiguracao(db::Database& db, ConfiguracoesSettings& tabela, PdvIniSettings& pdv, ConfigFeedback& feedback,
                        db::Query* IBCONFIGURACOES = nullptr, const std::filesystem::path& pdvIni = CaminhoPdvIni());

}  // namespace morvela::config
