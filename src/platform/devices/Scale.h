#pragma once
// The checkout scale on a serial port. Configure the model and serial
// settings, Activate(), then LePeso(timeout): it asks the scale for a weight
// (ENQ), waits for one frame and raises OnLePeso with the raw answer and the
// reading (kg above zero; -1 unstable, -2 negative, -10 overload, 0 no
// answer within the time-out). A model whose protocol this terminal does not
// speak is refused on Activate() with a text that says so.
//
// Include as: #include "platform/devices/Scale.h"

#include <chrono>
#include <functional>
#include <string>

#include "platform/devices/ScaleModels.h"
#include "platform/devices/SerialPort.h"

namespace morvela::devices {

class Scale {
 public:
  using ReadingEvent = std::function<void(const std::string& resposta, double peso)>;

  ScaleModel Modelo = ScaleModel::balNenhum;
  SerialSettings Porta;
  ReadingEvent OnLePeso;

  Scale() = default;
  ~Scale() = default;
  Scale(const Scale&) = delete;
  Scale& operator=(const Scale&) = delete;

  // Opens the port. Throws DeviceError (no scale chosen, unsupported model, port failure).
  void Ativar();
  void Desativar() noexcept;
  bool Ativo() const noexcept { return port_.IsOpen(); }

  // One reading (activates first when needed); raises OnLePeso and returns the reading.
  double LePeso(std::chrono::milliseconds timeout = std::chrono::milliseconds(2000));
  double UltimoPesoLido() const noexcept { return ultimoPeso_; }
  const std::string& UltimaResposta() const noexcept { return ultimaResposta_; }

 private:
  SerialPort port_;
  double ultimoPeso_ = 0;
  std::string ultimaResposta_;
};

}  // namespace morvela::devices
