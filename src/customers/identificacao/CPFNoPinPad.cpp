/*
 * Asks for the customer's CPF on the PIN pad and turns the answer, or the lack of one, into a
 * result for the sale form. The reading is reduced to digits before it is judged, and only 11
 * digits with valid check digits fill the CPF.
 */
#include "customers/identificacao/CPFNoPinPad.h"

#include "platform/types/Digits.h"
#include "platform/types/DocumentNumbers.h"

namespace morvela::customers {

bool UsaCPFNoPinPad(const std::string& usaTef, const std::string& cpfPinpad) {
  return usaTef == "S" && cpfPinpad == "S";
}

LeituraCPFPinPad LeCPFNoPinPad(tef::PinPadCPF& pinpad, const std::string& porta) {
  LeituraCPFPinPad l;
  std::string digitado;
  try {
    pinpad.Porta = porta;
    pinpad.Ativar();
    if (pinpad.Ativo() && pinpad.LinhasPixels() != 0) pinpad.LMF();
    digitado = pinpad.GCD(tef::kSegundosCPF);
  } catch (const tef::ErroTempoPinPad&) {
    // Each way out, including the rethrow below, disables the PIN pad first.
    pinpad.Desativar();
    l.desfecho = DesfechoCPFPinPad::TempoExcedido;
    l.status = "Tempo Digitação CPF Excedido";
    return l;
  } catch (...) {
    pinpad.Desativar();
    throw;
  }
  pinpad.Desativar();
  const std::string digitos = text::DigitsOnly(digitado);
  if (digitos.empty()) {
    l.desfecho = DesfechoCPFPinPad::SemDigitacao;
    l.status = "Sem Digitação do CPF";
    // Only an empty answer leads on to typed identification; a time-out or an invalid CPF does
    // not.
    l.identificacaoDigitada = true;
  } else if (digitos.size() == 11 && docs::ValidarCPF(digitos)) {
    l.desfecho = DesfechoCPFPinPad::CPF;
    l.cpf = digitos;
    l.obterCPF = true;
  } else {
    l.desfecho = DesfechoCPFPinPad::Invalido;
    l.status = "CPF Inválido";
  }
  return l;
}

}  // namespace morvela::customers
