/*
 * Turns a percent or a per-unit value into one discount amount for a whole line and maps the kind
 * to and from its one-letter text; it holds no state, so an advance discount and one on a listed
 * line follow the same rule.
 */
#include "sale/items/DescontoItem.h"

#include "platform/types/Numeros.h"

namespace morvela::sale::items {

TipoDesconto TipoDescontoDoTexto(std::string_view tipo) noexcept {
  if (tipo == "P") return TipoDesconto::Percentual;
  if (tipo == "V") return TipoDesconto::Valor;
  return TipoDesconto::Nenhum;
}

std::string TextoDoTipoDesconto(TipoDesconto tipo) {
  switch (tipo) {
    case TipoDesconto::Percentual: return "P";
    case TipoDesconto::Valor: return "V";
    case TipoDesconto::Nenhum: break;
  }
  return {};
}

std::optional<Currency> DescontoDaLinha(const LinhaItem& linha, TipoDesconto tipo, Currency valor) {
  if (valor.IsNegative()) return std::nullopt;
  const bool porQuilo = linha.UNIDADE == "KG";
  Currency desconto;
  switch (tipo) {
    case TipoDesconto::Nenhum: return Currency::Zero();
    case TipoDesconto::Percentual:
      // Unit goods round before multiplying: 10 % on ten at 0,99 gives 10 x 0,10 = 1,00, not 0,99.
      desconto = porQuilo ? PercentualArredonda(linha.TOTAL, valor, 2)
                          : MultiplicaArredonda(linha.QUANTIDADE, PercentualArredonda(linha.PRECO, valor, 2), 2);
      break;
    case TipoDesconto::Valor: desconto = porQuilo ? valor : MultiplicaArredonda(linha.QUANTIDADE, valor, 2); break;
  }
  if (desconto > linha.TOTAL) return std::nullopt;
  return desconto;
}

}  // namespace morvela::sale::items
