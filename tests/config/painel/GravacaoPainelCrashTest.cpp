// The settings panel's save killed with SIGKILL at each step: a child process changes a value of each store
// (PDV.ini NumPDV, Config.ini [BANCOS] PDV, the row's NSU), saves, and kills itself at the step named:
//
//   step                  what has happened when it is killed
//   preparado Config.ini  Config.ini's new contents written beside it
//   preparado PDV.ini     PDV.ini's too
//   registrado            the row updated and the save's note written; no commit yet
//   confirmado            the row committed; no file moved
//   movido Config.ini     Config.ini moved into place, PDV.ini not
//   movido PDV.ini        both moved; the note still there
//   concluido             the note removed
//
// The parent starts again as the program does (the interrupted save settled, then PDV.ini, Config.ini and
// the row read) and finds every store old up to "registrado" and every store new from "confirmado" on, with
// nothing of the save left over; a save made then stores the new values. The same holds when the day's first
// ticket wrote the row (its DATA_SENHA) between the kill and the restart.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "config/ConfigIniFile.h"
#include "config/GravacaoConjunta.h"
#include "config/PdvIniFile.h"
#include "config/TabelaConfiguracoes.h"
#include "config/painel/PainelConfiguracoes.h"
#include "platform/db/Query.h"
#include "sale/printouts/Senha.h"
#include "tests/config/TempFolder.h"
#include "tests/db/support/TestDatabase.h"
#include "tests/support/Ambiente.h"
#include "tests/support/BancoDoFilho.h"

namespace gravacao_painel_crash_test {
namespace {

using namespace morvela;
using namespace morvela::config;
using namespace morvela::config::painel;
namespace fs = std::filesystem;

constexpr testsupport::VariaveisBanco kBanco{"MORVELA_PAINEL_DB", "MORVELA_PAINEL_SENHA_DB"};
constexpr const char* kPasta = "MORVELA_PAINEL_PASTA";
constexpr const char* kPasso = "MORVELA_PAINEL_PASSO";

constexpr const char* kConfigAntes =
    "[BANCOS]\r\nPDV=/dados/pdv.fdb\r\nDATA_REFORMA=01/10/2025\r\n[VIDEO]\r\nRESVID=0\r\n";
constexpr const char* kPdvAntes =
    "[Geral]\r\nNumPDV=003\r\nSerieCupom=002\r\nSerieNFe=001\r\n[Emitente]\r\nCODIGO=1\r\n";

// What the program takes from each store at its start.
struct Lido {
  std::string numPdv, bancoPdv;
  bool nsu = false;
  bool operator==(const Lido&) const = default;
};

void PrintTo(const Lido& l, std::ostream* os) {
  *os << "{NumPDV " << l.numPdv << ", PDV " << l.bancoPdv << ", NSU " << l.nsu << "}";
}

// The sale form's settings as its start reads them, and the panel over them.
struct Terminal {
  Terminal(db::Database& banco, const fs::path& pasta) : banco(banco), pasta(pasta), ib(banco) {
    Leitura_Arquivo_PDV(s.pdvIni, nfe, telaPdv, fb, pasta / "PDV.ini");
    leitura_Arquivo_Config(s.configIni, s.pdvIni.edtLogoMarca, tela, fb, pasta / "Config.ini");
    Leitura_Tabela_Configuracoes(ib, s.tabela, nfe, s.pdvIni.Codigo_Empresa, fb);
  }
  Lido Valores() const { return {s.pdvIni.EdPDV, s.configIni.Destino, s.tabela.Chk_Solicita_NSU}; }
  // The operator's changes, one in each store.
  void Altera(bool nsu) {
    s.pdvIni.EdPDV = "007";
    s.configIni.FilenameEdit1 = "/dados/novo.fdb";
    s.tabela.Chk_Solicita_NSU = nsu;
  }
  bool Grava(const PassoGravacao& passo = {}) {
    PainelConfiguracoes painel(banco, ib, s, nfe, tela, telaPdv, fb, vista,
                               ArquivosPainel{pasta / "Config.ini", pasta / "PDV.ini"});
    painel.AoPassar = passo;
    return painel.Gravar();
  }

