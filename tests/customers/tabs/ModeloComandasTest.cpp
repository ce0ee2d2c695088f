// The tables-and-tabs model on a real terminal database: marking whole and part quantities, the
// selection and table amounts, splitting into shares, dividing by persons, the hand-over of
// "Selecionar", deleting and freeing under the administrator rule, the search and the report.
#include "customers/tabs/ModeloComandas.h"

#include <gtest/gtest.h>

#include "customers/tabs/AdiantamentoComanda.h"

#include "platform/db/Query.h"
#include "tests/db/support/TestDatabase.h"

// This file's cases and helpers, apart from those of the other files compiled in its batch.
namespace modelo_comandas_test {
namespace {

using namespace morvela;
using namespace morvela::customers::tabs;

namespace {

Currency C(const char* t) { return Currency::ParseBR(t); }

void Executa(db::Database& banco, const std::string& sql) {
  banco.ExecuteImmediate(sql);
  banco.CommitRetaining();
}

long Conta(db::Database& banco, const std::string& sql) {
  db::Query q(banco);
  q.SQL.Add("select count(*) as N from " + sql);
  q.Open();
  return static_cast<long>(q.FieldByName("N").AsInt64());
}

class Comandas : public ::testing::Test {
 protected:
  Comandas() : t_(dbtest::TestDatabase::Terminal()) {
    Executa(db(), "INSERT INTO PRODUTOS (CODIGO, DESCRICAO, PRECOVENDA) VALUES (900, 'CONSUMO RESTAURANTE', 0)");
    Executa(db(), "INSERT INTO PRODUTOS (CODIGO, DESCRICAO, PRECOVENDA) VALUES (1, 'CERVEJA', 8)");
    Executa(db(), "INSERT INTO PRODUTOS (CODIGO, DESCRICAO, PRECOVENDA) VALUES (2, 'PORCAO', 40)");
    Executa(db(), "INSERT INTO MESA (ID_MESA, NUM_MESA, STATUS, VALOR_ANTECIPADO) VALUES (1, 12, 'A', 0)");
    Executa(db(), "INSERT INTO MESA (ID_MESA, NUM_MESA, STATUS, VALOR_ANTECIPADO) VALUES (2, 5, 'A', 30)");
    Executa(db(), "INSERT INTO MESA (ID_MESA, NUM_MESA, STATUS, VALOR_ANTECIPADO) VALUES (3, 7, 'F', 0)");
    // Table 12: 3 beers (24,00), a portion (40,00), a paid portion (36,00): 100,00.
    Item(10, 1, 1, "3", "8,00", "N");
    Item(11, 1, 2, "1", "40,00", "N");
    Item(12, 1, 2, "1", "36,00", "S");
    // Table 5: 100,00 with an advance of 30,00.
    Item(20, 2, 2, "2", "50,00", "N");
    Executa(db(), "ALTER SEQUENCE GEN_MESAITENS RESTART WITH 100");
    config.codProduto = 900;
    interacao.Mensagem = [this](const std::string& t) { mensagens.push_back(t); };
    interacao.Confirma = [this](const std::string& t) {
      perguntas.push_back(t);
      return sim;
    };
    interacao.EntraQtd = [this](Currency) { return quantidade; };
    interacao.LoginAdministrador = [this] { return login; };
  }
  db::Database& db() { return t_->Db(); }
  void Item(int id, int mesa, int produto, const char* qtd, const char* unit, const char* pago) {
    db::Query q(db());
    q.SQL.Add("INSERT INTO MESA_ITENS (ID_MESAITENS, FK_MESA, FK_PRODUTO, QTD, VAL_UNITARIO, TOTAL_ITEM, PAGO,");
    q.SQL.Add("  PARALEVAR) VALUES (:ID, :MESA, :PROD, :QTD, :UNIT, :TOTAL, :PAGO, 'N')");
    q.ParamByName("ID").AsInteger(id);
    q.ParamByName("MESA").AsInteger(mesa);
    q.ParamByName("PROD").AsInteger(produto);
    q.ParamByName("QTD").AsCurrency(C(qtd));
    q.ParamByName("UNIT").AsCurrency(C(unit));
    q.ParamByName("TOTAL").AsCurrency(C(qtd).Multiply(C(unit)));
    q.ParamByName("PAGO").AsString(pago);
    q.ExecSQL();
    db().CommitRetaining();
  }
  // The model on table `numero`.
  ModeloComandas& Abre(int numero) {
    modelo = std::make_unique<ModeloComandas>(db(), config, interacao);
    modelo->Pesquisa(std::to_string(numero));
    return *modelo;
  }
  static std::string Linhas(const ModeloComandas& m) {
    std::string t;
    for (const ItemMesa& i : m.Itens())
      t += i.PRODUTO + ":" + i.QTD.FormatBRNoGrouping(0) + ":" + i.VL_TOTAL.FormatBRNoGrouping(2) +
           (i.PAGAR ? "*" : "") + " ";
    return t;
  }

