#include "platform/devices/SerialPortList.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

namespace morvela::devices {

namespace {

// The number after `prefixo` in a device name ("ttyUSB12" -> 12), -1 when there is none.
int NumeroDaPorta(std::string_view nome, std::string_view prefixo) {
  if (nome.size() <= prefixo.size() || nome.substr(0, prefixo.size()) != prefixo) return -1;
  int n = 0;
  for (char c : nome.substr(prefixo.size())) {
    if (c < '0' || c > '9' || n > 100000) return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

// An on-board port is real when the kernel found a UART behind it (type 0 is "unknown").
bool TemUart(const std::string& nome) {
  std::ifstream tipo("/sys/class/tty/" + nome + "/type");
  int t = 0;
  return tipo >> t && t != 0;
}

// The devices `prefixo`N of `pasta`, in number order, up to `maximo` entries in `portas`.
void AcrescentaPortas(const char* pasta, std::string_view prefixo, bool soComUart, std::size_t maximo,
                      std::vector<std::string>& portas) {
  std::vector<std::pair<int, std::string>> achadas;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(pasta, ec)) {
    const std::string nome = e.path().filename().string();
    const int n = NumeroDaPorta(nome, prefixo);
    if (n < 0 || (soComUart && !TemUart(nome))) continue;
    achadas.emplace_back(n, e.path().string());
  }
  std::sort(achadas.begin(), achadas.end());
  for (auto& [n, caminho] : achadas) {
    if (portas.size() >= maximo) return;
    portas.push_back(std::move(caminho));
  }
}

}  // namespace

std::vector<std::string> ListSerialPorts(std::size_t maximo) {
  std::vector<std::string> portas;
  if (const char* lista = std::getenv("MORVELA_SERIAL_PORTS"); lista != nullptr) {
    std::string_view resto(lista);
    while (!resto.empty() && portas.size() < maximo) {
      const std::size_t fim = resto.find(':');
      const std::string_view item = resto.substr(0, fim);
      if (!item.empty()) portas.emplace_back(item);
      resto = fim == std::string_view::npos ? std::string_view{} : resto.substr(fim + 1);
    }
    return portas;
  }
  for (const std::string_view prefixo : {"ttyUSB", "ttyACM", "ttyS"})
    AcrescentaPortas("/dev", prefixo, prefixo == "ttyS", maximo, portas);
  return portas;
}

std::vector<std::string> ListUsbPrinterPorts(std::size_t maximo) {
  std::vector<std::string> portas;
  AcrescentaPortas("/dev/usb", "lp", false, maximo, portas);
  return portas;
}

}  // namespace morvela::devices
