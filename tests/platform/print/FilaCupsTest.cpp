// A report job on a CUPS printer, followed in the queue: the queue's answers played by a script, the
// job handed over by a stand-in for Qt's print engine. What the queue refused, stopped or failed is an
// error (so nothing is marked printed); what it completed is printed; anything else was only sent.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <stdexcept>
#include <string>

#include "cups-double/CupsDouble.h"
#include "platform/print/report/FilaCups.h"

using namespace morvela::print::report;

namespace {

// The queue: its state before the job, then one answer per question about the job.
class FilaRoteiro final : public FilaCups {
 public:
  EstadoFila estado;
  std::deque<std::optional<EstadoTrabalho>> trabalhos;
  std::deque<EstadoFila> estadosDepois;  // the queue's state asked while the job is followed
  bool enviado = false;

  EstadoFila Estado(const std::string&) override {
    if (!enviado || estadosDepois.empty()) return estado;
    EstadoFila e = estadosDepois.front();
    if (estadosDepois.size() > 1) estadosDepois.pop_front();
    return e;
  }
  std::optional<EstadoTrabalho> Trabalho(const std::string&, const std::string&, int depoisDe) override {
    if (!enviado) return EstadoTrabalho{7, SituacaoTrabalho::Concluido, {}};  // an earlier job of the same name
    if (trabalhos.empty()) return EstadoTrabalho{depoisDe + 1, SituacaoTrabalho::Imprimindo, {}};
    auto t = trabalhos.front();
    if (trabalhos.size() > 1) trabalhos.pop_front();
    return t;
  }
};

EstadoTrabalho Job(SituacaoTrabalho s, std::string motivo = {}) { return {8, s, std::move(motivo)}; }

struct CasoFila {
  const char* nome;
  EstadoFila antes;
  std::deque<std::optional<EstadoTrabalho>> trabalhos;
  std::deque<EstadoFila> depois;
  bool enviaJob;     // the job reaches the queue at all
  const char* erro;  // in the error's text; null: no error
  bool confirmado;   // printed, as the queue says
};

class FilaCupsTabela : public ::testing::TestWithParam<CasoFila> {};

TEST_P(FilaCupsTabela, DizOQueAFilaFezComOTrabalho) {
  const CasoFila& c = GetParam();
  FilaRoteiro fila;
  fila.estado = c.antes;
  fila.trabalhos = c.trabalhos;
  fila.estadosDepois = c.depois;
  auto envia = [&] { fila.enviado = true; };
  if (c.erro) {
    try {
      AcompanharTrabalho(fila, "termica", "DANFCe 12", envia, 300, 5);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.erro), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("termica"), std::string::npos) << e.what();
    }
    EXPECT_EQ(fila.enviado, c.enviaJob);
    return;
  }
  const ResultadoImpressao r = AcompanharTrabalho(fila, "termica", "DANFCe 12", envia, 300, 5);
  EXPECT_TRUE(fila.enviado);
  EXPECT_EQ(r.Confirmado, c.confirmado);
  if (c.confirmado)
    EXPECT_TRUE(r.Aviso.empty()) << r.Aviso;
  else
    EXPECT_NE(r.Aviso.find("enviado à impressora termica"), std::string::npos) << r.Aviso;
}

const EstadoFila kAceita{true, true, false, {}};
const EstadoFila kRecusa{true, false, false, "Rejecting Jobs"};
const EstadoFila kParada{true, true, true, "Paused"};
const EstadoFila kSemCups{};

INSTANTIATE_TEST_SUITE_P(
    Tabela, FilaCupsTabela,
    ::testing::Values(
        CasoFila{"Concluido", kAceita, {Job(SituacaoTrabalho::Concluido)}, {}, true, nullptr, true},
        CasoFila{"ImprimeDepoisConclui",
                 kAceita,
                 {Job(SituacaoTrabalho::NaFila), Job(SituacaoTrabalho::Imprimindo), Job(SituacaoTrabalho::Concluido)},
                 {},
                 true,
                 nullptr,
                 true},
        CasoFila{"FilaRecusaTrabalhos", kRecusa, {}, {}, false, "recusa trabalhos (Rejecting Jobs)", false},
        CasoFila{"FilaParada", kParada, {}, {}, false, "está parada (Paused)", false},
        CasoFila{"DispositivoFalhaEAFilaPara",
                 kAceita,
                 {Job(SituacaoTrabalho::Imprimindo)},
                 {EstadoFila{true, true, true, "backend failed"}},
                 true,
                 "parou sem imprimir (backend failed)",
                 false},
        CasoFila{"TrabalhoAbortado",
                 kAceita,
                 {Job(SituacaoTrabalho::Abortado, "job-aborted-by-system")},
                 {},
                 true,
                 "falhou (job-aborted-by-system)",
                 false},
        CasoFila{"TrabalhoCancelado", kAceita, {Job(SituacaoTrabalho::Cancelado)}, {}, true, "falhou", false},
        CasoFila{"TrabalhoParado", kAceita, {Job(SituacaoTrabalho::Parado)}, {}, true, "ficou parado na fila", false},
        CasoFila{"NuncaConclui", kAceita, {Job(SituacaoTrabalho::NaFila)}, {}, true, nullptr, false},
        CasoFila{"TrabalhoNaoAchado", kAceita, {std::nullopt}, {}, true, nullptr, false},
        CasoFila{"SemCups", kSemCups, {}, {}, true, nullptr, false}),
    [](const ::testing::TestParamInfo<CasoFila>& i) { return std::string(i.param.nome); });

}  // namespace