  std::unique_ptr<dbtest::TestDatabase> t_;
  ConfigComandas config;
  InteracaoComandas interacao;
  std::unique_ptr<ModeloComandas> modelo;
  std::vector<std::string> mensagens, perguntas;
  bool sim = true;
  std::optional<Currency> quantidade;
  std::optional<bool> login;
};

}  // namespace

TEST_F(Comandas, ListsOpenTablesAndFindsThemByNumberOrScannedCode) {
  ModeloComandas m(db(), config, interacao);
  m.Pesquisa();
  ASSERT_EQ(m.Mesas().size(), 2u);
  EXPECT_EQ(m.Mesas()[0].NUM_MESA, 5);
  EXPECT_EQ(m.MesaAtual()->NUM_MESA, 5);
  for (const char* texto : {"12", "0000000000123", "000000000012"}) {
    m.Pesquisa(texto);
    ASSERT_EQ(m.Mesas().size(), 1u) << texto;
    EXPECT_EQ(m.MesaAtual()->NUM_MESA, 12) << texto;
  }
  m.Pesquisa("7");  // closed
  EXPECT_TRUE(m.Mesas().empty());
  EXPECT_EQ(NumeroDaPesquisa("ABC"), std::nullopt);
}

TEST_F(Comandas, MarkingWholeAndPartQuantities) {
  struct Caso {
    const char* nome;
    std::size_t linha;
    std::optional<Currency> quantidade;
    Marcacao esperada;
    const char* linhas;
    const char* selecao;  // Total_Prod_Selecao
    const char* mensagem;
  };
  const Caso casos[] = {
      {"one of one", 1, std::nullopt, Marcacao::Marcada, "CERVEJA:3:24,00 PORCAO:1:40,00* PORCAO:1:36,00 ", "40,00",
       ""},
      {"part of three", 0, C("2"), Marcacao::Marcada, "CERVEJA:2:16,00* CERVEJA:1:8,00 PORCAO:1:40,00 PORCAO:1:36,00 ",
       "16,00", ""},
      {"all three", 0, C("3"), Marcacao::Marcada, "CERVEJA:3:24,00* PORCAO:1:40,00 PORCAO:1:36,00 ", "24,00", ""},
      {"more than there is", 0, C("4"), Marcacao::Nada, "CERVEJA:3:24,00 PORCAO:1:40,00 PORCAO:1:36,00 ", "0,00",
       "Quantidade maior que a permitida, refaça o lançamento"},
      {"zero", 0, C("0"), Marcacao::Nada, "CERVEJA:3:24,00 PORCAO:1:40,00 PORCAO:1:36,00 ", "0,00", ""},
      {"a paid line", 2, std::nullopt, Marcacao::Nada, "CERVEJA:3:24,00 PORCAO:1:40,00 PORCAO:1:36,00 ", "0,00", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    mensagens.clear();
    quantidade = c.quantidade;
    ModeloComandas& m = Abre(12);
    EXPECT_EQ(m.Marca(c.linha), c.esperada);
    EXPECT_EQ(Linhas(m), c.linhas);
    EXPECT_EQ(m.Valores().Total_Prod_Selecao, C(c.selecao));
    EXPECT_EQ(m.Valores().Total_Mesa, C("100,00"));
    EXPECT_EQ(m.Valores().Total_Pago, C("36,00"));
    EXPECT_EQ(m.Valores().Total_Produtos_Pagar, C("64,00") - C(c.selecao));
    EXPECT_EQ(mensagens.empty() ? std::string() : mensagens.front(), c.mensagem);
  }
  // Marked again: unmarked, and the selection follows.
  quantidade = C("2");
  ModeloComandas& m = Abre(12);
  m.Marca(0);
  m.Marca(2);
  ASSERT_EQ(m.Selecao().size(), 2u);
  EXPECT_EQ(m.Marca(0), Marcacao::Desmarcada);
  ASSERT_EQ(m.Selecao().size(), 1u);
  EXPECT_EQ(m.Selecao()[0].PRODUTO, "PORCAO");
  m.RemoveDaSelecao(0);
  EXPECT_TRUE(m.Selecao().empty());
  EXPECT_FALSE(m.Itens()[2].PAGAR);
}

TEST_F(Comandas, ServiceAndPersons) {
  config.cobraServico = true;
  config.percServico = C("10");
  Executa(db(), "UPDATE MESA_ITENS SET PAGO = 'N' WHERE ID_MESAITENS = 12");
  ModeloComandas& m = Abre(12);
  EXPECT_EQ(m.Valores().Adicional, C("10,00"));
  EXPECT_EQ(m.Valores().Totalizacao, C("110,00"));
  m.DefinePessoas(3);
  EXPECT_EQ(m.Valores().Valor_Pessoa, C("36,67"));
  const auto entrega = m.PagaPorPessoa();
  ASSERT_TRUE(entrega);
  EXPECT_EQ(entrega->Qtd_Impressoes, 3);
  EXPECT_FALSE(entrega->Fechar_Mesa_Parcial);
  ASSERT_EQ(entrega->comanda.Cds_Produtos_Selecionados.size(), 1u);
  const auto& linha = entrega->comanda.Cds_Produtos_Selecionados[0];
  EXPECT_EQ(linha.COD_PRODUTO, 900);
  EXPECT_EQ(linha.PRODUTO, "CONSUMO RESTAURANTE");
  // The parts add up to the bill: 110,00 over three persons is 36,67 + 36,67 + 36,66, each the
  // line (33,34) and the fee (3,33) of its sale, the last one taking what is left of each.
  EXPECT_EQ(linha.VALOR_UNIT, C("33,34"));
  ASSERT_GE(entrega->comanda.Cds_Mesa.size(), 1u);
  EXPECT_EQ(entrega->comanda.Cds_Mesa[0].FECHAMENTO, "T");
  EXPECT_EQ(entrega->comanda.Cds_Mesa[0].SERVICO, C("3,33"));
  EXPECT_EQ(sale::PessoasDaComanda(entrega->comanda), 3);
  Currency cobrado;
  for (int restantes = 3; restantes >= 1; --restantes) {
    const sale::ComandaVenda parte = sale::ParteDaPessoa(entrega->comanda, restantes);
    cobrado += parte.Cds_Produtos_Selecionados[0].VALOR_TOTAL;
    for (const sale::LinhaMesa& l : parte.Cds_Mesa) cobrado += l.SERVICO;
  }
  EXPECT_EQ(cobrado, C("110,00"));
  EXPECT_EQ(sale::ParteDaPessoa(entrega->comanda, 1).Cds_Produtos_Selecionados[0].VALOR_UNIT, C("33,32"));
  // The clean-up after the last part takes the rows loaded, and only those.
  EXPECT_EQ(sale::ItensCobrados(entrega->comanda), (std::vector<std::int32_t>{10, 11, 12}));
  m.DefinePessoas(0);
  EXPECT_FALSE(m.PagaPorPessoa());
}

// Each person but the last pays the amount "R$ p/ Pessoa" shows, fee included; the last pays what
// is left; the parts, as the sales of the persons charge them, add up to "Valor Total à Pagar".
TEST_F(Comandas, EachPersonPaysTheAmountShownAndThePartsAddUpToTheBill) {
  struct Caso {
    const char* consumo;
    const char* percentual;  // "0": no service
    int pessoas;
    const char* porPessoa;  // as shown
  };
  const Caso casos[] = {
      {"100,00", "10", 3, "36,67"}, {"10,00", "0", 3, "3,33"}, {"0,05", "0", 2, "0,02"},  {"33,33", "12,5", 4, "9,38"},
      {"7,77", "13", 7, "1,25"},    {"0,10", "10", 6, "0,02"}, {"1,00", "10", 8, "0,14"}, {"250,00", "10", 1, "275,00"},
  };
  int mesa = 40;
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.consumo) + " + " + c.percentual + " % over " + std::to_string(c.pessoas));
    ++mesa;
    Executa(db(), "INSERT INTO MESA (ID_MESA, NUM_MESA, STATUS, VALOR_ANTECIPADO) VALUES (" + std::to_string(mesa) +
                      ", " + std::to_string(mesa) + ", 'A', 0)");
    Item(1000 + mesa, mesa, 1, "1", c.consumo, "N");
    config.cobraServico = std::string(c.percentual) != "0";
    config.percServico = C(c.percentual);
    ModeloComandas& m = Abre(mesa);
    m.DefineServico(config.cobraServico);
    m.DefinePessoas(c.pessoas);
    const Currency mostrado = m.Valores().Valor_Pessoa;
    const Currency conta = m.Valores().Total_pagar.RoundTo(2, Rounding::HalfEven);
    EXPECT_EQ(mostrado, C(c.porPessoa));
    const auto entrega = m.PagaPorPessoa();
    ASSERT_TRUE(entrega);
    ASSERT_EQ(entrega->Qtd_Impressoes, c.pessoas);
    // The first sale is the part handed over; each next one the part the completion prices.
    std::vector<sale::ComandaVenda> vendas{entrega->comanda};
    for (int restantes = c.pessoas - 1; restantes >= 1; --restantes)
      vendas.push_back(sale::ParteDaPessoa(entrega->comanda, restantes));
    Currency soma;
    for (std::size_t i = 0; i < vendas.size(); ++i) {
      const Currency linha = vendas[i].Cds_Produtos_Selecionados.at(0).VALOR_TOTAL;
      Currency taxa;
      for (const sale::LinhaMesa& l : vendas[i].Cds_Mesa) taxa += l.SERVICO;
      EXPECT_GE(linha, Currency()) << "part " << i + 1;
      EXPECT_GE(taxa, Currency()) << "part " << i + 1;
      if (i + 1 < vendas.size()) {
        EXPECT_EQ(linha + taxa, mostrado) << "part " << i + 1;
      }
      soma += linha + taxa;
    }
    EXPECT_EQ(soma, conta);
  }
}

