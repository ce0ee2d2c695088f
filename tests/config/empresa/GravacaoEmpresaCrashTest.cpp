// The company form's save killed with SIGKILL at each step: a child process edits the terminal's company
// (its trade name, which PDV.ini [Emitente] follows) or adds a branch, turns the back office on (the switches
// row, Config.ini [BANCOS] VOXA, PDV.ini's revenue accounts), saves, and kills itself at the step named:
//
//   step                  what has happened when it is killed
//   preparado Config.ini  the rows written in the open unit of work; Config.ini's new contents beside it
//   preparado PDV.ini     PDV.ini's too
//   registrado            the save's note written; no commit yet
//   confirmado            the rows committed; no file moved
//   movido Config.ini     Config.ini moved into place, PDV.ini not
//   movido PDV.ini        both moved; the note still there
//   concluido             the note removed
//
// The parent starts again as the program does (the interrupted save settled, then PDV.ini, Config.ini, the
// switches and the company rows read) and finds every store old up to "registrado" and every store new from
// "confirmado" on, the branch stored once or not at all, and nothing of the save left over.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "BancoDemoEmpresa.h"
#include "config/ConfigIniFile.h"
#include "config/GravacaoConjunta.h"
#include "config/PdvIniFile.h"
#include "config/SaleFormSettings.h"
#include "config/empresa/ModeloCadastroEmpresa.h"
#include "platform/db/Query.h"
#include "tests/config/TempFolder.h"
#include "tests/support/Ambiente.h"
#include "tests/support/BancoDoFilho.h"

