/*
 * Drives the TEF settings through real ini files in a temporary folder, then through the library's
 * setup call. The sale side reads the file with LeSecoesTEF into TefIniSettings. The setup form
 * reads and saves the same file through LerConfiguracaoTEF and GravarConfiguracaoTEF, so several
 * tests write with one path and check with the other. The last test needs no file: it fills
 * TefIniSettings by hand and checks what ConfiguraBibliotecaTEF puts into the library object.
 */
#include "config/BibliotecaTEF.h"
#include "config/TefIniSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

using namespace morvela;
using namespace morvela::config;
namespace fs = std::filesystem;

namespace {

// Gives each test its own folder holding one Config.ini, with helpers that write and read it as
// raw bytes. The file doesn't exist until Escreve is called.
class TefIniTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    // The random number in the folder name keeps tests running at the same time in separate
    // processes from sharing a Config.ini.
    pasta_ = fs::temp_directory_path() / ("morvela-tefini-" + std::to_string(rd()));
    fs::create_directories(pasta_);
    arquivo_ = pasta_ / "Config.ini";
  }
  void TearDown() override { fs::remove_all(pasta_); }
  // The stream is a temporary, so it is flushed and closed when the statement ends and the next
  // reader sees the whole text. Binary mode keeps each \r\n as written.
  void Escreve(const std::string& t) { std::ofstream(arquivo_, std::ios::binary) << t; }
  std::string Le() {
    std::ifstream in(arquivo_, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path pasta_, arquivo_;
};

TEST_F(TefIniTest, VendaLeAsSecoesComOsPadroesDaVenda) {
  // GP holds text, log is in lower case and [posprinter] differs in case from the other tests, so
  // one file covers a bad value, name matching and missing keys.
  Escreve("[TEF_API]\r\nGP=x\r\nlog=C:\\TEF\\tef_DDMMYYYY\r\n[posprinter]\r\nPorta=COM3\r\nModelo=4\r\n");
  TefIniSettings s;
  // TEF type 2 makes the sections be read; OutroTipoDeTefNaoLeNada covers types that leave the
  // settings alone.
  LeSecoesTEF(ini::TIniFile(arquivo_), 2, s);
  EXPECT_EQ(s.GP_API, 0);                         // not a number: the default
  EXPECT_EQ(s.Log_API, "C:\\TEF\\tef_DDMMYYYY");  // names match without regard to case
  EXPECT_EQ(s.TipoAmbienteTEF, 1);                // no Ambiente: test environment for the library
  EXPECT_EQ(s.QRCode_API, 1);
  EXPECT_EQ(s.TransacaoPendenteInicializacao_API, 1);
  EXPECT_TRUE(s.ConfirmarAutomaticamente_API);
  EXPECT_TRUE(s.SuportaSaque_API);
  EXPECT_EQ(s.PortaImpressora, "COM3");  // [PosPrinter_API] Porta missing: [PosPrinter]'s
  EXPECT_EQ(s.ModeloPosPrinter, 4);
  // No key in the file gives a code page, so this 2 is the reader's own default.
  EXPECT_EQ(s.PaginaCodigo, 2);
}

TEST_F(TefIniTest, PortaDoPosPrinterApiTemPrecedencia) {
  // Both sections give a Porta, so the result shows which one wins: COM3 is only the fallback.
  Escreve("[PosPrinter]\nPorta=COM3\n[PosPrinter_API]\nPorta=/dev/usb/lp0\nEspacoLinhas=30\nLinhasEntreCupons=7\n");
  TefIniSettings s;
  LeSecoesTEF(ini::TIniFile(arquivo_), 2, s);
  EXPECT_EQ(s.PortaImpressora, "/dev/usb/lp0");
  EXPECT_EQ(s.EspacoLinhasImpressora, 30);
  EXPECT_EQ(s.LinhasEntreCuponsImpressora, 7);
}

TEST_F(TefIniTest, OutroTipoDeTefNaoLeNada) {
  Escreve("[TEF_API]\nGP=11\nAmbiente=2\n");
  // A type 2 reading gives TipoAmbienteTEF 1 when the key is missing. Staying at 0 here, with
  // Ambiente=2 in the file, shows that neither the file nor those defaults were applied.
  for (int tipo : {0, 1, 3}) {
    TefIniSettings s;
    LeSecoesTEF(ini::TIniFile(arquivo_), tipo, s);
    EXPECT_EQ(s.GP_API, 0);
    EXPECT_EQ(s.TipoAmbienteTEF, 0);
    EXPECT_FALSE(s.ConfirmarAutomaticamente_API);
  }
}

TEST_F(TefIniTest, SetupSemMudarNadaGuardaOQueOArquivoTinha) {
  // Mixes keys the form shows with things it doesn't know (a comment, [BANCOS], ChaveNova), so
  // that the save can be checked for keeping both.
  Escreve(
      "; comentário do técnico\r\n[BANCOS]\r\nSERVIDOR=localhost\r\n[TEF_API]\r\nGP=11\r\nChaveNova=guarde-me\r\n"
      "ParamComunic=XYZ\r\nGravarLogTEF=0\r\n[Aplicacao_API]\r\nMsgPinPad=OLA\r\nNome=LOJA\r\n"
      "[Impressora_API]\r\nSaidaImpressora=1\r\n[PosPrinter_API]\r\nColunas=48\r\nPorta=COM9\r\n");
  TefSetupSettings s;
  LerConfiguracaoTEF(arquivo_, s);
  EXPECT_EQ(s.cbxGP, 11);
  EXPECT_EQ(s.cbxAmbiente, 0);  // the form shows "not defined" for a missing key
  EXPECT_EQ(s.edNomeAplicacao, "LOJA");
  EXPECT_EQ(s.seColunas, 48);
  EXPECT_EQ(s.edParamComunic, "XYZ");
  EXPECT_FALSE(s.cbGravarLogTEF);
  EXPECT_EQ(s.edMsgPinPad, "OLA");
  EXPECT_TRUE(s.rbImpressora);
  EXPECT_FALSE(s.rbArquivo);
  // Saves exactly what was loaded, with no field touched in between, so a difference in the file
  // comes from the load and save pair itself.
  GravarConfiguracaoTEF(arquivo_, s);

  // Opened after the save, so the values come from the disk and not from the form's settings.
  const ini::TIniFile depois(arquivo_);
  EXPECT_EQ(depois.ReadString("BANCOS", "SERVIDOR", ""), "localhost");
  EXPECT_EQ(depois.ReadString("TEF_API", "ChaveNova", ""), "guarde-me");
  EXPECT_NE(Le().find("; comentário do técnico"), std::string::npos);
  EXPECT_EQ(depois.ReadString("TEF_API", "GP", ""), "11");
  EXPECT_EQ(depois.ReadString("TEF_API", "Ambiente", ""), "0");
  // What the form shows is what it saves: the communication parameters, the log switch and the
  // PIN pad's message are not replaced by the form's design values.
  EXPECT_EQ(depois.ReadString("Aplicacao_API", "MsgPinPad", ""), "OLA");
  EXPECT_EQ(depois.ReadString("TEF_API", "ParamComunic", "?"), "XYZ");
  EXPECT_EQ(depois.ReadString("TEF_API", "GravarLogTEF", ""), "0");
  // The printout target chosen stays chosen.
  EXPECT_EQ(depois.ReadString("Impressora_API", "SaidaImpressora", ""), "1");
  // The file had no SaidaArquivo. Saving writes both sides of the choice, 1 for the printer and 0
  // for the file.
  EXPECT_EQ(depois.ReadString("Impressora_API", "SaidaArquivo", ""), "0");
  EXPECT_EQ(depois.ReadString("Impressora_API", "ArquivoSaida", ""), "IMPYYMMDD.txt");
  EXPECT_EQ(depois.ReadString("PosPrinter_API", "Porta", ""), "COM9");
  EXPECT_EQ(depois.ReadString("PosPrinter_API", "Colunas", ""), "48");

  // A second round trip changes nothing more.
  const std::string uma = Le();
  // A new object, so the second save depends on what the first one wrote and not on values left in
  // memory.
  TefSetupSettings de_novo;
  LerConfiguracaoTEF(arquivo_, de_novo);
  GravarConfiguracaoTEF(arquivo_, de_novo);
  EXPECT_EQ(Le(), uma);
}

// A file without the keys: the form shows what the sale form would take, and saving writes that.
TEST_F(TefIniTest, SetupSemAsChavesMostraOQueAVendaUsaria) {
  Escreve("[TEF_API]\r\nGP=11\r\n");
  TefSetupSettings s;
  LerConfiguracaoTEF(arquivo_, s);
  EXPECT_EQ(s.edParamComunic, "");
  EXPECT_FALSE(s.cbGravarLogTEF);
  GravarConfiguracaoTEF(arquivo_, s);
  TefIniSettings venda;
  LeSecoesTEF(ini::TIniFile(arquivo_), 2, venda);
  EXPECT_FALSE(venda.GravarLogTEF);
  EXPECT_EQ(venda.ParametrosComunic, "");
  // The starting file has no MsgPinPad, so this text comes from a default, not from the
  // technician's file.
  EXPECT_EQ(venda.MsgPinPad, "TEF PDK.  SEJA NOSSO PARCEIRO");
}

}  // namespace

