/*
 * Plays the device end of a pinpad serial line over a pseudo-terminal, so that a client can open
 * caminho_ like a real port. A thread runs Atende, which cuts the byte stream into packets, checks
 * the CRC, acknowledges and hands each packet to Trata; Trata updates the media and session state
 * and answers through Responde. Comportamento makes it misbehave on purpose, and protocol errors
 * by the client are collected as violations. mutex_ guards the shared state: the public accessors
 * take it, while Trata, Responde, Escreve and Violacao run with it already held by Atende.
 */
#include "pinpad-double/PinPadDouble.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace morvela::pinpaddouble {

namespace {

// SYN and ETB frame a packet and DC3 escapes a byte inside it; ACK, NAK and EOT are single-byte
// replies, EOT being the one to CAN.
constexpr unsigned char SYN = 0x16, ETB = 0x17, DC3 = 0x13, ACK = 0x06, NAK = 0x15, CAN = 0x18, EOT = 0x04;

// CRC-16, polynomial 0x1021, initial value 0, most significant bit first.
unsigned Crc(const std::string& bytes) {
  // Each message bit is compared with the register's top bit, so no zero bits need to be fed in at
  // the end. The text "123456789" gives 0x31C3.
  unsigned crc = 0;
  for (unsigned char b : bytes) {
    for (int bit = 7; bit >= 0; --bit) {
      const bool topo = ((crc >> 15) & 1) != ((b >> bit) & 1);
      crc = (crc << 1) & 0xFFFF;
      if (topo) crc ^= 0x1021;
    }
  }
  return crc;
}

// Escaping keeps raw SYN and ETB for framing alone: a data byte 0x17 goes out as 0x13 0x37.
void Poe(std::string& saida, unsigned char c) {
  if (c == SYN || c == ETB || c == DC3) {
    saida += static_cast<char>(DC3);
    saida += static_cast<char>(c + 0x20);
  } else {
    saida += static_cast<char>(c);
  }
}

// The CRC covers the unescaped packet plus ETB, but not SYN. Its two bytes are escaped as well,
// since either may equal a control byte. The XOR always changes the value, so crcErrado never
// yields a valid frame.
std::string Quadro(const std::string& pacote, bool crcErrado) {
  std::string saida(1, static_cast<char>(SYN));
  for (unsigned char c : pacote) Poe(saida, c);
  saida += static_cast<char>(ETB);
  unsigned crc = Crc(pacote + static_cast<char>(ETB));
  if (crcErrado) crc ^= 0x5A5A;
  Poe(saida, static_cast<unsigned char>(crc >> 8));
  Poe(saida, static_cast<unsigned char>(crc & 0xFF));
  return saida;
}

std::string Digitos(std::size_t n, int largura) {
  char t[16];
  std::snprintf(t, sizeof t, "%0*zu", largura, n);
  return t;
}

// Empty text is refused, so the conversions to numbers that follow this check always have a digit
// to read.
bool SoDigitos(const std::string& t) {
  if (t.empty()) return false;
  for (char c : t)
    if (c < '0' || c > '9') return false;
  return true;
}

struct Parametro {
  std::string tag, valor;
};

// The TLVs of a newer command's parameters; false when they do not parse whole.
bool Parametros(const std::string& texto, std::vector<Parametro>& saida) {
  // Each entry is a tag of four hexadecimal digits, a length of three decimal digits and the
  // value: "805E004LOGO" is tag 805E with value LOGO. Empty text is valid and gives no entries.
  std::size_t i = 0;
  while (i < texto.size()) {
    if (texto.size() - i < 7) return false;
    const std::string tag = texto.substr(i, 4), tamanho = texto.substr(i + 4, 3);
    for (char c : tag)
      if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    if (!SoDigitos(tamanho)) return false;
    const std::size_t n = std::stoul(tamanho);
    // The check above guarantees at least 7 characters, so this unsigned subtraction cannot wrap.
    if (texto.size() - i - 7 < n) return false;
    saida.push_back({tag, texto.substr(i + 7, n)});
    i += 7 + n;
  }
  return true;
}

// The value must stay within 999 bytes, because Parametros reads exactly three length digits.
std::string Tlv(const std::string& tag, const std::string& valor) { return tag + Digitos(valor.size(), 3) + valor; }

}  // namespace

