// The ABECS PIN pad driver against the PIN-pad double on a pseudo-terminal, and the packets
// against the protocol's own rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "pinpad-double/PinPadDouble.h"
#include "platform/devices/AbecsQuadro.h"
#include "platform/devices/SerialPortList.h"
#include "platform/devices/TPdkAbecsPinPad.h"

using namespace morvela::devices;
using morvela::pinpaddouble::Comportamento;
using morvela::pinpaddouble::PinPadDouble;

namespace {

// A PNG-looking file that holds every byte the line must escape, longer than one record.
std::string Imagem() {
  // The length is explicit for the raw bytes. With the 1000 bytes of the loop and the 3 at the end
  // the result is 1011 bytes long, and its last bytes need escaping too.
  std::string png("\x89PNG\r\n\x1a\n", 8);
  for (int i = 0; i < 1000; ++i) png += static_cast<char>(i % 256);
  png += std::string("\x13\x16\x17", 3);
  return png;
}

// The double is declared before the driver and so is destroyed after it.
class AbecsPinPad : public ::testing::Test {
 protected:
  void SetUp() override {
    // The double must be started first, since the driver's port is the path it then reports.
    duble.Iniciar();
    pinpad.Porta = duble.Caminho();
  }
  void TearDown() override {
    // The driver lets go of the port before the double stops. This also runs when a test ends
    // early on a failed ASSERT, and after tests that have already called Desativar themselves.
    pinpad.Desativar();
    duble.Parar();
  }
  PinPadDouble duble;
  TPdkAbecsPinPad pinpad;
};

// Both rounds use the same double and driver, the second with a NAK in the way. Each closes the
// session and the port before looking into the double, so the next one starts from a closed line.
TEST_F(AbecsPinPad, CarregaEExibeUmaImagem) {
  const std::string png = Imagem();
  const struct {
    Comportamento c;
    const char* nome;
  } rodadas[] = {{Comportamento::Normal, "LOGO_PDV"}, {Comportamento::NakUmaVez, "LOGO2"}};
  for (const auto& r : rodadas) {
    duble.SetComportamento(r.c);
    pinpad.Ativar();
    pinpad.OPN();
    // Counted before the load, so the check below does not depend on what the earlier round left
    // stored.
    const std::size_t antes = pinpad.LMF().size();
    pinpad.LoadMedia(r.nome, png, TipoMidia::PNG);
    pinpad.DSI(r.nome);
    const auto lista = pinpad.LMF();
    EXPECT_EQ(lista.size(), antes + 1);
    EXPECT_NE(std::find(lista.begin(), lista.end(), r.nome), lista.end());
    pinpad.CLO();
    pinpad.Desativar();
    const auto midias = duble.Midias();
    ASSERT_EQ(midias.count(r.nome), 1u);
    EXPECT_EQ(midias.at(r.nome).conteudo, png);  // byte for byte, escapes undone
    EXPECT_EQ(midias.at(r.nome).tipo, 1);
    EXPECT_EQ(duble.Exibidas().back(), r.nome);
    EXPECT_FALSE(duble.Aberto());
  }
  // Checked after the loop, so it covers both rounds.
  EXPECT_TRUE(duble.Violacoes().empty());
}

// Each way of answering wrongly has its own message, compared whole: garbage and a bad CRC share
// the same beginning and differ only in the ending. The port is opened and closed for each case,
// so a failed command leaves nothing behind for the next.
TEST_F(AbecsPinPad, RespostasErradasViramErroDoComando) {
  const struct {
    Comportamento c;
    const char* erro;
  } casos[] = {
      {Comportamento::Lixo, "Resposta inválida do PinPad ao comando OPN"},
      {Comportamento::CrcErrado, "Resposta inválida do PinPad ao comando OPN: CRC inválido"},
      {Comportamento::OutroComando, "PinPad respondeu CLO ao comando OPN"},
      {Comportamento::Recusa, "PinPad retornou o código 010 ao comando OPN"},
      {Comportamento::Mudo, "PinPad não respondeu ao comando OPN"},
  };
  pinpad.TempoAck = std::chrono::milliseconds(200);  // the mute one makes the driver wait this long
  for (const auto& caso : casos) {
    duble.SetComportamento(caso.c);
    pinpad.Ativar();
    try {
      pinpad.OPN();
      // ADD_FAILURE does not return, so the remaining cases still run.
      ADD_FAILURE() << caso.erro;
    } catch (const DeviceError& e) {
      EXPECT_EQ(std::string(e.what()), caso.erro);
    }
    pinpad.Desativar();
  }
}

// The image is longer than one record, which gives the load a middle to break in. The error must
// name the port, and the double must hold no partly loaded image.
TEST_F(AbecsPinPad, LinhaQueCaiNoMeioDaCarga) {
  duble.SetComportamento(Comportamento::FechaNaCarga);
  pinpad.Ativar();
  pinpad.OPN();
  try {
    pinpad.LoadMedia("LOGO_PDV", Imagem(), TipoMidia::PNG);
    ADD_FAILURE() << "the load went on without the PIN pad";
  } catch (const DeviceError& e) {
    const std::string t = e.what();
    EXPECT_EQ(t, "A porta serial " + duble.Caminho() + " foi desconectada");
  }
  EXPECT_TRUE(duble.Midias().empty());
  EXPECT_TRUE(duble.Exibidas().empty());
}

// Ativar opens the port but no session; that takes OPN. The driver sends DSI all the same, and the
// refusal comes back from the double, which also records the violation.
TEST_F(AbecsPinPad, ComandoSemSessaoEhRecusado) {
  pinpad.Ativar();
  try {
    pinpad.DSI("LOGO_PDV");
    ADD_FAILURE();
  } catch (const DeviceError& e) {
    EXPECT_EQ(std::string(e.what()), "PinPad retornou o código 015 ao comando DSI");
  }
  EXPECT_EQ(duble.Violacoes(), std::vector<std::string>{"DSI sem OPN"});
}

TEST(AbecsQuadro, EscapesECrcDoPacote) {
  // The CRC of the standard check string for this polynomial and initial value.
  EXPECT_EQ(abecs::Crc16("123456789"), 0x31C3);
  // The literals are kept apart because a hex escape takes in all hex digits that follow:
  // "\x17abcd" would be read as one oversized escape.
  const std::string pacote = std::string("MLR007") + "\x13\x16\x17" + "abcd";
  const std::string linha = abecs::Enquadra(pacote);
  EXPECT_EQ(linha.front(), abecs::kSYN);
  // SYN is at 0 and MLR007 at 1 to 6, so the escaped bytes start at 7. Each becomes two: 0x13
  // followed by the byte plus 0x20, as in 0x16 to 0x13 0x36.
  EXPECT_EQ(linha.substr(7, 6), std::string("\x13\x33\x13\x36\x13\x37", 6));
  abecs::LeitorQuadro leitor;
  abecs::LeitorQuadro::Estado e = abecs::LeitorQuadro::Estado::Incompleto;
  for (char c : linha) e = leitor.Alimenta(c);
  ASSERT_EQ(e, abecs::LeitorQuadro::Estado::Completo);
  EXPECT_EQ(leitor.Pacote(), pacote);
  // One bit changed anywhere: refused.
  for (std::size_t i = 1; i < linha.size(); ++i) {
    std::string estragada = linha;
    estragada[i] = static_cast<char>(estragada[i] ^ 0x01);
    // A new reader for each damaged frame, as a reader keeps state between bytes. Feeding stops at
    // the first verdict; a frame that stays Incompleto to its end also counts as refused.
    abecs::LeitorQuadro l;
    abecs::LeitorQuadro::Estado r = abecs::LeitorQuadro::Estado::Incompleto;
    for (char c : estragada)
      if ((r = l.Alimenta(c)) != abecs::LeitorQuadro::Estado::Incompleto) break;
    EXPECT_NE(r, abecs::LeitorQuadro::Estado::Completo) << i;
  }
}

TEST(SerialPortList, AListaDoAmbienteNaOrdem) {
  ::setenv("MORVELA_SERIAL_PORTS", "/dev/pts/91:COM3::/dev/ttyUSB4", 1);
  // The list is split at colons and keeps its order, and the empty entry between the two colons is
  // dropped. The argument caps the result, so 2 keeps the first two.
  EXPECT_EQ(ListSerialPorts(64), (std::vector<std::string>{"/dev/pts/91", "COM3", "/dev/ttyUSB4"}));
  EXPECT_EQ(ListSerialPorts(2), (std::vector<std::string>{"/dev/pts/91", "COM3"}));
  ::unsetenv("MORVELA_SERIAL_PORTS");
  // With the variable unset the names come from the machine itself. There may be none, and then
  // the loop checks nothing.
  for (const std::string& p : ListSerialPorts(64)) EXPECT_EQ(p.rfind("/dev/tty", 0), 0u) << p;
}

}  // namespace