  db::Database& banco;
  fs::path pasta;
  db::Query ib;
  SaleFormSettings s;
  fiscal::TConfiguracoesNFe nfe;
  ConfigIniView tela;
  PdvIniView telaPdv;
  VistaPainel vista;
  ConfigFeedbackRecorder fb;
};

// The program's start: the interrupted save settled, then the readers.
Lido Inicia(db::Database& banco, const fs::path& pasta) {
  ConcluiGravacaoPendente(banco, pasta);
  return Terminal(banco, pasta).Valores();
}

using config::test::Sobras;

}  // namespace

// Runs only as the child of GravacaoPainelInterrompida.
TEST(GravacaoPainelInterrompidaFilho, GravaEMorreNoPasso) {
  db::Database banco;
  if (!testsupport::ConectaAoBancoDoPai(banco, kBanco)) GTEST_SKIP() << "the child of GravacaoPainelInterrompida";
  Terminal t(banco, testsupport::Env(kPasta));
  t.Altera(!t.s.tabela.Chk_Solicita_NSU);
  const std::string passo = testsupport::Env(kPasso);
  t.Grava([&passo](const std::string& p) {
    if (p == passo) std::raise(SIGKILL);
  });
  FAIL() << "the step " << passo << " was never reached";
}

namespace {

struct Queda {
  const char* passo;
  bool novo;  // the save is whole in the stores after the restart; else none of it is
};

void PrintTo(const Queda& q, std::ostream* os) { *os << q.passo; }

class GravacaoPainelInterrompida : public ::testing::TestWithParam<Queda> {};

TEST_P(GravacaoPainelInterrompida, TodasAsLojasAntigasOuTodasNovas) {
  const Queda q = GetParam();
  for (const bool senha : {false, true}) {
    SCOPED_TRACE(senha ? "a ticket printed before the restart" : "restarted at once");
    morvela::config::test::TempFolder pasta;
    pasta.Write("Config.ini", kConfigAntes);
    pasta.Write("PDV.ini", kPdvAntes);
    auto banco = dbtest::TestDatabase::Terminal();
    const Lido antigo = Terminal(banco->Db(), pasta.Path()).Valores();
    const Lido novo{"007", "/dados/novo.fdb", !antigo.nsu};

    const bool morto = testsupport::FilhoComOBancoMorreComSigkill(banco->Db(), banco->Params(), kBanco,
                                                                  "GravacaoPainelInterrompidaFilho.*",
                                                                  {{kPasta, pasta.Path().string()}, {kPasso, q.passo}});
    ASSERT_TRUE(morto);
    // The day's first ticket writes the switches row (another terminal's, or this one's before the settings are
    // looked at again).
    if (senha) ASSERT_TRUE(sale::printouts::VerificaDataSenha(banco->Db(), std::chrono::year(2026) / 3 / 10));

    EXPECT_EQ(Inicia(banco->Db(), pasta.Path()), q.novo ? novo : antigo);
    EXPECT_EQ(Sobras(pasta.Path()), std::vector<std::string>{});
    if (!q.novo) {
      EXPECT_EQ(pasta.Read("Config.ini"), kConfigAntes);
      EXPECT_EQ(pasta.Read("PDV.ini"), kPdvAntes);
    }
    // A finished save leaves no mark behind.
    db::Query marcas(banco->Db());
    marcas.SQL.Add("select count(*) from GRAVACAO_CONJUNTA");
    marcas.Open();
    EXPECT_EQ(marcas.Fields(0).AsInteger(), 0);

    // The operator saves again after the restart: the new values, once.
    Terminal t(banco->Db(), pasta.Path());
    t.Altera(novo.nsu);
    ASSERT_TRUE(t.Grava());
    EXPECT_EQ(Inicia(banco->Db(), pasta.Path()), novo);
    EXPECT_EQ(Sobras(pasta.Path()), std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(Passos, GravacaoPainelInterrompida,
                         ::testing::Values(Queda{"preparado Config.ini", false}, Queda{"preparado PDV.ini", false},
                                           Queda{"registrado", false}, Queda{"confirmado", true},
                                           Queda{"movido Config.ini", true}, Queda{"movido PDV.ini", true},
                                           Queda{"concluido", true}),
                         [](const auto& info) { return testsupport::NomeDeCaso(info.param.passo); });

}  // namespace
}  // namespace gravacao_painel_crash_test
