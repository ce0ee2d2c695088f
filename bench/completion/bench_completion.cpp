// Completing a paid 50-line cash sale on the embedded database, without the emission: the item
// rewrite, the cash row, the order row, the stock of each product and the journal's end, in the
// one commit of the completion. The sale is rung up (its order and journaled lines) outside the
// timing. The floor is the bare work of the same rows: 50 ITENS inserts, one CAIXA insert and the
// commit, through the same database layer.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "BenchDatabase.h"
#include "BenchGroups.h"
#include "BenchScale.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "sale/completion/ConclusaoVenda.h"
#include "sale/lifecycle/VendaAberta.h"

namespace bench_completion {

using namespace morvela;
using namespace morvela::sale;
using namespace morvela::sale::completion;

constexpr int kLinhas = 50;

db::DateTime Agora() { return db::MakeDateTime(std::chrono::year(2026) / 3 / 4, std::chrono::hours(15)); }

class Loja {
 public:
  Loja() : banco_("completion") {
    db::Database& db = banco_.Db();
    db::Query ins(db);
    ins.SQL.Add(
        "INSERT INTO PRODUTOS (CODIGO, DESCRICAO, UNIDADE, SALDO, SALDO_LOJA, QTD_PROD_PED, PRECOVENDA, COMISSAO)");
    ins.SQL.Add("VALUES (:C, :D, 'UN', 1000000, 1000000, 0, :P, 0)");
    for (int c = 1; c <= kLinhas; ++c) {
      ins.ParamByName("C").AsInteger(c);
      ins.ParamByName("D").AsString("PRODUTO " + std::to_string(c));
      ins.ParamByName("P").AsCurrency(Currency::FromCents(100 + c * 7));
      ins.ExecSQL();
    }
    db.CommitRetaining();
  }
  db::Database& db() { return banco_.Db(); }

  // A sale of 50 lines rung up as the sale screen does: order row, then each line journaled.
  VendaParaConcluir Venda() {
    VendaAberta v(banco_.Db());
    v.Operador.codOperador = "1";
    v.Operador.login = "CAIXA";
    v.Terminal.pdv = "001";
    const int numero = v.Abre(Agora());
    for (int c = 1; c <= kLinhas; ++c) {
      items::LinhaItem l;
      l.NROPED = numero;
      l.CODPRODUTO = c;
      l.UNIDADE = "UN";
      l.QUANTIDADE = Currency::FromUnits(1 + c % 3);
      l.PRECO = Currency::FromCents(100 + c * 7);
      l.VALOR_TOTAL = l.TOTAL = l.QUANTIDADE.Multiply(l.PRECO);
      l.CFOP = "5102";
      l.CSOSN = "102";
      v.Itens.Acrescenta(l);
    }
    VendaParaConcluir d;
    d.numeroPedido = numero;
    d.linhas = v.Itens.Linhas();
    d.codOperador = "1";
    d.nomeComputador = "CAIXA01";
    return d;
  }

 private:
  bench::TerminalDatabase banco_;
};

Loja& Compartilhada() {
  static Loja loja;
  return loja;
}

PagamentoConcluido EmDinheiro(const VendaParaConcluir& v) {
  Currency total;
  for (const auto& l : v.linhas) total += l.VALOR_TOTAL;
  PagamentoConcluido p;
  payment::FormaPagamento f;
  f.CODIGO = 1;
  f.ESPECIE = "Dinheiro";
  f.CODIGO_TPAG_XML = 1;
  f.VALOR = total + Currency::FromUnits(10);
  p.formas = {f};
  p.troco = Currency::FromUnits(10);
  return p;
}

void BM_Conclusao50LinhasDinheiro(benchmark::State& state) {
  Loja& loja = Compartilhada();
  db::Database& banco = loja.db();
  GanchosConclusao g;
  // The terminal's stock of each row (the back-office stock routine is wired in by the program).
  db::Query estoque(banco);
  estoque.SQL.Add("update PRODUTOS P set SALDO = SALDO - (select sum(I.QUANTIDADE) from ITENS I where I.NROPED = :N");
  estoque.SQL.Add("  and I.CODPRODUTO = P.CODIGO) where P.CODIGO in (select CODPRODUTO from ITENS where NROPED = :N)");
  g.AtualizaSaldo_Deposito = [&](std::int32_t numero) {
    estoque.ParamByName("N").AsInteger(numero);
    estoque.ExecSQL();
  };
  const ConfiguracaoConclusao config;
  for (auto _ : state) {
    state.PauseTiming();
    const VendaParaConcluir v = loja.Venda();
    const PagamentoConcluido p = EmDinheiro(v);
    state.ResumeTiming();
    GravaConclusao(banco, config, v, p, g, Agora());
  }
}

void BM_Conclusao50LinhasDinheiro_Floor(benchmark::State& state) {
  Loja& loja = Compartilhada();
  db::Database& banco = loja.db();
  db::Query itens(banco);
  itens.SQL.Add(
      "insert into ITENS (NROPED, SEQ, CODPRODUTO, QUANTIDADE, PRECO, VALOR_TOTAL) values (:P, :S, :C, 1, 1, 1)");
  db::Query caixa(banco);
  caixa.SQL.Add(
      "insert into CAIXA (DATA_MOV, COD_OPERADOR, VALOR, TIPO, COD_PEDIDO) values (current_date, 1, 1, 'C', :P)");
  int pedido = 1000000;
  for (auto _ : state) {
    ++pedido;
    for (int s = 1; s <= kLinhas; ++s) {
      itens.ParamByName("P").AsInteger(pedido);
      itens.ParamByName("S").AsInteger(s);
      itens.ParamByName("C").AsInteger(s);
      itens.ExecSQL();
    }
    caixa.ParamByName("P").AsInteger(pedido);
    caixa.ExecSQL();
    banco.CommitRetaining();
  }
}

// The group's benchmarks, registered only when the group is chosen.
void Registra() {
  BENCHMARK(BM_Conclusao50LinhasDinheiro)->Unit(benchmark::kMillisecond)->Iterations(bench::Scaled(200, 2));
  BENCHMARK(BM_Conclusao50LinhasDinheiro_Floor)->Unit(benchmark::kMillisecond)->Iterations(bench::Scaled(200, 2));
}

}  // namespace bench_completion

MORVELA_BENCH_GROUP(bench_completion);
