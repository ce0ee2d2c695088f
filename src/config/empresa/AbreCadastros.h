#pragma once
// What the settings panel's "Cadastro da Empresa" and "Autorizados XML" open: the form shown modally over
// `dono`, reporting to the daily log and the operator's message boxes. The service password and the
// administrator check are the panel's, before these are called.
#include "config/empresa/ModeloCadastroEmpresa.h"
#include "platform/db/Database.h"

class QWidget;

namespace morvela::config {

void AbreCadastroEmpresa(db::Database& banco, QWidget* dono, empresa::ArquivosDoTerminal arquivos = {});
void AbreAutorizadosXml(db::Database& banco, QWidget* dono);

}  // namespace morvela::config
