/*
 * Turns a raw ESC/POS byte stream into readable text and command tokens in a single pass. Executar
 * gathers runs of text in texto_ and, at each control byte, flushes the run before handing over to
 * the handler for that lead byte. The handlers look ahead from the cursor i_, check with Tem that
 * the bytes are there, and finish through Token, which appends the output and moves the cursor.
 * What they don't recognise goes out in hex through Desconhecido, which consumes at least one
 * byte, so the loop always ends.
 */
#include "printer-double/EscPosDecoder.h"

#include <cstdio>

#include "platform/print/CodePage.h"

namespace morvela::printerdouble {

namespace {

using print::PaginaDeCodigo;

// The bytes are read as unsigned char so that 0x9C prints as 9C and is not sign-extended; h has
// room for two digits and the terminator.
std::string Hex(std::string_view b) {
  std::string s = "{?";
  char h[3];
  for (unsigned char c : b) {
    std::snprintf(h, sizeof h, "%02X", c);
    s += h;
  }
  return s + "}";
}

// A number not listed keeps the page in force, though Esc still writes that number in the token.
PaginaDeCodigo PaginaEscT(int n, PaginaDeCodigo atual) {
  switch (n) {
    case 0: return PaginaDeCodigo::pc437;
    case 2: return PaginaDeCodigo::pc850;
    case 3: return PaginaDeCodigo::pc860;
    case 16: return PaginaDeCodigo::pc1252;
    case 18: return PaginaDeCodigo::pc852;
    default: return atual;
  }
}

class Decodificador {
 public:
  Decodificador(std::string_view b, PaginaDeCodigo p) : b_(b), pagina_(p) {}

  std::string Executar() {
    while (i_ < b_.size()) {
      unsigned char c = U(i_);
      // Bytes from 0x80 up are text too, since c is unsigned. A tab is not: it comes out as {?09}.
      if (c >= 0x20 || c == '\n' || c == '\r') {
        texto_ += static_cast<char>(c);
        ++i_;
        continue;
      }
      // Flushing must come before the handler: ESC t changes pagina_, and text received earlier
      // belongs to the old page.
      Fechar();
      if (c == 0x1B)
        Esc();
      else if (c == 0x1D)
        Gs();
      else if (c == 0x1C)
        Fs();
      else if (c == 0x10)
        Dle();
      else if (c == 0x0C)
        Token("{/mp}", 1);
      else if (c == 0x07)
        Token("{beep}", 1);
      else
        Token(Hex(b_.substr(i_, 1)), 1);
    }
    Fechar();
    return out_;
  }

 private:
  unsigned char U(std::size_t k) const { return static_cast<unsigned char>(b_[k]); }
  bool Tem(std::size_t n) const { return i_ + n <= b_.size(); }
  int Arg(std::size_t k) const { return U(i_ + k); }
  // Reads a 16-bit value, low byte first: 2C 01 gives 44 + 256 = 300. The caller must have checked
  // the length with Tem, as for Arg.
  int Dois(std::size_t k) const { return U(i_ + k) | U(i_ + k + 1) << 8; }
  void Fechar() {
    if (texto_.empty()) return;
    out_ += print::DePaginaDeCodigo(texto_, pagina_);
    texto_.clear();
  }
  void Token(const std::string& t, std::size_t n) {
    out_ += t;
    i_ += n;
  }
  // The count is cut to what is left, so a command broken off at the end of the stream is still
  // shown.
  void Desconhecido(std::size_t n) {
    Token(Hex(b_.substr(i_, std::min(n, b_.size() - i_))), std::min(n, b_.size() - i_));
  }
  static bool Liga(int n) { return n == 1 || n == '1'; }
  static bool Desliga(int n) { return n == 0 || n == '0'; }

  void Esc() {
    // Two-byte commands are settled before the third byte is required, so a stream that ends in
    // ESC @ still decodes.
    if (!Tem(2)) return Desconhecido(1);
    const int cmd = Arg(1);
    switch (cmd) {
      case '@': return Token("{zera}", 2);
      case '2': return Token("{espaco_padrao}", 2);
      case 'L': return Token("{mp}", 2);
      default: break;
    }
    if (!Tem(3)) return Desconhecido(2);
    const int n = Arg(2);
    switch (cmd) {
      case 't': pagina_ = PaginaEscT(n, pagina_); return Token("{pagina:" + std::to_string(n) + "}", 3);
      case 'E':
        if (Liga(n)) return Token("{n}", 3);
        if (Desliga(n)) return Token("{/n}", 3);
        break;
      case 'M':
        if (Liga(n)) return Token("{c}", 3);
        if (Desliga(n)) return Token("{/c}", 3);
        break;
      case '-':
        if (Liga(n) || n == 2 || n == '2') return Token("{s}", 3);
        if (Desliga(n)) return Token("{/s}", 3);
        break;
      case 'a':
        if (n == 0 || n == '0') return Token("{ae}", 3);
        if (n == 1 || n == '1') return Token("{ce}", 3);
        if (n == 2 || n == '2') return Token("{ad}", 3);
        break;
      case '3': return Token("{espaco:" + std::to_string(n) + "}", 3);
      case 'T': return Token("{direcao:" + std::to_string(n) + "}", 3);
      case 'd': return Token("{avanca:" + std::to_string(n) + "}", 3);
      case 'p':
        if (Tem(5) && (n == 0 || n == 1 || n == '0' || n == '1'))
          return Token(
              "{gaveta:" + std::to_string(n) + "," + std::to_string(Arg(3)) + "," + std::to_string(Arg(4)) + "}", 5);
        break;
      case 'W':
        if (Tem(10))
          return Token("{mp_regiao:" + std::to_string(Dois(2)) + "," + std::to_string(Dois(4)) + "," +
                           std::to_string(Dois(6)) + "," + std::to_string(Dois(8)) + "}",
                       10);
        break;
      default: break;
    }
    // Only the prefix and the command byte are consumed here; the arguments go back to the main
    // loop. ESC E 5 gives {?1B45} and then {?05}.
    Desconhecido(2);
  }