namespace gravacao_empresa_crash_test {
namespace {

using namespace morvela;
using namespace morvela::config;
using namespace morvela::config::empresa;
namespace fs = std::filesystem;

constexpr testsupport::VariaveisBanco kBanco{"MORVELA_EMPRESA_DB", "MORVELA_EMPRESA_SENHA_DB"};
constexpr const char* kPasta = "MORVELA_EMPRESA_PASTA";
constexpr const char* kPasso = "MORVELA_EMPRESA_PASSO";
constexpr const char* kFilial = "MORVELA_EMPRESA_FILIAL";

constexpr const char* kConfigAntes =
    "[BANCOS]\r\nPDV=/dados/pdv.fdb\r\nDATA_REFORMA=01/10/2025\r\nUSA_VOXA=0\r\nUSA_CARDAPIO=0\r\n";
constexpr const char* kPdvAntes =
    "[Geral]\r\nCodCtaVoxaAV=11\r\nCodCtaVoxaAP=12\r\n[Emitente]\r\nCODIGO=1\r\nCNPJ=11222333000181\r\n"
    "RazaoSocial=MERCADO MORVELA DEMONSTRACAO LTDA\r\nFantasia=MERCADO MORVELA\r\n";

// What the program (and the form, when opened) takes from each store at the start.
struct Lido {
  std::string fantasia;          // TEMPRESA 1
  int filiais = 0;               // TEMPRESA rows of the branch
  bool usaVoxa = false;          // TBCONFIGURACOES
  std::optional<int> lista;      // TBCONFIGURACOES LISTA_PRECO
  std::string bancoVoxa;         // Config.ini [BANCOS] VOXA
  std::string contaVista;        // PDV.ini [Geral] CodCtaVoxaAV
  std::string fantasiaEmitente;  // PDV.ini [Emitente] Fantasia
  bool operator==(const Lido&) const = default;
};

void PrintTo(const Lido& l, std::ostream* os) {
  *os << "{" << l.fantasia << ", filiais " << l.filiais << ", USA_VOXA " << l.usaVoxa << ", LISTA "
      << (l.lista ? std::to_string(*l.lista) : "null") << ", VOXA " << l.bancoVoxa << ", conta " << l.contaVista
      << ", [Emitente] " << l.fantasiaEmitente << "}";
}

ArquivosDoTerminal Arquivos(const fs::path& pasta) { return {pasta / "Config.ini", pasta / "PDV.ini"}; }

std::string Texto(db::Database& banco, const std::string& sql) {
  db::Query q(banco);
  q.SQL.Add(sql);
  q.Open();
  return q.Eof() ? "" : q.Fields(0).AsString();
}

// The program's start: the interrupted save settled, then the readers.
Lido Inicia(db::Database& banco, const fs::path& pasta) {
  ConcluiGravacaoPendente(banco, pasta);
  ConfigFeedbackRecorder fb;
  SaleFormSettings s;
  fiscal::TConfiguracoesNFe nfe;
  PdvIniView telaPdv;
  ConfigIniView tela;
  Leitura_Arquivo_PDV(s.pdvIni, nfe, telaPdv, fb, pasta / "PDV.ini");
  leitura_Arquivo_Config(s.configIni, s.pdvIni.edtLogoMarca, tela, fb, pasta / "Config.ini");
  const ModulosLoja m = LeModulos(banco);
  Lido l;
  l.fantasia = Texto(banco, "select FANTASIA from TEMPRESA where CODIGO = 1");
  l.filiais = std::stoi(Texto(banco, "select count(*) from TEMPRESA where EMPRESA = 'FILIAL NOVA LTDA'"));
  l.usaVoxa = m.USA_VOXA;
  l.lista = m.LISTA_PRECO;
  l.bancoVoxa = s.configIni.BANCO_DADOS_VOXA;
  l.contaVista = s.pdvIni.Conta_Voxa_Vista;
  l.fantasiaEmitente = LeArquivosEmpresa(ValoresArquivos{}, pasta / "Config.ini", pasta / "PDV.ini").emitente.Fantasia;
  return l;
}

// The operator's save: the terminal's company renamed, or a branch added; the back office on.
RespostaEmpresa Grava(db::Database& banco, const fs::path& pasta, bool filial, const PassoGravacao& passo = {}) {
  ConfigFeedbackRecorder fb;
  ModeloCadastroEmpresa m(banco, fb, Arquivos(pasta));
  m.Abre();
  if (filial) {
    m.Novo();
    m.Ficha().EMPRESA = "FILIAL NOVA LTDA";
  } else {
    EXPECT_TRUE(m.Editar());
    m.Ficha().FANTASIA = "MORVELA NOVA";
  }
  m.Modulos().USA_VOXA = true;
  m.Arquivos().Banco_VOXA = "/dados/voxa-novo.fdb";
  m.Arquivos().Servidor_VOXA = "retaguarda2";
  m.Arquivos().CodCtaVoxaAV = "21";
  m.Arquivos().CodCtaVoxaAP = "22";
  m.ListaPreco() = "3";
  m.AoPassar = passo;
  return m.Grava();
}

using config::test::Sobras;

}  // namespace

// Runs only as the child of GravacaoEmpresaInterrompida.
TEST(GravacaoEmpresaInterrompidaFilho, GravaEMorreNoPasso) {
  db::Database banco;
  if (!testsupport::ConectaAoBancoDoPai(banco, kBanco)) GTEST_SKIP() << "the child of GravacaoEmpresaInterrompida";
  const std::string passo = testsupport::Env(kPasso);
  const RespostaEmpresa r = Grava(banco, testsupport::Env(kPasta), std::string(testsupport::Env(kFilial)) == "1",
                                  [&passo](const std::string& p) {
                                    if (p == passo) std::raise(SIGKILL);
                                  });
  FAIL() << "the step " << passo << " was never reached: " << r.mensagem;
}

namespace {

struct Queda {
  const char* passo;
  bool filial;  // a branch added; else the terminal's company edited
  bool novo;    // the save is whole in the stores after the restart; else none of it is
};

void PrintTo(const Queda& q, std::ostream* os) { *os << (q.filial ? "filial/" : "edicao/") << q.passo; }

class GravacaoEmpresaInterrompida : public ::testing::TestWithParam<Queda> {};

TEST_P(GravacaoEmpresaInterrompida, TodasAsLojasAntigasOuTodasNovas) {
  const Queda q = GetParam();
  morvela::config::test::TempFolder pasta;
  pasta.Write("Config.ini", kConfigAntes);
  pasta.Write("PDV.ini", kPdvAntes);
  auto banco = teste::BancoDemoEmpresa();
  {
    db::Query u(banco->Db());
    u.SQL.Add("update TBCONFIGURACOES set USA_VOXA = 'N', LISTA_PRECO = null");
    u.ExecSQL();
    banco->Db().CommitRetaining();
  }
  const Lido antigo = Inicia(banco->Db(), pasta.Path());
  Lido novo = antigo;
  novo.usaVoxa = true;
  novo.lista = 3;
  novo.bancoVoxa = "/dados/voxa-novo.fdb";
  novo.contaVista = "21";
  if (q.filial) {
    novo.filiais = 1;
  } else {
    novo.fantasia = novo.fantasiaEmitente = "MORVELA NOVA";
  }

  const bool morto = testsupport::FilhoComOBancoMorreComSigkill(
      banco->Db(), banco->Params(), kBanco, "GravacaoEmpresaInterrompidaFilho.*",
      {{kPasta, pasta.Path().string()}, {kPasso, q.passo}, {kFilial, q.filial ? "1" : "0"}});
  ASSERT_TRUE(morto);

  const Lido depois = Inicia(banco->Db(), pasta.Path());
  EXPECT_EQ(depois, q.novo ? novo : antigo);
  EXPECT_EQ(Sobras(pasta.Path()), std::vector<std::string>{});
  if (!q.novo) {
    EXPECT_EQ(pasta.Read("Config.ini"), kConfigAntes);
    EXPECT_EQ(pasta.Read("PDV.ini"), kPdvAntes);
  }

  // The operator edits the company again after the restart: the new values, the branch not doubled.
  const RespostaEmpresa r = Grava(banco->Db(), pasta.Path(), false);
  ASSERT_TRUE(r.aceito) << r.mensagem;
  Lido editado = novo;
  editado.fantasia = editado.fantasiaEmitente = "MORVELA NOVA";
  editado.filiais = depois.filiais;
  EXPECT_EQ(Inicia(banco->Db(), pasta.Path()), editado);
  EXPECT_EQ(Sobras(pasta.Path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Passos, GravacaoEmpresaInterrompida,
                         ::testing::Values(Queda{"preparado Config.ini", false, false},
                                           Queda{"preparado PDV.ini", false, false}, Queda{"registrado", false, false},
                                           Queda{"confirmado", false, true}, Queda{"movido Config.ini", false, true},
                                           Queda{"movido PDV.ini", false, true}, Queda{"concluido", false, true},
                                           Queda{"registrado", true, false}, Queda{"confirmado", true, true},
                                           Queda{"movido Config.ini", true, true}),
                         [](const auto& info) {
                           return testsupport::NomeDeCaso(std::string(info.param.filial ? "filial_" : "edicao_") +
                                                          info.param.passo);
                         });

}  // namespace
}  // namespace gravacao_empresa_crash_test
