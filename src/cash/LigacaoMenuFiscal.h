#pragma once
// Puts the fiscal menu behind the sale form's [F11] (Ganchos.MenuFiscal): each opening creates the
// menu from the sale form's current operator, terminal and settings, shows it modally and frees it.
//
// Include as: #include "cash/LigacaoMenuFiscal.h"

#include "cash/TfrmMenuFiscal.h"
#include "platform/db/Database.h"

namespace morvela::sale {
class TfrmPDV;
}

namespace morvela::cash {

// The screens the menu opens for the whole run; the parts of the program that build them fill these.
GanchosMenuFiscal& GanchosDoMenuFiscal();

// What the menu reads of the sale form when it opens.
ContextoMenuFiscal ContextoDoFormulario(sale::TfrmPDV& form);

void LigaMenuFiscal(sale::TfrmPDV& form, db::Database& banco);

}  // namespace morvela::cash
