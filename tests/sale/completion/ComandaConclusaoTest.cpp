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

// The whole-table lines that name the rows the payment covers.
std::vector<sale::LinhaMesa> Cobrados(std::vector<sale::LinhaMesa> linhas, std::initializer_list<int> ids) {
  for (int id : ids) {
    sale::LinhaMesa l;
    l.Id_Mesa = 7;
    l.Num_Mesa = 12;
    l.FECHAMENTO = "T";
    l.ID_MESA_ITENS = id;
    l.PAGAR = true;
    linhas.push_back(l);
  }
  return linhas;
}

TEST_F(ComandaConclusao, ChosenItemsArePaidThenTheRestClosesTheTable) {
  const std::string antes = Itens();
  EXPECT_EQ(antes, "1:2,000:16,00:N 2:3,000:15,00:N 3:1,000:20,00:S ");
  // Item 70 whole and two of the three of item 71.
  Paga(Venda({Selecionado(70, 1, "2", "8,00"), Selecionado(71, 2, "2", "5,00")}, true,
             {Fechamento("P", 70), Fechamento("P", 71)}),
       "26,00");
  EXPECT_EQ(Itens(), "1:2,000:16,00:S 2:1,000:5,00:N 2:2,000:10,00:S 3:1,000:20,00:S ");
  EXPECT_EQ(Conta(db(), "MESA where ID_MESA = 7"), 1);
  // The unpaid rest as a whole-table payment, its row named as the tabs screen hands it over: the tab leaves with
  // all of its rows.
  const std::int32_t resto = std::stoi(Valor(db(), "select ID_MESAITENS from MESA_ITENS where PAGO = 'N'"));
  Paga(Venda({Selecionado(resto, 2, "1", "5,00")}, false, Cobrados({Fechamento("T", resto)}, {resto})), "5,00");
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
  // The bill by persons as the tabs screen hands it over: the line of the persons and the rows it covers.
  sale::LinhaMesa pessoas = Fechamento("T", 70);
  pessoas.QTD = C("3");
  pessoas.VL_TOTAL = C("51,00");
  for (int restantes : {3, 2, 1}) {
    VendaParaConcluir v = Venda({pessoa}, false, Cobrados({pessoas}, {70, 71}));
    v.qtdImpressoes = restantes;
    Paga(v, "17,00");
    EXPECT_EQ(Conta(db(), "MESA_ITENS"), restantes > 1 ? 3 : 0) << restantes;
  }
  EXPECT_EQ(Conta(db(), "MESA"), 0);
}

TEST_F(ComandaConclusao, AFullCloseTakesOnlyTheItemsItChargedAndLeavesThoseAddedMeanwhile) {
  // The table was loaded with an advance of 10,00, which its lines carry.
  Executa(db(), "UPDATE MESA SET VALOR_ANTECIPADO = 10 WHERE ID_MESA = 7");
  std::vector<sale::LinhaMesa> linhas = Cobrados({Fechamento("T", 71)}, {70, 71});
  for (sale::LinhaMesa& l : linhas) l.VALOR_PAGO = C("10");
  const VendaParaConcluir v =
      Venda({Selecionado(70, 1, "2", "8,00"), Selecionado(71, 2, "3", "5,00")}, false, std::move(linhas));
  // A waiter adds a dessert at another terminal after the table was loaded.
  Item(73, 4, "1", "9,00", "N");
  Paga(v, "31,00");
  EXPECT_EQ(Itens(), "4:1,000:9,00:N ");
  EXPECT_EQ(Conta(db(), "MESA where ID_MESA = 7"), 1);
  EXPECT_EQ(Valor(db(), "select VALOR_ANTECIPADO from MESA where ID_MESA = 7"), "0.00");
  // The dessert paid alone afterwards closes the table.
  Paga(Venda({Selecionado(73, 4, "1", "9,00")}, false, Cobrados({Fechamento("T", 73)}, {73})), "9,00");
  EXPECT_EQ(Conta(db(), "MESA_ITENS"), 0);
  EXPECT_EQ(Conta(db(), "MESA"), 0);
}

