// The receipt printer through its real ports: TCP into the printer double (with its faults),
// a serial port on a pseudo-terminal reached by its COM name, a file and a FIFO.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/print/PosPrinter.h"
#include "platform/print/PrinterPort.h"
#include "printer-double/EscPosDecoder.h"
#include "printer-double/PrinterDouble.h"

using namespace morvela::print;
using namespace morvela::printerdouble;
using namespace std::chrono_literals;

namespace {

// The third field is compared with the host for TCP and with the path for the other kinds. The
// port number is checked for TCP alone, so the other rows leave it at 0.
struct CasoPorta {
  const char* nome;
  TipoPorta tipo;
  const char* caminhoOuHost;
  int porta;
};

// The quotes make leading and trailing spaces visible, which one of the rows depends on.
void PrintTo(const CasoPorta& c, std::ostream* os) { *os << "'" << c.nome << "'"; }

class NomesDePorta : public ::testing::TestWithParam<CasoPorta> {};

// A mapping left in the environment would win over the built-in names, so the variables for COM3
// and LPT1 are cleared before the lookup.
TEST_P(NomesDePorta, MapToTheirTransport) {
  ::unsetenv("MORVELA_SERIAL_COM3");
  ::unsetenv("MORVELA_SERIAL_LPT1");
  const auto& c = GetParam();
  EnderecoPorta e = InterpretarPorta(c.nome);
  EXPECT_EQ(e.tipo, c.tipo) << c.nome;
  if (c.tipo == TipoPorta::Tcp) {
    EXPECT_EQ(e.host, c.caminhoOuHost);
    EXPECT_EQ(e.porta, c.porta);
  } else {
    EXPECT_EQ(e.caminho, c.caminhoOuHost) << c.nome;
  }
}

// COM and LPT numbers start at 1 and the device numbers at 0, so COM3 is ttyS2 and LPT2 is lp1.
// Case and surrounding spaces do not matter. A TCP name without a port gets 9100, and the brackets
// around an IPv6 address are removed so that its colons are not taken for the port separator.
INSTANTIATE_TEST_SUITE_P(Tabela, NomesDePorta,
                         ::testing::Values(CasoPorta{"COM3", TipoPorta::Serial, "/dev/ttyS2", 0},
                                           CasoPorta{"com1", TipoPorta::Serial, "/dev/ttyS0", 0},
                                           CasoPorta{"LPT1", TipoPorta::Dispositivo, "/dev/lp0", 0},
                                           CasoPorta{"LPT2", TipoPorta::Dispositivo, "/dev/lp1", 0},
                                           CasoPorta{" /dev/usb/lp0 ", TipoPorta::Dispositivo, "/dev/usb/lp0", 0},
                                           CasoPorta{"/dev/ttyUSB0", TipoPorta::Serial, "/dev/ttyUSB0", 0},
                                           CasoPorta{"TCP:192.168.0.50:9100", TipoPorta::Tcp, "192.168.0.50", 9100},
                                           CasoPorta{"tcp:impressora", TipoPorta::Tcp, "impressora", 9100},
                                           CasoPorta{"TCP:[::1]:9101", TipoPorta::Tcp, "::1", 9101},
                                           CasoPorta{"/tmp/cupom.txt", TipoPorta::Arquivo, "/tmp/cupom.txt", 0}));

// The variable replaces the path but not the kind: LPT1 remains a device. Both variables are
// removed at the end so that later tests in the same process see the built-in names.
TEST(NomesDePortaMapeados, EnvironmentMapsComAndLptLikeTheScale) {
  ::setenv("MORVELA_SERIAL_COM3", "/dev/ttyUSB1", 1);
  ::setenv("MORVELA_SERIAL_LPT1", "/dev/usb/lp2", 1);
  EXPECT_EQ(InterpretarPorta("COM3").caminho, "/dev/ttyUSB1");
  EXPECT_EQ(InterpretarPorta("LPT1").caminho, "/dev/usb/lp2");
  EXPECT_EQ(InterpretarPorta("LPT1").tipo, TipoPorta::Dispositivo);
  ::unsetenv("MORVELA_SERIAL_COM3");
  ::unsetenv("MORVELA_SERIAL_LPT1");
}

TEST(NomesDePortaInvalidos, AreRefusedWithAClearText) {
  for (const char* nome : {"", "   "}) {
    try {
      InterpretarPorta(nome);
      FAIL() << nome;
    } catch (const PrinterError& e) {
      EXPECT_EQ(e.Causa(), CausaFalha::PortaNaoDefinida);
      EXPECT_STREQ(e.what(), "Porta não definida");
    }
  }
  // A missing host, a port that is not a number and a port above 65535 are all refused.
  for (const char* nome : {"TCP:", "TCP:host:abc", "TCP:host:70000"}) {
    EXPECT_THROW(InterpretarPorta(nome), PrinterError) << nome;
  }
}

// Each test gets a new double and a new printer. The double is declared first and therefore
// destroyed last, so it outlives the printer connected to it.
class ImpressoraTcp : public ::testing::Test {
 protected:
  void SetUp() override {
    dupla_.Iniciar();
    impressora_.Config().Modelo = ModeloPosPrinter::ppEscPosEpson;
    impressora_.Config().Porta = dupla_.Endereco();
    // Generous: the double answers at once; a test about a time-out sets its own.
    impressora_.Config().TimeOut = 30s;
    impressora_.Config().TimeOutStatus = 30s;
    impressora_.Ativar();
  }
  // Returns the cause of the failure and keeps its text in mensagem_ for the caller. ADD_FAILURE
  // is used because FAIL cannot appear in a function that returns a value; the cause returned
  // after it is only a filler, as the test has already failed.
  CausaFalha FalhaAoImprimir(const std::string& texto) {
    try {
      impressora_.ImprimirTexto(texto);
    } catch (const PrinterError& e) {
      mensagem_ = e.what();
      return e.Causa();
    }
    ADD_FAILURE() << "printed without error";
    return CausaFalha::Falha;
  }
  PrinterDouble dupla_;
  PosPrinter impressora_;
  std::string mensagem_;
};

// The buffer's lines are joined by line feeds with none after the last, and each copy repeats the
// start-up bytes, so the second follows the first cut directly.
TEST_F(ImpressoraTcp, BufferGoesOutAsOneJobAndIsEmptied) {
  impressora_.Buffer = {"</zera></ce><n>PEDIDO 12</n>", "</ae>Pão de queijo  2,50", "</corte_total>"};
  impressora_.Imprimir(2);
  EXPECT_TRUE(impressora_.Buffer.empty());
  // The double may still be receiving when Imprimir returns, so the test waits. It must stop here
  // if no job arrives, because the first one is indexed below.
  ASSERT_TRUE(dupla_.EsperarTrabalhos(1));
  const std::string uma = "{pagina:2}{zera}{pagina:2}{ce}{n}PEDIDO 12{/n}\n{ae}Pão de queijo  2,50\n{corte_total}";
  // The status request comes first, then the two copies.
  EXPECT_EQ(DecodificarEscPos(dupla_.Trabalhos()[0]), "{status:4}{status:2}" + uma + uma);
}

TEST_F(ImpressoraTcp, RawBytesAndDrawerGoOutAsTheyAre) {
  // The literal is split because A, B and C are hex digits and would be read as part of the \x40
  // escape. The length 7 counts ESC, @, the three letters, CR and LF. The CR survives, unlike in
  // translated text.
  impressora_.EnviarBytes(
      std::string("\x1B\x40"
                  "ABC\r\n",
                  7));
  impressora_.AbrirGaveta();
  ASSERT_TRUE(dupla_.EsperarTrabalhos(2));
  EXPECT_EQ(DecodificarEscPos(dupla_.Trabalhos()[0]), "{zera}ABC\r\n");
  EXPECT_EQ(DecodificarEscPos(dupla_.Trabalhos()[1]), "{gaveta:0,10,100}");
}

// The mode changes after SetUp has already activated the printer, so the refusal has to surface
// from the print call.
TEST_F(ImpressoraTcp, RefusingPrinterGivesTheMessage) {
  dupla_.SetModo(Modo::Recusa);
  EXPECT_EQ(FalhaAoImprimir("x"), CausaFalha::ConexaoRecusada);
  EXPECT_NE(mensagem_.find("recusou a conexão"), std::string::npos) << mensagem_;
}

TEST_F(ImpressoraTcp, StallingPrinterEndsAtTheTimeOut) {
  dupla_.SetModo(Modo::Trava);
  impressora_.Config().TimeOut = 300ms;
  const auto inicio = std::chrono::steady_clock::now();
  // Half a megabyte is meant to overflow the socket buffers, so that sending itself blocks until
  // the time limit.
  EXPECT_EQ(FalhaAoImprimir(std::string(512 * 1024, 'x')), CausaFalha::TempoEsgotado);
  EXPECT_NE(mensagem_.find("Tempo esgotado"), std::string::npos) << mensagem_;
  // Not a speed check: only that the job did not hang for good.
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, 30s);
}

