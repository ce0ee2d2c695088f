/*
 * Cuts a 13-character scale code into a key, a kind and a value, then turns these into the
 * quantity, prices and texts of a sale line. Between DecodificaEtiqueta and PreparaEtiqueta the
 * caller has to find the unit price, since the label holds none. No state is kept between the
 * calls, and the 13th character is not examined.
 */
#include "sale/items/EtiquetaBalanca.h"

#include "platform/types/Numeros.h"

namespace morvela::sale::items {

namespace {

std::optional<std::int64_t> Digitos(std::string_view t) {
  if (t.empty()) return std::nullopt;
  std::int64_t v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

}  // namespace

bool EhEtiquetaBalanca(std::string_view codigo) noexcept { return codigo.size() == 13 && codigo.front() == '2'; }

std::optional<Etiqueta> DecodificaEtiqueta(std::string_view codigo, int tamanhoCodBal, int balPeso, int balPreco) {
  if (codigo.size() != 13) return std::nullopt;
  Etiqueta e;
  std::optional<std::int64_t> valor;
  if (tamanhoCodBal == 6 || tamanhoCodBal == 4) {
    const std::size_t chave = tamanhoCodBal == 6 ? 7 : 5;
    auto key = Digitos(codigo.substr(0, chave));
    // The key keeps its leading "2". With length 6, "2001234015005" gives key 2001234 and value
    // 01500; as a weight that is 1500 x 10 = 15000, or 1.5000 kg.
    valor = Digitos(codigo.substr(chave, 12 - chave));
    if (!key || !valor) return std::nullopt;
    e.CodProB = static_cast<std::int32_t>(*key);
    e.CodBarras = std::to_string(*key);
  } else {
    e.CodBarras = "0";
    valor = Digitos(codigo.substr(7, 5));
    // In this layout a value that is not numeric counts as 0 instead of rejecting the code, and
    // CodProB stays 0.
    if (!valor) valor = 0;
  }
  if (balPreco == 1) {
    e.tipo = TipoEtiqueta::Preco;
    e.VlPeso = Currency::FromCents(*valor);
  } else if (balPeso == 1) {
    e.tipo = TipoEtiqueta::Peso;
    e.VlPeso = Currency::FromScaled(*valor * 10);  // grams / 1000 = kg (4-decimal scale)
  }
  return e;
}

LinhaEtiqueta PreparaEtiqueta(const Etiqueta& e, Currency precoUnitario) {
  LinhaEtiqueta l;
  l.Valor_Unitario = precoUnitario;
  l.ValorPeso = e.VlPeso.FormatBRNoGrouping(3);
  if (e.tipo == TipoEtiqueta::Peso) {
    l.Quantidade = e.VlPeso;
    l.Edt_Qtd = e.VlPeso.FormatBRNoGrouping(3);
    l.EdtVl_unit = precoUnitario.FormatBRNoGrouping(2);
    l.Calctotunit = MultiplicaArredonda(e.VlPeso.RoundTo(3, Rounding::HalfAwayFromZero), precoUnitario, 4);
  } else if (e.tipo == TipoEtiqueta::Preco) {
    if (precoUnitario > Currency::Zero()) {
      l.Quantidade = DivideArredonda(e.VlPeso, precoUnitario, 4, true);
      l.Edt_Qtd = l.Quantidade.FormatBRNoGrouping(4);
      l.EdtVl_unit = precoUnitario.FormatBRNoGrouping(2);
    } else {
      // Without a positive unit price there is nothing to divide by, so the package becomes one
      // unit at its own price.
      l.Quantidade = Currency::FromUnits(1);
      l.Edt_Qtd = "1,000";
      l.EdtVl_unit = e.VlPeso.FormatBRNoGrouping(2);
      l.Valor_Unitario = e.VlPeso;
    }
    // The label's price stays the total because the rounded quantity may not multiply back: 10.00
    // / 3.00 gives 3.3333, and 3.3333 x 3.00 is 9.9999.
    l.Calctotunit = e.VlPeso;
  }
  return l;
}

bool EtiquetaSemProduto(std::string_view codigo) noexcept {
  return codigo.size() >= 7 && codigo.substr(1, 6) == "000000";
}

}  // namespace morvela::sale::items
