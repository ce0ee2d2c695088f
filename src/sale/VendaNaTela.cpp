#include "sale/VendaNaTela.h"

namespace morvela::sale {

VendaNaTela::VendaNaTela(db::Database& banco, CamposDaVendaNoFormulario campos)
    : Venda(banco),
      Cds_Numero_orcamentos(campos.Cds_Numero_orcamentos),
      Codigo_Mesa(campos.Codigo_Mesa),
      Codigo_orcamento(campos.Codigo_orcamento),
      Codigo_Pet(campos.Codigo_Pet),
      Tipo_Desconto(campos.Tipo_Desconto),
      CNPJCredenciadora(campos.CNPJCredenciadora),
      Seq_Senha(campos.Seq_Senha),
      Info_Cozinha(campos.Info_Cozinha),
      Qtd_Impressoes(campos.Qtd_Impressoes),
      Comanda(campos.Comanda),
      Cds_Titulos(campos.Cds_Titulos),
      IBCONFIGURACOES(banco),
      Cds_Itens(Venda.Itens) {}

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
