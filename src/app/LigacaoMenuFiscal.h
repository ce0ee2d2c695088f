#pragma once
// The fiscal menu behind the sale screen's [F11] (the MenuFiscal command): each opening creates the
// menu from the open sale's current operator and terminal and the terminal's settings, shows it
// modally and frees it. It sees the sale screen only through VendaDoMenuFiscal; the screens its
// entries open are the hooks the program's wiring collected (GanchosMenuFiscal), given once here.
//
// Include as: #include "app/LigacaoMenuFiscal.h"

#include <QString>
#include <functional>

#include "cash/TfrmMenuFiscal.h"
#include "platform/db/Database.h"

class QWidget;

namespace morvela::sale {
class VendaAberta;
class VendaNaTela;
}  // namespace morvela::sale
namespace morvela::config {
struct ConfigIniSettings;
}

namespace morvela::app {

// What the menu reads of the sale screen, each time it opens; the referenced objects outlive the menu's
// command.
struct VendaDoMenuFiscal {
  const sale::VendaAberta& venda;              // the operator and the terminal (number and series)
  const QString& codigoEmpresa;                // PDV.ini [Emitente] CODIGO
  const config::ConfigIniSettings& configIni;  // the printers and the previews
  fiscal::TPdkNFe& pdkNFe;                     // the run's fiscal component (voiding)
  QWidget* janela = nullptr;                   // the menu's parent
};

cash::ContextoMenuFiscal ContextoDaVenda(const VendaDoMenuFiscal& venda);

// The [F11] command: the menu over `venda` with the screens of `ganchos`, shown modally; a lost
// connection leaves it for the sale screen's one notice.
std::function<void()> MenuFiscalDaVenda(VendaDoMenuFiscal venda, db::Database& banco, cash::GanchosMenuFiscal ganchos);

// Connects the sale form's MenuFiscal command to the menu over the form's open sale, company code,
// Config.ini settings and fiscal component. Call once the routines that fill `ganchos` have run.
void LigaMenuFiscal(sale::VendaNaTela& form, db::Database& banco, cash::GanchosMenuFiscal ganchos);

}  // namespace morvela::app
