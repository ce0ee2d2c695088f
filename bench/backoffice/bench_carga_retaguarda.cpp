// The full master-data load from a back-office database on the same machine: 100 000 products
// (each with its stock row, its price and a promotion lookup) and 50 000 customers, into a terminal
// database that already holds a catalogue of the same size. With MORVELA_BACKOFFICE_GERA=PATH the
// group (morvela-bench --group=bench_carga_retaguarda) only creates such a back office at PATH (for
// trying the load window by hand).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>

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

void BM_CargaCompleta(benchmark::State& state) {
  const int produtos = morvela::bench::Scaled(100000, 200);
  const int clientes = morvela::bench::Scaled(50000, 100);
  auto retaguarda =
      dbtest::TestDatabase::FromTemplate("bench-retaguarda-" + std::to_string(produtos), [&](db::Database& d) {
        schema::UpgradeBackOfficeDatabase(d);
        Preenche(d, produtos, clientes);
      });
  auto terminal = dbtest::TestDatabase::Terminal();
  backoffice::AcompanhamentoCarga nada;
  // A first load puts a catalogue of the same size in place: each timed load replaces one.
  backoffice::CarregaTabelas(terminal->Db(), retaguarda->Db(), Opcoes(), nada);
  for (auto _ : state) {
    const auto r = backoffice::CarregaTabelas(terminal->Db(), retaguarda->Db(), Opcoes(), nada);
    if (r.Falhou() || r.etapas[0].carregados != produtos) state.SkipWithError("carga falhou");
    db::Query q(terminal->Db());
    q.SQL.Add("SELECT COUNT(*) AS N FROM PRODUTOS");
    q.Open();
    if (q.FieldByName("N").AsInteger() != produtos) state.SkipWithError("catalogo incompleto");
  }
  state.counters["produtos"] = produtos;
  state.counters["clientes"] = clientes;
}

// The floor: every source row read by bare prepared statements from the back office, and as many rows
// (products, then customers) written by one bare prepared insert each into a plain table of the terminal,
// in one commit.
void BM_CargaCompleta_Floor(benchmark::State& state) {
  const int produtos = morvela::bench::Scaled(100000, 200);
  const int clientes = morvela::bench::Scaled(50000, 100);
  auto retaguarda =
      dbtest::TestDatabase::FromTemplate("bench-retaguarda-" + std::to_string(produtos), [&](db::Database& d) {
        schema::UpgradeBackOfficeDatabase(d);
        Preenche(d, produtos, clientes);
      });
  auto terminal = dbtest::TestDatabase::Terminal();
  Executa(terminal->Db(), "CREATE TABLE BENCH_COPIA (CODIGO INTEGER, DESCRICAO VARCHAR(60), PRECO NUMERIC(15,2))");
  for (auto _ : state) {
    int lidos = 0;
    for (const char* sql : {"SELECT * FROM PRODUTO", "SELECT * FROM ITENSLISTA", "SELECT * FROM SALDO_FILIAL",
                            "SELECT * FROM PROMOCAO_ITEM", "SELECT * FROM CLIENTE"}) {
      bench::BareStatement leitura(retaguarda->Db().Attachment(), sql);
      lidos += leitura.FetchAll();
    }
    bench::BareStatement grava(terminal->Db().Attachment(), "INSERT INTO BENCH_COPIA VALUES (?, ?, ?)");
    for (int i = 1; i <= produtos + clientes; ++i) {
      grava.SetNumber(0, i);
      grava.SetText(1, "PRODUTO DE CARGA NUMERO " + std::to_string(i));
      grava.SetNumber(2, 9.90);
      grava.Execute();
    }
    benchmark::DoNotOptimize(lidos);
  }
}

// The group's benchmarks, registered only when the group is chosen.
void Registra() {
  BENCHMARK(BM_CargaCompleta)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
  BENCHMARK(BM_CargaCompleta_Floor)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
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
