#pragma once
// The scale test of the "Balanças" tab: "A" connects with the combos' settings, "D" disconnects, "Ler Peso"
// reconnects and reads one weight through the device layer, and the reading event fills the test texts the
// way item entry's scale does.
#include <string>

#include "config/ConfigIniSettings.h"
#include "platform/devices/Scale.h"
#include "sale/items/LeituraBalanca.h"

namespace morvela::config::painel {

class TesteBalanca {
 public:
  explicit TesteBalanca(const ConfigIniSettings& s);

  // "A": the component reconfigured from the combos and activated. Throws devices::DeviceError.
  void Conectar();
  // "D".
  void Desconectar() noexcept;
  // "Ler Peso": "A", then one reading with the time-out edit (2000 when it is not a whole number).
  // Throws devices::DeviceError.
  void LerPeso();
  // "Limpar".
  void Limpar();

  // After "A" the scale group and "A" are disabled and "D" and "Ler Peso" enabled, until "D".
  bool Conectado() const { return conectado_; }
  const sale::items::PainelTesteBalanca& Painel() const { return painel_; }
  devices::Scale& Componente() { return scale_; }

 private:
  const ConfigIniSettings& s_;
  devices::Scale scale_;
  sale::items::PainelTesteBalanca painel_;
  bool conectado_ = false;
};

}  // namespace morvela::config::painel
