/*
 * Turns stored combo indexes into line settings, and a port name into the device file that
 * SerialPort::Open uses. The indexes are checked together first, so the result is either complete
 * or nullopt. For example port 2 and baud rate 6 give "COM3" and 9600.
 */
#include "platform/devices/SerialSettings.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

namespace morvela::devices {

std::string SerialPortItem(int index) { return "COM" + std::to_string(index + 1); }

std::optional<SerialSettings> SerialSettingsFromIndexes(int port, int baudRate, int dataBits, int parity, int stopBits,
                                                        int handshake) {
  auto in = [](int i, std::size_t n) { return i >= 0 && static_cast<std::size_t>(i) < n; };
  if (!in(port, kSerialPortItemCount) || !in(baudRate, kBaudRateItems.size()) || !in(dataBits, kDataBitsItems.size()) ||
      !in(parity, kParityItems.size()) || !in(stopBits, kStopBitsItems.size()) ||
      !in(handshake, kHandshakeItems.size()))
    return std::nullopt;
  auto number = [](std::string_view t) {
    int v = 0;
    std::from_chars(t.data(), t.data() + t.size(), v);
    return v;
  };
  SerialSettings s;
  s.port = SerialPortItem(port);
  s.baudRate = number(kBaudRateItems[static_cast<std::size_t>(baudRate)]);
  s.dataBits = number(kDataBitsItems[static_cast<std::size_t>(dataBits)]);
  // The casts work because each item list has the order of its enum: index 2 is "even" and
  // Parity::Even.
  s.parity = static_cast<Parity>(parity);
  s.stopBits = static_cast<StopBits>(stopBits);
  s.handshake = static_cast<Handshake>(handshake);
  return s;
}

std::string SerialDevicePath(std::string_view port) {
  if (!port.empty() && port.front() == '/') return std::string(port);
  std::string upper;
  for (char c : port) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The name is looked up in capitals, so "com3" finds MORVELA_SERIAL_COM3; an empty variable
  // counts as unset.
  if (const char* mapped = std::getenv(("MORVELA_SERIAL_" + upper).c_str()); mapped && *mapped) return mapped;
  if (upper.size() > 3 && upper.compare(0, 3, "COM") == 0) {
    int n = 0;
    auto [p, ec] = std::from_chars(upper.data() + 3, upper.data() + upper.size(), n);
    // The digits must reach the end and be at least 1: "COM3" gives /dev/ttyS2, while "COM0" falls
    // through to /dev/COM0.
    if (ec == std::errc{} && p == upper.data() + upper.size() && n >= 1) return "/dev/ttyS" + std::to_string(n - 1);
  }
  return "/dev/" + std::string(port);
}

}  // namespace morvela::devices
