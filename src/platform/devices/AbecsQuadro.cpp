/*
 * Builds and reads the packets exchanged with a PinPad, in two layers. The outer layer frames a
 * packet between SYN and ETB, escapes control bytes and adds a CRC; LeitorQuadro undoes this one
 * byte at a time as a small state machine. The inner layer formats commands, splits responses into
 * name, status and data, and converts parameter lists to and from tag, length and value text.
 * Framing failures come back as a state with a reason, while malformed inner text throws
 * DeviceError.
 */
#include "platform/devices/AbecsQuadro.h"

#include <cstdio>

#include "platform/devices/SerialPort.h"

namespace morvela::devices::abecs {

namespace {

bool PrecisaEscape(char c) { return c == kDC3 || c == kSYN || c == kETB; }

void ComEscape(std::string& saida, char c) {
  if (PrecisaEscape(c)) {
    saida += kDC3;
    // The shift by 0x20 keeps the raw control byte off the line; Alimenta subtracts the same
    // amount.
    saida += static_cast<char>(c + 0x20);
  } else {
    saida += c;
  }
}

// Pads with zeros, so 7 gives "007".
std::string TresDigitos(std::size_t n) {
  char t[8];
  std::snprintf(t, sizeof t, "%03zu", n);
  return t;
}

// Digits only, else -1.
long Numero(std::string_view t) {
  // An empty field is an error too, not a zero.
  if (t.empty()) return -1;
  long n = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

// CRC-16 with polynomial 0x1021, start value zero and the high bit first; "123456789" gives
// 0x31C3.
std::uint16_t Crc16(std::string_view bytes) {
  std::uint16_t crc = 0;
  for (unsigned char b : bytes) {
    crc ^= static_cast<std::uint16_t>(b << 8);
    for (int i = 0; i < 8; ++i) crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  return crc;
}

std::string Enquadra(std::string_view pacote) {
  std::string saida(1, kSYN);
  for (char c : pacote) ComEscape(saida, c);
  saida += kETB;
  // The CRC covers the unescaped packet and its ETB, but not the SYN. Its own two bytes, high one
  // first, are escaped as well, since either may equal a control byte.
  std::string comEtb(pacote);
  comEtb += kETB;
  const std::uint16_t crc = Crc16(comEtb);
  ComEscape(saida, static_cast<char>(crc >> 8));
  ComEscape(saida, static_cast<char>(crc & 0xFF));
  return saida;
}

LeitorQuadro::Estado LeitorQuadro::Invalida(std::string motivo) {
  motivo_ = std::move(motivo);
  return Estado::Invalido;
}

LeitorQuadro::Estado LeitorQuadro::Alimenta(char c) {
  // A reason once set makes the error final: later bytes are refused without being looked at.
  if (!motivo_.empty()) return Estado::Invalido;
  if (fase_ == Fase::Inicio) {
    if (c != kSYN) return Invalida("byte inesperado antes do início do pacote");
    fase_ = Fase::Dados;
    return Estado::Incompleto;
  }
  // Handled before the control byte tests, so an unescaped ETB or SYN counts as content and not as
  // a frame mark.
  if (escape_) {
    escape_ = false;
    const char original = static_cast<char>(c - 0x20);
    if (!PrecisaEscape(original)) return Invalida("sequência de escape inválida");
    c = original;
  } else if (c == kDC3) {
    escape_ = true;
    return Estado::Incompleto;
  } else if (c == kSYN) {
    return Invalida("início de pacote dentro do pacote");
  } else if (c == kETB && fase_ == Fase::Dados) {
    fase_ = Fase::Crc;
    return Estado::Incompleto;
  } else if (c == kETB) {
    return Invalida("fim de pacote dentro do CRC");
  }
  if (fase_ == Fase::Dados) {
    // Bounds the memory used when no ETB arrives.
    if (pacote_.size() >= 3 * kMaxDados) return Invalida("pacote longo demais");
    pacote_ += c;
    return Estado::Incompleto;
  }
  crc_ += c;
  if (crc_.size() < 2) return Estado::Incompleto;
  // The casts to unsigned char stop a byte of 0x80 or more from being sign-extended over the other
  // one.
  const auto recebido =
      static_cast<std::uint16_t>((static_cast<unsigned char>(crc_[0]) << 8) | static_cast<unsigned char>(crc_[1]));
  if (recebido != Crc16(pacote_ + kETB)) return Invalida("CRC inválido");
  return Estado::Completo;
}

std::string CodificaTLV(const std::vector<TLV>& tlvs) {
  std::string t;
  for (const TLV& x : tlvs) {
    char tag[8];
    // Tag 0x0001 with value "AB" becomes "0001002AB".
    std::snprintf(tag, sizeof tag, "%04X", static_cast<unsigned>(x.tag));
    t += tag;
    t += TresDigitos(x.valor.size());
    t += x.valor;
  }
  return t;
}

std::vector<TLV> DecodificaTLV(std::string_view texto) {
  std::vector<TLV> tlvs;
  while (!texto.empty()) {
    // Seven characters are the least an entry takes: four of tag and three of length, with an
    // empty value.
    if (texto.size() < 7) throw DeviceError("Parâmetro ABECS incompleto");
    unsigned tag = 0;
    for (char c : texto.substr(0, 4)) {
      // Only upper-case hex digits are accepted, as CodificaTLV writes them.
      const int v = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (v < 0) throw DeviceError("Tag ABECS inválida");
      tag = tag * 16 + static_cast<unsigned>(v);
    }
    const long tamanho = Numero(texto.substr(4, 3));
    // Checked before the value is cut out, as substr would quietly return a shorter one.
    if (tamanho < 0 || texto.size() < 7 + static_cast<std::size_t>(tamanho))
      throw DeviceError("Tamanho de parâmetro ABECS inválido");
    tlvs.push_back({static_cast<std::uint16_t>(tag), std::string(texto.substr(7, static_cast<std::size_t>(tamanho)))});
    texto.remove_prefix(7 + static_cast<std::size_t>(tamanho));
  }
  return tlvs;
}

std::string Comando(std::string_view nome, std::string_view parametros) {
  if (parametros.size() > kMaxDados) throw DeviceError("Parâmetros longos demais para o comando " + std::string(nome));
  return std::string(nome) + TresDigitos(parametros.size()) + std::string(parametros);
}

Resposta LeResposta(std::string_view pacote) {
  // Nine characters of header: name, status and length, three each. "XYZ000002AB" gives name XYZ,
  // status 0 and data "AB".
  if (pacote.size() < 9) throw DeviceError("Resposta do PinPad curta demais");
  Resposta r;
  r.nome = std::string(pacote.substr(0, 3));
  const long status = Numero(pacote.substr(3, 3));
  const long tamanho = Numero(pacote.substr(6, 3));
  // The length must match exactly, so surplus characters are refused as well as missing ones.
  if (status < 0 || tamanho < 0 || pacote.size() != 9 + static_cast<std::size_t>(tamanho))
    throw DeviceError("Resposta do PinPad mal formada");
  r.status = static_cast<int>(status);
  r.dados = std::string(pacote.substr(9));
  return r;
}

}  // namespace morvela::devices::abecs
