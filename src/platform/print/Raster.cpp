/*
 * Uses Qt to load an image, shrink it and reduce it to greys, then writes it as one raster
 * command: an eight-byte header followed by one bit per dot, row by row.
 */
#include "platform/print/Raster.h"

#include <QImage>
#include <QString>

namespace morvela::print {

int PontosPorLinha(int colunas) noexcept { return colunas > 0 ? colunas * 12 : 576; }

bool ImagemValida(const std::string& arquivo) {
  QImage imagem;
  return imagem.load(QString::fromStdString(arquivo)) && !imagem.isNull();
}

std::string RasterDeArquivo(const std::string& arquivo, int larguraMaxima) {
  QImage imagem;
  if (!imagem.load(QString::fromStdString(arquivo)) || imagem.isNull()) return {};
  if (larguraMaxima > 0 && imagem.width() > larguraMaxima) imagem = imagem.scaledToWidth(larguraMaxima);
  imagem = imagem.convertToFormat(QImage::Format_Grayscale8);
  const int largura = imagem.width(), altura = imagem.height();
  // Rows are padded to whole bytes, so 100 dots take 13. Both sizes go out low byte first.
  const int bytesLinha = (largura + 7) / 8;
  std::string s = {0x1D, 'v', '0', 0};
  s += static_cast<char>(bytesLinha & 0xFF);
  s += static_cast<char>(bytesLinha >> 8 & 0xFF);
  s += static_cast<char>(altura & 0xFF);
  s += static_cast<char>(altura >> 8 & 0xFF);
  for (int y = 0; y < altura; ++y) {
    const uchar* linha = imagem.constScanLine(y);
    for (int bx = 0; bx < bytesLinha; ++bx) {
      unsigned char b = 0;
      for (int k = 0; k < 8; ++k) {
        int x = bx * 8 + k;
        // The leftmost dot is the high bit, and greys below 128 print. Testing x first keeps
        // padding dots white and the read inside the row.
        if (x < largura && linha[x] < 128) b |= static_cast<unsigned char>(0x80 >> k);
      }
      s += static_cast<char>(b);
    }
  }
  return s;
}

}  // namespace morvela::print
