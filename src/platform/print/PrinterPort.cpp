/*
 * Resolves a printer port name into an address and builds the object that carries a job there.
 * CriarPorta calls InterpretarPorta and picks one of four port classes, which share the sequence
 * Abrir, Escrever, Concluir, Fechar. Deadlines are absolute steady-clock points, so successive
 * calls given the same one draw on a single time budget. System error numbers become PrinterError
 * causes, which lets a caller tell a refused connection from a printer that stopped reading. The
 * file port holds its bytes until Concluir, while the others hand them over in Escrever.
 */
#include "platform/print/PrinterPort.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "platform/devices/SerialPort.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/WindowsPath.h"
#include "platform/print/PrinterError.h"

namespace morvela::print {

namespace {

using Clock = std::chrono::steady_clock;

std::string Maiusculas(std::string_view t) {
  std::string s(t);
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // UTF-8 bytes are where char is signed.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// "COM3" -> 3, "LPT1" -> 1 (0 when the text is not that prefix and a number).
int NumeroDaPorta(std::string_view nome, std::string_view prefixo) {
  std::string n = Maiusculas(nome);
  // The name must be longer than the prefix, so a bare "COM" gives 0. The number must then fill
  // the rest: "COM3X" gives 0 too and ends up as a file name in InterpretarPorta.
  if (n.size() <= prefixo.size() || n.compare(0, prefixo.size(), prefixo) != 0) return 0;
  int v = 0;
  auto [p, ec] = std::from_chars(n.data() + prefixo.size(), n.data() + n.size(), v);
  return ec == std::errc{} && p == n.data() + n.size() && v >= 1 ? v : 0;
}

// Whole milliseconds left, never negative, because poll takes a negative time-out as waiting for
// ever. The cap of 1 << 30 ms, about 12 days, keeps a distant deadline within int.
int RestanteMs(Clock::time_point prazo) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(prazo - Clock::now()).count();
  return ms <= 0 ? 0 : static_cast<int>(std::min<long long>(ms, 1 << 30));
}

CausaFalha CausaDoErro(int erro) {
  switch (erro) {
    case ENOENT:
    case ENOTDIR:
    case ENODEV: return CausaFalha::PortaInexistente;
    case EBUSY:
    // ENXIO counts as busy because a non-blocking open of a FIFO for writing gives it while no
    // reader has the FIFO open.
    case ENXIO: return CausaFalha::PortaOcupada;
    case EACCES:
    case EPERM:
    case EROFS: return CausaFalha::SemPermissao;
    case ECONNREFUSED: return CausaFalha::ConexaoRecusada;
    case EPIPE:
    case ECONNRESET:
    case ECONNABORTED: return CausaFalha::ConexaoFechada;
    case ETIMEDOUT: return CausaFalha::TempoEsgotado;
    default: return CausaFalha::Falha;
  }
}

[[noreturn]] void FalhaDoSistema(const std::string& oQue, const std::string& porta, int erro) {
  throw PrinterError(CausaDoErro(erro), oQue + " " + porta + ": " + std::strerror(erro));
}

[[noreturn]] void TempoEsgotado(const std::string& porta) {
  throw PrinterError(CausaFalha::TempoEsgotado, "Tempo esgotado: a impressora " + porta +
                                                    " não recebeu os dados (desligada, sem papel ou travada)");
}

// Writes to a non-blocking descriptor until the deadline.
void EscreverFd(int fd, std::string_view bytes, Clock::time_point prazo, const std::string& porta, bool socket) {
  std::size_t feito = 0;
  while (feito < bytes.size()) {
    // A call may take only part of the bytes, so feito marks where the next one goes on.
    // MSG_NOSIGNAL makes a closed connection come back as EPIPE instead of raising SIGPIPE, which
    // would end the process by default.
    ssize_t n = socket ? ::send(fd, bytes.data() + feito, bytes.size() - feito, MSG_NOSIGNAL)
                       : ::write(fd, bytes.data() + feito, bytes.size() - feito);
    if (n > 0) {
      feito += static_cast<std::size_t>(n);
      continue;
    }
    // A full buffer and an interrupted call are not failures; they fall through to the wait below.
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      int erro = errno;
      if (erro == EPIPE || erro == ECONNRESET)
        throw PrinterError(CausaFalha::ConexaoFechada,
                           "A impressora " + porta + " fechou a conexão antes de receber todo o cupom");
      FalhaDoSistema("Falha ao enviar para a impressora", porta, erro);
    }
    // The result of poll is not needed: the loop tries the write again, which reports a real error
    // itself, and a wait that used up the time is noticed here on the next pass.
    int restante = RestanteMs(prazo);
    if (restante == 0) TempoEsgotado(porta);
    pollfd p{fd, POLLOUT, 0};
    ::poll(&p, 1, restante);
  }
}

// --- file: the whole job is put in place at the end (a half receipt never stays behind) --------------------
class PortaArquivo final : public PortaImpressora {
 public:
  explicit PortaArquivo(std::filesystem::path caminho) : caminho_(std::move(caminho)), descricao_(caminho_.string()) {}
  void Abrir(Prazo) override {
    // Only the folder is checked here, and a bare file name has none to check. The target file
    // stays untouched until Concluir.
    auto pasta = caminho_.parent_path();
    std::error_code ec;
    if (!pasta.empty() && !std::filesystem::is_directory(pasta, ec))
      throw PrinterError(CausaFalha::PortaInexistente, "A pasta da porta " + descricao_ + " não existe");
    dados_.clear();
  }
  void Escrever(std::string_view bytes, Prazo) override { dados_.append(bytes); }
  std::optional<std::string> Ler(Prazo) override { return std::nullopt; }
  bool PodeLer() const noexcept override { return false; }
  // FileError is translated so that the caller has one error type to handle for a failed save.
  void Concluir(Prazo) override {
    try {
      files::WriteFileAtomically(caminho_, dados_);
    } catch (const files::FileError& e) {
      throw PrinterError(CausaFalha::Falha, std::string("Falha ao gravar o arquivo da impressora: ") + e.what());
    }
  }
  // Dropping the bytes means that closing without Concluir abandons the job and leaves an earlier
  // file as it was.
  void Fechar() noexcept override { dados_.clear(); }
  const std::string& Descricao() const noexcept override { return descricao_; }

