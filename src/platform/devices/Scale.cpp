/*
 * Takes one weight reading from a serial scale. Ativar checks the model before it touches the
 * port; LePeso sends the request, collects bytes until a frame parses or the time runs out, then
 * stores the result and raises the event.
 */
#include "platform/devices/Scale.h"

#include "platform/devices/GenericScaleProtocol.h"

namespace morvela::devices {

void Scale::Ativar() {
  if (Modelo == ScaleModel::balNenhum) throw DeviceError("Nenhum modelo de balança selecionado");
  if (!ScaleModelSupported(Modelo))
    throw DeviceError("Modelo de balança não suportado: " + std::string(ScaleModelName(Modelo)) +
                      " - este terminal lê somente o protocolo genérico (balGenerica)");
  port_.Open(Porta);
}

void Scale::Desativar() noexcept { port_.Close(); }

double Scale::LePeso(std::chrono::milliseconds timeout) {
  if (!Ativo()) Ativar();
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + timeout;
  // Old frames from a scale in continuous mode must go before the request, or they would be taken
  // for its answer.
  port_.FlushInput();
  port_.Write(std::string_view(&kEnq, 1));

  std::string received;
  double peso = kSemResposta;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    received += port_.ReadSome(left);
    std::size_t consumed = 0;
    bool done = false;
    while (auto frame = FindScaleFrame(received, &consumed)) {
      if (auto reading = ParseScaleFrame(*frame)) {
        peso = *reading;
        done = true;
        break;
      }
      received.erase(0, consumed);  // not a weight frame: look further
    }
    if (done) break;
  }
  // A time-out also gets here, with peso still kSemResposta; a DeviceError from the port skips
  // this and leaves the previous reading in place.
  ultimoPeso_ = peso;
  ultimaResposta_ = received;
  if (OnLePeso) OnLePeso(received, peso);
  return peso;
}

}  // namespace morvela::devices
