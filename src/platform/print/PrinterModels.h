#pragma once
// The receipt-printer models and code pages the settings store as indexes
// (PDV.ini [CONFIG] Modelo, Config.ini [PosPrinter] Modelo and PaginaDeCodigo).
//
// Include as: #include "platform/print/PrinterModels.h"

#include <array>
#include <optional>
#include <string_view>

namespace morvela::print {

// In the order of the settings' lists: the stored index is the enumerator's value.
enum class ModeloPosPrinter {
  ppTexto,
  ppEscPosEpson,
  ppEscBematech,
  ppEscDaruma,
  ppEscVox,
  ppEscDiebold,
  ppEscEpsonP2,
  ppCustomPos,
  ppEscPosStar,
  ppEscZJiang,
  ppEscGPrinter,
  ppEscDatecs,
  ppEscSunmi,
  ppExterno,
};
inline constexpr std::array<std::string_view, 14> kNomesModelos = {
    "ppTexto",     "ppEscPosEpson", "ppEscBematech", "ppEscDaruma",   "ppEscVox",    "ppEscDiebold", "ppEscEpsonP2",
    "ppCustomPos", "ppEscPosStar",  "ppEscZJiang",   "ppEscGPrinter", "ppEscDatecs", "ppEscSunmi",   "ppExterno"};

std::string_view NomeModelo(ModeloPosPrinter modelo) noexcept;
std::optional<ModeloPosPrinter> ModeloPorIndice(int indice) noexcept;
std::optional<ModeloPosPrinter> ModeloPorNome(std::string_view nome) noexcept;  // exact name

// The code page the text is sent in (the program keeps UTF-8 inside).
enum class PaginaDeCodigo { pcNone, pc437, pc850, pc852, pc860, pcUTF8, pc1252 };
inline constexpr std::array<std::string_view, 7> kNomesPaginas = {"pcNone", "pc437",  "pc850", "pc852",
                                                                  "pc860",  "pcUTF8", "pc1252"};
std::optional<PaginaDeCodigo> PaginaPorIndice(int indice) noexcept;

}  // namespace morvela::print
