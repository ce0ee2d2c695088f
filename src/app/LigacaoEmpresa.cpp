/*
 * Hooks two settings-panel commands to their forms; both keep a reference to banco, which must
 * outlive them.
 */
#include "app/LigacaoEmpresa.h"

#include "config/empresa/AbreCadastros.h"

namespace morvela::app {

void LigaEmpresa(db::Database& banco, config::GanchosPainel& g) {
  g.CadastroEmpresa = [&banco](QWidget* dono) { config::AbreCadastroEmpresa(banco, dono); };
  g.AutorizadosXml = [&banco](QWidget* dono) { config::AbreAutorizadosXml(banco, dono); };
}

}  // namespace morvela::app
