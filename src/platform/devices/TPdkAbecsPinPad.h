#pragma once
// A PIN pad spoken to directly over its serial port in the ABECS protocol (AbecsQuadro.h):
// open and close its session, list the media it keeps, load an image into it and show one.
// Every failure is a DeviceError whose text says what went wrong on which command.
//
//   devices::TPdkAbecsPinPad pinpad;
//   pinpad.Porta = "/dev/ttyUSB0";
//   pinpad.Ativar();                                  // opens the port
//   pinpad.OPN();
//   pinpad.LoadMedia("LOGO_PDV", png, devices::TipoMidia::PNG);
//   pinpad.DSI("LOGO_PDV");
//   pinpad.CLO();
//   pinpad.Desativar();
//
// Include as: #include "platform/devices/TPdkAbecsPinPad.h"

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "platform/devices/SerialPort.h"

namespace morvela::devices {

enum class TipoMidia { PNG = 1, JPG = 2, GIF = 3 };

class TPdkAbecsPinPad {
 public:
  std::string Porta;  // "COMn" or a device path
  int Velocidade = 19200;
  std::chrono::milliseconds TempoAck{2000};        // for the PIN pad to take a packet
  std::chrono::milliseconds TempoResposta{10000};  // for its answer once taken

  void Ativar();  // opens Porta (DeviceError when it cannot)
  void Desativar() noexcept;
  bool Ativo() const noexcept { return porta_.IsOpen(); }

  void OPN();
  void CLO(std::string_view mensagem = {});  // the idle text, up to 32 characters
  std::vector<std::string> LMF();            // the names of the stored media, as listed
  void LoadMedia(const std::string& nome, std::string_view conteudo, TipoMidia tipo);
  void DSI(const std::string& nome);

 private:
  // Sends the command, waits for it to be taken and answered; the answer's data.
  std::string Executa(const std::string& nome, const std::string& comando);
  SerialPort porta_;
};

}  // namespace morvela::devices