// The questions asked over IPP of a scheduler (the CUPS double on CUPS_SERVER) and its answers read
// back: a queue accepting, rejecting or stopped, a job completed or aborted, a printer it does not know.
namespace {

using morvela::cupsdouble::CupsDouble;
namespace cd = morvela::cupsdouble;

class FilaCupsNoDuplo : public ::testing::Test {
 protected:
  void SetUp() override {
    cups_.Iniciar();
    const char* antes = std::getenv("CUPS_SERVER");
    if (antes) antes_ = antes;
    ::setenv("CUPS_SERVER", cups_.Endereco().c_str(), 1);
  }
  void TearDown() override {
    if (antes_.empty())
      ::unsetenv("CUPS_SERVER");
    else
      ::setenv("CUPS_SERVER", antes_.c_str(), 1);
  }
  CupsDouble cups_{"termica"};
  std::string antes_;
  FilaCupsIpp fila_;
};

TEST_F(FilaCupsNoDuplo, EstadoDaFilaEmCadaModo) {
  EstadoFila e = fila_.Estado("termica");
  EXPECT_TRUE(e.Conhecido);
  EXPECT_TRUE(e.AceitaTrabalhos);
  EXPECT_FALSE(e.Parada);
  cups_.SetModo(cd::Modo::Recusa);
  e = fila_.Estado("termica");
  EXPECT_TRUE(e.Conhecido);
  EXPECT_FALSE(e.AceitaTrabalhos);
  cups_.SetModo(cd::Modo::Parada);
  e = fila_.Estado("termica");
  EXPECT_TRUE(e.Parada);
  EXPECT_NE(e.Motivo.find("Paused"), std::string::npos) << e.Motivo;
  EXPECT_FALSE(fila_.Estado("outra").Conhecido);
  EXPECT_EQ(cups_.Operacoes().front(), 0x000B);
}

TEST_F(FilaCupsNoDuplo, TrabalhoMaisNovoDoTitulo) {
  EXPECT_FALSE(fila_.Trabalho("termica", "DANFCe 12", 0));
  const int velho = cups_.AdicionaTrabalho("DANFCe 12", CupsDouble::Job::Concluido);
  cups_.AdicionaTrabalho("Outro", CupsDouble::Job::NaFila);
  const int novo = cups_.AdicionaTrabalho("DANFCe 12", CupsDouble::Job::Abortado);
  auto t = fila_.Trabalho("termica", "DANFCe 12", 0);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->Id, novo);
  EXPECT_EQ(t->Situacao, SituacaoTrabalho::Abortado);
  EXPECT_NE(t->Motivo.find("job-aborted-by-system"), std::string::npos) << t->Motivo;
  EXPECT_FALSE(fila_.Trabalho("termica", "DANFCe 12", novo));
  t = fila_.Trabalho("termica", "DANFCe 12", 0);
  EXPECT_NE(t->Id, velho);
}

// The whole road on the double: a rejecting queue gets nothing, a stopped one nothing, an aborted job
// is an error, a completed one printed.
TEST_F(FilaCupsNoDuplo, AcompanhaOTrabalhoNoAgendador) {
  struct CasoDuplo {
    cd::Modo modo;
    std::optional<CupsDouble::Job> job;  // the state the job reaches once sent
    const char* erro;
    bool confirmado;
  };
  const CasoDuplo casos[] = {{cd::Modo::Aceita, CupsDouble::Job::Concluido, nullptr, true},
                             {cd::Modo::Aceita, CupsDouble::Job::Imprimindo, nullptr, false},
                             {cd::Modo::Aceita, CupsDouble::Job::Abortado, "falhou", false},
                             {cd::Modo::Recusa, std::nullopt, "recusa trabalhos", false},
                             {cd::Modo::Parada, std::nullopt, "está parada", false}};
  int n = 0;
  for (const CasoDuplo& c : casos) {
    SCOPED_TRACE(n);
    cups_.SetModo(c.modo);
    const std::string titulo = "DANFCe " + std::to_string(++n);
    bool enviado = false;
    auto envia = [&] {
      enviado = true;
      if (c.job) cups_.AdicionaTrabalho(titulo, *c.job);
    };
    if (c.erro) {
      try {
        AcompanharTrabalho(fila_, "termica", titulo, envia, 300, 20);
        ADD_FAILURE() << "no error";
      } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(c.erro), std::string::npos) << e.what();
      }
      EXPECT_EQ(enviado, c.job.has_value());
      continue;
    }
    const ResultadoImpressao r = AcompanharTrabalho(fila_, "termica", titulo, envia, 300, 20);
    EXPECT_EQ(r.Confirmado, c.confirmado) << r.Aviso;
  }
}

}  // namespace
