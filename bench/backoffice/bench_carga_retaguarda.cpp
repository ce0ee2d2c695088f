// The full master-data load from a back-office database on the same machine: 100 000 products
// (each with its stock row, its price and a promotion lookup) and 50 000 customers, into a new
// terminal's empty tables and into a terminal database that already holds a catalogue of the same
// size. With MORVELA_BACKOFFICE_GERA=PATH the
// group (morvela-bench --group=bench_carga_retaguarda) only creates such a back office at PATH (for
// trying the load window by hand).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "BareFirebird.h"
#include "BenchGroups.h"
#include "BenchScale.h"
#include "backoffice/CargaTabelas.h"
#include "db/BackOfficeSchema.h"
#include "platform/db/Query.h"
#include "tests/db/support/TestDatabase.h"

namespace bench_carga_retaguarda {

using namespace morvela;

void Executa(db::Database& d, const std::string& sql) {
  db::Query q(d);
  q.ParamCheck = false;
  q.SQL.Add(sql);
  q.ExecSQL();
  d.CommitRetaining();
}

void Preenche(db::Database& r, int produtos, int clientes) {
  for (const char* sql :
       {"INSERT INTO GRUPO VALUES (1, 'GERAL')", "INSERT INTO SUBGRUPO VALUES (1, 'GERAL')",
        "INSERT INTO CODIGONCM VALUES (1, '21069090')", "INSERT INTO TIPOUNIDADE VALUES (1, 'UN')",
        "INSERT INTO ALIQUOTAICMS VALUES (1, 17.00, '102')", "INSERT INTO CODIGOPIS VALUES ('01')",
        "INSERT INTO CODIGOCOFINS VALUES ('01')", "INSERT INTO NATUREZAOP VALUES (1, '5102', '6102')",
        "INSERT INTO VENDEDOR VALUES (1, 'VENDEDOR')", "INSERT INTO CIDADE VALUES (1, 'RS', 'PORTO ALEGRE', '4314902')",
        "INSERT INTO PROMOCAO VALUES (1, CURRENT_DATE - 1, CURRENT_DATE + 1)"})
    Executa(r, sql);
  const std::string n = std::to_string(produtos), c = std::to_string(clientes);
  Executa(r,
          "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= " + n +
              ") DO BEGIN "
              "INSERT INTO PRODUTO VALUES (:I, LPAD(:I, 13, '0'), 'ALT' || :I, 'N', 'PRODUTO DE CARGA NUMERO ' || :I, "
              "1, 1, 'N', 'N', 1, 1, 1, '01', '01', 1, '0300200'); "
              "INSERT INTO ITENSLISTA VALUES (1, :I, 9.90); "
              "INSERT INTO SALDO_FILIAL VALUES (:I, 1, 0, 100); "
              "INSERT INTO SALDO_FILIAL VALUES (:I, 2, 0, 50); "
              "IF (MOD(:I, 100) = 0) THEN INSERT INTO PROMOCAO_ITEM VALUES (1, :I, 8.90); "
              "I = I + 1; END END");
  Executa(r, "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= " + c +
                 ") DO BEGIN "
                 "INSERT INTO CLIENTE VALUES (:I, 1, 'CLIENTE DE CARGA NUMERO ' || :I, 'RUA DA CARGA', 'CENTRO', "
                 "'90010000', NULL, 'F', '51999990000', 'cliente@exemplo.example', NULL, NULL, '100', '52998224725'); "
                 "I = I + 1; END END");
}

backoffice::OpcoesCarga Opcoes() {
  backoffice::OpcoesCarga o;
  o.listaPreco = 1;
  o.importaClientes = true;
  o.hoje = backoffice::Hoje();
  return o;
}

int Produtos() { return morvela::bench::Scaled(100000, 200); }
int Clientes() { return morvela::bench::Scaled(50000, 100); }

// The back office of the benchmarks, built once per size.
std::unique_ptr<dbtest::TestDatabase> Retaguarda() {
  const int produtos = Produtos(), clientes = Clientes();
  return dbtest::TestDatabase::FromTemplate("bench-retaguarda-" + std::to_string(produtos), [&](db::Database& d) {
    schema::UpgradeBackOfficeDatabase(d);
    Preenche(d, produtos, clientes);
  });
}

// Whether the load brought the whole catalogue and every customer.
bool CargaInteira(db::Database& terminal, const backoffice::ResultadoCarga& r) {
  if (r.Falhou() || r.etapas[0].carregados != Produtos()) return false;
  db::Query q(terminal);
  q.SQL.Add("SELECT (SELECT COUNT(*) FROM PRODUTOS) AS P, (SELECT COUNT(*) FROM CLIENTES) AS C FROM RDB$DATABASE");
  q.Open();
  return q.FieldByName("P").AsInteger() == Produtos() && q.FieldByName("C").AsInteger() == Clientes();
}

// The floor of both loads: every source row read by bare prepared statements from the back office, and as
// many rows (products, then customers) written by one bare prepared insert each into a plain table of a
// fresh terminal, in one commit.
class Piso {
 public:
  Piso() : terminal_(dbtest::TestDatabase::Terminal()) {
    Executa(terminal_->Db(), "CREATE TABLE BENCH_COPIA (CODIGO INTEGER, DESCRICAO VARCHAR(60), PRECO NUMERIC(15,2))");
  }

