// The terminal's stock lowered for one paid order of N lines (AtualizaSaldo_Deposito): each line's
// balance, expiry batch and history line, in the unit of work of the completion. Every run is rolled
// back outside the timing, so each one finds the same stock. The floor runs the same statements (the
// same texts, stock/ComandosEstoque.h) in the same order on the same transaction, each prepared once
// by the bare Firebird API, with the savepoints around the history's header and each line.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BareFirebird.h"
#include "BenchDatabase.h"
#include "BenchGroups.h"
#include "BenchScale.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "stock/ComandosEstoque.h"
#include "stock/Estoque.h"

namespace bench_estoque {

using namespace morvela;

constexpr std::int32_t kPedido = 1;
constexpr int kPrimeiroProduto = 101;

// A terminal whose order kPedido has N lines, each of a product of its own with one expiry batch; the
// lines are sold in the reverse of the products' code order.
class Loja {
 public:
  explicit Loja(int linhas) : banco_("estoque") {
    db::Database& db = banco_.Db();
    db::Query produto(db);
    produto.SQL.Add("INSERT INTO PRODUTOS (CODIGO, DESCRICAO, TIPOPRODUTO, SALDO, SALDO_LOJA, QTD_PROD_PED)");
    produto.SQL.Add("VALUES (:C, 'PRODUTO', 'P', 1000000, 1000000, 0)");
    db::Query lote(db);
    lote.SQL.Add(
        "INSERT INTO VALIDADE (ID_VALIDADE, COD_PRODUTO, VALIDADE, QTD_LOTE) VALUES (:C, :C, '2030-01-01', 1000000)");
    db::Query item(db);
    item.SQL.Add("INSERT INTO ITENS (NROPED, SEQ, CODPRODUTO, QUANTIDADE) VALUES (:N, :S, :P, :Q)");
    for (int s = 1; s <= linhas; ++s) {
      const int codigo = kPrimeiroProduto + linhas - s;
      produto.ParamByName("C").AsInteger(codigo);
      produto.ExecSQL();
      lote.ParamByName("C").AsInteger(codigo);
      lote.ExecSQL();
      item.ParamByName("N").AsInteger(kPedido);
      item.ParamByName("S").AsInteger(s);
      item.ParamByName("P").AsInteger(codigo);
      item.ParamByName("Q").AsDouble(1 + s % 3);
      item.ExecSQL();
    }
    db.CommitRetaining();
  }
  db::Database& Db() { return banco_.Db(); }

 private:
  bench::TerminalDatabase banco_;
};

Loja& Compartilhada(int linhas) {
  static std::unique_ptr<Loja> loja;
  static int feitas = 0;
  if (!loja || feitas != linhas) {
    loja.reset();
    loja = std::make_unique<Loja>(linhas);
    feitas = linhas;
  }
  return *loja;
}

stock::ContextoEstoque Contexto() {
  stock::ContextoEstoque c;
  c.usuario = "CAIXA";
  c.codigoUsuario = "2";
  c.computador = "CAIXA-01";
  return c;
}

void BM_EstoqueDoPedido(benchmark::State& state) {
  db::Database& banco = Compartilhada(static_cast<int>(state.range(0))).Db();
  const stock::ContextoEstoque contexto = Contexto();
  for (auto _ : state) {
    {
      db::UnitOfWork trabalho(banco);
      stock::AtualizaSaldo_Deposito(banco, kPedido, contexto);
      state.PauseTiming();
    }  // rolled back
    state.ResumeTiming();
  }
}

// A statement written with named parameters, prepared once by the bare API; a name may stand more than once.
class Nua {
 public:
  Nua(db::Database& banco, const char* nomeado)
      : sql_(bench::ToPositional(nomeado)), s_(banco.Attachment(), sql_.sql.c_str()) {}
  Nua& Numero(const std::string& nome, double valor) {
    for (unsigned i = 0; i < sql_.names.size(); ++i)
      if (sql_.names[i] == nome) s_.SetNumber(i, valor);
    return *this;
  }
  Nua& Texto(const std::string& nome, const std::string& valor) {
    for (unsigned i = 0; i < sql_.names.size(); ++i)
      if (sql_.names[i] == nome) s_.SetText(i, valor);
    return *this;
  }
  bench::BareStatement* operator->() { return &s_; }

