#pragma once
// The fiscal menu behind the sale form's [F11]: the menu sees the open sale's model, the company code,
// the terminal's Config.ini settings and the run's fiscal component, never the form itself.

#include "platform/db/Database.h"

namespace morvela::sale {
class VendaNaTela;
}

namespace morvela::app {

void LigaMenuFiscal(sale::VendaNaTela& form, db::Database& banco);

}  // namespace morvela::app