  // The pages the floor's writes made the engine write to its database (each a synchronous write).
  std::int64_t Paginas() { return bench::PageWrites(terminal_->Db().Attachment()) - paginasAntes_; }

  void Roda(db::Database& retaguarda) {
    paginasAntes_ = bench::PageWrites(terminal_->Db().Attachment());
    int lidos = 0;
    for (const char* sql : {"SELECT * FROM PRODUTO", "SELECT * FROM ITENSLISTA", "SELECT * FROM SALDO_FILIAL",
                            "SELECT * FROM PROMOCAO_ITEM", "SELECT * FROM CLIENTE"}) {
      bench::BareStatement leitura(retaguarda.Attachment(), sql);
      lidos += leitura.FetchAll();
    }
    bench::BareStatement grava(terminal_->Db().Attachment(), "INSERT INTO BENCH_COPIA VALUES (?, ?, ?)");
    for (int i = 1; i <= Produtos() + Clientes(); ++i) {
      grava.SetNumber(0, i);
      grava.SetText(1, "PRODUTO DE CARGA NUMERO " + std::to_string(i));
      grava.SetNumber(2, 9.90);
      grava.Execute();
    }
    benchmark::DoNotOptimize(lidos);
  }

 private:
  std::unique_ptr<dbtest::TestDatabase> terminal_;
  std::int64_t paginasAntes_ = 0;
};

// The goal of a new terminal's first load: at most this many times the floor.
constexpr double kMetaPrimeiraCarga = 2.0;

// A new terminal's first start: the whole load into the empty tables of a fresh terminal database. Each
// load is followed, outside the timing, by one run of the floor on the same back office; the counter
// `razao` is the load's time over that floor's, and a full run (not the smoke run, whose data is too small
// to weigh anything) fails the benchmark when it is above the goal.
void BM_CargaPrimeira(benchmark::State& state) {
  auto retaguarda = Retaguarda();
  backoffice::AcompanhamentoCarga nada;
  double carga = 0, piso = 0;
  std::int64_t paginas = 0, paginasPiso = 0;
  bool inteira = true;
  for (auto _ : state) {
    state.PauseTiming();
    auto terminal = dbtest::TestDatabase::Terminal();
    state.ResumeTiming();
    const auto escritas = bench::PageWrites(terminal->Db().Attachment());
    const auto inicio = std::chrono::steady_clock::now();
    const auto r = backoffice::CarregaTabelas(terminal->Db(), retaguarda->Db(), Opcoes(), nada);
    carga += std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    state.PauseTiming();
    paginas += bench::PageWrites(terminal->Db().Attachment()) - escritas;
    inteira = inteira && CargaInteira(terminal->Db(), r);
    terminal.reset();
    Piso medida;
    const auto inicioPiso = std::chrono::steady_clock::now();
    medida.Roda(retaguarda->Db());
    piso += std::chrono::duration<double>(std::chrono::steady_clock::now() - inicioPiso).count();
    paginasPiso += medida.Paginas();
    state.ResumeTiming();
  }
  const double razao = carga / piso;
  state.counters["produtos"] = Produtos();
  state.counters["clientes"] = Clientes();
  state.counters["piso_s"] = piso;
  state.counters["razao"] = razao;
  // The pages each wrote to its terminal database: on a busy disk their synchronous writes weigh more than the CPU.
  state.counters["paginas"] = static_cast<double>(paginas) / static_cast<double>(state.iterations());
  state.counters["paginas_piso"] = static_cast<double>(paginasPiso) / static_cast<double>(state.iterations());
  if (!inteira) {
    state.SkipWithError("carga falhou");
  } else if (!morvela::bench::Smoke() && razao > kMetaPrimeiraCarga) {
    char texto[224];
    std::snprintf(texto, sizeof texto,
                  "primeira carga %.2f s, %.1f vezes o piso de %.2f s (meta: %.0f); paginas escritas %lld, as do piso "
                  "%lld",
                  carga, razao, piso, kMetaPrimeiraCarga, static_cast<long long>(paginas),
                  static_cast<long long>(paginasPiso));
    state.SkipWithError(texto);
  }
}

// What the engine takes to write a first load's rows, nothing read: as many products and customers as the
// back office holds, with the values the load gives its rows, written by one bare prepared insert per table
// (in the load's columns) into the real tables of a fresh terminal, each table in one commit. Against the
// floor above it shows how much of the goal the tables' own writes take (their rows, indexes and pages).
struct ColunaNua {
  const char* nome;
  std::function<void(bench::BareStatement&, unsigned, int)> valor;
};

auto Texto(std::string t) {
  return [t](bench::BareStatement& s, unsigned p, int) { s.SetText(p, t); };
}
auto Numero(double n) {
  return [n](bench::BareStatement& s, unsigned p, int) { s.SetNumber(p, n); };
}
auto Codigo() {
  return [](bench::BareStatement& s, unsigned p, int i) { s.SetNumber(p, i); };
}
auto TextoComCodigo(std::string antes) {
  return [antes](bench::BareStatement& s, unsigned p, int i) { s.SetText(p, antes + std::to_string(i)); };
}

void GravaNua(db::Database& terminal, const std::string& tabela, const std::vector<ColunaNua>& colunas, int linhas) {
  std::string nomes, marcas;
  for (const auto& c : colunas) {
    nomes += (nomes.empty() ? "" : ",") + std::string(c.nome);
    marcas += marcas.empty() ? "?" : ",?";
  }
  const std::string sql = "INSERT INTO " + tabela + " (" + nomes + ") VALUES (" + marcas + ")";
  bench::BareStatement grava(terminal.Attachment(), sql.c_str());
  for (int i = 1; i <= linhas; ++i) {
    for (unsigned p = 0; p < colunas.size(); ++p) colunas[p].valor(grava, p, i);
    grava.Execute();
  }
}

void BM_CargaPrimeiraGravacaoNua(benchmark::State& state) {
  const std::vector<ColunaNua> produtos = {
      {"CODIGO", Codigo()},
      {"CODGRUPO", Numero(1)},
      {"CODFAMILIA", Numero(1)},
      {"CODIGOALTERNATIVO", TextoComCodigo("ALT")},
      {"SALDO", Numero(100)},
      {"MODELO", Texto("56e45")},
      {"UNIDADE", Texto("UN")},
      {"TIPOPRODUTO", Texto("P")},
      {"ICMS_BC_MOD", Texto("3")},
      {"IPI_SIT", Texto("52")},
      {"CEST", Texto("0300200")},
      {"CODBARRAS",
       [](bench::BareStatement& s, unsigned p, int i) {
         const std::string n = std::to_string(i);
         s.SetText(p, std::string(13 - n.size(), '0') + n);
       }},
      {"DESCRICAO", TextoComCodigo("PRODUTO DE CARGA NUMERO ")},
      {"NCM", Texto("21069090")},
      {"CSOSN", Texto("102")},
      {"ORIGEM", Numero(0)},
      {"COD_COFINS", Texto("01")},
      {"COD_PIS", Texto("01")},
      {"ICMS", Numero(17)},
      {"CFOP_ENTRADA_DENTRO", Texto("1102")},
      {"CFOP_ENTRADA_FORA", Texto("2102")},
      {"STATUS", Texto("S")},
      {"COD_ENQ_IPI", Texto("304")},
      {"PRECOVENDA", Numero(9.90)},
      {"CFOP_SAIDA_DENTRO", Texto("5102")},
      {"CFOP_SAIDA_FORA", Texto("6102")},
      {"BALANCA", Texto("N")},
      {"PERC_ICMS_EFETIVA", Numero(17)},
  };
  const std::vector<ColunaNua> clientes = {
      {"CODIGO", Codigo()},
      {"NOME", TextoComCodigo("CLIENTE DE CARGA NUMERO ")},
      {"ENDERECO", Texto("RUA DA CARGA")},
      {"BAIRRO", Texto("CENTRO")},
      {"CIDADE", Texto("PORTO ALEGRE")},
      {"UF", Texto("RS")},
      {"CEP", Texto("90010000")},
      {"CGC", Texto("")},
      {"CPF", Texto("52998224725")},
      {"TIPOPESSOA", Texto("F")},
      {"CELULAR", Texto("51999990000")},
      {"EMAIL", Texto("cliente@exemplo.example")},
      {"NUMERO", Texto("100")},
      {"COD_CID", Numero(4314902)},
      {"COD_PAIS", Numero(1058)},
      {"X_PAIS", Texto("BRASIL")},
      {"STATUS", Texto("S")},
  };
  for (auto _ : state) {
    state.PauseTiming();
    auto terminal = dbtest::TestDatabase::Terminal();
    state.ResumeTiming();
    GravaNua(terminal->Db(), "PRODUTOS", produtos, Produtos());
    GravaNua(terminal->Db(), "CLIENTES", clientes, Clientes());
    state.PauseTiming();
    terminal.reset();
    state.ResumeTiming();
  }
}

// An existing terminal's start: the whole load into a terminal that already holds the same catalogue.
void BM_CargaCompleta(benchmark::State& state) {
  auto retaguarda = Retaguarda();
  auto terminal = dbtest::TestDatabase::Terminal();
  backoffice::AcompanhamentoCarga nada;
  // A first load puts a catalogue of the same size in place: each timed load replaces one.
  backoffice::CarregaTabelas(terminal->Db(), retaguarda->Db(), Opcoes(), nada);
  for (auto _ : state) {
    const auto r = backoffice::CarregaTabelas(terminal->Db(), retaguarda->Db(), Opcoes(), nada);
    if (!CargaInteira(terminal->Db(), r)) state.SkipWithError("carga falhou");
  }
  state.counters["produtos"] = Produtos();
  state.counters["clientes"] = Clientes();
}

void BM_Carga_Floor(benchmark::State& state) {
  auto retaguarda = Retaguarda();
  for (auto _ : state) {
    state.PauseTiming();
    Piso piso;
    state.ResumeTiming();
    piso.Roda(retaguarda->Db());
  }
}

// The group's benchmarks, registered only when the group is chosen.
void Registra() {
  BENCHMARK(BM_CargaPrimeira)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
  BENCHMARK(BM_CargaPrimeiraGravacaoNua)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
  BENCHMARK(BM_CargaCompleta)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
  BENCHMARK(BM_Carga_Floor)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
}

// The group's own run: what it sets up around its benchmarks.
int Roda(int argc, char** argv) {
  if (const char* destino = std::getenv("MORVELA_BACKOFFICE_GERA"); destino && *destino) {
    db::ConnectionParams p;
    p.location = destino;
    db::Database::CreateDatabase(p);
    db::Database d;
    d.Connect(p);
    schema::UpgradeBackOfficeDatabase(d);
    Preenche(d, 100000, 50000);
    d.Disconnect();
    std::cout << "Retaguarda criada: " << destino << std::endl;
    return 0;
  }
  return morvela::bench::RodaBenchmarks(argc, argv);
}

}  // namespace bench_carga_retaguarda

MORVELA_BENCH_GROUP_WITH_RUN(bench_carga_retaguarda);