 private:
  std::filesystem::path caminho_;
  std::string descricao_;
  std::string dados_;
};

// --- device file (USB printer class, parallel port, a FIFO) ----------------------------------------------------
class PortaDispositivo final : public PortaImpressora {
 public:
  explicit PortaDispositivo(std::string caminho) : caminho_(std::move(caminho)) {}
  ~PortaDispositivo() override { Fechar(); }
  void Abrir(Prazo prazo) override {
    // Closes a descriptor left from an earlier Abrir, which would leak when fd_ is overwritten.
    Fechar();
    while (true) {
      // O_NONBLOCK lets EscreverFd wait with poll under the deadline and makes a FIFO without a
      // reader fail at once instead of blocking the open. O_NOCTTY keeps a terminal device from
      // becoming the controlling terminal of the process.
      fd_ = ::open(caminho_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
      if (fd_ >= 0) return;
      // A device another program holds, or a FIFO nobody reads yet: try again until the deadline.
      if ((errno == EBUSY || errno == ENXIO) && RestanteMs(prazo) > 0) {
        ::usleep(20000);
        continue;
      }
      FalhaDoSistema("Não foi possível abrir a porta da impressora", caminho_, errno);
    }
  }
  void Escrever(std::string_view bytes, Prazo prazo) override { EscreverFd(fd_, bytes, prazo, caminho_, false); }
  std::optional<std::string> Ler(Prazo) override { return std::nullopt; }
  bool PodeLer() const noexcept override { return false; }
  // Nothing is left to do: Escrever has already handed the bytes to the device.
  void Concluir(Prazo) override {}
  void Fechar() noexcept override {
    if (fd_ >= 0) ::close(fd_);
    // The -1 makes a second Fechar harmless, which matters because Abrir and the destructor both
    // call it.
    fd_ = -1;
  }
  const std::string& Descricao() const noexcept override { return caminho_; }

 private:
  std::string caminho_;
  int fd_ = -1;
};

// --- serial port ----------------------------------------------------------------------------------------------
class PortaSerial final : public PortaImpressora {
 public:
  PortaSerial(std::string nome, devices::SerialSettings s) : settings_(std::move(s)), descricao_(std::move(nome)) {
    // The name passed in replaces any port held in the settings, so the path found by
    // InterpretarPorta is the one opened.
    settings_.port = descricao_;
  }
  void Abrir(Prazo) override {
    try {
      porta_.Open(settings_);
    } catch (const devices::DeviceError& e) {
      throw PrinterError(errno == ENOENT  ? CausaFalha::PortaInexistente
                         : errno == EBUSY ? CausaFalha::PortaOcupada
                                          : CausaFalha::Falha,
                         e.what());
    }
  }
  void Escrever(std::string_view bytes, Prazo prazo) override {
    try {
      porta_.Write(bytes, prazo);
    } catch (const devices::DeviceError& e) {
      // The clock decides the cause: a DeviceError at or after the deadline is reported as a
      // time-out, an earlier one as a general failure.
      if (Clock::now() >= prazo) TempoEsgotado(descricao_);
      throw PrinterError(CausaFalha::Falha, e.what());
    }
  }
  std::optional<std::string> Ler(Prazo prazo) override {
    try {
      return porta_.ReadSome(std::chrono::milliseconds(RestanteMs(prazo)));
    } catch (const devices::DeviceError&) {
      // A read error counts as no answer. The result is an empty string and not nullopt, which
      // stands for ports that cannot read at all.
      return std::string();
    }
  }
  bool PodeLer() const noexcept override { return true; }
  void Concluir(Prazo) override {}
  void Fechar() noexcept override { porta_.Close(); }
  const std::string& Descricao() const noexcept override { return descricao_; }

