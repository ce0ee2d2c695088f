#include "stock/Estoque.h"

#include <algorithm>
#include <cmath>

#include "platform/db/DateTypes.h"
#include "platform/db/LeituraCampos.h"
#include "platform/db/LockWait.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/tabelas/LinhasEstoque.h"
#include "platform/types/TextEncoding.h"
#include "shell/util/funx/Funx.h"
#include "shell/util/log/DailyLog.h"
#include "stock/ComandosEstoque.h"

namespace morvela::stock {

void Relata(const RelatoFalha& relato, const std::string& mensagem, const std::string& log) {
  shell::GeraLog(log);
  if (relato) relato(mensagem);
}

namespace {

using db::DatabaseError;
using db::Query;

// Quantities are floating values; what is left below this is nothing.
constexpr double kQuase = 1e-9;

// A lost connection cannot be reported and gone past: the caller's work is gone with it.
void RepassaPerdaConexao(const DatabaseError& e) {
  if (e.IsConnectionLost()) throw e;
}

// A product another terminal still holds once the wait is over: the sale cannot take its stock,
// so the whole completion fails (nothing of it stays) instead of committing without the decrement.
void RepassaBloqueio(const DatabaseError& e, std::int32_t produto) {
  if (!e.IsLockConflict()) return;
  throw DatabaseError("o estoque do produto " + std::to_string(produto) +
                          " está sendo alterado por outro terminal; a venda não foi concluída, tente novamente. " +
                          e.Message(),
                      e.Sql(), e.GdsCodes());
}

// The statements every item runs, written once per call of the routine and prepared at their first run
// (the query layer prepares them again after a reconnection): each item only binds its values.
struct PreparadosDoItem {
  explicit PreparadosDoItem(db::Database& banco)
      : baixaSaldo(banco),
        leSaldo(banco),
        lotes(banco),
        baixaLote(banco),
        apagaLotesVaziosDoProduto(banco),
        linhaHistorico(banco),
        fila(banco) {
    baixaSaldo.SQL.Add(comandos::kBaixaSaldo);
    leSaldo.SQL.Add(comandos::kLeSaldo);
    lotes.SQL.Add(comandos::kLotesDoProduto);
    baixaLote.SQL.Add(comandos::kBaixaLote);
    apagaLotesVaziosDoProduto.SQL.Add(comandos::kApagaLotesVaziosDoProduto);
    linhaHistorico.SQL.Add(comandos::kLinhaHistorico);
    fila.SQL.Add(comandos::kFilaRetaguarda);
  }
  Query baixaSaldo, leSaldo, lotes, baixaLote, apagaLotesVaziosDoProduto, linhaHistorico, fila;
};

// The order's expiry batches of `produto` lose `quantidade`, earliest expiry first. A batch without
// a quantity counts as 1. Each batch is lowered by what it gives (relative update); when another
// terminal took part of it meanwhile, the shortfall is taken from the next batch. The product's exhausted
// batches go before and after.
void ConsomeLotes(PreparadosDoItem& p, std::int32_t produto, double quantidade) {
  p.apagaLotesVaziosDoProduto.ParamByName("PCOD").AsInteger(produto);
  db::ExecSQLAguardandoBloqueio(p.apagaLotesVaziosDoProduto);
  if (quantidade <= kQuase) return;

  Query& lotes = p.lotes;
  lotes.ParamByName("PCOD").AsInteger(produto);
  lotes.Open();

  Query& baixa = p.baixaLote;
  double resta = quantidade;
  for (; !lotes.Eof() && resta > kQuase; lotes.Next()) {
    const auto campo = lotes.FieldByName("QTD_LOTE");
    const double noLote = campo.IsNull() ? 1.0 : campo.AsDouble();
    if (noLote <= kQuase) continue;
    const double tira = std::min(resta, noLote);
    baixa.ParamByName("PQTD").AsDouble(tira);
    baixa.ParamByName("PVAL").AsInteger(lotes.FieldByName("ID_VALIDADE").AsInteger());
    db::ExecSQLAguardandoBloqueio(baixa);
    if (baixa.RowsAffected() == 0) continue;  // removed by another terminal meanwhile
    const double ficou = baixa.FieldByName("QTD_LOTE").AsDouble();
    resta -= ficou < 0 ? tira + ficou : tira;
  }

  p.apagaLotesVaziosDoProduto.ParamByName("PCOD").AsInteger(produto);
  db::ExecSQLAguardandoBloqueio(p.apagaLotesVaziosDoProduto);
}

// The balance after the sale, as the history records it.
struct SaldoApos {
  double saldo = 0;    // N
  double pedidos = 0;  // P: held by open orders
};

// Lowers the balance of a stocked product (TIPOPRODUTO 'P') by a relative update; other products
// keep their balances and the history gets what the balance would be.
SaldoApos BaixaSaldo(PreparadosDoItem& p, std::int32_t produto, double quantidade) {
  Query& baixa = p.baixaSaldo;
  baixa.ParamByName("PQTD").AsDouble(quantidade);
  baixa.ParamByName("PCOD").AsInteger(produto);
  db::ExecSQLAguardandoBloqueio(baixa);
  if (baixa.RowsAffected() > 0) return {db::Numero(baixa, "SALDO"), db::Numero(baixa, "QTD_PROD_PED")};

  Query& le = p.leSaldo;
  le.ParamByName("PCOD").AsInteger(produto);
  le.Open();
  if (le.Eof()) return {-quantidade, 0};
  return {db::Numero(le, "SALDO") - quantidade, db::Numero(le, "QTD_PROD_PED")};
}

void GravaLinhaHistorico(PreparadosDoItem& p, std::int32_t historico, std::int32_t produto, double quantidade,
                         const SaldoApos& s) {
  Query& linha = p.linhaHistorico;
  linha.ParamByName("PHIST").AsInteger(historico);
  linha.ParamByName("PCOD").AsInteger(produto);
  linha.ParamByName("PSALDO").AsDouble(s.saldo);
  linha.ParamByName("PPEDIDOS").AsDouble(s.pedidos);
  linha.ParamByName("PLOJA").AsDouble(s.saldo - s.pedidos);
  linha.ParamByName("PSAIDA").AsDouble(quantidade);
  linha.ParamByName("PANTERIOR").AsDouble(quantidade + s.saldo);
  linha.ExecSQL();
}

std::optional<std::int32_t> GravaCabecalhoHistorico(db::Database& banco, std::int32_t pedido,
                                                    const ContextoEstoque& c) {
  db::Savepoint parte(banco, "ESTOQUE_HISTORICO");
  try {
    Query cab(banco);
    cab.SQL.Add(comandos::kCabecalhoHistorico);
    cab.ParamByName("PDATAHORA").AsDateTime(db::AgoraLocal());
    cab.ParamByName("PUSUARIO").AsString(text::Utf8Left(c.usuario, 40));
    const std::string codigo = funx::SomenteNumeros(c.codigoUsuario);
    if (codigo.empty() || codigo.size() > 9)
      cab.ParamByName("PCODUSU").Clear();
    else
      cab.ParamByName("PCODUSU").AsInteger(std::stoi(codigo));
    cab.ParamByName("PCOMPUTADOR").AsString(text::Utf8Left(c.computador, 100));
    cab.ParamByName("POBS").AsString("Venda PDV Pedido nº: " + std::to_string(pedido));
    cab.ExecSQL();
    const std::int32_t id = cab.FieldByName("ID_HIST_ESTOQUE").AsInteger();
    parte.Release();
    return id;
  } catch (const DatabaseError& e) {
    RepassaPerdaConexao(e);
    parte.Undo();
    Relata(c.relato, "Falha 12227 ao Gravar a Tabela Historico_Estoque - Falha: " + e.Message(),
           "Erro PDV 12227 - Procedure AtualizaSaldo_Deposito - Gravar tabela Historico_Estoque " + e.Message());
    return std::nullopt;
  }
}

// An item sold or an ingredient of a kit the sale took (`insumo`: its balance only).
using ItemVendido = db::tabelas::LinhaEstoque;

// The balance, batches and history line of one item, together or not at all.
void BaixaItem(db::Database& banco, PreparadosDoItem& p, std::int32_t pedido, std::optional<std::int32_t> historico,
               const ItemVendido& item, const ContextoEstoque& c) {
  db::Savepoint parte(banco, "ESTOQUE_ITEM");
  SaldoApos saldo;
  try {
    saldo = BaixaSaldo(p, item.produto, item.quantidade);
    ConsomeLotes(p, item.produto, item.quantidade);
  } catch (const DatabaseError& e) {
    RepassaPerdaConexao(e);
    RepassaBloqueio(e, item.produto);
    parte.Undo();
    Relata(c.relato, "Erro pdv 12005 - Ocorreu um erro ao Atualizar Saldo tabela Produtos!" + e.Message(),
           "Erro PDV 12005 - Procedure AtualizaSaldo_Deposito - Atualizar Saldo tabela Produtos " + e.Message());
    return;
  }
  if (historico) {
    try {
      GravaLinhaHistorico(p, *historico, item.produto, item.quantidade, saldo);
    } catch (const DatabaseError& e) {
      RepassaPerdaConexao(e);
      parte.Undo();
      Relata(c.relato, "Falha 12286 ao Gravar a Tabela Itens_Historico_Estoque - Falha: " + e.Message(),
             "Falha 12286 ao Gravar a Tabela Itens_Historico_Estoque - Pedido: " + std::to_string(pedido) +
                 " / Codigo: " + std::to_string(item.produto) +
                 " / Quantidade saida: " + funx::TrocaVirgulaPonto(std::to_string(item.quantidade)));
      return;
    }
  }
  parte.Release();
}

void EnfileiraParaRetaguarda(db::Database& banco, PreparadosDoItem& p, const ItemVendido& item,
                             const ContextoEstoque& c) {
  db::Savepoint parte(banco, "ESTOQUE_FILA");
  try {
    Query& fila = p.fila;
    fila.ParamByName("PCOD").AsInteger(item.produto);
    fila.ParamByName("PQTD").AsDouble(item.quantidade);
    fila.ExecSQL();
    parte.Release();
  } catch (const DatabaseError& e) {
    RepassaPerdaConexao(e);
    parte.Undo();
    Relata(
        c.relato, "Erro pdv 12024 - Ocorreu um erro ao Atualizar Saldo tabela QTD_VENDIDA VOXA!" + e.Message(),
        "Erro PDV 12024 - Procedure AtualizaSaldo_Deposito - Atualizar Saldo tabela QTD_VENDIDA VOXA " + e.Message());
  }
}

// Ingredients of the order's kits, when they are not sold as items. A failed read is reported and
// the sale goes on without them.
std::vector<ItemVendido> InsumosDoPedido(db::Database& banco, std::int32_t pedido, const ContextoEstoque& c) {
  std::vector<ItemVendido> insumos;
  try {
    Query q(banco);
    q.SQL.Add(comandos::kInsumosDoPedido);
    q.ParamByName("PCOD").AsInteger(pedido);
    for (q.Open(); !q.Eof(); q.Next())
      insumos.push_back({q.FieldByName("COD_PRODUTO").AsInteger(), db::Numero(q, "QTD_PRODUTO"), true});
  } catch (const DatabaseError& e) {
    RepassaPerdaConexao(e);
    Relata(c.relato, "Erro PDV 12033 - Ocorreu um erro ao Selecionar tabela ITENS_INSUMOS!" + e.Message(),
           "Erro PDV 12033 - Procedure AtualizaSaldo_Deposito Selecionar tabela ITENS_INSUMOS" + e.Message());
    insumos.clear();
  }
  return insumos;
}

// An ingredient's balance only: no batches, history or queue.
void BaixaInsumo(Query& baixa, const ItemVendido& i, const ContextoEstoque& c) {
  try {
    baixa.ParamByName("PQTD").AsDouble(i.quantidade);
    baixa.ParamByName("PCODIGO").AsInteger(i.produto);
    db::ExecSQLAguardandoBloqueio(baixa);
  } catch (const DatabaseError& e) {
    RepassaPerdaConexao(e);
    RepassaBloqueio(e, i.produto);
    Relata(c.relato, "Erro PDV 12078 - Ocorreu um erro ao fazer update tabela produtos!" + e.Message(),
           "Erro PDV 12078 - Procedure AtualizaSaldo_Deposito " + e.Message());
  }
}

}  // namespace

void AtualizaSaldo_Deposito(db::Database& terminal, std::int32_t numeroPedido, const ContextoEstoque& contexto) {
  const auto historico = GravaCabecalhoHistorico(terminal, numeroPedido, contexto);

  std::vector<ItemVendido> itens;
  try {
    Query q(terminal);
    q.SQL.Add(comandos::kItensDoPedido);
    q.ParamByName("PCOD").AsInteger(numeroPedido);
    for (q.Open(); !q.Eof(); q.Next()) {
      const std::int32_t produto = q.FieldByName("CODPRODUTO").IsNull() ? 0 : q.FieldByName("CODPRODUTO").AsInteger();
      if (produto != 0) itens.push_back({produto, db::Numero(q, "QUANTIDADE"), false});
    }
  } catch (const DatabaseError& e) {
    RepassaPerdaConexao(e);
    Relata(contexto.relato, "Erro PDV 12241 - Ocorreu um erro ao Selecionar tabela ITENS!" + e.Message(),
           "Erro PDV 12241 - Procedure AtualizaSaldo_Deposito - Selecionar tabela ITENS " + e.Message());
  }

  if (!contexto.insumosNoCupom) {
    const std::vector<ItemVendido> insumos = InsumosDoPedido(terminal, numeroPedido, contexto);
    itens.insert(itens.end(), insumos.begin(), insumos.end());
  }
  // Items and ingredients together in the one product order (the cancellation's reversal takes them in it too):
  // two terminals selling the same products, as items or inside kits, never hold one each while waiting for the
  // other's.
  db::tabelas::EmOrdemDeProduto(itens);
  PreparadosDoItem preparados(terminal);
  Query baixaInsumo(terminal);
  baixaInsumo.SQL.Add(comandos::kBaixaInsumo);
  for (const ItemVendido& item : itens) {
    if (item.insumo)
      BaixaInsumo(baixaInsumo, item, contexto);
    else
      BaixaItem(terminal, preparados, numeroPedido, historico, item, contexto);
    // The back office's balance goes down by every product the sale took, a kit's ingredients too: the next load of
    // the products copies that balance back to the terminal.
    if (contexto.usaVoxa) EnfileiraParaRetaguarda(terminal, preparados, item, contexto);
  }
}

}  // namespace morvela::stock
