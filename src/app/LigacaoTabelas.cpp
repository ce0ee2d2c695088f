#include "app/LigacaoTabelas.h"

#include "config/painel/GanchosPainel.h"
#include "config/tabelas/AbaTabelas.h"
#include "platform/ui/Dialogs.h"

namespace morvela::app {

void LigaTabelas(db::Database& banco) {
  config::GanchosDoPainel().CriaAbaTabelas = [&banco](QWidget* pai) -> QWidget* {
    config::tabelas::AbaTabelas::Opcoes opcoes;
    // Looked up at the click: the register's hook may be filled after the tab was built.
    opcoes.naturezaOperacao = [](QWidget* dono) {
      if (const auto& abre = config::GanchosDoPainel().NaturezaOperacao)
        abre(dono);
      else
        ui::dialogs().message(QString::fromUtf8("Cadastro de naturezas de operação não disponível"));
    };
    return new config::tabelas::AbaTabelas(banco, std::move(opcoes), pai);
  };
}

}  // namespace morvela::app