// A small job fits in the buffers of a printer that took the connection and never reads: the time
// limit still ends it, with the message, instead of reporting it printed.
TEST_F(ImpressoraTcp, StallingPrinterWithASmallJobEndsAtTheTimeOut) {
  dupla_.SetModo(Modo::Trava);
  impressora_.Config().TimeOut = 500ms;
  // The stalled double does not answer the status request either; without this short limit, the
  // test would first wait the 30 seconds set in SetUp.
  impressora_.Config().TimeOutStatus = 50ms;
  EXPECT_EQ(FalhaAoImprimir("SEGUNDA VIA"), CausaFalha::TempoEsgotado);
  EXPECT_NE(mensagem_.find("não recebeu o cupom"), std::string::npos) << mensagem_;
}

TEST_F(ImpressoraTcp, PrinterClosingMidJobIsReported) {
  dupla_.SetModo(Modo::FechaNoMeio, 100);
  // The job is large so that data is still being sent when the double closes the connection.
  EXPECT_EQ(FalhaAoImprimir(std::string(256 * 1024, 'x')), CausaFalha::ConexaoFechada);
  EXPECT_NE(mensagem_.find("fechou a conexão"), std::string::npos) << mensagem_;
}

TEST_F(ImpressoraTcp, PaperEndIsReportedBeforeAnythingPrints) {
  dupla_.SetModo(Modo::SemPapel);
  EXPECT_EQ(FalhaAoImprimir("CUPOM"), CausaFalha::SemPapel);
  EXPECT_NE(mensagem_.find("sem papel"), std::string::npos) << mensagem_;
  ASSERT_TRUE(dupla_.EsperarTrabalhos(1));
  // The recorded job holds the status request but none of the receipt. LerStatus then reports the
  // same condition as a value instead of throwing.
  EXPECT_EQ(dupla_.Trabalhos()[0].find("CUPOM"), std::string::npos);
  StatusImpressora s = impressora_.LerStatus();
  EXPECT_TRUE(s.respondeu);
  EXPECT_TRUE(s.semPapel);
}