TEST_F(ComandaConclusao, AnItemAnotherTerminalTookFirstIsRefusedAndNothingIsCharged) {
  struct Caso {
    const char* nome;
    bool parcial;
    const char* qtd;  // of item 71 paid now
    const char* mudanca;
  };
  const Caso casos[] = {
      {"chosen item paid meanwhile", true, "3", "UPDATE MESA_ITENS SET PAGO = 'S' WHERE ID_MESAITENS = 71"},
      {"part of an item paid meanwhile", true, "2",
       "UPDATE MESA_ITENS SET QTD = 1, TOTAL_ITEM = 5 WHERE ID_MESAITENS = 71"},
      {"chosen item deleted meanwhile", true, "3", "DELETE FROM MESA_ITENS WHERE ID_MESAITENS = 71"},
      {"whole table, one item paid meanwhile", false, "3", "UPDATE MESA_ITENS SET PAGO = 'S' WHERE ID_MESAITENS = 71"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    t_ = dbtest::TestDatabase::Terminal();
    Executa(db(), "INSERT INTO MESA (ID_MESA, NUM_MESA, STATUS, VALOR_ANTECIPADO) VALUES (7, 12, 'A', 0)");
    Item(70, 1, "2", "8,00", "N");
    Item(71, 2, "3", "5,00", "N");
    const VendaParaConcluir v = c.parcial ? Venda({Selecionado(70, 1, "2", "8,00"), Selecionado(71, 2, c.qtd, "5,00")},
                                                  true, {Fechamento("P", 70), Fechamento("P", 71)})
                                          : Venda({Selecionado(70, 1, "2", "8,00"), Selecionado(71, 2, c.qtd, "5,00")},
                                                  false, Cobrados({Fechamento("T", 71)}, {70, 71}));
    Executa(db(), c.mudanca);
    const std::string antes = Itens();
    try {
      Paga(v, "31,00");
      ADD_FAILURE() << "charged";
    } catch (const FalhaConclusao& e) {
      EXPECT_EQ(e.Etapa(), EtapaConclusao::LimpaComanda);
      EXPECT_NE(std::string(e.what()).find("o item 71 da mesa/comanda já foi pago ou retirado em outro terminal"),
                std::string::npos)
          << e.what();
    }
    EXPECT_EQ(Itens(), antes);
    EXPECT_EQ(Conta(db(), "CAIXA where COD_PEDIDO = " + std::to_string(v.numeroPedido)), 0);
    EXPECT_EQ(Conta(db(), "MESA where ID_MESA = 7"), 1);
  }
}

TEST_F(ComandaConclusao, APaymentByPersonsTakesTheItemsWithItsFirstPartAndIsPricedToTheBill) {
  // 31,00 unpaid over three persons: 10,33 + 10,33 + 10,34.
  sale::ProdutoSelecionado pessoa = Selecionado(70, 1, "1", "10,33");
  pessoa.PAGAR = false;
  sale::LinhaMesa linha = Fechamento("T", 70);
  linha.QTD = C("3");
  linha.VL_TOTAL = C("31,00");
  const std::vector<sale::LinhaMesa> linhas = Cobrados({linha}, {70, 71});
  VendaParaConcluir primeira = Venda({pessoa}, false, linhas);
  primeira.qtdImpressoes = 3;
  Paga(primeira, "10,33");
  // The items are taken: another terminal's payment of them is refused from here on.
  EXPECT_EQ(Conta(db(), "MESA_ITENS where PAGO = 'S'"), 3);
  EXPECT_THROW(Paga(Venda({Selecionado(70, 1, "2", "8,00")}, true, {Fechamento("P", 70)}), "16,00"), FalhaConclusao);
  // The part still owed is priced for the next sale; the last takes what is left.
  const sale::ComandaVenda c{linhas, {pessoa}};
  EXPECT_EQ(sale::ParteDaPessoa(c, 2).Cds_Produtos_Selecionados[0].VALOR_TOTAL, C("10,33"));
  EXPECT_EQ(sale::ParteDaPessoa(c, 1).Cds_Produtos_Selecionados[0].VALOR_TOTAL, C("10,34"));
  for (int restantes : {2, 1}) {
    const sale::ComandaVenda parte = sale::ParteDaPessoa(c, restantes);
    VendaParaConcluir v = Venda(parte.Cds_Produtos_Selecionados, false, parte.Cds_Mesa);
    v.qtdImpressoes = restantes;
    Paga(v, restantes == 1 ? "10,34" : "10,33");
  }
  EXPECT_EQ(Conta(db(), "MESA_ITENS"), 0);
  EXPECT_EQ(Conta(db(), "MESA"), 0);
}

}  // namespace
