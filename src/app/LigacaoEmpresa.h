#pragma once
// The settings panel's "Cadastro da Empresa" (after the service password) and "Autorizados XML" (for an
// administrator): the panel's CadastroEmpresa and AutorizadosXml open the company form and the
// authorised XML recipients register over the terminal database.

#include "config/painel/GanchosPainel.h"
#include "platform/db/Database.h"

namespace morvela::app {

// Fills painel.CadastroEmpresa and .AutorizadosXml.
void LigaEmpresa(db::Database& banco, config::GanchosPainel& painel);

}  // namespace morvela::app
