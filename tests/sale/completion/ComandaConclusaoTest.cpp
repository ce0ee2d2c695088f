// A restaurant tab paid through the completion: chosen items (one of them for part of its
// quantity) marked paid, then the rest closing the table; a failing completion leaves the tab as
// it was; a tab paid in several sales is cleaned up by the last one only.
#include "ConclusaoFixture.h"

#include <gtest/gtest.h>

#include "platform/db/UnitOfWork.h"

using namespace morvela;
using namespace morvela::sale::completion;
using namespace morvela::sale::completion::teste;

namespace {

class ComandaConclusao : public ::testing::Test {
 protected:
  ComandaConclusao() : t_(dbtest::TestDatabase::Terminal()) {
    Executa(db(), "INSERT INTO MESA (ID_MESA, NUM_MESA, STATUS, VALOR_ANTECIPADO) VALUES (7, 12, 'A', 0)");
    // 2 x 8,00, 3 x 5,00 (two of them paid now), 1 x 20,00 already paid before.
    Item(70, 1, "2", "8,00", "N");
    Item(71, 2, "3", "5,00", "N");
    Item(72, 3, "1", "20,00", "S");
  }
  db::Database& db() { return t_->Db(); }
  void Item(int id, int produto, const char* qtd, const char* unit, const char* pago) {
    db::Query q(db());
    q.SQL.Add("INSERT INTO MESA_ITENS (ID_MESAITENS, FK_MESA, FK_PRODUTO, QTD, VAL_UNITARIO, TOTAL_ITEM, PAGO,");
    q.SQL.Add("  NOME_PRODUTO, JA_IMPRIMIU_COZINHA) VALUES (:ID, 7, :PROD, :QTD, :UNIT, :TOTAL, :PAGO, :NOME, 'S')");
    q.ParamByName("ID").AsInteger(id);
    q.ParamByName("PROD").AsInteger(produto);
    q.ParamByName("QTD").AsCurrency(C(qtd));
    q.ParamByName("UNIT").AsCurrency(C(unit));
    q.ParamByName("TOTAL").AsCurrency(C(qtd).Multiply(C(unit)));
    q.ParamByName("PAGO").AsString(pago);
    q.ParamByName("NOME").AsString("ITEM " + std::to_string(produto));
    q.ExecSQL();
    db().CommitRetaining();
  }
  static sale::ProdutoSelecionado Selecionado(int id, int produto, const char* qtd, const char* unit) {
    sale::ProdutoSelecionado s;
    s.ID_MESA_ITENS = id;
    s.COD_PRODUTO = produto;
    s.QTD = C(qtd);
    s.VALOR_UNIT = C(unit);
    s.VALOR_TOTAL = C(qtd).Multiply(C(unit));
    s.PAGAR = true;
    return s;
  }
  static sale::LinhaMesa Fechamento(const char* tipo, int id) {
    sale::LinhaMesa l;
    l.Id_Mesa = 7;
    l.Num_Mesa = 12;
    l.FECHAMENTO = tipo;
    l.ID_MESA_ITENS = id;
    return l;
  }
  // A cash sale of the tab's lines through the completion.
  void Paga(VendaParaConcluir v, const char* valor, const GanchosConclusao& g = {}) {
    PagamentoConcluido p;
    p.formas = {Forma(1, "Dinheiro", 1, valor)};
    db::RunInUnitOfWork(db(), [&] { GravaConclusao(db(), {}, v, p, g, Quando()); });
  }
  VendaParaConcluir Venda(const std::vector<sale::ProdutoSelecionado>& selecao, bool parcial,
                          std::vector<sale::LinhaMesa> linhas) {
    VendaTeste venda(db());
    std::vector<sale::items::LinhaItem> itens;
    for (const auto& s : selecao) {
      std::string qtd = s.QTD.FormatBRNoGrouping(3), unit = s.VALOR_UNIT.FormatBRNoGrouping(2);
      itens.push_back(Linha(s.COD_PRODUTO, qtd.c_str(), unit.c_str()));
    }
    venda.Abre(itens);
    VendaParaConcluir v = venda.Dados();
    v.fecharMesa = true;
    v.comanda.parcial = parcial;
    v.comanda.selecionados = selecao;
    v.comanda.linhas = std::move(linhas);
    return v;
  }
  std::string Itens() {
    db::Query q(db());
    q.SQL.Add("select FK_PRODUTO, QTD, TOTAL_ITEM, COALESCE(PAGO,'N') as PAGO from MESA_ITENS");
    q.SQL.Add("order by FK_PRODUTO, PAGO, QTD");
    q.Open();
    std::string t;
    for (; !q.Eof(); q.Next())
      t += std::to_string(q.FieldByName("FK_PRODUTO").AsInteger()) + ":" +
           q.FieldByName("QTD").AsCurrency().FormatBRNoGrouping(3) + ":" +
           q.FieldByName("TOTAL_ITEM").AsCurrency().FormatBRNoGrouping(2) + ":" + q.FieldByName("PAGO").AsString() +
           " ";
    return t;
  }

