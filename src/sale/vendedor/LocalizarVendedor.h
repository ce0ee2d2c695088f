#pragma once
// The salesperson search without a window: VENDEDOR listed by name or by code, the row a typed
// text names, and the choice of "&OK", which accepts only salespersons ('V') and promoters ('P').
//
// Include as: #include "sale/vendedor/LocalizarVendedor.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/Database.h"

namespace morvela::sale::vendedor {

struct LinhaVendedor {
  std::int32_t CODIGO = 0;
  std::string VENDEDOR, CIDADE, UF, TIPOVENDEDOR;
};

enum class OrdemVendedor { PorNome, PorCodigo };

// What "&OK" does with the current row.
enum class Escolha { Fecha, Recusada };

class LocalizarVendedor {
 public:
  explicit LocalizarVendedor(db::Database& banco);

  // The list in that order. Throws db::DatabaseError.
  void Carrega(OrdemVendedor ordem);
  // [Enter] in the search edit: a number lists by code, other text by name; gives the row whose
  // code is that number or whose name starts with the text (case aside), when there is one.
  std::optional<std::size_t> Pesquisa(const std::string& texto);

  const std::vector<LinhaVendedor>& Lista() const noexcept { return lista_; }
  OrdemVendedor Ordem() const noexcept { return ordem_; }

  // "&OK" on `linha` (nullopt: the list is empty): the results are cleared, then a salesperson
  // fills NomeVendedor/CodigoVendedor, a promoter NomePromotor/CodigoPromotor; types 'I' and 'R'
  // are refused (the form stays open with the message), any other closes with nothing chosen.
  Escolha Escolhe(std::optional<std::size_t> linha);
  static constexpr const char* kRecusa = "No PDV só pode ser informado Promotor e Vendedor";

  std::string NomeVendedor, CodigoVendedor, NomePromotor, CodigoPromotor;

 private:
  db::Database& banco_;
  std::vector<LinhaVendedor> lista_;
  OrdemVendedor ordem_ = OrdemVendedor::PorNome;
};

}  // namespace morvela::sale::vendedor
