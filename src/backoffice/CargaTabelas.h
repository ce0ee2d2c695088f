#pragma once
// The master-data load from the back office: products, customers (when asked), salespersons,
// groups and families replace the terminal's tables, stage by stage.
//
// Each stage reads the back office row by row (on a thread of its own, over the back office's connection,
// while the terminal's connection writes the rows read before) into a private staging table of the terminal
// database (its connection alone sees those rows), then, in the same commit, brings the terminal's
// table to the staged rows: rows the back office no longer has go, the others get the loaded
// columns (columns the back office does not give, such as a customer's cashback balance or a
// product's kit mark, keep the terminal's values). A table found empty (a new terminal's first
// load) takes the rows straight, with the same values, unless another terminal's rows come into it
// meanwhile; its secondary indexes are inactive while it does, and the stage's commit builds them. A stage that fails
// at any point is rolled back whole: the terminal keeps its previous rows and the result says which stage failed. A row
// the terminal refuses is left out and listed; the stage goes on.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"

namespace morvela::backoffice {

struct OpcoesCarga {
  int listaPreco = 0;            // TBCONFIGURACOES LISTA_PRECO: the back office's price list
  bool importaClientes = false;  // TBCONFIGURACOES IMPORTA_CLI_VOXA = '1'
  int filial = 1;                // the shop's branch in SALDO_FILIAL
  int tamanho = 0;               // the size of products sold without sizes
  db::Date hoje{};               // promotions valid on this day
};

// Told how the load goes; knows nothing of the window that shows it.
class AcompanhamentoCarga {
 public:
  virtual ~AcompanhamentoCarga() = default;
  // A stage starts: its label ("Aguarde, Carregando tabela ...") and the rows to read.
  virtual void InicioEtapa(const std::string& rotulo, std::int64_t total) { (void)rotulo, (void)total; }
  // After each row read and not skipped: how many so far.
  virtual void Linha(std::int64_t feitas, std::int64_t total) { (void)feitas, (void)total; }
  virtual void FimEtapa() {}
};

struct ResultadoEtapa {
  std::string nome;                     // "Produtos", "CLIENTES", "VENDEDORES", "GRUPO", "SUBGRUPO"
  std::int64_t carregados = 0;          // rows now in the terminal's table from this load
  std::int64_t ignorados = 0;           // blocked or inactive products
  std::vector<std::string> errosLinha;  // each refused row: row text + key + CR LF + error + CR
  std::optional<std::string> falha;     // the stage failed: failure text + CR LF + error
};

struct ResultadoCarga {
  std::vector<ResultadoEtapa> etapas;
  bool Falhou() const;
};

// `terminal` and `retaguarda` are two connections (two objects): while a stage runs, each is used by one thread.
// `acompanhamento` is told on the caller's thread.
ResultadoCarga CarregaTabelas(db::Database& terminal, db::Database& retaguarda, const OpcoesCarga& opcoes,
                              AcompanhamentoCarga& acompanhamento);

// Today's local date.
db::Date Hoje();

}  // namespace morvela::backoffice
