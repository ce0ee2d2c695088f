/*
 * Turns combo indexes and a time-out text into an active serial scale and asks it for one weight.
 * Each LerPeso runs ConectaBalanca again, so a changed configuration applies from the next
 * reading. The weight comes back through the OnLePeso handler, which hands it to the item entry.
 */
#include "sale/items/BalancaSerial.h"

#include <charconv>

#include "sale/items/EntradaItem.h"

namespace morvela::sale::items {

int TimeOutLeitura(const std::string& t) {
  int v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // The whole text must be consumed: "3000" gives 3000, while "3000ms", " 3000" and a number too
  // large for int give 2000.
  if (t.empty() || ec != std::errc{} || p != t.data() + t.size()) return 2000;
  return v;
}

BalancaSerial::BalancaSerial(EntradaItem& entrada, ConfiguracaoBalanca configuracao)
    : entrada_(entrada), config_(std::move(configuracao)) {
  // The handler captures this, so the object must stay at its address while the scale can report a
  // reading.
  scale_.OnLePeso = [this](const std::string& resposta, double peso) { entrada_.PdkBAL1LePeso(resposta, peso); };
}

void ConectaBalanca(devices::Scale& scale, const ConfiguracaoBalanca& c) {
  scale.Desativar();
  auto modelo = devices::ScaleModelFromIndex(c.cmbBalanca);
  if (!modelo) throw devices::DeviceError("Modelo de balança não configurado");
  auto porta = devices::SerialSettingsFromIndexes(c.cmbportaserial, c.cmbBaudRate, c.cmbDataBits, c.cmbParity,
                                                  c.cmbstopbits, c.cmbHandShaking);
  if (!porta) throw devices::DeviceError("Configuração da porta serial da balança incompleta");
  scale.Modelo = *modelo;
  scale.Porta = *porta;
  scale.Ativar();
}

void BalancaSerial::Conectar() { ConectaBalanca(scale_, config_); }

void BalancaSerial::LerPeso() {
  Conectar();
  scale_.LePeso(std::chrono::milliseconds(TimeOutLeitura(config_.edttimeout)));
}

}  // namespace morvela::sale::items