TEST_F(Comandas, HandOver) {
  // Chosen items: one tab line each, paid in part.
  quantidade = C("2");
  {
    ModeloComandas& m = Abre(12);
    m.Marca(0);
    const EntregaComanda e = m.Seleciona();
    EXPECT_EQ(e.Codigo_Mesa, "12");
    EXPECT_TRUE(e.Fechar_Mesa_Parcial);
    EXPECT_EQ(e.Qtd_Impressoes, 0);
    ASSERT_EQ(e.comanda.Cds_Produtos_Selecionados.size(), 1u);
    EXPECT_EQ(e.comanda.Cds_Produtos_Selecionados[0].ID_MESA_ITENS, 10);
    EXPECT_EQ(e.comanda.Cds_Produtos_Selecionados[0].QTD, C("2"));
    ASSERT_EQ(e.comanda.Cds_Mesa.size(), 1u);
    EXPECT_EQ(e.comanda.Cds_Mesa[0].FECHAMENTO, "P");
  }
  // Nothing chosen: the whole unpaid table, line by line.
  {
    const EntregaComanda e = Abre(12).Seleciona();
    EXPECT_FALSE(e.Fechar_Mesa_Parcial);
    ASSERT_EQ(e.comanda.Cds_Produtos_Selecionados.size(), 2u);
    EXPECT_EQ(e.comanda.Cds_Mesa[0].FECHAMENTO, "T");
  }
  // An advance of 30,00 on 100,00: one line of what remains.
  {
    const EntregaComanda e = Abre(5).Seleciona();
    EXPECT_EQ(e.Qtd_Impressoes, 1);
    EXPECT_FALSE(e.Fechar_Mesa_Parcial);
    ASSERT_EQ(e.comanda.Cds_Produtos_Selecionados.size(), 1u);
    EXPECT_EQ(e.comanda.Cds_Produtos_Selecionados[0].VALOR_UNIT, C("70,00"));
    EXPECT_EQ(e.comanda.Cds_Produtos_Selecionados[0].COD_PRODUTO, 900);
  }
  // An advance that paid everything: nothing to ring, the table handed over to be closed.
  Executa(db(), "UPDATE MESA SET VALOR_ANTECIPADO = 100 WHERE ID_MESA = 2");
  {
    ModeloComandas& m = Abre(5);
    EXPECT_EQ(m.Valores().Total_pagar, Currency());
    const EntregaComanda e = m.Seleciona();
    EXPECT_EQ(e.Codigo_Mesa, "5");
    EXPECT_TRUE(e.comanda.Cds_Produtos_Selecionados.empty());
  }
}

