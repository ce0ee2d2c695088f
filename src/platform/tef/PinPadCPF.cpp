#include "platform/tef/PinPadCPF.h"

#include "platform/tef/TPdkTEFAPI.h"

namespace morvela::tef {

void PinPadCPFdoTEF::Ativar() {
  tef_.DadosTerminal.PortaPinPad = Porta;
  // The client keeps the customer's time; a client that says nothing at all is given a little more.
  tef_.Tempos.TempoEsperaRespostaMs = (kSegundosCPF + 5) * 1000;
  ativo_ = tef_.VerificarPresencaPinPad();
}

std::string PinPadCPFdoTEF::GCD(int segundos) {
  if (!ativo_) throw ErroTEF(kPinPadIndisponivel);
  const auto inicio = Agora();
  const auto limite = std::chrono::seconds(segundos);
  std::string digitos;
  try {
    digitos = tef_.ObterDadoPinPad(TPdkTEFDadoPinPad::dpCPF,
                                   static_cast<int>(std::chrono::milliseconds(limite).count()), 11, 11);
  } catch (const ErroTEF&) {
    if (Agora() - inicio >= limite) throw ErroTempoPinPad();
    throw;
  }
  // Nothing back once the time has run out is the time-out; earlier, the customer typed nothing.
  if (digitos.empty() && Agora() - inicio >= limite) throw ErroTempoPinPad();
  return digitos;
}

void PinPadCPFdoTEF::Desativar() { ativo_ = false; }

}  // namespace morvela::tef
