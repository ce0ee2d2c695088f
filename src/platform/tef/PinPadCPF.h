#pragma once
// The sale form's PIN pad for the customer's CPF ([F3] with CPF_PINPAD): enable it on its port,
// read its display, load its media list, ask the customer to type the CPF ("GCD" with the standard
// CPF message) within a time, disable it. PinPadCPF is what the sale form needs of the
// device; PinPadCPFdoTEF reaches it through the TEF provider's client, which owns the device.
//
//   tef::PinPadCPFdoTEF pinpad(biblioteca);    // a configured TPdkTEFAPI
//   pinpad.Porta = "COM3";
//   pinpad.Ativar();
//   if (pinpad.Ativo() && pinpad.LinhasPixels() != 0) pinpad.LMF();
//   std::string cpf = pinpad.GCD(60);          // "" when nothing was typed; ErroTempoPinPad
//   pinpad.Desativar();
//
// Include as: #include "platform/tef/PinPadCPF.h"

#include <chrono>
#include <functional>
#include <string>

#include "platform/tef/TEFTipos.h"

namespace morvela::tef {

class TPdkTEFAPI;

inline constexpr int kSegundosCPF = 60;  // the customer's time to type the CPF

// No answer from the customer within the time asked.
class ErroTempoPinPad : public ErroTEF {
 public:
  ErroTempoPinPad() : ErroTEF("Tempo de digitação no PinPad esgotado") {}
};

class PinPadCPF {
 public:
  virtual ~PinPadCPF() = default;
  std::string Porta;                     // PortaPinPad
  virtual void Ativar() = 0;             // ErroTEF when the provider cannot be reached
  virtual bool Ativo() const = 0;        // the device answered its enabling
  virtual int LinhasPixels() const = 0;  // rows of a graphic display; 0: a text display
  virtual void LMF() = 0;                // the media list of a graphic display
  // The digits the customer typed (11 asked), "" when the customer confirmed nothing.
  // ErroTempoPinPad when `segundos` passed without an answer; ErroTEF on any other failure (a
  // device that did not answer its enabling included).
  virtual std::string GCD(int segundos) = 0;
  virtual void Desativar() = 0;
};

class PinPadCPFdoTEF : public PinPadCPF {
 public:
  explicit PinPadCPFdoTEF(TPdkTEFAPI& tef) : tef_(tef) {}
  void Ativar() override;
  bool Ativo() const override { return ativo_; }
  // The provider's client does not report the display: treated as a text display.
  int LinhasPixels() const override { return 0; }
  void LMF() override {}
  std::string GCD(int segundos) override;
  void Desativar() override;

  // The clock the wait is measured with (tests).
  std::function<std::chrono::steady_clock::time_point()> Agora = [] { return std::chrono::steady_clock::now(); };

 private:
  TPdkTEFAPI& tef_;
  bool ativo_ = false;
};

}  // namespace morvela::tef
