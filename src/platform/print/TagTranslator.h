#pragma once
// The tag language of the receipts, translated into a model's printer bytes.
//
// Tags (a tag the model cannot do leaves nothing; an unknown "<...>" stays text):
//   "</zera>" reset               "</ce>" "</ae>" "</ad>" centre, left, right (until changed)
//   "<n>" "</n>" bold             "<e>" "</e>" expanded      "<c>" "</c>" condensed
//   "<s>" "</s>" underline        "<i>" "</i>" italic        "</fn>" back to the normal font
//   "</linha_simples>" "</linha_dupla>" a rule across the width of the current font
//   "</lf>" line feed             "</pular_linhas>" the configured lines between receipts
//   "</corte>" cut as configured (or feed when cutting is off)  "</corte_total>" "</corte_parcial>"
//   "</logo>" the stored logo     "<bmp>file</bmp>" a bitmap file (monochrome BMP)
//   "</abre_gaveta>" drawer pulse "</beep>"
//   "<qrcode_tipo>n</qrcode_tipo>" "<qrcode_error>n</qrcode_error>" "<qrcode_largura>n</qrcode_largura>"
//   "<qrcode>data</qrcode>" a QR code by the printer's own command
//   "<mp>" page mode, "<mp_regiao>x,y,w,h,dir,esp</mp_regiao>" a region, "</mp>" prints the page
// Line breaks: "\n" is a line feed; "\r\n" counts as one; a lone "\r" is dropped.
//
// Include as: #include "platform/print/TagTranslator.h"

#include <set>
#include <string>
#include <string_view>

#include "platform/print/CommandTable.h"
#include "platform/print/PrinterModels.h"

namespace morvela::print {

struct OpcoesTraducao {
  ModeloPosPrinter modelo = ModeloPosPrinter::ppTexto;
  PaginaDeCodigo pagina = PaginaDeCodigo::pc850;
  int colunasFonteNormal = 48;
  int linhasEntreCupons = 5;                             // "</pular_linhas>"
  int espacoEntreLinhas = 0;                             // dots; 0 keeps the printer's default
  bool cortaPapel = true;                                // "</corte>" cuts; false: it feeds instead
  bool ignorarTags = false;                              // tags are dropped and only the text goes out
  std::set<std::string, std::less<>> tagsNaoSuportadas;  // e.g. "<mp>": left out
  ConfigQRCode qrcode;
};

// Column counts by font for a paper of `normal` columns (48 on 80 mm, 42 on
// 76 mm, 32 on 58 mm): condensed 4/3 of normal, expanded half of it.
int ColunasCondensadas(int normal) noexcept;
int ColunasExpandidas(int normal) noexcept;

// The whole text, tags translated, text in the code page; starts with the
// code-page selection of the model.
std::string TraduzirTags(std::string_view texto, const OpcoesTraducao& opcoes);

// The text of a page-mode region for TraduzirTags ("<mp_regiao>...</mp_regiao>").
std::string RegiaoModoPagina(int x, int y, int largura, int altura, int direcao, int espacoEntreLinhas);

}  // namespace morvela::print
