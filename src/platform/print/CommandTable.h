#pragma once
// The printer commands of each receipt-printer model: the tag language of the
// receipts is translated through one of these tables. The ESC/POS family uses
// the commands of the ESC/POS reference; models that speak a dialect of their
// own carry their commands and say, in `nota`, what could not be checked
// against a printer here.
//
// Include as: #include "platform/print/CommandTable.h"

#include <string>
#include <string_view>

#include "platform/print/PrinterModels.h"

namespace morvela::print {

struct ConfigQRCode {
  int Tipo = 2;           // QR model (1 or 2)
  int LarguraModulo = 4;  // module width in dots (1..16)
  int ErrorLevel = 0;     // 0 L, 1 M, 2 Q, 3 H
};

struct ComandosModelo {
  ModeloPosPrinter modelo{};
  bool temComandos = true;  // false: plain text, every tag only shapes the text
  bool conferido = true;    // the commands follow a reference we could check
  std::string_view nota;    // what is not checked, for the settings screen and the log

  std::string zera;  // initialise: font, alignment, code page back to the printer's defaults
  std::string negritoLiga, negritoDesliga;
  std::string expandidoLiga, expandidoDesliga;
  std::string condensadoLiga, condensadoDesliga;
  std::string sublinhadoLiga, sublinhadoDesliga;
  std::string italicoLiga, italicoDesliga;
  std::string alinhaEsquerda, alinhaCentro, alinhaDireita;
  std::string corteTotal, corteParcial;
  std::string logo;    // print the logo stored in the printer
  std::string gaveta;  // drawer pulse
  std::string beep;
  std::string modoPaginaLiga, modoPaginaImprime;  // empty: no page mode
  std::string espacoEntreLinhasPadrao;            // back to the default line spacing
  std::string consultaStatus;  // real-time status request (paper, cover); empty: the model is not asked

  // Command builders (empty text where the model has no such command).
  std::string (*selecionaPagina)(PaginaDeCodigo) = nullptr;
  std::string (*qrcode)(const ConfigQRCode&, std::string_view dados) = nullptr;
  std::string (*espacoEntreLinhas)(int pontos) = nullptr;
  // Page-mode print area (dots) and direction (0 left to right).
  std::string (*regiaoModoPagina)(int x, int y, int largura, int altura, int direcao) = nullptr;
};

const ComandosModelo& ComandosDe(ModeloPosPrinter modelo) noexcept;

}  // namespace morvela::print