// No answer to the status request is not an error, since a printer may be unable to reply: it only
// costs the status time limit, and the receipt follows.
TEST_F(ImpressoraTcp, SilentPrinterIsPrintedToAnyway) {
  dupla_.SetModo(Modo::Mudo);
  impressora_.Config().TimeOutStatus = 50ms;
  impressora_.ImprimirTexto("CUPOM");
  ASSERT_TRUE(dupla_.EsperarTrabalhos(1));
  EXPECT_NE(DecodificarEscPos(dupla_.Trabalhos()[0]).find("CUPOM"), std::string::npos);
  EXPECT_FALSE(impressora_.LerStatus().respondeu);
}

TEST(ImpressoraArquivo, WholeJobReplacesTheFile) {
  // The process id in the folder name keeps test runs going on at the same time apart.
  auto pasta = std::filesystem::temp_directory_path() / ("morvela_print_" + std::to_string(::getpid()));
  std::filesystem::create_directories(pasta);
  const auto arquivo = pasta / "cupom.txt";
  { std::ofstream(arquivo) << "um cupom antigo muito mais comprido que o novo"; }
  PosPrinter p;
  p.Config().Modelo = ModeloPosPrinter::ppEscPosEpson;
  p.Config().Porta = arquivo.string();
  p.ImprimirTexto("NOVO");
  std::stringstream lido;
  lido << std::ifstream(arquivo, std::ios::binary).rdbuf();
  // A file cannot answer: no status request goes into it, only the receipt.
  EXPECT_EQ(lido.str(), "\x1Bt\x02NOVO");
  // The missing folder is not created; the failure is reported as a port that does not exist.
  p.Config().Porta = (pasta / "nao_existe" / "cupom.txt").string();
  try {
    p.ImprimirTexto("X");
    FAIL();
  } catch (const PrinterError& e) {
    EXPECT_EQ(e.Causa(), CausaFalha::PortaInexistente);
  }
  std::filesystem::remove_all(pasta);
}

