/*
 * Turns stored indexes and names into enumerators and a model back into its name, with the
 * header's name arrays setting the limits. Index 13 gives ppExterno, while -1 and 14 give nullopt;
 * NomeModelo checks no range and needs a valid enumerator.
 */
#include "platform/print/PrinterModels.h"

namespace morvela::print {

std::string_view NomeModelo(ModeloPosPrinter modelo) noexcept {
  return kNomesModelos[static_cast<std::size_t>(modelo)];
}

std::optional<ModeloPosPrinter> ModeloPorIndice(int indice) noexcept {
  if (indice < 0 || indice >= static_cast<int>(kNomesModelos.size())) return std::nullopt;
  return static_cast<ModeloPosPrinter>(indice);
}

std::optional<ModeloPosPrinter> ModeloPorNome(std::string_view nome) noexcept {
  for (std::size_t i = 0; i < kNomesModelos.size(); ++i)
    if (kNomesModelos[i] == nome) return static_cast<ModeloPosPrinter>(i);
  return std::nullopt;
}

std::optional<PaginaDeCodigo> PaginaPorIndice(int indice) noexcept {
  if (indice < 0 || indice >= static_cast<int>(kNomesPaginas.size())) return std::nullopt;
  return static_cast<PaginaDeCodigo>(indice);
}

}  // namespace morvela::print
