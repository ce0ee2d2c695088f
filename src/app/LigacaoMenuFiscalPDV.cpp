#include "app/LigacaoMenuFiscalPDV.h"

#include "cash/LigacaoMenuFiscal.h"
#include "sale/TfrmPDV.h"

namespace morvela::app {

void LigaMenuFiscal(sale::TfrmPDV& form, db::Database& banco) {
  form.Ganchos.MenuFiscal = cash::MenuFiscalDaVenda(
      cash::VendaDoMenuFiscal{form.Venda, form.Codigo_Empresa, form.Configuracoes.configIni, form.PdkNFe, &form},
      banco);
}

}  // namespace morvela::app
