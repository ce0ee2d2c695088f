#pragma once
// Where receipt bytes go: a serial port, a device file (USB printer class
// /dev/usb/lp*, parallel /dev/lp*), a TCP printer (port 9100) or a plain file.
// Every operation ends by its deadline: a printer that stops taking data gives
// CausaFalha::TempoEsgotado instead of holding the caller.
//
// Port names as the settings hold them:
//   "COM3"                      serial, /dev/ttyS2 (MORVELA_SERIAL_COM3 maps it elsewhere, as for the scale)
//   "LPT1"                      device file /dev/lp0 (MORVELA_SERIAL_LPT1 maps it elsewhere)
//   "/dev/ttyUSB0", "/dev/ttyS0", "/dev/ttyACM0"   serial device
//   "/dev/usb/lp0", other /dev paths               device file
//   "TCP:192.168.0.50:9100", "TCP:impressora"       TCP (9100 when no port is given)
//   anything else               a file (Windows-style paths go under the Windows root)
//
// Include as: #include "platform/print/PrinterPort.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/devices/SerialSettings.h"

namespace morvela::print {

enum class TipoPorta { Serial, Dispositivo, Tcp, Arquivo };

struct EnderecoPorta {
  TipoPorta tipo = TipoPorta::Arquivo;
  std::string caminho;  // device or file path (serial, device, file)
  std::string host;     // TCP
  int porta = 9100;     // TCP
};

// How a port name is reached; throws PrinterError(PortaNaoDefinida) for an empty name.
EnderecoPorta InterpretarPorta(std::string_view nome);

class PortaImpressora {
 public:
  using Prazo = std::chrono::steady_clock::time_point;
  virtual ~PortaImpressora() = default;
  virtual void Abrir(Prazo prazo) = 0;
  // Writes all of `bytes` by the deadline or throws PrinterError.
  virtual void Escrever(std::string_view bytes, Prazo prazo) = 0;
  // Bytes the printer sent back, waiting at most until `prazo`; empty when none
  // came; nullopt when this kind of port cannot read (a file, a write-only device).
  virtual std::optional<std::string> Ler(Prazo prazo) = 0;
  // Whether the printer can answer on this port (status requests are sent only then).
  virtual bool PodeLer() const noexcept = 0;
  // Ends the job: a file is put in place, a socket is shut down after its data went out.
  virtual void Concluir(Prazo prazo) = 0;
  virtual void Fechar() noexcept = 0;
  virtual const std::string& Descricao() const noexcept = 0;  // for the messages
};

// The port for a name; serial ports take `serial` for their line settings.
std::unique_ptr<PortaImpressora> CriarPorta(std::string_view nome, const devices::SerialSettings& serial = {});

}  // namespace morvela::print
