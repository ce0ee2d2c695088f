// The shared table readers on the terminal schema: every column of the row reaches its field, a null
// column reads as no value, a missing row as none.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/db/Query.h"
#include "platform/db/tabelas/Clientes.h"
#include "platform/db/tabelas/Empresas.h"
#include "platform/db/tabelas/Pedidos.h"
#include "tests/db/support/TestDatabase.h"

using namespace morvela;
using namespace morvela::db;
using namespace morvela::db::tabelas;
using namespace std::chrono;

namespace {

// GoogleTest builds a new fixture object for each TEST_F, so SetUp asks for a terminal
// TestDatabase anew before each test, and t_ owns it until that object is destroyed. Db()
// dereferences t_ unchecked and is usable only once SetUp has run.
class Tabelas : public ::testing::Test {
 protected:
  void SetUp() override { t_ = dbtest::TestDatabase::Terminal(); }
  Database& Db() { return t_->Db(); }
  std::unique_ptr<dbtest::TestDatabase> t_;
};

// Expected amounts are written as text, so 100.10 does not pass through a double literal on its
// way to the comparison. Trailing zeros make no difference: C("150") matches a column inserted as
// 150.00.
Currency C(const char* plain) { return Currency::ParsePlain(plain); }

// The inserted values differ from column to column, so a field filled from its neighbour's column
// fails its own check. Keep them distinct when a column is added.
TEST_F(Tabelas, TheOrderRowReachesEveryFieldAndNullsReadAsNoValue) {
  Db().ExecuteImmediate(
      "INSERT INTO PEDIDOS (NUMERO, CODCLIENTE, DATAPED, DATASAIDA, HORASAIDA, VL_PROD, TX_SERVICO, VL_DESCONTO, "
      "VL_DESCONTO_REAL, VL_TOTAL, OBSERVACAO, STATUS, CPF_CNPJ, NRONOTA, CFOP, VL_SEGURO, VL_IPI, CHAVEACESSO, "
      "PROTOCOLO) VALUES (7, 12, '2026-03-01', '2026-03-02', '10:20:30', 100.10, 10.01, 5.5, 0.55, 104.56, "
      "'entregar  ', 'NFC-E EMITIDA', '12345678909', 321, 5102, 1.11, 2.22, '4326', '143')");
  // Only the key is given; this row supplies the missing values checked further down.
  Db().ExecuteImmediate("INSERT INTO PEDIDOS (NUMERO) VALUES (8)");

  LeitorPedidos pedidos(Db());
  const auto p = pedidos.PorNumero(7);
  // ASSERT rather than EXPECT: the test has to stop here, because the lines below dereference the
  // result.
  ASSERT_TRUE(p);
  EXPECT_EQ(p->NUMERO, 7);
  EXPECT_EQ(p->CODCLIENTE, 12);
  EXPECT_EQ(p->DATAPED, 2026y / March / 1d);
  EXPECT_EQ(p->DATASAIDA, 2026y / March / 2d);
  EXPECT_EQ(p->HORASAIDA, hours(10) + minutes(20) + seconds(30));
  EXPECT_EQ(p->VL_PROD, C("100.10"));
  EXPECT_EQ(p->TX_SERVICO, C("10.01"));
  EXPECT_EQ(p->VL_DESCONTO, C("5.5"));
  EXPECT_EQ(p->VL_DESCONTO_REAL, C("0.55"));
  // Checks the stored total against the fields it is made of: 100.10 + 10.01 - 5.5 - 0.55 gives
  // 104.06, and the added 0.50 gives the 104.56 of the row.
  EXPECT_EQ(p->VL_TOTAL, p->VL_PROD + p->TX_SERVICO - p->VL_DESCONTO - p->VL_DESCONTO_REAL + C("0.5"));
  // Inserted with two trailing blanks, which the reader removes.
  EXPECT_EQ(p->OBSERVACAO, "entregar");
  EXPECT_EQ(p->STATUS, "NFC-E EMITIDA");
  EXPECT_EQ(p->CPF_CNPJ, "12345678909");
  EXPECT_EQ(p->NRONOTA, 321);
  EXPECT_EQ(p->CFOP, 5102);
  EXPECT_EQ(p->VL_SEGURO, C("1.11"));
  EXPECT_EQ(p->VL_IPI, C("2.22"));
  EXPECT_EQ(p->CHAVEACESSO, "4326");
  EXPECT_EQ(p->PROTOCOLO, "143");

  // The same reader reads the next order with its statement already prepared.
  const auto vazio = pedidos.PorNumero(8);
  ASSERT_TRUE(vazio);
  // Nulls read in two ways. These four fields can be empty, so an order without a customer differs
  // from one with customer 0. The total, the status and the CFOP below have no such state and fall
  // back to zero or an empty string.
  EXPECT_FALSE(vazio->CODCLIENTE);
  EXPECT_FALSE(vazio->NRONOTA);
  EXPECT_FALSE(vazio->DATASAIDA);
  EXPECT_FALSE(vazio->HORASAIDA);
  EXPECT_EQ(vazio->VL_TOTAL, Currency::Zero());
  EXPECT_EQ(vazio->STATUS, "");
  EXPECT_EQ(vazio->CFOP, 0);

  // A missing row gives an empty result, not an exception and not a blank order like number 8. The
  // one-call LePedido must agree with the reader object.
  EXPECT_FALSE(pedidos.PorNumero(9));
  EXPECT_FALSE(LePedido(Db(), 9));
}

TEST_F(Tabelas, ACustomerIsFoundByCodeOrByEitherDocument) {
  Db().ExecuteImmediate(
      "INSERT INTO CLIENTES (CODIGO, NOME, TIPOPESSOA, CPF, CGC, ENDERECO, NUMERO, COMPL, BAIRRO, CIDADE, UF, "
      "COD_CID, CEP, TELEFONE, CELULAR, REGIAO, LIMITE, VALOR_CASHBACK) VALUES (3, 'Ana  ', 'F', '12345678909', "
      "NULL, 'Rua A', '10', 'fundos', 'Centro', 'Porto Alegre', 'RS', 4314902, '90000-000', '5133334444', "
      "'51999998888', '2', 150.00, 12.34)");
  // Has a CGC but no CPF, limit or city code, so it serves both the CGC lookup and the null
  // checks.
  Db().ExecuteImmediate("INSERT INTO CLIENTES (CODIGO, NOME, CGC) VALUES (4, 'Loja', '11222333000181')");

  LeitorClientes clientes(Db());
  const auto ana = clientes.PorCodigo(3);
  ASSERT_TRUE(ana);
  EXPECT_EQ(ana->CODIGO, 3);
  EXPECT_EQ(ana->NOME, "Ana");
  EXPECT_EQ(ana->TIPOPESSOA, "F");
  EXPECT_EQ(ana->CPF, "12345678909");
  // The null CGC becomes an empty string, so the field alone does not tell a null from a stored
  // empty text.
  EXPECT_EQ(ana->CGC, "");
  EXPECT_EQ(ana->ENDERECO, "Rua A");
  EXPECT_EQ(ana->NUMERO, "10");
  EXPECT_EQ(ana->COMPL, "fundos");
  EXPECT_EQ(ana->BAIRRO, "Centro");
  EXPECT_EQ(ana->CIDADE, "Porto Alegre");
  EXPECT_EQ(ana->UF, "RS");
  EXPECT_EQ(ana->COD_CID, 4314902);
  EXPECT_EQ(ana->CEP, "90000-000");
  EXPECT_EQ(ana->TELEFONE, "5133334444");
  EXPECT_EQ(ana->CELULAR, "51999998888");
  EXPECT_EQ(ana->REGIAO, "2");
  EXPECT_EQ(ana->LIMITE, C("150"));
  EXPECT_EQ(ana->VALOR_CASHBACK, C("12.34"));

  ASSERT_TRUE(clientes.PorCpf("12345678909"));
  EXPECT_EQ(clientes.PorCpf("12345678909")->CODIGO, 3);
  ASSERT_TRUE(clientes.PorCgc("11222333000181"));
  const auto loja = clientes.PorCgc("11222333000181");
  EXPECT_EQ(loja->CODIGO, 4);
  EXPECT_FALSE(loja->LIMITE) << "no limit is not a limit of zero";
  // Unlike LIMITE, the city code has no empty state: null reads as 0.
  EXPECT_EQ(loja->COD_CID, 0);
  // This number is in the table, as the CPF of customer 3. An empty result therefore shows that
  // the lookup compares the CGC column alone.
  EXPECT_FALSE(clientes.PorCgc("12345678909")) << "a CPF is not looked up as a CGC";
  EXPECT_FALSE(clientes.PorCodigo(5));
  EXPECT_FALSE(LeCliente(Db(), 5));
}

// NUMERO and CODCID are inserted as numbers but belong to the address, so the reader hands them
// over as plain digits: 1500 becomes "1500", with no separator or decimals.
TEST_F(Tabelas, TheCompanyRowReadsItsNumbersAsAddressText) {
  Db().ExecuteImmediate(
      "INSERT INTO TEMPRESA (CODIGO, EMPRESA, FANTASIA, RUA, NUMERO, COMPL, BAIRRO, CIDADE, CODCID, ESTADO, CEP, "
      "TELEFONE, CGC, INSCRICAO, CRT) VALUES (2, 'Morvela Ltda', 'Morvela', 'Av. B', 1500, 'sala 2', 'Centro', "
      "'Canoas', 4304606, 'RS', '92000-000', '5130001000', '11222333000181', '0240000001', '1')");
  Db().ExecuteImmediate("INSERT INTO TEMPRESA (CODIGO) VALUES (3)");

  LeitorEmpresas empresas(Db());
  const auto e = empresas.PorCodigo(2);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->EMPRESA, "Morvela Ltda");
  EXPECT_EQ(e->FANTASIA, "Morvela");
  EXPECT_EQ(e->RUA, "Av. B");
  EXPECT_EQ(e->NUMERO, "1500");
  EXPECT_EQ(e->COMPL, "sala 2");
  EXPECT_EQ(e->BAIRRO, "Centro");
  EXPECT_EQ(e->CIDADE, "Canoas");
  EXPECT_EQ(e->CODCID, "4304606");
  EXPECT_EQ(e->ESTADO, "RS");
  EXPECT_EQ(e->CEP, "92000-000");
  EXPECT_EQ(e->TELEFONE, "5130001000");
  EXPECT_EQ(e->CGC, "11222333000181");
  EXPECT_EQ(e->INSCRICAO, "0240000001");
  EXPECT_EQ(e->CRT, "1");

  const auto vazia = empresas.PorCodigo(3);
  ASSERT_TRUE(vazia);
  // A null number has to become empty text. Converting it through an integer first would give "0"
  // and put a false number into the address.
  EXPECT_EQ(vazia->NUMERO, "");
  EXPECT_EQ(vazia->CODCID, "");
  EXPECT_FALSE(LeEmpresa(Db(), 4));
}

}  // namespace