// The library takes each setting as the terminal has it; a value outside its range takes the library's
// default, and the exchange folder is the server address when one is set, else the default folder.
TEST(BibliotecaTEF, SettingsCopiedAndOutOfRangeValuesTakeTheDefaults) {
  // The four integers are the raw settings, followed by the server address; the esperado fields
  // hold the library values they must turn into.
  struct Caso {
    int pendente, inicializacao, ambiente, qrcode;
    const char* servidor;
    tef::TPdkTEFTratamentoPendente esperadoPendente;
    tef::TPdkTEFTratamentoInicializacao esperadoInicializacao;
    tef::TPdkTEFAmbiente esperadoAmbiente;
    tef::TPdkTEFExibicaoQRCode esperadoQRCode;
    const char* esperadaPasta;
  };
  using P = tef::TPdkTEFTratamentoPendente;
  using I = tef::TPdkTEFTratamentoInicializacao;
  using A = tef::TPdkTEFAmbiente;
  using Q = tef::TPdkTEFExibicaoQRCode;
  // The first three rows hold accepted codes, except that environment 3 already falls outside and
  // gives ambNaoDefinido. In the last row -1 and 9 fit no code: pending handling falls back to
  // tefpenConfirmar, startup to tefopiProcessarPendentes and the QR code to qrapiAuto.
  const Caso casos[] = {
      {1, 2, 2, 2, "", P::tefpenEstornar, I::tefopiCancelarOuEstornar, A::ambProducao, Q::qrapiExibirPinPad, "/troca"},
      {2, 0, 1, 0, "/srv/tef", P::tefpenPerguntar, I::tefopiNenhum, A::ambHomologacao, Q::qrapiNaoSuportado,
       "/srv/tef"},
      {3, 3, 3, 4, "", P::tefpenConfirmar, I::tefopiProcessarPendentes, A::ambNaoDefinido, Q::qrapiExibirAplicacao,
       "/troca"},
      {-1, -1, -1, 9, "", P::tefpenConfirmar, I::tefopiProcessarPendentes, A::ambNaoDefinido, Q::qrapiAuto, "/troca"},
  };
  for (const Caso& c : casos) {
    // Names the row in a failure message, since the expectations below are shared by all rows.
    SCOPED_TRACE(std::to_string(c.pendente) + " " + c.servidor);
    TefIniSettings s;
    s.TransacaoPendente_API = c.pendente;
    s.TransacaoPendenteInicializacao_API = c.inicializacao;
    s.TipoAmbienteTEF = c.ambiente;
    s.QRCode_API = c.qrcode;
    s.EnderecoServidor = c.servidor;
    s.CodTerminal = "T01";
    s.PortaPinPad = "COM3";
    s.CNPJ_Est_API = "11222333000181";
    s.SuportaSaque_API = true;
    // A new library object for each row, so a value set by an earlier row can't make a later one
    // pass.
    tef::TPdkTEFAPI biblioteca;
    // "/troca" is the default exchange folder. Only the second row sets a server, so only there
    // does DiretorioTrabalho become "/srv/tef".
    ConfiguraBibliotecaTEF(biblioteca, s, "tef.log", "/troca");
    EXPECT_EQ(biblioteca.TratamentoTransacaoPendente, c.esperadoPendente);
    EXPECT_EQ(biblioteca.TratamentoTransacaoInicializacao, c.esperadoInicializacao);
    EXPECT_EQ(biblioteca.DadosTerminal.Ambiente, c.esperadoAmbiente);
    EXPECT_EQ(biblioteca.ExibicaoQRCode, c.esperadoQRCode);
    EXPECT_EQ(biblioteca.DadosTerminal.DiretorioTrabalho, c.esperadaPasta);
    EXPECT_EQ(biblioteca.ArqLOG, "tef.log");
    EXPECT_EQ(biblioteca.DadosTerminal.CodTerminal, "T01");
    EXPECT_EQ(biblioteca.DadosTerminal.PortaPinPad, "COM3");
    EXPECT_EQ(biblioteca.DadosEstabelecimento.CNPJ, "11222333000181");
    EXPECT_TRUE(biblioteca.DadosAutomacao.SuportaSaque);
  }
}
