#pragma once
// The ABECS PIN-pad protocol's packets, as the checkout sends and reads them on the serial line:
//   SYN, the packet's bytes, ETB, CRC-16 (polynomial 1021h, initial value 0000h, over the bytes
//   and ETB, high byte first). A DC3, SYN or ETB among the bytes or the CRC goes as DC3 followed
//   by the byte plus 20h. The PIN pad takes a packet with ACK (NAK: send it again, at most three
//   times) and then sends its answer packet, which the checkout does not acknowledge.
// A command is its three-letter name, three digits with the length of what follows and its
// parameters; the newer commands' parameters are TLVs (the tag as four hex digits, three digits
// with the value's length, the value). An answer is the command's name, three digits of status
// (000: done), three digits of length and its data.
//
// Include as: #include "platform/devices/AbecsQuadro.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morvela::devices::abecs {

inline constexpr char kSYN = 0x16, kETB = 0x17, kDC3 = 0x13, kACK = 0x06, kNAK = 0x15, kCAN = 0x18, kEOT = 0x04;
inline constexpr std::size_t kMaxDados = 999;  // what three length digits can say

// The tags of the media commands.
inline constexpr std::uint16_t kTagNomeMidia = 0x805E;   // a stored medium's name (LMF, MLI, DSI)
inline constexpr std::uint16_t kTagInfoMidia = 0x805F;   // type (2 digits) + size in bytes (9 digits)
inline constexpr std::uint16_t kTagDadosMidia = 0x8060;  // a piece of the file, in hex

std::uint16_t Crc16(std::string_view bytes);
// The packet as it goes on the line.
std::string Enquadra(std::string_view pacote);

// Reads one packet byte by byte from the line.
class LeitorQuadro {
 public:
  enum class Estado { Incompleto, Completo, Invalido };
  Estado Alimenta(char c);
  const std::string& Pacote() const noexcept { return pacote_; }  // once Completo
  const std::string& Motivo() const noexcept { return motivo_; }  // once Invalido

 private:
  Estado Invalida(std::string motivo);
  enum class Fase { Inicio, Dados, Crc } fase_ = Fase::Inicio;
  bool escape_ = false;
  std::string pacote_, crc_, motivo_;
};

struct TLV {
  std::uint16_t tag = 0;
  std::string valor;
};
std::string CodificaTLV(const std::vector<TLV>& tlvs);
// DeviceError when the text is not a list of whole TLVs.
std::vector<TLV> DecodificaTLV(std::string_view texto);

// `nome` + the length of `parametros` in three digits + `parametros`; DeviceError above 999.
std::string Comando(std::string_view nome, std::string_view parametros = {});

struct Resposta {
  std::string nome;
  int status = 0;
  std::string dados;
};
// DeviceError when the packet is not an answer.
Resposta LeResposta(std::string_view pacote);

}  // namespace morvela::devices::abecs