// A plain blocking open for writing on a FIFO waits until somebody opens it for reading, so this
// shows that the time limit covers opening the device as well as writing to it.
TEST(ImpressoraDispositivo, DeviceNobodyReadsEndsAtTheTimeOut) {
  auto fifo = std::filesystem::temp_directory_path() / ("morvela_lp_" + std::to_string(::getpid()));
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  PosPrinter p;
  p.Config().Porta = fifo.string();
  p.Config().TimeOut = 200ms;
  try {
    p.ImprimirTexto("X");
    FAIL();
  } catch (const PrinterError& e) {
    EXPECT_EQ(e.Causa(), CausaFalha::PortaOcupada) << e.what();
  }
  // With a reader, the bytes arrive.
  std::string recebido;
  // The read loop ends when the last writer closes the FIFO, so the join below returns only if the
  // port is closed after printing. The received text is compared after the join, when the thread
  // no longer touches it.
  std::thread leitor([&] {
    int fd = ::open(fifo.c_str(), O_RDONLY);
    char b[64];
    ssize_t n;
    while ((n = ::read(fd, b, sizeof b)) > 0) recebido.append(b, static_cast<std::size_t>(n));
    ::close(fd);
  });
  p.Config().TimeOut = 5000ms;
  p.ImprimirTexto("CUPOM");
  leitor.join();
  EXPECT_EQ(recebido, "CUPOM");
  std::filesystem::remove(fifo);
}

// The test holds the master side of a pseudo-terminal and plays the printer, while COM7 is mapped
// to the slave side. It never answers the status requests, so their limit is kept short and
// printing goes on.
TEST(ImpressoraSerial, ComNameReachesThePortThroughTheMapping) {
  int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  ::setenv("MORVELA_SERIAL_COM7", ::ptsname(master), 1);
  PosPrinter p;
  p.Config().Modelo = ModeloPosPrinter::ppEscPosEpson;
  p.Config().Porta = "COM7";
  p.Config().TimeOutStatus = 50ms;
  p.ImprimirTexto("<n>OK</n>");
  std::string recebido;
  // The bytes may arrive in several pieces, so they are gathered until the text is there or
  // nothing comes for 100 ms.
  for (int i = 0; i < 50; ++i) {
    pollfd pf{master, POLLIN, 0};
    if (::poll(&pf, 1, 100) <= 0) break;
    char b[64];
    ssize_t n = ::read(master, b, sizeof b);
    if (n <= 0) break;
    recebido.append(b, static_cast<std::size_t>(n));
    if (recebido.find("OK") != std::string::npos && recebido.size() >= 15) break;
  }
  ::unsetenv("MORVELA_SERIAL_COM7");
  ::close(master);
  EXPECT_EQ(DecodificarEscPos(recebido), "{status:4}{status:2}{pagina:2}{n}OK{/n}");
}

}  // namespace
