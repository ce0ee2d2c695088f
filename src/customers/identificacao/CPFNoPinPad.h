#pragma once
// [F3] with the CPF typed on the PIN pad (TBCONFIGURACOES USA_TEF and CPF_PINPAD 'S'): the PIN
// pad on its port, its media list when it has a graphic display, the CPF asked for 60 seconds,
// the PIN pad disabled; the outcome says what the sale form shows and whether the typed
// identification follows. A failure other than the time-out disables the PIN pad and leaves.
//
//   const LeituraCPFPinPad l = LeCPFNoPinPad(pinpad, configuracao.PortaPinPad);
//
// Include as: #include "customers/identificacao/CPFNoPinPad.h"

#include <string>

#include "platform/tef/PinPadCPF.h"

namespace morvela::customers {

// Both TBCONFIGURACOES switches 'S': the CPF is typed on the PIN pad.
bool UsaCPFNoPinPad(const std::string& usaTef, const std::string& cpfPinpad);

enum class DesfechoCPFPinPad {
  CPF,           // a valid CPF: EdtCPF and CPF_Cliente take it
  Invalido,      // "CPF Inválido"
  SemDigitacao,  // "Sem Digitação do CPF", then the typed identification
  TempoExcedido  // "Tempo Digitação CPF Excedido"
};

struct LeituraCPFPinPad {
  DesfechoCPFPinPad desfecho = DesfechoCPFPinPad::SemDigitacao;
  std::string cpf;                     // the 11 digits of a valid CPF
  const char* status = "";             // edt_produto's text ("" for a valid CPF)
  bool obterCPF = false;               // Obter_CPF: the CPF of the sale was read on the PIN pad
  bool identificacaoDigitada = false;  // the typed identification (Chama_Rotina_Entra_CPF) follows
};

LeituraCPFPinPad LeCPFNoPinPad(tef::PinPadCPF& pinpad, const std::string& porta);

}  // namespace morvela::customers
