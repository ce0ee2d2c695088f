/*
 * Installs a factory that builds the tab only when the panel asks for it, with a message standing
 * in for an unset register.
 */
#include "app/LigacaoTabelas.h"

#include "config/tabelas/AbaTabelas.h"
#include "platform/ui/Dialogs.h"

namespace morvela::app {

// Copies NaturezaOperacao now, so filling it later has no effect; banco is held by reference and
// must outlive the hook.
void LigaTabelas(db::Database& banco, config::GanchosPainel& painel) {
  painel.CriaAbaTabelas = [&banco, natureza = painel.NaturezaOperacao](QWidget* pai) -> QWidget* {
    config::tabelas::AbaTabelas::Opcoes opcoes;
    opcoes.naturezaOperacao = [natureza](QWidget* dono) {
      if (natureza)
        natureza(dono);
      else
        ui::dialogs().message(QString::fromUtf8("Cadastro de naturezas de operação não disponível"));
    };
    return new config::tabelas::AbaTabelas(banco, std::move(opcoes), pai);
  };
}

}  // namespace morvela::app
