// The daily ticket number across midnight and across two terminals; the cash drawer's bytes.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "PrintoutsFixture.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Generators.h"
#include "platform/db/Query.h"
#include "sale/printouts/Senha.h"
#include "tests/support/CortaConexoes.h"

namespace morvela::sale::printouts::test {
namespace {

using namespace std::chrono_literals;

// Fixture whose tests set the time of day themselves, so that midnight can be crossed without
// waiting for it.
class Ticket : public PrintoutsTest {
 protected:
  // Takes a ticket in two steps whose order matters: the date check may restart the counter, so it
  // has to run before the number is drawn. The other way round, the first ticket after midnight
  // would continue yesterday's count.
  std::string Proxima() {
    std::string s;
    Impressos().verifica_data_senha();
    Impressos().gera_senha(s);
    return s;
  }
  // The installed clock reads the member on each call, so time stands still until the next call
  // here.
  void Relogio(db::DateTime t) {
    agora = t;
    Impressos().SetRelogio([this] { return agora; });
  }
  db::DateTime agora{};
};

TEST_F(Ticket, FirstTicketOfTheDayIsOneAndTheCounterResetsAtMidnight) {
  Relogio(Em(9, 23, 59, 58));  // a day without sales before: DATA_SENHA is empty
  EXPECT_EQ(Proxima(), "1");
  EXPECT_EQ(Proxima(), "2");
  Relogio(Em(9, 23, 59, 59));
  EXPECT_EQ(Proxima(), "3");
  // The date moves from the 9th to the 10th, so the count restarts at 1 instead of going on to 4.
  Relogio(Em(10, 0, 0, 1));
  EXPECT_EQ(Proxima(), "1");
  EXPECT_EQ(Proxima(), "2");
  EXPECT_TRUE(avisos.mensagens.empty());
  db::Query q(Db());
  q.SQL.Add("select DATA_SENHA from TBCONFIGURACOES");
  q.Open();
  EXPECT_EQ(q.FieldByName("DATA_SENHA").AsDate(), std::chrono::year{2026} / 3 / 10);
}

TEST_F(Ticket, SecondTerminalThatFindsTodayAlreadyResetLeavesTheCounter) {
  db::Database outro;
  // A second connection to the same database stands in for the other terminal; the date row and
  // the generator are shared by both.
  outro.Connect(banco->Params());
  const db::Date hoje = std::chrono::year{2026} / 3 / 10;
  EXPECT_TRUE(VerificaDataSenha(Db(), hoje));
  EXPECT_EQ(GeraSenha(Db()), 1);
  EXPECT_EQ(GeraSenha(Db()), 2);
  // True means this call did the reset. Here the day is already stored, so the answer is false and
  // the count goes on from 2 to 3.
  EXPECT_FALSE(VerificaDataSenha(outro, hoje));
  EXPECT_EQ(GeraSenha(outro), 3);
  EXPECT_FALSE(VerificaDataSenha(Db(), hoje));
  EXPECT_EQ(GeraSenha(Db()), 4);
}

TEST_F(Ticket, TerminalRacingAnotherOnesResetDoesNotResetAgain) {
  Exec("SET GENERATOR GEN_SENHA TO 40");  // yesterday's last ticket
  db::Database outro;
  outro.Connect(banco->Params());
  const db::Date hoje = std::chrono::year{2026} / 3 / 10;
  // The first terminal is in the middle of its reset: the row is updated, not committed yet.
  {
    db::Query q(Db());
    q.SQL.Add("UPDATE TBCONFIGURACOES SET DATA_SENHA = :D");
    q.ParamByName("D").AsDate(hoje);
    q.ExecSQL();
  }
  // The second terminal, on the same new day, must not reset what the first is resetting.
  EXPECT_FALSE(VerificaDataSenha(outro, hoje));
  // A step of 0 reads the generator without advancing it; a reset would have replaced the 40.
  EXPECT_EQ(db::GenId(outro, "GEN_SENHA", 0), 40);
  Db().CommitRetaining();
  EXPECT_FALSE(VerificaDataSenha(outro, hoje));
}

TEST_F(Ticket, FailureIsShownAndTheTicketKeepsItsValue) {
  // Without its sequence the draw must fail, and the preset "9" shows whether the output argument
  // was touched.
  Exec("DROP SEQUENCE GEN_SENHA");
  std::string senha = "9";
  Impressos().gera_senha(senha);
  EXPECT_EQ(senha, "9");
  ASSERT_EQ(avisos.mensagens.size(), 1u);
  // Searching backwards from position 0 can only match at the start, so this is a prefix test and
  // the text after it may vary.
  EXPECT_EQ(avisos.mensagens[0].rfind("Erro PDV 18 - Ocorreu um erro ao gerar a Senha!", 0), 0u);
  EXPECT_EQ(avisos.logs[0].rfind("Erro PDV 18 - Procedure gera_senha - Seleção Gen_Senha", 0), 0u);
}

// The connection cut by another connection before the payment's ticket: no message of the engine's text, the lost
// connection handed on (to the sale form's notice) and the ticket as it was.
TEST_F(Ticket, ALostConnectionIsHandedOnWithNoMessage) {
  morvela::testsupport::CortaAsOutrasConexoes(banco->Params());
  std::string senha = "9";
  // Two lambdas have different types, so both are wrapped in the same function type to fit one
  // list. The second step runs on the connection the first already found lost.
  for (const auto& passo : {std::function<void()>([&] { Impressos().verifica_data_senha(); }),
                            std::function<void()>([&] { Impressos().gera_senha(senha); })}) {
    try {
      passo();
      ADD_FAILURE() << "the lost connection was not handed on";
    } catch (const db::DatabaseError& e) {
      EXPECT_TRUE(e.IsConnectionLost()) << e.what();
    }
  }
  EXPECT_EQ(senha, "9");
  EXPECT_TRUE(avisos.mensagens.empty());
}

struct CasoGaveta {
  const char* nome;
  bool marcada;
  const char* endereco;  // "*" : a file in the test folder
  int cbxModelo;
  // A string rather than a char pointer, because the sequences can contain zero bytes.
  std::string bytes;     // written to the drawer's device
  const char* mensagem;  // shown, or nullptr
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw contents.
void PrintTo(const CasoGaveta& c, std::ostream* os) { *os << c.nome; }

class Drawer : public PrintoutsTest, public ::testing::WithParamInterface<CasoGaveta> {};

TEST_P(Drawer, WritesTheModelsBytes) {
  const auto& c = GetParam();
  const auto arquivo = pasta / "gaveta";
  Impressos().Config().chkAbrirGaveta = c.marcada;
  Impressos().Config().cbxModelo = c.cbxModelo;
  // The path is padded with blanks on both sides, so the case passes only if they are ignored when
  // the device is opened.
  Impressos().Config().EndGaveta = std::string(c.endereco) == "*" ? "  " + arquivo.string() + " " : c.endereco;
  Impressos().abre_gaveta();
  std::stringstream s;
  // A file that was never created leaves the stream empty, which matches the cases expecting no
  // bytes.
  if (std::filesystem::exists(arquivo)) s << std::ifstream(arquivo, std::ios::binary).rdbuf();
  EXPECT_EQ(s.str(), c.bytes) << c.nome;
  if (c.mensagem) {
    ASSERT_EQ(avisos.mensagens.size(), 1u) << c.nome;
    EXPECT_EQ(avisos.mensagens[0].rfind(c.mensagem, 0), 0u) << avisos.mensagens[0];
  } else {
    // The streamed text is evaluated only on failure, when the list has a first element to show.
    EXPECT_TRUE(avisos.mensagens.empty()) << c.nome << ": " << avisos.mensagens.front();
  }
}

// The length is explicit because of the embedded zeros: built from the pointer alone, the string
// would end after two bytes. The parts add up to 7 + 7 + 5 + 4 + 3 = 26.
const std::string kPulsos =
    std::string("\x1B\x70\x00\x0A\x64\r\n\x1B\x70\x00\x3C\x78\r\n\x1B\x76\x8C\r\n\x1B\x70\r\n\xFE\r\n", 26);

INSTANTIATE_TEST_SUITE_P(
    Tabela, Drawer,
    ::testing::Values(
        CasoGaveta{"unticked does nothing", false, "*", 1, "", nullptr},
        CasoGaveta{"empty device asks for the settings", true, "   ", 1, "",
                   "Configuração da gaveta necessita ser realizada - Menu fiscal/Configurações/vídeo e impressora"},
        CasoGaveta{"Diebold", true, "*", 5, std::string("\x1B\x26\x30\x0C\x30\r\n", 7), nullptr},
        CasoGaveta{"Epson", true, "*", 1, kPulsos, nullptr},
        CasoGaveta{"plain text model", true, "*", 0, kPulsos, nullptr},
        CasoGaveta{"missing device", true, "/nao/existe/gaveta", 1, "",
                   "Erro PDV 27 -  Falha ao tentar abrir a gaveta, falha: "}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores here, so "plain text model"
      // becomes "plain_text_model". Names must stay distinct after this replacement.
      std::string n = info.param.nome;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

}  // namespace
}  // namespace morvela::sale::printouts::test
