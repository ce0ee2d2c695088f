#pragma once
// The checkout scale item entry reads: the serial scale configured from the
// settings (Config.ini [BALANCA] indexes and the time-out text), connected
// anew for every reading, its reading event wired to the item entry.

#include <string>

#include "platform/devices/Scale.h"
#include "sale/items/ItemEntryUi.h"

namespace morvela::sale::items {

class EntradaItem;

struct ConfiguracaoBalanca {
  int cmbBalanca = -1, cmbportaserial = -1, cmbBaudRate = -1, cmbDataBits = -1, cmbParity = -1, cmbstopbits = -1,
      cmbHandShaking = -1;
  std::string edttimeout = "2000";  // not a whole number: 2000
};

// The time-out of one reading: the text as a whole number, 2000 otherwise.
int TimeOutLeitura(const std::string& edttimeout);

// "A": deactivates `scale`, sets its model and serial line from the combo indexes and activates it.
// Throws DeviceError (a combo without a selection, an unsupported model, the port).
void ConectaBalanca(devices::Scale& scale, const ConfiguracaoBalanca& configuracao);

class BalancaSerial : public BalancaCheckout {
 public:
  BalancaSerial(EntradaItem& entrada, ConfiguracaoBalanca configuracao);
  // "A" then a reading with the time-out ("Ler Peso"). Throws DeviceError.
  void LerPeso() override;
  void Desativar() noexcept override { scale_.Desativar(); }
  devices::Scale& Componente() { return scale_; }
  ConfiguracaoBalanca& Configuracao() { return config_; }

 private:
  void Conectar();
  EntradaItem& entrada_;
  ConfiguracaoBalanca config_;
  devices::Scale scale_;
};

}  // namespace morvela::sale::items
