#pragma once
// Scale labels: a 13-character code starting with "2" that holds a product
// key and the package's weight or price. Pure functions: the decoding and
// what the label puts into the line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/types/Currency.h"

namespace morvela::sale::items {

// Whether item entry sends the code to the label path: first character "2", exactly 13 characters.
bool EhEtiquetaBalanca(std::string_view codigo) noexcept;

enum class TipoEtiqueta { Nenhum, Peso, Preco };

struct Etiqueta {
  std::int32_t CodProB = 0;  // the product key as a number
  std::string CodBarras;     // the key written back as decimal text ("0" for an unknown layout)
  TipoEtiqueta tipo = TipoEtiqueta::Nenhum;
  Currency VlPeso;  // kilograms (weight label) or the package's price (price label)
};

// Decodes the label by TAMANHO_CODBAL (6: key 1-7, value 8-12; 4: key 1-5,
// value 6-12) and the switches BAL_PRECO (tested first) and BAL_PESO.
// nullopt when the key or value positions are not digits (such a code is
// then looked up as an ordinary code).
std::optional<Etiqueta> DecodificaEtiqueta(std::string_view codigo, int tamanhoCodBal, int balPeso, int balPreco);

// What a weight or price label prepares for the line, given the unit price
// (a promotion in force, or the product's PRECOVENDA).
struct LinhaEtiqueta {
  std::string Edt_Qtd;      // quantity text ("1,500", "0,5000", "1,000")
  Currency Quantidade;      // the same as a number
  Currency Valor_Unitario;  // unit price of the line
  std::string EdtVl_unit;   // unit price shown ("#0.00")
  std::string ValorPeso;    // decoded value with 3 decimals
  Currency Calctotunit;     // value of the line being entered
};
LinhaEtiqueta PreparaEtiqueta(const Etiqueta& etiqueta, Currency precoUnitario);

// The label names no product of the scale ("000000" at positions 2-7).
bool EtiquetaSemProduto(std::string_view codigo) noexcept;

}  // namespace morvela::sale::items
