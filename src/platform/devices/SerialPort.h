#pragma once
// A serial port in raw mode (termios). Throws DeviceError with a readable
// text when the port cannot be opened or configured.
//
// Include as: #include "platform/devices/SerialPort.h"

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/devices/SerialSettings.h"

namespace morvela::devices {

class DeviceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SerialPort {
 public:
  SerialPort() = default;
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Opens the device of settings.port (SerialDevicePath) and applies the settings.
  void Open(const SerialSettings& settings);
  void Close() noexcept;
  bool IsOpen() const noexcept { return fd_ >= 0; }
  const std::string& DevicePath() const noexcept { return path_; }

  void Write(std::string_view bytes);
  // The same, giving up with DeviceError when the device has not taken all the
  // bytes by `deadline` (a printer out of paper holding CTS low).
  void Write(std::string_view bytes, std::chrono::steady_clock::time_point deadline);
  // Drops what arrived and was not read yet.
  void FlushInput() noexcept;
  // Waits up to `timeout` for bytes; gives what arrived (empty on time-out).
  std::string ReadSome(std::chrono::milliseconds timeout);

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace morvela::devices
