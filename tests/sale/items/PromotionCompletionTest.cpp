// Wholesale prices and every promotion kind on sales made by the checkout's own completion ([F4] and
// [F10]): each row stays price x quantity, its net is that less its discount and never more than the
// line cost before the promotions, and the order's total is the sum of the rows' net.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/db/Query.h"
#include "platform/types/Numeros.h"
#include "tests/db/support/TestDatabase.h"
#include "tests/support/VendaGravadaPelaConclusao.h"

namespace morvela::sale::items {
namespace {

Currency C(const std::string& t) { return Currency::ParseBR(t); }

void Executa(db::Database& banco, const std::string& sql) {
  banco.ExecuteImmediate(sql);
  banco.CommitRetaining();
}

// Products 1 (wholesale 7,50 from 10 units, sold at 8,00) and 2 to 5 (5,00 each, one promotion kind each).
void Cadastra(db::Database& banco) {
  Executa(banco,
          "insert into PRODUTOS (CODIGO, DESCRICAO, UNIDADE, STATUS, PRECOVENDA, USA_PRECOATACADO, PRECOATACADO, "
          "QTD_ATACADO) values (1, 'ATACADO', 'UN', 'A', 8, 'S', 7.5, 10)");
  for (int codigo = 2; codigo <= 5; ++codigo)
    Executa(banco, "insert into PRODUTOS (CODIGO, DESCRICAO, UNIDADE, STATUS, PRECOVENDA) values (" +
                       std::to_string(codigo) + ", 'PROMO " + std::to_string(codigo) + "', 'UN', 'A', 5)");
  // Kind 0: 1,00 a unit from 3; kind 1: 1,00 a unit per group of 3; kind 2: one unit free for every
  // two at 3,00; kind 3: 0,50 a unit once 3 units are in the sale.
  const char* promocoes[][2] = {
      {"2", "0, 3, 1, 0, 0"}, {"3", "1, 3, 1, 0, 0"}, {"4", "2, 2, 0, 1, 3"}, {"5", "3, 3, 0.5, 0, 0"}};
  int id = 1;
  for (const auto& p : promocoes) {
    const std::string valores = p[1];
    const std::string kind = valores.substr(0, valores.find(','));
    Executa(banco,
            "insert into PROMOCAO (ID_PROMOCAO, NOME_PROMOCAO, DATA_INI, DATA_FIM, INDEX_PROMOCAO, HORA_INI, HORA_FIM, "
            "SEG, TER, QUA, QUI, SEX, SAB, DOM, ATIVA) values (" +
                std::to_string(id) + ", 'PROMO', '2026-03-01', '2026-03-31', " + kind +
                ", '00:00:00', '23:59:59', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S')");
    const std::string resto = valores.substr(valores.find(',') + 1);  // QTD_MIN, DESC_VALOR, QTD_PROMOCAO, PRECOVENDA
    Executa(banco,
            "insert into ITENS_PROMOCAO (ID_PROMOCAO, CODPRODUTO, QTD_MIN, DESC_VALOR, QTD_PROMOCAO, PRECOVENDA, "
            "QTD_LIMITE) values (" +
                std::to_string(id) + ", " + p[0] + ", " + resto + ", 0)");
    ++id;
  }
}

struct Caso {
  const char* nome;
  testsupport::ItemDaVendaGravada item;
  const char* liquido;  // the row's net after the promotions
};

const Caso kCasos[] = {
    {"wholesale below the line's price", {1, "10"}, "75,00"},
    {"wholesale under the minimum quantity", {1, "9"}, "72,00"},
    {"quote line at 7,00, wholesale above it", {1, "10", "7,00"}, "70,00"},
    {"quote line at 7,80, wholesale below it", {1, "10", "7,80"}, "75,00"},
    {"line discount larger than the wholesale's", {1, "10", "", "6,00"}, "74,00"},
    {"kind 0", {2, "4"}, "16,00"},
    {"kind 1", {3, "7"}, "29,00"},
    {"kind 2", {4, "3"}, "6,00"},
    {"kind 2 on a line priced below its price", {4, "5", "1,00"}, "5,00"},
    {"kind 3", {5, "4"}, "18,00"},
};

struct Row {
  Currency preco, quantidade, total, desconto;
};

std::vector<Row> Rows(db::Database& banco, int numero) {
  db::Query q(banco);
  q.SQL.Add("select PRECO, QUANTIDADE, VALOR_TOTAL, DESCONTO from ITENS where NROPED = :N order by SEQ");
  q.ParamByName("N").AsInteger(numero);
  q.Open();
  std::vector<Row> v;
  for (; !q.Eof(); q.Next())
    v.push_back({q.FieldByName("PRECO").AsCurrency(), q.FieldByName("QUANTIDADE").AsCurrency(),
                 q.FieldByName("VALOR_TOTAL").AsCurrency(),
                 q.FieldByName("DESCONTO").IsNull() ? Currency() : q.FieldByName("DESCONTO").AsCurrency()});
  return v;
}

Currency TotalDoPedido(db::Database& banco, int numero) {
  db::Query q(banco);
  q.SQL.Add("select VL_TOTAL from PEDIDOS where NUMERO = :N");
  q.ParamByName("N").AsInteger(numero);
  q.Open();
  return q.FieldByName("VL_TOTAL").AsCurrency();
}

TEST(PromotionCompletion, RowsStayPriceTimesQuantityAndNoPromotionRaisesALine) {
  auto t = dbtest::TestDatabase::Terminal();
  db::Database& banco = t->Db();
  Cadastra(banco);
  for (const bool semNFCe : {false, true}) {
    for (const Caso& c : kCasos) {
      SCOPED_TRACE(std::string(semNFCe ? "[F10] " : "[F4] ") + c.nome);
      testsupport::VendaGravada v;
      v.itens = {c.item};
      v.semNFCe = semNFCe;
      v.pagamentos = {{1, "DINHEIRO", 1, c.liquido}};
      const auto r = testsupport::GravaVendaPelaConclusao(banco, v);
      const std::vector<Row> rows = Rows(banco, r.numero);
      ASSERT_EQ(rows.size(), 1u);
      const Row& row = rows[0];
      const Currency preco = c.item.preco[0] ? C(c.item.preco) : C(c.item.produto == 1 ? "8,00" : "5,00");
      const Currency antes = MultiplicaArredonda(preco, C(c.item.quantidade), 2) - C(c.item.desconto);
      const Currency bruto = MultiplicaArredonda(row.preco, row.quantidade, 2);
      // Both completions store the row's net as its total, its discount beside it.
      const Currency liquido = row.total;
      EXPECT_EQ(row.total + row.desconto, bruto) << "price x quantity";
      EXPECT_LE(liquido, antes) << "no promotion raises a line";
      EXPECT_EQ(liquido, C(c.liquido));
      EXPECT_EQ(TotalDoPedido(banco, r.numero), liquido) << "the order is the sum of its rows' net";
    }
  }
}

// All kinds in one sale: the order's total is the sum of its rows' net.
TEST(PromotionCompletion, OneSaleWithEveryKind) {
  auto t = dbtest::TestDatabase::Terminal();
  db::Database& banco = t->Db();
  Cadastra(banco);
  for (const bool semNFCe : {false, true}) {
    SCOPED_TRACE(semNFCe ? "[F10]" : "[F4]");
    testsupport::VendaGravada v;
    Currency esperado;
    // One line of each product (another line of a product would change its promotion's quantity).
    const std::vector<std::string> nomes = {"quote line at 7,00, wholesale above it", "kind 0", "kind 1", "kind 2",
                                            "kind 3"};
    for (const Caso& c : kCasos)
      if (std::find(nomes.begin(), nomes.end(), c.nome) != nomes.end()) {
        v.itens.push_back(c.item);
        esperado += C(c.liquido);
      }
    v.semNFCe = semNFCe;
    v.pagamentos = {{1, "DINHEIRO", 1, esperado.FormatBR(2)}};
    const auto r = testsupport::GravaVendaPelaConclusao(banco, v);
    Currency soma;
    for (const Row& row : Rows(banco, r.numero)) {
      EXPECT_EQ(row.total + row.desconto, MultiplicaArredonda(row.preco, row.quantidade, 2));
      soma += row.total;
    }
    EXPECT_EQ(TotalDoPedido(banco, r.numero), soma);
    EXPECT_EQ(soma, esperado);
  }
}

}  // namespace
}  // namespace morvela::sale::items