 private:
  devices::SerialSettings settings_;
  devices::SerialPort porta_;
  std::string descricao_;
};

// --- TCP (raw port 9100) ----------------------------------------------------------------------------------------
class PortaTcp final : public PortaImpressora {
 public:
  PortaTcp(std::string host, int porta) : host_(std::move(host)), porta_(porta) {
    descricao_ = host_ + ":" + std::to_string(porta_);
  }
  ~PortaTcp() override { Fechar(); }

  void Abrir(Prazo prazo) override {
    Fechar();
    addrinfo dica{};
    // AF_UNSPEC asks for IPv4 and IPv6 addresses alike; the loop below tries them in the order
    // returned and stops at the first that connects.
    dica.ai_family = AF_UNSPEC;
    dica.ai_socktype = SOCK_STREAM;
    addrinfo* lista = nullptr;
    int r = ::getaddrinfo(host_.c_str(), std::to_string(porta_).c_str(), &dica, &lista);
    if (r != 0)
      throw PrinterError(CausaFalha::Configuracao,
                         "Endereço da impressora " + descricao_ + " não encontrado: " + ::gai_strerror(r));
    // Each failed address overwrites this value, so the message at the end describes the last one
    // tried.
    int ultimoErro = ECONNREFUSED;
    for (addrinfo* a = lista; a && fd_ < 0; a = a->ai_next) {
      int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
      if (fd < 0) {
        ultimoErro = errno;
        continue;
      }
      int buffer = 32 * 1024;  // a stalled printer shows up soon, not after megabytes of kernel buffer
      ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
      // TCP_NODELAY sends small writes at once, without holding them back until earlier data is
      // acknowledged.
      int sim = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &sim, sizeof sim);
      if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
        fd_ = fd;
        break;
      }
      // On a non-blocking socket EINPROGRESS means that the connection is still being set up; any
      // other error rules this address out straight away.
      if (errno != EINPROGRESS) {
        ultimoErro = errno;
        ::close(fd);
        continue;
      }
      pollfd p{fd, POLLOUT, 0};
      // The deadline covers all addresses together, so once it runs out on one, the rest are not
      // tried. The address list is a plain C allocation and has to be freed before the throw.
      int pr = ::poll(&p, 1, RestanteMs(prazo));
      if (pr == 0) {
        ::close(fd);
        ::freeaddrinfo(lista);
        throw PrinterError(CausaFalha::TempoEsgotado, "Tempo esgotado ao conectar na impressora " + descricao_);
      }
      // A writable socket only says that the attempt has ended; SO_ERROR tells whether it
      // succeeded.
      int erro = 0;
      socklen_t len = sizeof erro;
      ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &erro, &len);
      if (erro == 0) {
        fd_ = fd;
        break;
      }
      ultimoErro = erro;
      ::close(fd);
    }
    ::freeaddrinfo(lista);
    // fd_ is set only for a connected socket, so a negative value here means that no address
    // worked.
    if (fd_ < 0) {
      if (ultimoErro == ECONNREFUSED)
        throw PrinterError(CausaFalha::ConexaoRecusada, "A impressora " + descricao_ + " recusou a conexão");
      FalhaDoSistema("Não foi possível conectar na impressora", descricao_, ultimoErro);
    }
  }

  void Escrever(std::string_view bytes, Prazo prazo) override { EscreverFd(fd_, bytes, prazo, descricao_, true); }

  std::optional<std::string> Ler(Prazo prazo) override {
    pollfd p{fd_, POLLIN, 0};
    // One read of up to 256 bytes. A time-out, an error and a connection closed by the printer all
    // give an empty string.
    if (::poll(&p, 1, RestanteMs(prazo)) <= 0) return std::string();
    char buffer[256];
    ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
  }

  bool PodeLer() const noexcept override { return true; }

  // Half-closes and waits, within the job's time limit, for the printer to close its side once it
  // has read the whole job: a printer that dropped the job shows up here as a reset, and one that
  // took the connection and never read (the job left in the buffers) as the time running out.
  void Concluir(Prazo prazo) override {
    ::shutdown(fd_, SHUT_WR);
    char buffer[256];
    while (true) {
      pollfd p{fd_, POLLIN, 0};
      // The remaining time is worked out afresh on each pass, so a printer that keeps sending
      // bytes does not extend the wait.
      const int pr = ::poll(&p, 1, RestanteMs(prazo));
      if (pr < 0 && errno == EINTR) continue;
      if (pr == 0)
        throw PrinterError(CausaFalha::TempoEsgotado,
                           "Tempo esgotado: a impressora " + descricao_ + " não recebeu o cupom (não leu os dados)");
      if (pr < 0) return;
      // Bytes that still arrive, such as a late status answer, are discarded. A result of 0 means
      // that the printer closed its side, which is the normal end of the job.
      ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n == 0) return;
      if (n < 0) {
        if (errno == EINTR || errno == EAGAIN) continue;
        if (errno == ECONNRESET || errno == EPIPE)
          throw PrinterError(CausaFalha::ConexaoFechada,
                             "A impressora " + descricao_ + " fechou a conexão antes de receber todo o cupom");
        return;
      }
    }
  }

  void Fechar() noexcept override {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  const std::string& Descricao() const noexcept override { return descricao_; }

 private:
  std::string host_;
  int porta_;
  std::string descricao_;
  int fd_ = -1;
};

