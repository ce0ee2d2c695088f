#pragma once
// The one TBCONFIGURACOES row: its load into the settings panel's controls and its save from them.
#include <functional>
#include <string>

#include "config/ConfigFeedback.h"
#include "config/ConfiguracoesSettings.h"
#include "config/PdvIniSettings.h"
#include "fiscal/services/TConfiguracoesNFe.h"
#include "platform/db/Query.h"

namespace morvela::config {

// Creates the emitter's NFC-e generator when it is missing (quietly) or its last number cannot be read (default:
// CriaSequenciaNFCe).
using CriaSequenciaFn = std::function<void(db::Database&, const std::string& codigoEmitente)>;

// Leitura_Tabela_Configuracoes: (re)opens IBCONFIGURACOES on "select * from tbconfiguracoes" (kept open for
// the readers of the run), fills the controls, sets the web-service time-out of the fiscal settings and reads
// the last NFC-e number of the emitter `Codigo_Empresa` into EDT_NOTA.
void Leitura_Tabela_Configuracoes(db::Query& IBCONFIGURACOES, ConfiguracoesSettings& s,
                                  fiscal::TConfiguracoesNFe& configuracoes, const std::string& Codigo_Empresa,
                                  ConfigFeedback& feedback, const CriaSequenciaFn& criaSequencia = {});

// The table half of GravarConfiguracao, together with INDEX_PESQPDV and TIPO_PESQUISA that the panel's save
// writes first: every column in one UPDATE and one commit. Values that cannot be stored are named to the
// operator and nothing is written. Empty series edits become "001" first. On success IBCONFIGURACOES (when
// given) is reopened so its readers see the new row. `antesDeConfirmar` runs inside the unit of work once the
// row is updated, before the commit (what it throws rolls the row back and reaches the caller). Returns true
// when the row was saved.
bool GravarTabelaConfiguracoes(db::Database& db, ConfiguracoesSettings& s, PdvIniSettings& pdv,
                               ConfigFeedback& feedback, db::Query* IBCONFIGURACOES = nullptr,
                               const std::function<void()>& antesDeConfirmar = {});

// seTimeOut's range: values outside 1000..999999 are brought inside.
int AjustarTimeOut(long long ms);

}  // namespace morvela::config