 private:
  bench::PositionalSql sql_;
  bench::BareStatement s_;
};

struct Vendido {
  double produto;
  double quantidade;
};

void BM_EstoqueDoPedido_Floor(benchmark::State& state) {
  db::Database& banco = Compartilhada(static_cast<int>(state.range(0))).Db();
  namespace c = stock::comandos;
  Nua marcaCabecalho(banco, "SAVEPOINT ESTOQUE_HISTORICO"),
      mantemCabecalho(banco, "RELEASE SAVEPOINT ESTOQUE_HISTORICO");
  Nua marcaItem(banco, "SAVEPOINT ESTOQUE_ITEM"), mantemItem(banco, "RELEASE SAVEPOINT ESTOQUE_ITEM");
  Nua cabecalho(banco, c::kCabecalhoHistorico), itens(banco, c::kItensDoPedido), baixaSaldo(banco, c::kBaixaSaldo);
  Nua leSaldo(banco, c::kLeSaldo), lotes(banco, c::kLotesDoProduto);
  Nua baixaLote(banco, c::kBaixaLote), apagaVaziosDoProduto(banco, c::kApagaLotesVaziosDoProduto);
  Nua linha(banco, c::kLinhaHistorico), insumos(banco, c::kInsumosDoPedido);
  cabecalho.Texto("PUSUARIO", "CAIXA").Numero("PCODUSU", 2).Texto("PCOMPUTADOR", "CAIXA-01");
  cabecalho.Texto("POBS", "Venda PDV Pedido nº: " + std::to_string(kPedido));
  itens.Numero("PCOD", kPedido);
  insumos.Numero("PCOD", kPedido);
  std::vector<Vendido> vendidos, doProduto;
  for (auto _ : state) {
    {
      db::UnitOfWork trabalho(banco);
      Firebird::ITransaction* tra = banco.Transaction();
      marcaCabecalho->ExecuteIn(tra);
      cabecalho->ExecuteIn(tra);
      const double historico = cabecalho->Number(0);
      mantemCabecalho->ExecuteIn(tra);
      vendidos.clear();
      itens->FetchAllIn(tra, [&] { vendidos.push_back({itens->Number(0), itens->Number(1)}); });
      std::stable_sort(vendidos.begin(), vendidos.end(),
                       [](const Vendido& a, const Vendido& b) { return a.produto < b.produto; });
      for (const Vendido& v : vendidos) {
        marcaItem->ExecuteIn(tra);
        baixaSaldo.Numero("PQTD", v.quantidade).Numero("PCOD", v.produto)->ExecuteIn(tra);
        double saldo = baixaSaldo->Number(0), pedidos = baixaSaldo->Number(1);
        if (baixaSaldo->AffectedRecords() == 0) {
          leSaldo.Numero("PCOD", v.produto)->FetchAllIn(tra, [&] {
            saldo = leSaldo->Number(0) - v.quantidade;
            pedidos = leSaldo->Number(1);
          });
        }
        apagaVaziosDoProduto.Numero("PCOD", v.produto)->ExecuteIn(tra);
        doProduto.clear();
        lotes.Numero("PCOD", v.produto)->FetchAllIn(tra, [&] {
          doProduto.push_back({lotes->Number(0), lotes->Number(1)});
        });
        double resta = v.quantidade;
        for (const Vendido& lote : doProduto) {
          if (resta <= 1e-9) break;
          const double tira = std::min(resta, lote.quantidade);
          baixaLote.Numero("PQTD", tira).Numero("PVAL", lote.produto)->ExecuteIn(tra);
          resta -= tira;
        }
        apagaVaziosDoProduto.Numero("PCOD", v.produto)->ExecuteIn(tra);
        linha.Numero("PHIST", historico).Numero("PCOD", v.produto).Numero("PSALDO", saldo);
        linha.Numero("PPEDIDOS", pedidos).Numero("PLOJA", saldo - pedidos).Numero("PSAIDA", v.quantidade);
        linha.Numero("PANTERIOR", v.quantidade + saldo)->ExecuteIn(tra);
        mantemItem->ExecuteIn(tra);
      }
      insumos->FetchAllIn(tra, [] {});
      state.PauseTiming();
    }  // rolled back
    state.ResumeTiming();
  }
}

// The group's benchmarks, registered only when the group is chosen.
void Registra() {
  BENCHMARK(BM_EstoqueDoPedido)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(bench::Scaled(300, 1));
  BENCHMARK(BM_EstoqueDoPedido_Floor)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(bench::Scaled(300, 1));
}

}  // namespace bench_estoque

MORVELA_BENCH_GROUP(bench_estoque);
