#pragma once
// The serial ports of this machine, in the order a port search tries them, and its USB printers.
//
//   for (const std::string& p : ListSerialPorts(64)) ...   // "/dev/ttyUSB0", "/dev/ttyS0" ...
//
// Include as: #include "platform/devices/SerialPortList.h"

#include <cstddef>
#include <string>
#include <vector>

namespace morvela::devices {

// The environment variable MORVELA_SERIAL_PORTS, when set, is the list (device paths or port
// names separated by ':'), for a machine whose devices the scan does not find and for tests.
// Otherwise the USB serial adapters (ttyUSB*, ttyACM*) and the on-board ports that have a UART
// (ttyS* whose type is not unknown), each group in number order. At most `maximo` entries.
std::vector<std::string> ListSerialPorts(std::size_t maximo);

// The USB printer devices (/dev/usb/lp*), in number order.
std::vector<std::string> ListUsbPrinterPorts(std::size_t maximo);

}  // namespace morvela::devices
