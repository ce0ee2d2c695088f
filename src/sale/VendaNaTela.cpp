#include "sale/VendaNaTela.h"

namespace morvela::sale {

VendaNaTela::VendaNaTela(db::Database& banco) : Venda(banco), IBCONFIGURACOES(banco), Cds_Itens(Venda.Itens) {}

std::string VendaNaTela::CampoConfiguracao(const char* coluna) const {
  try {
    if (!IBCONFIGURACOES.Active() || IBCONFIGURACOES.IsEmpty()) return {};
    const auto f = IBCONFIGURACOES.FindField(coluna);
    return (!f || f->IsNull()) ? std::string() : f->AsString();
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace morvela::sale