// Chosen items on a table with an advance: what the table still owes after the advance is rung, also
// when the chosen items pass it; the table is handed over empty only when the advance paid it all.
TEST_F(Comandas, ChosenItemsOnATableWithAnAdvanceRingWhatItStillOwes) {
  struct Caso {
    const char* quantidade;  // of the 2 portions of 50,00 (100,00, advance 30,00)
    const char* total;       // rung up
    bool parcial;
  };
  for (const Caso& caso : {Caso{"1", "50,00", true}, Caso{"2", "70,00", false}}) {
    SCOPED_TRACE(caso.quantidade);
    quantidade = C(caso.quantidade);
    ModeloComandas& m = Abre(5);
    m.Marca(0);
    const EntregaComanda e = m.Seleciona();
    EXPECT_EQ(e.Codigo_Mesa, "5");
    EXPECT_EQ(e.Fechar_Mesa_Parcial, caso.parcial);
    EXPECT_FALSE(e.comanda.Cds_Produtos_Selecionados.empty());
    Currency total;
    for (const auto& l : e.comanda.Cds_Produtos_Selecionados) {
      EXPECT_GT(l.VALOR_UNIT, Currency());
      total += l.QTD.Multiply(l.VALOR_UNIT);
    }
    EXPECT_EQ(total, C(caso.total));
  }
}