  std::unique_ptr<dbtest::TestDatabase> t_;
};

TEST_F(ComandaConclusao, ChosenItemsArePaidThenTheRestClosesTheTable) {
  const std::string antes = Itens();
  EXPECT_EQ(antes, "1:2,000:16,00:N 2:3,000:15,00:N 3:1,000:20,00:S ");
  // Item 70 whole and two of the three of item 71.
  Paga(Venda({Selecionado(70, 1, "2", "8,00"), Selecionado(71, 2, "2", "5,00")}, true,
             {Fechamento("P", 70), Fechamento("P", 71)}),
       "26,00");
  EXPECT_EQ(Itens(), "1:2,000:16,00:S 2:1,000:5,00:N 2:2,000:10,00:S 3:1,000:20,00:S ");
  EXPECT_EQ(Conta(db(), "MESA where ID_MESA = 7"), 1);
  // The unpaid rest as a whole-table payment: the tab leaves with all of its rows.
  const std::int32_t resto = std::stoi(Valor(db(), "select ID_MESAITENS from MESA_ITENS where PAGO = 'N'"));
  Paga(Venda({Selecionado(resto, 2, "1", "5,00")}, false, {Fechamento("T", resto)}), "5,00");
  EXPECT_EQ(Conta(db(), "MESA_ITENS"), 0);
  EXPECT_EQ(Conta(db(), "MESA"), 0);
}

TEST_F(ComandaConclusao, AFailedCompletionLeavesTheTabWhole) {
  const std::string antes = Itens();
  GanchosConclusao g;
  g.AtualizaSaldo_Deposito = [](std::int32_t) { throw std::runtime_error("estoque indisponível"); };
  for (bool parcial : {true, false}) {
    SCOPED_TRACE(parcial ? "partial" : "full");
    const VendaParaConcluir v =
        Venda({Selecionado(71, 2, "1", "5,00")}, parcial, {Fechamento(parcial ? "P" : "T", 71)});
    EXPECT_THROW(Paga(v, "5,00", g), FalhaConclusao);
    EXPECT_EQ(Itens(), antes);
    EXPECT_EQ(Conta(db(), "MESA where ID_MESA = 7"), 1);
    EXPECT_EQ(Conta(db(), "PEDIDOS where FATURADO = 'S' and NUMERO = " + std::to_string(v.numeroPedido)), 0);
  }
}

TEST_F(ComandaConclusao, ATabPaidInSeveralSalesIsClosedByTheLastOne) {
  sale::ProdutoSelecionado pessoa = Selecionado(70, 1, "1", "17,00");
  pessoa.PAGAR = false;
  for (int restantes : {3, 2, 1}) {
    VendaParaConcluir v = Venda({pessoa}, false, {Fechamento("T", 70)});
    v.qtdImpressoes = restantes;
    Paga(v, "17,00");
    EXPECT_EQ(Conta(db(), "MESA_ITENS"), restantes > 1 ? 3 : 0) << restantes;
  }
  EXPECT_EQ(Conta(db(), "MESA"), 0);
}

}  // namespace