PinPadDouble::PinPadDouble() = default;
PinPadDouble::~PinPadDouble() { Parar(); }

void PinPadDouble::Iniciar() {
  char nome[128] = {};
  if (::openpty(&mestre_, &escravo_, nome, nullptr, nullptr) != 0) throw std::runtime_error("openpty falhou");
  caminho_ = nome;
  // Raw from the start; the double keeps its own end of the slave open so that the checkout
  // can open and close the port as often as it likes.
  termios t{};
  ::tcgetattr(escravo_, &t);
  ::cfmakeraw(&t);
  ::tcsetattr(escravo_, TCSANOW, &t);
  ::fcntl(mestre_, F_SETFL, ::fcntl(mestre_, F_GETFL) | O_NONBLOCK);
  // Reset before the thread starts, or after an earlier Parar Atende would leave its loop at once.
  parar_ = false;
  thread_ = std::thread([this] { Atende(); });
}

// The thread is joined before the descriptors are closed, so Atende never polls a closed one. A
// second call does nothing, which lets the destructor follow an explicit Parar.
void PinPadDouble::Parar() {
  parar_ = true;
  if (thread_.joinable()) thread_.join();
  Fecha();
}

void PinPadDouble::Fecha() {
  std::lock_guard<std::mutex> l(mutex_);
  if (mestre_ >= 0) ::close(mestre_);
  if (escravo_ >= 0) ::close(escravo_);
  mestre_ = escravo_ = -1;
}

// The serving thread holds the mutex while it works through a block of bytes, so a change applies
// from its next block on.
void PinPadDouble::SetComportamento(Comportamento c) {
  std::lock_guard<std::mutex> l(mutex_);
  comportamento_ = c;
}

// Places a medium directly, without the MLI, MLR and MLE sequence, and replaces one of the same
// name.
void PinPadDouble::Guarda(const std::string& nome, Midia m) {
  std::lock_guard<std::mutex> l(mutex_);
  midias_[nome] = std::move(m);
}

// Returns a copy, so the caller can inspect it while the thread goes on changing the original.
std::map<std::string, Midia> PinPadDouble::Midias() const {
  std::lock_guard<std::mutex> l(mutex_);
  return midias_;
}
std::vector<std::string> PinPadDouble::Exibidas() const {
  std::lock_guard<std::mutex> l(mutex_);
  return exibidas_;
}
std::vector<std::string> PinPadDouble::Comandos() const {
  std::lock_guard<std::mutex> l(mutex_);
  return comandos_;
}
std::vector<std::string> PinPadDouble::Violacoes() const {
  std::lock_guard<std::mutex> l(mutex_);
  return violacoes_;
}
bool PinPadDouble::Aberto() const {
  std::lock_guard<std::mutex> l(mutex_);
  return aberto_;
}

// Must not lock: the caller holds mutex_, and a std::mutex cannot be taken twice by the same
// thread.
void PinPadDouble::Violacao(const std::string& v) { violacoes_.push_back(v); }

// The master end is non-blocking, so bytes that do not fit are dropped instead of stalling the
// thread with the mutex held.
void PinPadDouble::Escreve(const std::string& bytes) {
  if (mestre_ >= 0) (void)!::write(mestre_, bytes.data(), bytes.size());
}

