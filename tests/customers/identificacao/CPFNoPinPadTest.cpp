// [F3]'s CPF on the PIN pad: the outcome of each answer (a valid CPF, an invalid one, nothing
// typed, the time run out, a failure), the PIN pad always disabled at the end, its media list only
// on a graphic display; then the PIN pad through the TEF library against the provider double.
#include "config/BibliotecaTEF.h"
#include "customers/identificacao/CPFNoPinPad.h"
#include "platform/tef/TPdkTEFAPI.h"
#include "tef-double/TefDouble.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <stdexcept>

using namespace morvela;
using customers::DesfechoCPFPinPad;

namespace {

// What the sale form's PIN pad was told, and a scripted answer.
class PinPadRoteiro : public tef::PinPadCPF {
 public:
  // What GCD does when asked: return digitos, throw the time-out error, or throw a general TEF
  // failure.
  enum class Resposta { Digitos, Tempo, Falha };
  Resposta resposta = Resposta::Digitos;
  std::string digitos;
  // Zero stands for a display without graphics; a positive height is what makes the reading ask
  // for LMF.
  int pixels = 0;
  // Every call except the two queries is noted here, so a test can compare the exact sequence,
  // arguments included.
  std::vector<std::string> chamadas;

  // The port is noted with the call, which proves that it was set before the PIN pad was enabled.
  void Ativar() override { chamadas.push_back("Ativar " + Porta); }
  bool Ativo() const override { return true; }
  int LinhasPixels() const override { return pixels; }
  void LMF() override { chamadas.push_back("LMF"); }
  std::string GCD(int segundos) override {
    // Noted before either throw, so the request appears in the sequence even when it fails.
    chamadas.push_back("GCD " + std::to_string(segundos));
    if (resposta == Resposta::Tempo) throw tef::ErroTempoPinPad();
    if (resposta == Resposta::Falha) throw tef::ErroTEF("PINPAD NAO ENCONTRADO");
    return digitos;
  }
  void Desativar() override { chamadas.push_back("Desativar"); }
};

}  // namespace

TEST(CPFNoPinPad, EachAnswerAndWhatTheSaleFormShows) {
  struct Caso {
    const char* nome;
    PinPadRoteiro::Resposta resposta;
    const char* digitos;
    DesfechoCPFPinPad desfecho;
    const char* cpf;
    const char* status;
    bool obterCPF, digitada;
  };
  using R = PinPadRoteiro::Resposta;
  // Each row pairs an answer with all that the sale form receives. obterCPF is true for the valid
  // CPF alone, and identificacaoDigitada for the empty answer alone; a time-out, though it brings
  // no digits either, leaves both false.
  for (const Caso& c : {
           Caso{"valid CPF", R::Digitos, "52998224725", DesfechoCPFPinPad::CPF, "52998224725", "", true, false},
           Caso{"bad check digits", R::Digitos, "52998224726", DesfechoCPFPinPad::Invalido, "", "CPF Inválido", false,
                false},
           Caso{"ten digits", R::Digitos, "5299822472", DesfechoCPFPinPad::Invalido, "", "CPF Inválido", false, false},
           Caso{"nothing typed", R::Digitos, "", DesfechoCPFPinPad::SemDigitacao, "", "Sem Digitação do CPF", false,
                true},
           Caso{"time out", R::Tempo, "", DesfechoCPFPinPad::TempoExcedido, "", "Tempo Digitação CPF Excedido", false,
                false},
       }) {
    SCOPED_TRACE(c.nome);
    PinPadRoteiro p;
    p.resposta = c.resposta;
    p.digitos = c.digitos;
    const customers::LeituraCPFPinPad l = customers::LeCPFNoPinPad(p, "COM3");
    EXPECT_EQ(l.desfecho, c.desfecho);
    EXPECT_EQ(l.cpf, c.cpf);
    // status is a C string, so its content has to be compared, not the pointer.
    EXPECT_STREQ(l.status, c.status);
    EXPECT_EQ(l.obterCPF, c.obterCPF);
    EXPECT_EQ(l.identificacaoDigitada, c.digitada);
    // The same three calls are expected for every answer, so the PIN pad is disabled after a
    // time-out too. LMF is absent because pixels stays at 0.
    EXPECT_EQ(p.chamadas, (std::vector<std::string>{"Ativar COM3", "GCD 60", "Desativar"}));
  }
}

