#pragma once
// Serial line settings of a device, and how the settings' combo indexes map
// onto them (Config.ini [BALANCA] stores the item index of each combo).
//
// Include as: #include "platform/devices/SerialSettings.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace morvela::devices {

enum class Parity { None, Odd, Even, Mark, Space };
enum class StopBits { One, OneAndHalf, Two };
enum class Handshake { None, XonXoff, RtsCts, DtrDsr };

struct SerialSettings {
  std::string port = "COM1";  // "COMn" or a device path ("/dev/ttyUSB0")
  int baudRate = 9600;
  int dataBits = 8;
  Parity parity = Parity::None;
  StopBits stopBits = StopBits::One;
  Handshake handshake = Handshake::None;
};

// The combos' item texts.
inline constexpr std::array<std::string_view, 12> kBaudRateItems = {
    "110", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "38400", "56000", "57600"};
inline constexpr std::array<std::string_view, 4> kDataBitsItems = {"5", "6", "7", "8"};
inline constexpr std::array<std::string_view, 5> kParityItems = {"none", "odd", "even", "mark", "space"};
inline constexpr std::array<std::string_view, 3> kStopBitsItems = {"s1", "s1,5", "s2"};
inline constexpr std::array<std::string_view, 4> kHandshakeItems = {"Nenhum", "XON/XOFF", "RTS/CTS", "DTR/DSR"};
inline constexpr int kSerialPortItemCount = 30;  // "COM1" .. "COM30"
std::string SerialPortItem(int index);           // "COM" + (index + 1)

// The settings of the stored indexes; nullopt when an index is outside its list.
std::optional<SerialSettings> SerialSettingsFromIndexes(int port, int baudRate, int dataBits, int parity, int stopBits,
                                                        int handshake);

// The device file of a port name: "COMn" is /dev/ttyS(n-1); a path is kept.
// The environment variable MORVELA_SERIAL_<NAME> (MORVELA_SERIAL_COM3=/dev/ttyUSB0)
// maps a Windows port name onto another device.
std::string SerialDevicePath(std::string_view port);

}  // namespace morvela::devices