TEST_F(Comandas, SplittingIntoShares) {
  // Shares in cents that add up to the item, the last one taking what is left.
  struct Caso {
    const char* total;
    int partes;
    std::vector<const char*> esperadas;
  };
  const Caso casos[] = {
      {"10,00", 3, {"3,33", "3,33", "3,34"}},
      {"40,00", 2, {"20,00", "20,00"}},
      {"110,00", 3, {"36,67", "36,67", "36,66"}},
      {"0,10", 3, {"0,03", "0,03", "0,04"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.total) + " / " + std::to_string(c.partes));
    std::vector<Currency> esperadas;
    for (const char* e : c.esperadas) esperadas.push_back(C(e));
    EXPECT_EQ(Partes(C(c.total), c.partes), esperadas);
  }
  // 1,10 in 20 shares: rounding each up would owe more than the item; every share is in cents and
  // the twenty add up to 1,10.
  const std::vector<Currency> vinte = Partes(C("1,10"), 20);
  ASSERT_EQ(vinte.size(), 20u);
  Currency soma;
  for (const Currency& v : vinte) {
    EXPECT_EQ(v, v.RoundTo(2, Rounding::HalfEven));
    EXPECT_GE(v, Currency());
    soma += v;
  }
  EXPECT_EQ(soma, C("1,10"));
  ModeloComandas& m = Abre(12);
  ASSERT_TRUE(m.Divide(1, 3));  // the portion of 40,00
  EXPECT_EQ(Linhas(m), "CERVEJA:3:24,00 PORCAO:1:36,00 1/3 PORCAO:1:13,33 1/3 PORCAO:1:13,33 1/3 PORCAO:1:13,34 ");
  EXPECT_EQ(m.Valores().Total_Mesa, C("100,00"));
  EXPECT_EQ(Conta(db(), "MESA_ITENS where ID_MESAITENS = 11"), 0);
  EXPECT_EQ(Conta(db(), "MESA_ITENS where FK_MESA = 1 and JA_IMPRIMIU_COZINHA = 'S' and PARALEVAR = 'N'"), 3);
  // A paid line is refused and stays.
  EXPECT_FALSE(m.Divide(1, 2));
  EXPECT_EQ(mensagens.back(), "Este produto não pode ser dividido porque já foi pago!");
  EXPECT_EQ(Conta(db(), "MESA_ITENS where FK_MESA = 1"), 5);
}