void PinPadDouble::Atende() {
  // Packet reading: outside a packet, inside it, in its CRC; DC3 escapes the next byte.
  enum { Fora, Dentro, NoCrc } fase = Fora;
  // These live outside the loop because a packet may arrive split over several reads.
  bool escape = false;
  std::string pacote, crc;
  while (!parar_) {
    // The descriptor is copied under the lock and polled without it, so accessors need not wait
    // out the poll.
    int fd;
    {
      std::lock_guard<std::mutex> l(mutex_);
      fd = mestre_;
    }
    if (fd < 0) return;  // gone away
    pollfd p{fd, POLLIN, 0};
    // The 20 ms limit is also how soon an idle thread notices parar_.
    if (::poll(&p, 1, 20) <= 0) continue;
    unsigned char buffer[512];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) continue;
    std::lock_guard<std::mutex> l(mutex_);
    for (ssize_t k = 0; k < n && mestre_ >= 0; ++k) {
      unsigned char c = buffer[k];
      if (fase == Fora) {
        // CAN counts as a cancel only between packets; inside one, 0x18 is ordinary data or part
        // of the CRC.
        if (c == CAN) {
          Escreve(std::string(1, static_cast<char>(EOT)));
          continue;
        }
        if (c != SYN) {
          Violacao("byte fora de pacote: " + std::to_string(c));
          continue;
        }
        fase = Dentro;
        pacote.clear();
        crc.clear();
        escape = false;
        continue;
      }
      // Tested before the control bytes, so that an escaped ETB (0x13 0x37) is taken as data and
      // does not end the packet. A wrong escape is recorded, but its byte is still used.
      if (escape) {
        escape = false;
        c = static_cast<unsigned char>(c - 0x20);
        if (c != SYN && c != ETB && c != DC3) Violacao("escape inválido");
      } else if (c == DC3) {
        escape = true;
        continue;
      } else if (c == ETB && fase == Dentro) {
        fase = NoCrc;
        continue;
      } else if (c == SYN || c == ETB) {
        // The packet is dropped without a reply, and a SYN found here does not open a new one.
        Violacao("SYN/ETB sem escape dentro do pacote");
        fase = Fora;
        continue;
      }
      if (fase == Dentro) {
        pacote += static_cast<char>(c);
        continue;
      }
      crc += static_cast<char>(c);
      if (crc.size() < 2) continue;
      fase = Fora;
      const unsigned recebido =
          (static_cast<unsigned>(static_cast<unsigned char>(crc[0])) << 8) | static_cast<unsigned char>(crc[1]);
      // These two modes come before the CRC check, so they act the same on good and damaged
      // packets and no command is recorded.
      if (comportamento_ == Comportamento::Mudo) continue;
      if (comportamento_ == Comportamento::Lixo) {
        Escreve("ERRO\r\n");
        continue;
      }
      if (recebido != Crc(pacote + static_cast<char>(ETB))) {
        Violacao("CRC errado no pacote " + pacote.substr(0, 3));
        Escreve(std::string(1, static_cast<char>(NAK)));
        continue;
      }
      // Packets are remembered by content: the first sending gets NAK and an identical one later
      // is accepted, whether it is a retry or a new command.
      if (comportamento_ == Comportamento::NakUmaVez) {
        bool visto = false;
        for (const auto& v : nakados_) visto = visto || v == pacote;
        if (!visto) {
          nakados_.push_back(pacote);
          Escreve(std::string(1, static_cast<char>(NAK)));
          continue;
        }
      }
      // Simulates unplugging during a load. The descriptors are closed here and not through Fecha,
      // which would lock the mutex this thread already holds. The thread ends, and Parar still
      // joins it.
      if (comportamento_ == Comportamento::FechaNaCarga && pacote.compare(0, 3, "MLR") == 0) {
        comandos_.push_back("MLR");
        if (mestre_ >= 0) ::close(mestre_);
        if (escravo_ >= 0) ::close(escravo_);
        mestre_ = escravo_ = -1;
        return;
      }
      Escreve(std::string(1, static_cast<char>(ACK)));
      Trata(pacote);
    }
  }
}

// A reply is the name, a three-digit status, a three-digit length and the data: a plain success to
// OPN is "OPN000000". Any other status carries no data. Recusa changes only the reply: what Trata
// has already done, such as opening the session, stays done.
void PinPadDouble::Responde(const std::string& nome, int status, const std::string& dados) {
  std::string pacote = nome;
  if (comportamento_ == Comportamento::OutroComando) pacote = nome == "OPN" ? "CLO" : "OPN";
  if (comportamento_ == Comportamento::Recusa) status = 10;
  pacote += Digitos(static_cast<std::size_t>(status), 3);
  pacote += Digitos(status == 0 ? dados.size() : 0, 3);
  if (status == 0) pacote += dados;
  Escreve(Quadro(pacote, comportamento_ == Comportamento::CrcErrado));
}