bool EhSerial(std::string_view caminho) {
  // The kind decides whether line settings apply: "/dev/ttyUSB0" matches and is opened as a serial
  // port, while "/dev/usb/lp0" does not and is written as a device file.
  for (std::string_view prefixo : {"/dev/ttyS", "/dev/ttyUSB", "/dev/ttyACM", "/dev/ttyAMA", "/dev/rfcomm"})
    if (caminho.substr(0, prefixo.size()) == prefixo) return true;
  return false;
}

}  // namespace

// The forms are tested in a fixed order: TCP prefix, COM number, LPT number, absolute path, and
// whatever is left is a file. Prefixes match in either case, but hosts and file paths are taken
// from the text as typed, since paths can be case-sensitive.
EnderecoPorta InterpretarPorta(std::string_view nome) {
  while (!nome.empty() && std::isspace(static_cast<unsigned char>(nome.front()))) nome.remove_prefix(1);
  while (!nome.empty() && std::isspace(static_cast<unsigned char>(nome.back()))) nome.remove_suffix(1);
  if (nome.empty()) throw PrinterError(CausaFalha::PortaNaoDefinida, "Porta não definida");
  EnderecoPorta e;
  const std::string maiusculo = Maiusculas(nome);
  if (maiusculo.rfind("TCP:", 0) == 0) {
    e.tipo = TipoPorta::Tcp;
    // Upper-casing works byte by byte, so the 4 characters of "TCP:" have the same length in both
    // strings.
    std::string_view resto = nome.substr(4);
    auto doisPontos = resto.rfind(':');
    // "[::1]:9100" and "host:9100"; a bare IPv6 address has more than one ':' and no port.
    if (doisPontos != std::string_view::npos && resto.find(':') == doisPontos) {
      e.host = std::string(resto.substr(0, doisPontos));
      int p = 0;
      auto numero = resto.substr(doisPontos + 1);
      auto [fim, ec] = std::from_chars(numero.data(), numero.data() + numero.size(), p);
      // The number must fill the rest of the text and lie within 1 to 65535, so "host:" and
      // "host:91x" are both rejected.
      if (ec != std::errc{} || fim != numero.data() + numero.size() || p < 1 || p > 65535)
        throw PrinterError(CausaFalha::Configuracao, "Porta TCP inválida em " + std::string(nome));
      e.porta = p;
    } else if (!resto.empty() && resto.front() == '[' && resto.find("]:") != std::string_view::npos) {
      // f is the position of the closing bracket: in "[::1]:9100" it is 4, so the host is the 3
      // characters from position 1, "::1".
      auto f = resto.find("]:");
      e.host = std::string(resto.substr(1, f - 1));
      e.porta = std::atoi(std::string(resto.substr(f + 2)).c_str());
    } else {
      // No port was recognised, so the whole rest is the host and e.porta keeps its default of
      // 9100.
      e.host = std::string(resto);
    }
    if (e.host.empty()) throw PrinterError(CausaFalha::Configuracao, "Endereço TCP vazio em " + std::string(nome));
    return e;
  }
  if (NumeroDaPorta(nome, "COM") > 0) {
    e.tipo = TipoPorta::Serial;
    // The upper-cased name is passed on, so "com3" and "COM3" lead to the same device.
    e.caminho = devices::SerialDevicePath(maiusculo);
    return e;
  }
  if (int n = NumeroDaPorta(nome, "LPT"); n > 0) {
    e.tipo = TipoPorta::Dispositivo;
    // The same mapping the scale's ports use: MORVELA_SERIAL_LPTn names another device.
    std::string mapeado = devices::SerialDevicePath(maiusculo);
    // Getting the name back under "/dev/" unchanged is taken to mean that nothing was mapped. LPT
    // numbers count from 1 and lp devices from 0, so LPT1 becomes "/dev/lp0".
    e.caminho = mapeado == "/dev/" + maiusculo ? "/dev/lp" + std::to_string(n - 1) : mapeado;
    // An LPT name can be mapped to a serial device, which then needs its line settings.
    if (EhSerial(e.caminho)) e.tipo = TipoPorta::Serial;
    return e;
  }
  if (nome.front() == '/') {
    e.caminho = std::string(nome);
    if (EhSerial(nome)) {
      e.tipo = TipoPorta::Serial;
    } else if (nome.substr(0, 5) == "/dev/") {
      e.tipo = TipoPorta::Dispositivo;
    } else {
      // An existing FIFO or character device outside /dev is written like a device.
      struct stat st {};
      // When stat fails, for instance because the path does not exist yet, the name is taken as a
      // file to be written.
      e.tipo = ::stat(e.caminho.c_str(), &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))
                   ? TipoPorta::Dispositivo
                   : TipoPorta::Arquivo;
    }
    return e;
  }
  e.tipo = TipoPorta::Arquivo;
  e.caminho = files::MapWindowsPath(nome).string();
  return e;
}

// Builds the port without opening it, so a bad name throws here and an unreachable printer only in
// Abrir. The serial settings are used by the serial port alone.
std::unique_ptr<PortaImpressora> CriarPorta(std::string_view nome, const devices::SerialSettings& serial) {
  EnderecoPorta e = InterpretarPorta(nome);
  switch (e.tipo) {
    case TipoPorta::Tcp: return std::make_unique<PortaTcp>(e.host, e.porta);
    case TipoPorta::Serial: return std::make_unique<PortaSerial>(e.caminho, serial);
    case TipoPorta::Dispositivo: return std::make_unique<PortaDispositivo>(e.caminho);
    case TipoPorta::Arquivo: return std::make_unique<PortaArquivo>(e.caminho);
  }
  // Reached only if tipo holds no listed enumerator, since the switch returns for all four.
  return nullptr;
}

}  // namespace morvela::print