  void Gs() {
    if (!Tem(3)) return Desconhecido(1);
    const int cmd = Arg(1), n = Arg(2);
    switch (cmd) {
      // Any size other than 0 counts as enlarged, so width and height are not told apart.
      case '!': return Token(n == 0 ? "{/e}" : "{e}", 3);
      case 'V':
        if (n == 0 || n == '0') return Token("{corte_total}", 3);
        if (n == 1 || n == '1') return Token("{corte_parcial}", 3);
        // These two forms carry one more byte, which is consumed but not shown in the token.
        if ((n == 65 || n == 66) && Tem(4)) return Token(n == 65 ? "{corte_total}" : "{corte_parcial}", 4);
        break;
      case '$':
        if (Tem(4)) return Token("{posicao_v:" + std::to_string(Dois(2)) + "}", 4);
        break;
      case '(':
        if (n == 'k' && Tem(5)) return Qr();
        break;
      case 'v':
        if (n == '0' && Tem(8)) {
          const int x = Dois(4), y = Dois(6);
          // An 8-byte header, then y rows of x bytes, 8 dots a byte: x = 48 and y = 24 take 8 +
          // 1152 = 1160 bytes and print 384x24. The product is made in size_t because two 16-bit
          // values can overflow an int.
          const std::size_t tamanho = 8 + static_cast<std::size_t>(x) * static_cast<std::size_t>(y);
          if (Tem(tamanho)) return Token("{imagem:" + std::to_string(x * 8) + "x" + std::to_string(y) + "}", tamanho);
        }
        break;
      default: break;
    }
    Desconhecido(2);
  }

  // GS ( k pL pH cn fn ...
  void Qr() {
    // The length counts what follows pL pH, cn and fn included: a length of 4 makes a command of 9
    // bytes with a body of 2. Hence the minimum of 2, without which the subtraction below would
    // wrap.
    const std::size_t tamanho = static_cast<std::size_t>(Dois(3));
    if (!Tem(5 + tamanho) || tamanho < 2 || Arg(5) != 49) return Desconhecido(3);
    const int fn = Arg(6);
    const std::string_view corpo = b_.substr(i_ + 7, tamanho - 2);
    std::string t;
    switch (fn) {
      case 65:
        // The model and the level arrive as ASCII digits, so '2' (50) becomes 2; the module size
        // of function 67 is a plain byte.
        t = "{qr_modelo:" + std::to_string(corpo.empty() ? 0 : static_cast<unsigned char>(corpo[0]) - 48) + "}";
        break;
      case 67:
        t = "{qr_modulo:" + std::to_string(corpo.empty() ? 0 : static_cast<unsigned char>(corpo[0])) + "}";
        break;
      case 69:
        t = "{qr_nivel:" + std::to_string(corpo.empty() ? 0 : static_cast<unsigned char>(corpo[0]) - 48) + "}";
        break;
      // Storing the data writes no token; function 81 prints it later. The first body byte is a
      // parameter, not data.
      case 80: qrDados_ = std::string(corpo.substr(corpo.empty() ? 0 : 1)); break;
      case 81: t = "{qrcode:" + qrDados_ + "}"; break;
      default: t = Hex(b_.substr(i_, 5 + tamanho)); break;
    }
    Token(t, 5 + tamanho);
  }

  void Fs() {
    if (Tem(4) && Arg(1) == 'p') return Token("{logo}", 4);
    Desconhecido(2);
  }

  void Dle() {
    if (Tem(3) && Arg(1) == 0x04) return Token("{status:" + std::to_string(Arg(2)) + "}", 3);
    // Only the DLE is consumed, so the byte after it is decoded afresh, as text or as another
    // command.
    Desconhecido(1);
  }

  std::string_view b_;
  PaginaDeCodigo pagina_;
  std::size_t i_ = 0;
  std::string texto_, out_, qrDados_;
};

}  // namespace

// Each call has its own decoder, so a selected page or stored QR data does not carry over from one
// job to the next.
std::string DecodificarEscPos(std::string_view bytes, print::PaginaDeCodigo paginaInicial) {
  return Decodificador(bytes, paginaInicial).Executar();
}

}  // namespace morvela::printerdouble
