#pragma once
// The settings panel's "Cadastro da Empresa" (after the service password) and "Autorizados XML" (for an
// administrator): GanchosDoPainel().CadastroEmpresa and .AutorizadosXml open the company form and the
// authorised XML recipients register over the terminal database.

#include "platform/db/Database.h"

namespace morvela::app {

void LigaEmpresa(db::Database& banco);

}  // namespace morvela::app