// A general failure is not turned into an outcome like the time-out: it reaches the caller as an
// exception, but after Desativar has run.
TEST(CPFNoPinPad, AFailureDisablesThePinPadAndLeavesAndAGraphicDisplayGetsItsMediaList) {
  PinPadRoteiro falha;
  falha.resposta = PinPadRoteiro::Resposta::Falha;
  EXPECT_THROW(customers::LeCPFNoPinPad(falha, "COM1"), tef::ErroTEF);
  EXPECT_EQ(falha.chamadas, (std::vector<std::string>{"Ativar COM1", "GCD 60", "Desativar"}));

  PinPadRoteiro grafico;
  grafico.pixels = 64;
  grafico.digitos = "52998224725";
  customers::LeCPFNoPinPad(grafico, "COM1");
  // The media list goes after enabling and before the digits are requested.
  EXPECT_EQ(grafico.chamadas, (std::vector<std::string>{"Ativar COM1", "LMF", "GCD 60", "Desativar"}));
}

TEST(CPFNoPinPad, OnlyBothSwitchesSetUseThePinPad) {
  EXPECT_TRUE(customers::UsaCPFNoPinPad("S", "S"));
  EXPECT_FALSE(customers::UsaCPFNoPinPad("S", "N"));
  EXPECT_FALSE(customers::UsaCPFNoPinPad("N", "S"));
  EXPECT_FALSE(customers::UsaCPFNoPinPad("", ""));
}

// Runs the real library against the provider double, the two exchanging through a folder under the
// system's temporary directory.
class PinPadDoTEF : public ::testing::Test {
 protected:
  void SetUp() override {
    // A random suffix gives each test its own folder, so runs at the same time do not read each
    // other's exchange.
    std::random_device rd;
    raiz_ = std::filesystem::temp_directory_path() / ("morvela-pinpadcpf-" + std::to_string(rd()));
    std::filesystem::create_directories(raiz_);
    duble_ = std::make_unique<tefdouble::TefDouble>(raiz_ / "troca");
    duble_->Iniciar();
    config::TefIniSettings c;
    c.GP_API = static_cast<int>(tef::TPdkTEFModelo::tefTXT);
    config::ConfiguraBibliotecaTEF(biblioteca_, c, {}, (raiz_ / "troca").string());
    // Short times keep the tests quick: at most 1.5 seconds waiting for the status, with a reading
    // every 10 ms.
    biblioteca_.Tempos.TempoEsperaStatusMs = 1500;
    biblioteca_.Tempos.IntervaloLeituraMs = 10;
  }
  void TearDown() override {
    // The double is stopped before its folder is removed, so it is not still working there during
    // the deletion.
    duble_->Parar();
    std::error_code ec;
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // fail the test.
    std::filesystem::remove_all(raiz_, ec);
  }
  std::filesystem::path raiz_;
  std::unique_ptr<tefdouble::TefDouble> duble_;
  tef::TPdkTEFAPI biblioteca_;
};

TEST_F(PinPadDoTEF, TheCpfTheCustomerTypesOnTheProvidersPinPad) {
  tef::PinPadCPFdoTEF pinpad(biblioteca_);
  duble_->ConfiguraPinPad(true, "52998224725", 0);
  const customers::LeituraCPFPinPad l = customers::LeCPFNoPinPad(pinpad, "COM3");
  EXPECT_EQ(l.desfecho, DesfechoCPFPinPad::CPF);
  EXPECT_EQ(l.cpf, "52998224725");
  // The port given to the reading has to reach the library's terminal data.
  EXPECT_EQ(biblioteca_.DadosTerminal.PortaPinPad, "COM3");
  EXPECT_FALSE(pinpad.Ativo());  // disabled at the end
}

TEST_F(PinPadDoTEF, NothingTypedInTimeIsTheTimeOutAndNoPinPadIsAFailure) {
  tef::PinPadCPFdoTEF pinpad(biblioteca_);
  duble_->ConfiguraPinPad(true, "", 0);
  // The clock: the answer came back after the customer's 60 seconds.
  int chamadas = 0;
  const auto zero = std::chrono::steady_clock::now();
  // The first call returns the start and later ones 61 seconds after it, so the 60 seconds run out
  // without any real waiting.
  pinpad.Agora = [&] { return zero + std::chrono::seconds(chamadas++ == 0 ? 0 : 61); };
  EXPECT_EQ(customers::LeCPFNoPinPad(pinpad, "COM3").desfecho, DesfechoCPFPinPad::TempoExcedido);
  // Within the time: nothing was typed.
  pinpad.Agora = [] { return std::chrono::steady_clock::now(); };
  // The provider's answer is as empty as before; the elapsed time alone turns a time-out into
  // nothing typed.
  EXPECT_EQ(customers::LeCPFNoPinPad(pinpad, "COM3").desfecho, DesfechoCPFPinPad::SemDigitacao);

  // With no PIN pad present the library's error reaches the caller, and the PIN pad still ends up
  // inactive.
  duble_->ConfiguraPinPad(false, "", 0);
  EXPECT_THROW(customers::LeCPFNoPinPad(pinpad, "COM3"), tef::ErroTEF);
  EXPECT_FALSE(pinpad.Ativo());
}
