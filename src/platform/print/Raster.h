#pragma once
// A bitmap file as an ESC/POS raster image (GS v 0), black where the picture
// is dark; scaled down to the paper's printable width.
//
// Include as: #include "platform/print/Raster.h"

#include <string>

namespace morvela::print {

// Printable dots across the paper of a printer with `colunas` columns in the normal font
// (12 dots a character: 576 on 80 mm, 512 on 76 mm, 384 on 58 mm).
int PontosPorLinha(int colunas) noexcept;

// Empty when the file is missing or is not an image.
std::string RasterDeArquivo(const std::string& arquivo, int larguraMaxima);
bool ImagemValida(const std::string& arquivo);

}  // namespace morvela::print
