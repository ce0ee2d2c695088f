// A load killed with SIGKILL half way leaves the old table whole. A child process loads a file of 2000 NCM
// (or IBPT) lines and is killed at one step:
//
//   step        what has happened when it is killed
//   lido        the file is read; nothing touched yet
//   primeira    the old rows deleted and the first new row inserted, in the open unit of work
//   metade      1000 new rows inserted
//   ultima      every row inserted; the commit not yet run
//
// The parent opens the database again and finds exactly the old rows; a load run afterwards stores the
// file once, with nothing doubled.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

#include "../TempFolder.h"
#include "TabelasTeste.h"
#include "config/tabelas/CargaCsv.h"
#include "platform/db/Query.h"
#include "tests/db/support/TestDatabase.h"
#include "tests/support/Ambiente.h"
#include "tests/support/BancoDoFilho.h"

namespace morvela::config::tabelas::test {
namespace {

constexpr int kLinhasDoArquivo = 2000;
constexpr testsupport::VariaveisBanco kBanco{"MORVELA_CARGA_DB", "MORVELA_CARGA_SENHA_DB"};

struct ProgressoQueMorre : ProgressoGravado {
  explicit ProgressoQueMorre(std::string passo) : passo_(std::move(passo)) {}
  void Faixa(int m) override {
    if (passo_ == "lido") std::raise(SIGKILL);
    ProgressoGravado::Faixa(m);
  }
  void Avanca(int p, int c) override {
    if ((passo_ == "primeira" && p == 1) || (passo_ == "metade" && p == kLinhasDoArquivo / 2) ||
        (passo_ == "ultima" && p == kLinhasDoArquivo))
      std::raise(SIGKILL);
    ProgressoGravado::Avanca(p, c);
  }
  std::string passo_;
};

std::string ArquivoGrande(TabelaCsv t) {
  std::string texto = "CODIGO;DESCRICAO\r\n";
  for (int i = 0; i < kLinhasDoArquivo; ++i) {
    const std::string ncm = std::to_string(10000000 + i);
    if (t == TabelaCsv::NCM)
      texto += ncm + ";Mercadoria de teste " + std::to_string(i) + "\r\n";
    else
      texto += ncm + ";4,2;6,1;17;0;01/01/2026;31/12/2026;K;V;\r\n";
  }
  return texto;
}

}  // namespace

// Runs only as the child of CargaInterrompida.
TEST(CargaInterrompidaFilho, CarregaEMorreNoPasso) {
  db::Database banco;
  if (!testsupport::ConectaAoBancoDoPai(banco, kBanco)) GTEST_SKIP() << "the child of CargaInterrompida";
  ProgressoQueMorre progresso(testsupport::Env("MORVELA_CARGA_PASSO"));
  ConfigFeedbackRecorder retorno;
  const TabelaCsv t =
      std::string(testsupport::Env("MORVELA_CARGA_TABELA")) == "IBPT" ? TabelaCsv::IBPT : TabelaCsv::NCM;
  CarregaTabela(banco, Membro(t), testsupport::Env("MORVELA_CARGA_PASTA"), progresso, retorno);
  FAIL() << "the step " << progresso.passo_ << " was never reached";
}

namespace {

struct CasoInterrompido {
  TabelaCsv tabela;
  const char* passo;
};

void PrintTo(const CasoInterrompido& c, std::ostream* os) { *os << Membro(c.tabela).nomeTabela << "/" << c.passo; }

class CargaInterrompida : public ::testing::TestWithParam<CasoInterrompido> {};

TEST_P(CargaInterrompida, TabelaAntigaInteiraEDepoisUmaCargaSo) {
  const CasoInterrompido c = GetParam();
  const MembroCarga& m = Membro(c.tabela);
  config::test::TempFolder pasta;
  auto banco = dbtest::TestDatabase::Terminal();
  const std::string lerAntigas = c.tabela == TabelaCsv::NCM ? "select CODIGO, DESCRICAO from NCM order by CODIGO"
                                                            : "select CODIGO, NCM from IBPT order by CODIGO";
  {
    db::Query q(banco->Db());
    if (c.tabela == TabelaCsv::NCM) {
      q.SQL.Add("insert into NCM (CODIGO, DESCRICAO) values (:C, 'antiga')");
      for (const char* codigo : {"10000005", "22021000", "99999999"}) {
        q.ParamByName("C").AsString(codigo);
        q.ExecSQL();
      }
    } else {
      q.SQL.Add("insert into IBPT (CODIGO, NCM, UF) values (:C, '22021000', 'RS')");
      for (int codigo : {1, 2, 3}) {
        q.ParamByName("C").AsInteger(codigo);
        q.ExecSQL();
      }
    }
    banco->Db().CommitRetaining();
  }
  const auto antigas = Linhas(banco->Db(), lerAntigas);
  pasta.Write(m.arquivo, ArquivoGrande(c.tabela));

  const bool morto =
      testsupport::FilhoComOBancoMorreComSigkill(banco->Db(), banco->Params(), kBanco, "CargaInterrompidaFilho.*",
                                                 {{"MORVELA_CARGA_PASTA", pasta.Path().string()},
                                                  {"MORVELA_CARGA_TABELA", m.nomeTabela},
                                                  {"MORVELA_CARGA_PASSO", c.passo}});
  ASSERT_TRUE(morto);
  EXPECT_EQ(Linhas(banco->Db(), lerAntigas), antigas);

  ProgressoGravado progresso;
  ConfigFeedbackRecorder retorno;
  const ResultadoCarga r = CarregaTabela(banco->Db(), m, pasta.Path(), progresso, retorno);
  EXPECT_TRUE(r.substituida);
  EXPECT_EQ(r.gravadas, kLinhasDoArquivo);
  const std::string contagem = c.tabela == TabelaCsv::NCM
                                   ? "select count(*), count(distinct CODIGO), min(CODIGO), max(CODIGO) from NCM"
                                   : "select count(*), count(distinct NCM), min(CODIGO), max(CODIGO) from IBPT";
  const std::string ultimo = std::to_string(10000000 + kLinhasDoArquivo - 1);
  EXPECT_EQ(
      Linhas(banco->Db(), contagem),
      (std::vector<std::string>{c.tabela == TabelaCsv::NCM ? "2000|2000|10000000|" + ultimo : "2000|2000|1|2000"}));
}

INSTANTIATE_TEST_SUITE_P(
    Passos, CargaInterrompida,
    ::testing::Values(CasoInterrompido{TabelaCsv::NCM, "lido"}, CasoInterrompido{TabelaCsv::NCM, "primeira"},
                      CasoInterrompido{TabelaCsv::NCM, "metade"}, CasoInterrompido{TabelaCsv::NCM, "ultima"},
                      CasoInterrompido{TabelaCsv::IBPT, "lido"}, CasoInterrompido{TabelaCsv::IBPT, "metade"}),
    [](const auto& info) { return std::string(Membro(info.param.tabela).nomeTabela) + "_" + info.param.passo; });

}  // namespace
}  // namespace morvela::config::tabelas::test
