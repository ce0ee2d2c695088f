#pragma once
// The fiscal menu behind the sale screen's [F11] (the MenuFiscal command): each opening creates the
// menu from the open sale's current operator and terminal and the terminal's settings, shows it
// modally and frees it. It sees the sale screen only through VendaDoMenuFiscal.
//
// Include as: #include "cash/LigacaoMenuFiscal.h"

#include <QString>
#include <functional>

#include "cash/TfrmMenuFiscal.h"
#include "platform/db/Database.h"

class QWidget;

namespace morvela::sale {
class VendaAberta;
}
namespace morvela::config {
struct ConfigIniSettings;
}

namespace morvela::cash {

// The screens the menu opens for the whole run; the parts of the program that build them fill these.
GanchosMenuFiscal& GanchosDoMenuFiscal();

// What the menu reads of the sale screen, each time it opens; the referenced objects outlive the menu's
// command.
struct VendaDoMenuFiscal {
  const sale::VendaAberta& venda;              // the operator and the terminal (number and series)
  const QString& codigoEmpresa;                // PDV.ini [Emitente] CODIGO
  const config::ConfigIniSettings& configIni;  // the printers and the previews
  fiscal::TPdkNFe& pdkNFe;                     // the run's fiscal component (voiding)
  QWidget* janela = nullptr;                   // the menu's parent
};

ContextoMenuFiscal ContextoDaVenda(const VendaDoMenuFiscal& venda);

// The [F11] command: the menu over `venda`, shown modally; a lost connection leaves it for the sale
// screen's one notice.
std::function<void()> MenuFiscalDaVenda(VendaDoMenuFiscal venda, db::Database& banco);

}  // namespace morvela::cash
