#include "app/LigacaoMenuFiscalPDV.h"

#include "cash/LigacaoMenuFiscal.h"
#include "sale/VendaNaTela.h"

namespace morvela::app {

void LigaMenuFiscal(sale::VendaNaTela& form, db::Database& banco) {
  QObject::connect(
      &form.Comandos(), &sale::ComandosDaVenda::MenuFiscal,
      cash::MenuFiscalDaVenda(cash::VendaDoMenuFiscal{form.Venda, form.Codigo_Empresa, form.Configuracoes.configIni,
                                                      form.PdkNFe, form.Janela()},
                              banco));
}

}  // namespace morvela::app