// A command is a three-letter name, a three-digit body length and the body. One too malformed to
// read gets no reply beyond the ACK already sent.
void PinPadDouble::Trata(const std::string& pacote) {
  if (pacote.size() < 6 || !SoDigitos(pacote.substr(3, 3))) {
    Violacao("comando mal formado: " + pacote.substr(0, 12));
    return;
  }
  const std::string nome = pacote.substr(0, 3);
  const std::string corpo = pacote.substr(6);
  comandos_.push_back(nome);
  if (std::stoul(pacote.substr(3, 3)) != corpo.size()) {
    Violacao("tamanho errado no comando " + nome);
    Responde(nome, 11);
    return;
  }
  if (nome == "OPN") {
    if (!corpo.empty()) Violacao("OPN com parâmetros");
    aberto_ = true;
    Responde(nome, 0);
    return;
  }
  if (!aberto_) {
    Violacao(nome + " sem OPN");
    Responde(nome, 15);  // not open
    return;
  }
  // Handled before the parameters are parsed, because its body is a plain 32-character message. A
  // wrong length is recorded, but the session closes anyway and any load in progress is abandoned.
  if (nome == "CLO") {
    if (corpo.size() != 32) Violacao("CLO sem a mensagem de 32 caracteres");
    if (carregando_) Violacao("CLO no meio de uma carga de mídia");
    aberto_ = false;
    carregando_ = false;
    Responde(nome, 0);
    return;
  }
  std::vector<Parametro> ps;
  if (!Parametros(corpo, ps)) {
    Violacao("parâmetros mal formados em " + nome);
    Responde(nome, 11);
    return;
  }
  // Gives the first match, and empty text for a missing tag, so the checks below treat missing and
  // empty alike.
  auto valor = [&ps](const char* tag) {
    for (const auto& p : ps)
      if (p.tag == tag) return p.valor;
    return std::string();
  };
  if (nome == "LMF") {
    std::string dados;
    for (const auto& [n, m] : midias_) dados += Tlv("805E", n);
    Responde(nome, 0, dados);
  } else if (nome == "MLI") {
    // The information is 11 digits, two for the first field of Midia and nine for the size:
    // "01000000300" announces 300 bytes.
    const std::string n = valor("805E"), info = valor("805F");
    if (n.empty() || n.size() > 8 || info.size() != 11 || !SoDigitos(info)) {
      Violacao("MLI sem nome ou informação da mídia");
      Responde(nome, 11);
      return;
    }
    // A new MLI discards whatever an unfinished load had gathered.
    carregando_ = true;
    nomeCarga_ = n;
    carga_ = Midia{std::stoi(info.substr(0, 2)), {}};
    tamanhoCarga_ = std::stoul(info.substr(2));
    Responde(nome, 0);
  } else if (nome == "MLR") {
    // Two hexadecimal digits make one byte, so "4A4B" adds "JK". A value has at most 999
    // characters and only whole pairs pass, so one MLR brings up to 499 bytes and larger media
    // take several.
    const std::string hex = valor("8060");
    if (!carregando_ || hex.empty() || hex.size() % 2 != 0) {
      Violacao(carregando_ ? "MLR sem dados" : "MLR sem MLI");
      Responde(nome, 11);
      return;
    }
    for (std::size_t i = 0; i < hex.size(); i += 2)
      carga_.conteudo += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    // Excess data is recorded but still acknowledged with status 0; the refusal comes at MLE,
    // where the sizes differ.
    if (carga_.conteudo.size() > tamanhoCarga_) Violacao("MLR além do tamanho anunciado");
    Responde(nome, 0);
  } else if (nome == "MLE") {
    // The medium reaches midias_ only when its size is exactly the announced one, so a partial
    // load never replaces an earlier medium of that name. Either way the load is over and a retry
    // must start from MLI.
    if (!carregando_ || carga_.conteudo.size() != tamanhoCarga_) {
      Violacao("MLE com a mídia incompleta");
      carregando_ = false;
      Responde(nome, 11);
      return;
    }
    carregando_ = false;
    midias_[nomeCarga_] = carga_;
    Responde(nome, 0);
  } else if (nome == "DSI") {
    const std::string n = valor("805E");
    if (midias_.count(n) == 0) {
      Violacao("DSI de mídia que não existe: " + n);
      Responde(nome, 40);
      return;
    }
    exibidas_.push_back(n);
    Responde(nome, 0);
  } else {
    // Reached only in an open session and with well-formed parameters; otherwise an unknown name
    // has already been refused above.
    Violacao("comando desconhecido: " + nome);
    Responde(nome, 10);
  }
}

}  // namespace morvela::pinpaddouble