TEST_F(Comandas, FreeingATableTakesItAndItsItemsTogetherOrNotAtAll) {
  // The items cannot be deleted: the table stays too, with every item.
  Executa(db(), "CREATE EXCEPTION E_MESA_ITENS_PRESOS 'itens presos'");
  Executa(
      db(),
      "CREATE TRIGGER T_MESA_ITENS_PRESOS FOR MESA_ITENS BEFORE DELETE AS BEGIN EXCEPTION E_MESA_ITENS_PRESOS; END");
  interacao.administrador = true;
  ModeloComandas& m = Abre(12);
  EXPECT_TRUE(m.Libera());
  ASSERT_FALSE(mensagens.empty());
  EXPECT_EQ(mensagens.back().rfind("Erro PDV 72 - Ocorreu um erro ao apagar a tabela Mesa_Itens!", 0), 0u)
      << mensagens.back();
  EXPECT_EQ(Conta(db(), "MESA where ID_MESA = 1"), 1);
  EXPECT_EQ(Conta(db(), "MESA_ITENS where FK_MESA = 1"), 3);
}

TEST_F(Comandas, DeletingAndFreeingNeedAnAdministrator) {
  struct Caso {
    const char* nome;
    bool administrador;
    std::optional<bool> login;
    bool resposta;
    bool feito;
  };
  const Caso casos[] = {
      {"administrator", true, std::nullopt, true, true},   {"administrator logs in", false, true, true, true},
      {"not an administrator", false, false, true, false}, {"login failed", false, std::nullopt, true, false},
      {"answered No", true, std::nullopt, false, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    t_ = dbtest::TestDatabase::Terminal();
    Executa(db(), "INSERT INTO MESA (ID_MESA, NUM_MESA, STATUS) VALUES (1, 12, 'A')");
    Item(10, 1, 1, "3", "8,00", "N");
    Item(12, 1, 2, "1", "36,00", "S");
    interacao.administrador = c.administrador;
    login = c.login;
    sim = c.resposta;
    ModeloComandas& m = Abre(12);
    EXPECT_EQ(m.ExcluiItem(0), c.feito);
    EXPECT_EQ(Conta(db(), "MESA_ITENS where ID_MESAITENS = 10"), c.feito ? 0 : 1);
    mensagens.clear();
    EXPECT_FALSE(m.ExcluiItem(m.Itens().size() - 1));  // paid: refused before any question
    EXPECT_EQ(mensagens.front(),
              "Este produto não pode ser excluído, já foi pago - Libere a Mesa pelo botão Libera (F10)");
    EXPECT_EQ(m.Libera(), c.feito);
    EXPECT_EQ(Conta(db(), "MESA"), c.feito ? 0 : 1);
    EXPECT_EQ(Conta(db(), "MESA_ITENS"), c.feito ? 0 : 2);
  }
}

// An item is not deleted when the table's advance would then be above what the table owes: a table of 24,00 + 36,00
// with 40,00 taken in advance by the advance's own writer; deleting the 24,00 would leave 36,00 owed, refused with
// nothing deleted; with 20,00 in advance the 24,00 goes and the advance still has a bill to pay.
TEST_F(Comandas, AnItemIsNotDeletedBelowTheTablesAdvance) {
  struct Caso {
    const char* nome;
    const char* antecipado;
    bool feito;
  };
  const Caso casos[] = {{"advance above the rest", "40,00", false}, {"advance within the rest", "20,00", true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    t_ = dbtest::TestDatabase::Terminal();
    Executa(db(), "INSERT INTO MESA (ID_MESA, NUM_MESA, STATUS) VALUES (1, 12, 'A')");
    Item(10, 1, 1, "3", "8,00", "N");
    Item(12, 1, 2, "1", "36,00", "N");
    customers::tabs::Adiantamento a;
    a.numMesa = 12;
    a.formaPagamento = 1;
    a.operador = 2;
    a.terminal = 1;
    a.hostName = "CAIXA01";
    a.dia = std::chrono::year(2026) / 3 / 10;
    a.valor = Currency::ParseBR(c.antecipado);
    customers::tabs::RegistraAdiantamento(db(), a);
    interacao.administrador = true;
    sim = true;
    ModeloComandas& m = Abre(12);
    mensagens.clear();
    EXPECT_EQ(m.ExcluiItem(0), c.feito);
    EXPECT_EQ(Conta(db(), "MESA_ITENS where ID_MESAITENS = 10"), c.feito ? 0 : 1);
    if (!c.feito) {
      ASSERT_FALSE(mensagens.empty());
      EXPECT_EQ(mensagens.back(),
                "Erro PDV 22422 - Excluir item - A mesa/comanda 12 tem R$ 40,00 antecipados e sem este item deveria "
                "R$ 36,00: o valor antecipado passaria do que ela deve. Nada foi excluído.");
    }
  }
}

// "Liberar" on a table that took money in advance is refused: the advance's cash row stays in the drawer, so the
// table stays with every item until its bill deducts it; a table with no advance is freed whole.
TEST_F(Comandas, FreeingATableWithAnAdvanceIsRefused) {
  struct Caso {
    const char* nome;
    const char* antecipado;  // "": no advance
    bool liberada;
  };
  const Caso casos[] = {{"with an advance", "20,00", false}, {"without an advance", "", true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    t_ = dbtest::TestDatabase::Terminal();
    Executa(db(), "INSERT INTO MESA (ID_MESA, NUM_MESA, STATUS) VALUES (1, 12, 'A')");
    Item(10, 1, 1, "3", "8,00", "N");
    Item(12, 1, 2, "1", "36,00", "N");
    if (*c.antecipado) {
      customers::tabs::Adiantamento a;
      a.numMesa = 12;
      a.formaPagamento = 1;
      a.operador = 2;
      a.terminal = 1;
      a.hostName = "CAIXA01";
      a.dia = std::chrono::year(2026) / 3 / 10;
      a.valor = Currency::ParseBR(c.antecipado);
      customers::tabs::RegistraAdiantamento(db(), a);
    }
    const long caixa = Conta(db(), "CAIXA");
    interacao.administrador = true;
    sim = true;
    ModeloComandas& m = Abre(12);
    mensagens.clear();
    EXPECT_EQ(m.Libera(), c.liberada);
    EXPECT_EQ(Conta(db(), "MESA where ID_MESA = 1"), c.liberada ? 0 : 1);
    EXPECT_EQ(Conta(db(), "MESA_ITENS where FK_MESA = 1"), c.liberada ? 0 : 2);
    EXPECT_EQ(Conta(db(), "CAIXA"), caixa);
    if (!c.liberada) {
      ASSERT_FALSE(mensagens.empty());
      EXPECT_EQ(mensagens.back(),
                "Erro PDV 22423 - Liberar - A mesa/comanda 12 tem R$ 20,00 antecipados: feche a conta pelo "
                "\"Selecionar\", que desconta o valor antecipado. Nada foi apagado.");
      EXPECT_EQ(m.Valores().SubTotal_Pago, C("20,00")) << "the bill still deducts the advance";
    }
  }
}

TEST_F(Comandas, ConsumptionReport) {
  config.cobraServico = true;
  config.percServico = C("10");
  ModeloComandas& m = Abre(12);
  const std::string texto = m.RelatorioConsumo(1, db::MakeDateTime(std::chrono::year(2026) / 3 / 4, {})).TextoPlano();
  for (const char* esperado : {"Mesa/Comanda nº: 12", "Encomenda:NÃO", "CERVEJA", "3,000 X 8,00", "24,00",
                               "VALOR CONSUMO R$: ", "100,00", "VALOR SERVIÇO R$: ", "10,00", "110,00",
                               "*** RELATÓRIO DE CONSUMO ***", "** ESTE DOCUMENTO NÃO TEM VALOR FISCAL **"})
    EXPECT_NE(texto.find(esperado), std::string::npos) << esperado << "\n" << texto;
}

}  // namespace
}  // namespace modelo_comandas_test
