#pragma once
// Reads an ESC/POS byte stream back into text with the commands written as
// tokens, so a test can compare what a printer would do:
//   {zera} {pagina:2} {ce} {ae} {ad} {n} {/n} {e} {/e} {c} {/c} {s} {/s}
//   {corte_total} {corte_parcial} {logo} {gaveta:m,t1,t2} {mp} {/mp} {mp_regiao:x,y,w,h}
//   {direcao:n} {posicao_v:n} {espaco:n} {espaco_padrao} {qr_modelo:n} {qr_modulo:n}
//   {qr_nivel:n} {qrcode:data} {imagem:WxH} {status:n} {beep}
// Text is decoded from the code page the stream selected (ESC t), pc850 before
// any selection. Anything else comes out as {?1B50} (the bytes in hex).
//
// Include as: #include "printer-double/EscPosDecoder.h"

#include <string>
#include <string_view>

#include "platform/print/PrinterModels.h"

namespace morvela::printerdouble {

std::string DecodificarEscPos(std::string_view bytes,
                              print::PaginaDeCodigo paginaInicial = print::PaginaDeCodigo::pc850);

}  // namespace morvela::printerdouble
