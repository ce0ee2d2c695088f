/*
 * Drives a serial line through a non-blocking termios descriptor. Open sets the line up and hands
 * the descriptor to fd_ only once that has succeeded; Write and ReadSome do their waiting in poll
 * and throw when the port is closed or fails. Close can be called repeatedly, and both Open and
 * the destructor rely on it.
 */
#include "platform/devices/SerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace morvela::devices {

namespace {

// Gives 0 for a rate without a case, which Open turns into a DeviceError; 14400 and 56000 from the
// settings' list end that way.
speed_t SpeedOf(int baud) {
  switch (baud) {
    case 110: return B110;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return 0;
  }
}

std::string ErrnoText() { return std::strerror(errno); }

}  // namespace

SerialPort::~SerialPort() { Close(); }

void SerialPort::Open(const SerialSettings& s) {
  // Reopening drops the old descriptor first, so a failure further down leaves the port closed,
  // not on its former settings.
  Close();
  const speed_t speed = SpeedOf(s.baudRate);
  if (speed == 0)
    throw DeviceError("Velocidade " + std::to_string(s.baudRate) + " não suportada pela porta serial " + s.port);
  if (s.dataBits < 5 || s.dataBits > 8)
    throw DeviceError("Data bits " + std::to_string(s.dataBits) + " inválido para a porta serial " + s.port);

  path_ = SerialDevicePath(s.port);
  // O_NONBLOCK keeps open from waiting for a carrier signal and lets read and write return at
  // once; O_NOCTTY stops the line from becoming the process's controlling terminal.
  int fd = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw DeviceError("Não foi possível abrir a porta serial " + s.port + " (" + path_ + "): " + ErrnoText());

  termios tio{};
  if (::tcgetattr(fd, &tio) != 0) {
    // The text is taken before close, which may overwrite errno.
    std::string why = ErrnoText();
    ::close(fd);
    throw DeviceError("A porta " + path_ + " não é uma porta serial: " + why);
  }
  ::cfmakeraw(&tio);
  tio.c_cflag |= CLOCAL | CREAD;
  // The size bits are one field, so they are cleared before the new value is put in; the flags
  // below are cleared because tcgetattr returned whatever the last user of the port had set.
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE);
  tio.c_cflag |= s.dataBits == 5 ? CS5 : s.dataBits == 6 ? CS6 : s.dataBits == 7 ? CS7 : CS8;
  tio.c_cflag &= ~static_cast<tcflag_t>(PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK);
  switch (s.parity) {
    case Parity::None: break;
    case Parity::Odd: tio.c_cflag |= PARENB | PARODD; break;
    case Parity::Even: tio.c_cflag |= PARENB; break;
    // With CMSPAR the parity bit is constant, and PARODD chooses its value: set for mark, clear
    // for space.
    case Parity::Mark: tio.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case Parity::Space: tio.c_cflag |= PARENB | CMSPAR; break;
  }
  // Linux has no 1,5 stop bits: two are sent, which every receiver accepts.
  if (s.stopBits != StopBits::One) tio.c_cflag |= CSTOPB;
  if (s.handshake == Handshake::RtsCts) tio.c_cflag |= CRTSCTS;
  if (s.handshake == Handshake::XonXoff) tio.c_iflag |= IXON | IXOFF;
  // With both at zero a read never waits for bytes; the waiting is left to poll in ReadSome.
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  ::cfsetispeed(&tio, speed);
  ::cfsetospeed(&tio, speed);
  if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
    std::string why = ErrnoText();
    ::close(fd);
    throw DeviceError("Não foi possível configurar a porta serial " + path_ + ": " + why);
  }
  // termios has no flag for this handshake, so the DTR line is raised by hand.
  if (s.handshake == Handshake::DtrDsr) {
    int bits = TIOCM_DTR;
    ::ioctl(fd, TIOCMBIS, &bits);  // DTR up; a device file without modem lines ignores it
  }
  fd_ = fd;
}

void SerialPort::Close() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void SerialPort::Write(std::string_view bytes) { Write(bytes, std::chrono::steady_clock::time_point::max()); }

void SerialPort::Write(std::string_view bytes, std::chrono::steady_clock::time_point deadline) {
  if (fd_ < 0) throw DeviceError("Porta serial fechada");
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    // EAGAIN means the output buffer is full, so the loop waits and tries again from `done`; a
    // write may take only part of the bytes.
    if (n < 0 && errno != EAGAIN && errno != EINTR)
      throw DeviceError("Falha ao escrever na porta serial " + path_ + ": " + ErrnoText());
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // The deadline counts only when the device takes nothing; an accepted write goes on without
    // looking at it.
    if (left.count() <= 0) throw DeviceError("Tempo esgotado ao escrever na porta serial " + path_);
    pollfd p{fd_, POLLOUT, 0};
    ::poll(&p, 1, static_cast<int>(std::min<std::int64_t>(left.count(), 100)));
  }
}

void SerialPort::FlushInput() noexcept {
  if (fd_ < 0) return;
  ::tcflush(fd_, TCIFLUSH);
  char buffer[256];
  // Ends when nothing is left, since the descriptor does not block.
  while (::read(fd_, buffer, sizeof buffer) > 0) {}
}

std::string SerialPort::ReadSome(std::chrono::milliseconds timeout) {
  if (fd_ < 0) throw DeviceError("Porta serial fechada");
  pollfd p{fd_, POLLIN, 0};
  int r;
  do {
    // poll takes a negative time as endless, so callers pass zero or more.
    r = ::poll(&p, 1, static_cast<int>(timeout.count()));
  } while (r < 0 && errno == EINTR);
  if (r < 0) throw DeviceError("Falha ao ler a porta serial " + path_ + ": " + ErrnoText());
  if (r == 0) return {};
  if (p.revents & POLLNVAL) throw DeviceError("Falha ao ler a porta serial " + path_);
  // The device went away (a USB adapter pulled, the other end of a line closed).
  if ((p.revents & (POLLHUP | POLLERR)) && !(p.revents & POLLIN))
    throw DeviceError("A porta serial " + path_ + " foi desconectada");
  char buffer[512];
  ssize_t n = ::read(fd_, buffer, sizeof buffer);
  if (n < 0) {
    // Not a failure: an empty result means nothing yet, and the caller may ask again.
    if (errno == EAGAIN || errno == EINTR) return {};
    if (errno == EIO) throw DeviceError("A porta serial " + path_ + " foi desconectada");
    throw DeviceError("Falha ao ler a porta serial " + path_ + ": " + ErrnoText());
  }
  // Bytes that arrived before a hang-up are delivered first; only an empty read with POLLHUP
  // counts as disconnected.
  if (n == 0 && (p.revents & POLLHUP)) throw DeviceError("A porta serial " + path_ + " foi desconectada");
  return std::string(buffer, static_cast<std::size_t>(n));
}

}  // namespace morvela::devices
