/*
 * Builds the terminal and back-office databases and puts in or reads the few rows that a stock
 * test needs. Each helper that writes commits before it returns, so code on another connection
 * sees the row at once, and keeps the transaction context open for the next call.
 */
#include "tests/stock/BancosEstoque.h"

#include "db/BackOfficeSchema.h"
#include "platform/db/Query.h"
#include "platform/types/Currency.h"
#include "sale/items/ItensDb.h"

namespace morvela::stocktest {

std::unique_ptr<dbtest::TestDatabase> Terminal() { return dbtest::TestDatabase::Terminal(); }

std::unique_ptr<dbtest::TestDatabase> Retaguarda() {
  // The schema upgrade given here builds the tables of the template named "retaguarda".
  return dbtest::TestDatabase::FromTemplate("retaguarda",
                                            [](db::Database& d) { schema::UpgradeBackOfficeDatabase(d); });
}

void Executa(db::Database& banco, const std::string& sql) {
  db::Query q(banco);
  // Raw SQL may hold trigger or block bodies, where a colon must not be taken for a parameter.
  q.ParamCheck = false;
  q.SQL.Add(sql);
  q.ExecSQL();
  banco.CommitRetaining();
}

double Numero(db::Database& banco, const std::string& sql) {
  db::Query q(banco);
  q.SQL.Add(sql);
  q.Open();
  // No row and a null both read as 0, so a test that must tell them apart has to count rows as
  // well.
  return q.Eof() || q.Fields(0).IsNull() ? 0.0 : q.Fields(0).AsDouble();
}

// The cast drops any fraction, so this suits counts and whole numbers.
int Inteiro(db::Database& banco, const std::string& sql) { return static_cast<int>(Numero(banco, sql)); }

void Produto(db::Database& terminal, int codigo, double saldo, double qtdPedidos, const char* tipo) {
  db::Query q(terminal);
  q.SQL.Add("INSERT INTO PRODUTOS (CODIGO, DESCRICAO, TIPOPRODUTO, SALDO, SALDO_LOJA, QTD_PROD_PED)");
  // :S is used twice, so SALDO and SALDO_LOJA start out equal.
  q.SQL.Add("VALUES (:C, 'PRODUTO DE TESTE', :T, :S, :S, :P)");
  q.ParamByName("C").AsInteger(codigo);
  q.ParamByName("T").AsString(tipo);
  q.ParamByName("S").AsDouble(saldo);
  q.ParamByName("P").AsDouble(qtdPedidos);
  q.ExecSQL();
  terminal.CommitRetaining();
}

void Item(db::Database& terminal, int pedido, int seq, int produto, double quantidade) {
  if (produto != 0) {
    // The row as item entry writes it.
    sale::items::LinhaItem l;
    l.NROPED = pedido;
    l.SEQ = seq;
    l.CODPRODUTO = produto;
    l.QUANTIDADE = Currency::FromDouble(quantidade);
    sale::items::ItensDb(terminal).Insere(l);
    terminal.CommitRetaining();
    return;
  }
  // A receipt of titles' line (product 0) is written by the completion's rewrite with the whole order; here alone.
  db::Query q(terminal);
  q.SQL.Add("INSERT INTO ITENS (NROPED, SEQ, CODPRODUTO, QUANTIDADE) VALUES (:N, :S, :P, :Q)");
  q.ParamByName("N").AsInteger(pedido);
  q.ParamByName("S").AsInteger(seq);
  q.ParamByName("P").AsInteger(produto);
  q.ParamByName("Q").AsDouble(quantidade);
  q.ExecSQL();
  terminal.CommitRetaining();
}

}  // namespace morvela::stocktest
