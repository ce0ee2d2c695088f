// The master-data load on fixture back-office data, into a real terminal database.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "backoffice/CargaTabelas.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "stock/Estoque.h"
#include "tests/stock/BancosEstoque.h"
#include "tests/support/CortaConexoes.h"

namespace morvela::stocktest {
namespace {

using backoffice::AcompanhamentoCarga;
using backoffice::OpcoesCarga;

constexpr db::Date kHoje = std::chrono::year{2026} / 12 / 15;

// Products 1..4 in price list 1; 5 only in list 2; 6 blocked; 7 inactive ('t' does not count).
void Fixture(db::Database& r) {
  for (const char* sql : {
           "INSERT INTO GRUPO VALUES (1, 'BEBIDAS')",
           "INSERT INTO GRUPO VALUES (2, 'UM NOME DE GRUPO COM MAIS DE TRINTA LETRAS')",
           "INSERT INTO SUBGRUPO VALUES (7, 'REFRIGERANTES')",
           "INSERT INTO VENDEDOR VALUES (3, 'ANA VENDEDORA')",
           "INSERT INTO CODIGONCM VALUES (1, '22021000')",
           "INSERT INTO TIPOUNIDADE VALUES (1, 'UN')",
           "INSERT INTO ALIQUOTAICMS VALUES (1, 17.00, '102')",
           "INSERT INTO ALIQUOTAICMS VALUES (2, 12.00, '500')",
           "INSERT INTO CODIGOPIS VALUES ('01')",
           "INSERT INTO CODIGOCOFINS VALUES ('01')",
           "INSERT INTO CODIGOPIS VALUES ('49')",
           "INSERT INTO CODIGOCOFINS VALUES ('49')",
           "INSERT INTO NATUREZAOP VALUES (1, '5102', '6102')",
           "INSERT INTO PRODUTO VALUES (1, '7891000000011', 'A1', 'N', 'REFRIGERANTE \"COLA\" 2L', 1, 7, 'N', 'N', 1, "
           "1, 1, '01', '01', 1, '03.002.00')",
           "INSERT INTO PRODUTO VALUES (2, '7891000000028', 'A2', 'N', 'AGUA', NULL, NULL, 'N', 'N', 1, 1, 2, '49', "
           "'49', 1, NULL)",
           "INSERT INTO PRODUTO VALUES (3, '7891000000035', 'A3', 'S', 'QUEIJO', 1, 7, 't', '', 1, 1, 1, '01', '01', "
           "1, NULL)",
           "INSERT INTO PRODUTO VALUES (4, '7891000000042', 'A4', 'N', 'SEM ESTOQUE', 1, NULL, NULL, NULL, 1, 1, 1, "
           "'01', '01', 1, NULL)",
           "INSERT INTO PRODUTO VALUES (5, '7891000000059', 'A5', 'N', 'OUTRA LISTA', 1, NULL, 'N', 'N', 1, 1, 1, "
           "'01', '01', 1, NULL)",
           "INSERT INTO PRODUTO VALUES (6, '7891000000066', 'A6', 'N', 'BLOQUEADO', 1, NULL, 'T', 'N', 1, 1, 1, '01', "
           "'01', 1, NULL)",
           "INSERT INTO PRODUTO VALUES (7, '7891000000073', 'A7', 'N', 'INATIVO', 1, NULL, 'N', 'T', 1, 1, 1, '01', "
           "'01', 1, NULL)",
           "INSERT INTO ITENSLISTA VALUES (1, 1, 8.99)",
           "INSERT INTO ITENSLISTA VALUES (1, 2, 2.50)",
           "INSERT INTO ITENSLISTA VALUES (1, 3, 45.90)",
           "INSERT INTO ITENSLISTA VALUES (1, 4, 1.00)",
           "INSERT INTO ITENSLISTA VALUES (2, 5, 3.00)",
           "INSERT INTO ITENSLISTA VALUES (1, 6, 3.00)",
           "INSERT INTO ITENSLISTA VALUES (1, 7, 3.00)",
           // Stock of branch 1 (size 0), and rows of another branch and another size for the same products.
           "INSERT INTO SALDO_FILIAL VALUES (1, 1, 0, 24)",
           "INSERT INTO SALDO_FILIAL VALUES (1, 2, 0, 500)",
           "INSERT INTO SALDO_FILIAL VALUES (1, 1, 5, 9)",
           "INSERT INTO SALDO_FILIAL VALUES (2, 1, 0, 10.5)",
           "INSERT INTO SALDO_FILIAL VALUES (3, 2, 0, 77)",
           // A promotion valid today for product 1, one that ended yesterday for product 2.
           "INSERT INTO PROMOCAO VALUES (1, '2026-12-01', '2026-12-31')",
           "INSERT INTO PROMOCAO_ITEM VALUES (1, 1, 7.49)",
           "INSERT INTO PROMOCAO VALUES (2, '2026-12-01', '2026-12-14')",
           "INSERT INTO PROMOCAO_ITEM VALUES (2, 2, 1.99)",
           "INSERT INTO CIDADE VALUES (1, 'RS', 'PORTO ALEGRE', '4314902')",
           "INSERT INTO CLIENTE VALUES (10, 1, 'EMPRESA LTDA', 'RUA A', 'CENTRO', '90010000', '123', 'J', "
           "'51999998888', 'a@b.example', 'JOSE', 'SALA 1', '100', '11222333000181')",
           "INSERT INTO CLIENTE VALUES (11, 1, 'MARIA', 'RUA B', 'CENTRO', '90010000', NULL, NULL, NULL, NULL, NULL, "
           "NULL, NULL, '52998224725')",
       })
    Executa(r, sql);
}

struct Bancos {
  std::unique_ptr<dbtest::TestDatabase> terminal = Terminal();
  std::unique_ptr<dbtest::TestDatabase> retaguarda = Retaguarda();
  db::Database& T() { return terminal->Db(); }
  db::Database& R() { return retaguarda->Db(); }
  Bancos() { Fixture(R()); }
};

OpcoesCarga Opcoes(bool clientes = true) {
  OpcoesCarga o;
  o.listaPreco = 1;
  o.importaClientes = clientes;
  o.filial = 1;
  o.tamanho = 0;
  o.hoje = kHoje;
  return o;
}

std::string Texto(db::Database& d, const std::string& sql) {
  db::Query q(d);
  q.SQL.Add(sql);
  q.Open();
  return q.Eof() || q.Fields(0).IsNull() ? std::string("<null>") : q.Fields(0).AsString();
}

// The gauge's steps of each stage, in order, and each stage's label.
class Passos : public AcompanhamentoCarga {
 public:
  void InicioEtapa(const std::string& rotulo, std::int64_t) override {
    etapas.emplace_back();
    rotulos.push_back(rotulo);
  }
  void Linha(std::int64_t feitas, std::int64_t) override { etapas.back().push_back(feitas); }
  void FimEtapa() override { ++fins; }
  std::vector<std::vector<std::int64_t>> etapas;
  std::vector<std::string> rotulos;
  int fins = 0;
};

TEST(CargaTabelas, LoadsTheProductsOfThePriceListWithThisBranchsStock) {
  Bancos b;
  Passos passos;
  const auto r = backoffice::CarregaTabelas(b.T(), b.R(), Opcoes(), passos);
  ASSERT_FALSE(r.Falhou());
  ASSERT_EQ(r.etapas.size(), 5u);
  EXPECT_EQ(r.etapas[0].carregados, 4);
  EXPECT_EQ(r.etapas[0].ignorados, 2);
  // The blocked and the inactive product move neither the gauge nor the count.
  ASSERT_FALSE(passos.etapas.empty());
  EXPECT_EQ(passos.etapas[0], (std::vector<std::int64_t>{1, 2, 3, 4}));
  // Every stage is shown in its turn, each row read and not skipped moving its gauge by one.
  EXPECT_EQ(passos.rotulos,
            (std::vector<std::string>{"Aguarde, Carregando tabela Produtos", "Aguarde, Carregando tabela Clientes",
                                      "Aguarde, Carregando tabela Vendedores", "Aguarde, Carregando tabela GRUPO",
                                      "Aguarde, Carregando tabela SUBGRUPO"}));
  EXPECT_EQ(passos.etapas, (std::vector<std::vector<std::int64_t>>{{1, 2, 3, 4}, {1, 2}, {1}, {1, 2}, {1}}));
  EXPECT_EQ(passos.fins, 5);
  EXPECT_TRUE(r.etapas[0].errosLinha.empty());  // no duplicate rows from the other branch or size

  EXPECT_EQ(Texto(b.T(), "SELECT LIST(CODIGO, ',') FROM (SELECT CODIGO FROM PRODUTOS ORDER BY CODIGO)"), "1,2,3,4");
  EXPECT_DOUBLE_EQ(Numero(b.T(), "SELECT SALDO FROM PRODUTOS WHERE CODIGO = 1"), 24);
  EXPECT_DOUBLE_EQ(Numero(b.T(), "SELECT SALDO FROM PRODUTOS WHERE CODIGO = 2"), 10.5);
  EXPECT_DOUBLE_EQ(Numero(b.T(), "SELECT SALDO FROM PRODUTOS WHERE CODIGO = 3"), 0);  // only another branch
  EXPECT_DOUBLE_EQ(Numero(b.T(), "SELECT SALDO FROM PRODUTOS WHERE CODIGO = 4"), 0);  // no stock row
  // CST codes keep their leading zero; the effective rate is the product's own.
  EXPECT_EQ(Texto(b.T(), "SELECT COD_PIS FROM PRODUTOS WHERE CODIGO = 1"), "01");
  EXPECT_EQ(Texto(b.T(), "SELECT COD_COFINS FROM PRODUTOS WHERE CODIGO = 1"), "01");
  EXPECT_EQ(Texto(b.T(), "SELECT COD_PIS FROM PRODUTOS WHERE CODIGO = 2"), "49");
  EXPECT_EQ(Texto(b.T(), "SELECT CSOSN FROM PRODUTOS WHERE CODIGO = 2"), "500");
  EXPECT_DOUBLE_EQ(Numero(b.T(), "SELECT PERC_ICMS_EFETIVA FROM PRODUTOS WHERE CODIGO = 1"), 17);
  EXPECT_DOUBLE_EQ(Numero(b.T(), "SELECT PERC_ICMS_EFETIVA FROM PRODUTOS WHERE CODIGO = 2"), 12);
  EXPECT_EQ(Texto(b.T(), "SELECT CFOP_SAIDA_DENTRO || '/' || CFOP_SAIDA_FORA FROM PRODUTOS WHERE CODIGO = 1"),
            "5102/6102");
  // Promotion today, list price when the promotion ended; quotes removed from the name.
  EXPECT_EQ(Texto(b.T(), "SELECT PRECOVENDA FROM PRODUTOS WHERE CODIGO = 1"), "7.49");
  EXPECT_EQ(Texto(b.T(), "SELECT PRECOVENDA FROM PRODUTOS WHERE CODIGO = 2"), "2.50");
  EXPECT_EQ(Texto(b.T(), "SELECT DESCRICAO FROM PRODUTOS WHERE CODIGO = 1"), "REFRIGERANTE COLA 2L");
  EXPECT_EQ(Texto(b.T(), "SELECT CEST FROM PRODUTOS WHERE CODIGO = 1"), "0300200");
  EXPECT_EQ(Texto(b.T(), "SELECT CODGRUPO FROM PRODUTOS WHERE CODIGO = 2"), "<null>");
  EXPECT_EQ(Texto(b.T(), "SELECT CODFAMILIA FROM PRODUTOS WHERE CODIGO = 1"), "7");
  EXPECT_EQ(Texto(b.T(), "SELECT NCM || UNIDADE || TIPOPRODUTO || STATUS FROM PRODUTOS WHERE CODIGO = 1"),
            "22021000UNPS");

  // Customers, salespersons, groups, families.
  EXPECT_EQ(Texto(b.T(), "SELECT CGC || '|' || CPF FROM CLIENTES WHERE CODIGO = 10"), "11222333000181|");
  EXPECT_EQ(Texto(b.T(), "SELECT CGC || '|' || CPF FROM CLIENTES WHERE CODIGO = 11"), "|52998224725");
  EXPECT_EQ(Texto(b.T(), "SELECT NUMERO FROM CLIENTES WHERE CODIGO = 11"), "0");
  EXPECT_EQ(Texto(b.T(), "SELECT CIDADE || UF || COD_CID FROM CLIENTES WHERE CODIGO = 10"), "PORTO ALEGRERS4314902");
  EXPECT_EQ(Texto(b.T(), "SELECT VENDEDOR || TIPOVENDEDOR FROM VENDEDOR WHERE CODIGO = 3"), "ANA VENDEDORAV");
  EXPECT_EQ(Texto(b.T(), "SELECT NOME_GRUPO FROM GRUPO WHERE ID_GRUPO = 2"), "UM NOME DE GRUPO COM MAIS DE T");
  EXPECT_EQ(Texto(b.T(), "SELECT NOME_FAMILIA FROM FAMILIA WHERE ID_FAMILIA = 7"), "REFRIGERANTES");
}

TEST(CargaTabelas, ReplacesTheTablesButKeepsWhatOnlyTheTerminalKnows) {
  Bancos b;
  Executa(b.T(), "INSERT INTO PRODUTOS (CODIGO, DESCRICAO, KIT, SALDO) VALUES (1, 'VELHO', 'S', 3)");
  Executa(b.T(), "INSERT INTO PRODUTOS (CODIGO, DESCRICAO) VALUES (99, 'NAO EXISTE MAIS')");
  Executa(b.T(), "INSERT INTO CLIENTES (CODIGO, NOME, VALOR_CASHBACK) VALUES (11, 'VELHA', 12.50)");
  Executa(b.T(), "INSERT INTO CLIENTES (CODIGO, NOME) VALUES (98, 'SO NO PDV')");
  AcompanhamentoCarga nada;
  ASSERT_FALSE(backoffice::CarregaTabelas(b.T(), b.R(), Opcoes(), nada).Falhou());
  EXPECT_EQ(Texto(b.T(), "SELECT DESCRICAO || KIT FROM PRODUTOS WHERE CODIGO = 1"), "REFRIGERANTE COLA 2LS");
  EXPECT_EQ(Inteiro(b.T(), "SELECT COUNT(*) FROM PRODUTOS WHERE CODIGO = 99"), 0);
  EXPECT_EQ(Texto(b.T(), "SELECT NOME || VALOR_CASHBACK FROM CLIENTES WHERE CODIGO = 11"), "MARIA12.50");
  EXPECT_EQ(Inteiro(b.T(), "SELECT COUNT(*) FROM CLIENTES WHERE CODIGO = 98"), 0);
  // A second load gives the same tables.
  ASSERT_FALSE(backoffice::CarregaTabelas(b.T(), b.R(), Opcoes(), nada).Falhou());
  EXPECT_EQ(Inteiro(b.T(), "SELECT COUNT(*) FROM PRODUTOS"), 4);
  EXPECT_EQ(Inteiro(b.T(), "SELECT COUNT(*) FROM CLIENTES"), 2);
}

TEST(CargaTabelas, AProductPointingAtUnknownCodesGetsNullsAndABlankPaddedCodeStillMatches) {
  Bancos b;
  Executa(b.R(), "INSERT INTO CODIGOPIS VALUES ('4')");
  Executa(b.R(),
          "INSERT INTO PRODUTO VALUES (30, '7891000000301', 'C30', 'N', 'CODIGOS SOLTOS', 1, 7, 'N', 'N', 999, "
          "999, 999, '77', '4 ', 999, NULL)");
  Executa(b.R(), "INSERT INTO ITENSLISTA VALUES (1, 30, 1.00)");
  AcompanhamentoCarga nada;
  ASSERT_FALSE(backoffice::CarregaTabelas(b.T(), b.R(), Opcoes(), nada).Falhou());
  EXPECT_EQ(Texto(b.T(),
                  "SELECT COALESCE(NCM, '-') || COALESCE(UNIDADE, '-') || COALESCE(CSOSN, '-') || "
                  "COALESCE(COD_COFINS, '-') || COALESCE(CFOP_SAIDA_DENTRO, '-') || COALESCE(CFOP_SAIDA_FORA, "
                  "'-') || COALESCE(ICMS, -1) || COALESCE(PERC_ICMS_EFETIVA, -1) FROM PRODUTOS WHERE CODIGO = 30"),
            "-------1.00-1.00");
  EXPECT_EQ(Texto(b.T(), "SELECT COD_PIS FROM PRODUTOS WHERE CODIGO = 30"), "04");
}

// Every row of a table, each column as text ("<null>" for null), in key order.
std::vector<std::string> Linhas(db::Database& d, const std::string& tabela, const std::string& chave) {
  db::Query q(d);
  q.SQL.Add("SELECT * FROM " + tabela + " ORDER BY " + chave);
  q.Open();
  std::vector<std::string> linhas;
  for (; !q.Eof(); q.Next()) {
    std::string l;
    for (std::size_t i = 0; i < q.FieldCount(); ++i)
      l += q.Fields(i).Name() + "=" + (q.Fields(i).IsNull() ? std::string("<null>") : q.Fields(i).AsString()) + ";";
    linhas.push_back(l);
  }
  return linhas;
}

const std::vector<std::pair<std::string, std::string>> kTabelasCarregadas = {{"PRODUTOS", "CODIGO"},
                                                                             {"CLIENTES", "CODIGO"},
                                                                             {"VENDEDOR", "CODIGO"},
                                                                             {"GRUPO", "ID_GRUPO"},
                                                                             {"FAMILIA", "ID_FAMILIA"}};

TEST(CargaTabelas, AReloadAfterBackOfficeChangesGivesTheTablesOfAFreshLoad) {
  Bancos b;
  for (int c = 20; c <= 23; ++c) {
    const std::string n = std::to_string(c);
    Executa(b.R(), "INSERT INTO PRODUTO VALUES (" + n + ", '78910000000" + n + "', 'B" + n + "', 'N', 'PRODUTO " + n +
                       "', 1, 7, 'N', 'N', 1, 1, 1, '01', '01', 1, NULL)");
    Executa(b.R(), "INSERT INTO ITENSLISTA VALUES (1, " + n + ", 5.00)");
    Executa(b.R(), "INSERT INTO SALDO_FILIAL VALUES (" + n + ", 1, 0, 10)");
  }
  AcompanhamentoCarga nada;
  ASSERT_FALSE(backoffice::CarregaTabelas(b.T(), b.R(), Opcoes(), nada).Falhou());
  // Each product changes in one column only, so each kind of value is compared on its own.
  for (const char* sql : {
           "UPDATE PROMOCAO_ITEM SET VALOR = 6.99 WHERE ID_PRODUTO = 1",                           // a promotion price
           "UPDATE ITENSLISTA SET ITL_PRECOATUAL = 2.75 WHERE PRO_CODIGO = 2 AND LST_CODIGO = 1",  // a list price
           "UPDATE PRODUTO SET PRO_BLOQUEADO = 'T' WHERE PRO_CODIGO = 3",                          // now blocked
           "DELETE FROM ITENSLISTA WHERE PRO_CODIGO = 4 AND LST_CODIGO = 1",                       // out of the list
           "UPDATE PRODUTO SET PRO_NOME = 'PRODUTO RENOMEADO' WHERE PRO_CODIGO = 20",              // a text
           "UPDATE PRODUTO SET NCM_CODIGO = NULL WHERE PRO_CODIGO = 21",                           // to null
           "UPDATE PRODUTO SET COD_CEST = '1234567' WHERE PRO_CODIGO = 22",                        // from null
           "UPDATE SALDO_FILIAL SET SLD_SALDOFIS = 9.5 WHERE PRO_CODIGO = 23 AND FIL_CODIGO = 1",  // a stock figure
           "INSERT INTO PRODUTO VALUES (8, '7891000000080', 'A8', 'N', 'NOVO', 1, 7, 'N', 'N', 1, 1, 1, '01', '01', "
           "1, NULL)",
           "INSERT INTO ITENSLISTA VALUES (1, 8, 4.20)",
           "UPDATE CLIENTE SET CLI_RAZAO = 'MARIA DA SILVA' WHERE CLI_CODIGO = 11",
           "DELETE FROM CLIENTE WHERE CLI_CODIGO = 10",
           "INSERT INTO CLIENTE VALUES (12, 1, 'JOAO', 'RUA C', 'CENTRO', '90010000', NULL, 'F', NULL, NULL, NULL, "
           "NULL, '7', '39053344705')",
           "UPDATE GRUPO SET GRU_DESCRICAO = 'BEBIDAS FRIAS' WHERE GRU_CODIGO = 1",
           "INSERT INTO VENDEDOR VALUES (4, 'BIA')",
       })
    Executa(b.R(), sql);
  ASSERT_FALSE(backoffice::CarregaTabelas(b.T(), b.R(), Opcoes(), nada).Falhou());

  auto novo = Terminal();
  ASSERT_FALSE(backoffice::CarregaTabelas(novo->Db(), b.R(), Opcoes(), nada).Falhou());
  for (const auto& [tabela, chave] : kTabelasCarregadas)
    EXPECT_EQ(Linhas(b.T(), tabela, chave), Linhas(novo->Db(), tabela, chave)) << tabela;
  EXPECT_EQ(Texto(b.T(), "SELECT LIST(CODIGO, ',') FROM (SELECT CODIGO FROM PRODUTOS ORDER BY CODIGO)"),
            "1,2,8,20,21,22,23");
}

// Another terminal of the same database loads its tables, and commits, just as this one starts writing
// the products it found none of.
class OutraCargaNoInicio : public AcompanhamentoCarga {
 public:
  OutraCargaNoInicio(const db::ConnectionParams& terminal, const db::ConnectionParams& retaguarda, int lista)
      : terminal_(terminal), retaguarda_(retaguarda), lista_(lista) {}
  void Linha(std::int64_t feitas, std::int64_t) override {
    if (feitas != 1 || feita_) return;
    feita_ = true;
    db::Database t, r;
    t.Connect(terminal_);
    r.Connect(retaguarda_);
    OpcoesCarga o = Opcoes();
    o.listaPreco = lista_;
    AcompanhamentoCarga nada;
    ASSERT_FALSE(backoffice::CarregaTabelas(t, r, o, nada).Falhou());
    t.Disconnect();
    r.Disconnect();
  }

 private:
  db::ConnectionParams terminal_, retaguarda_;
  int lista_;
  bool feita_ = false;
};

// A first load writes straight into the empty tables; rows another terminal commits in between (the same
// products, or a product this load does not bring) leave the tables as a load over them gives.
TEST(CargaTabelas, RowsAnotherTerminalLoadsDuringAFirstLoadEndAsAFreshLoadLeavesThem) {
  for (const int listaDoOutro : {1, 2}) {
    Bancos b;
    OutraCargaNoInicio outro(b.terminal->Params(), b.retaguarda->Params(), listaDoOutro);
    const auto r = backoffice::CarregaTabelas(b.T(), b.R(), Opcoes(), outro);
    ASSERT_FALSE(r.Falhou()) << listaDoOutro;
    EXPECT_EQ(r.etapas[0].carregados, 4) << listaDoOutro;
    EXPECT_TRUE(r.etapas[0].errosLinha.empty()) << listaDoOutro;

    auto novo = Terminal();
    AcompanhamentoCarga nada;
    ASSERT_FALSE(backoffice::CarregaTabelas(novo->Db(), b.R(), Opcoes(), nada).Falhou());
    for (const auto& [tabela, chave] : kTabelasCarregadas)
      EXPECT_EQ(Linhas(b.T(), tabela, chave), Linhas(novo->Db(), tabela, chave)) << tabela << " " << listaDoOutro;
  }
}

TEST(CargaTabelas, AReloadOfAnUnchangedBackOfficeRewritesNoRow) {
  Bancos b;
  AcompanhamentoCarga nada;
  ASSERT_FALSE(backoffice::CarregaTabelas(b.T(), b.R(), Opcoes(), nada).Falhou());
  const std::string versoes = "SELECT LIST(V, ',') FROM (SELECT RDB$RECORD_VERSION AS V FROM PRODUTOS ORDER BY CODIGO)";
  const std::string antes = Texto(b.T(), versoes);
  const auto clientesAntes = Linhas(b.T(), "CLIENTES", "CODIGO");
  const auto r = backoffice::CarregaTabelas(b.T(), b.R(), Opcoes(), nada);
  ASSERT_FALSE(r.Falhou());
  EXPECT_EQ(r.etapas[0].carregados, 4);  // unchanged rows still count as loaded
  EXPECT_EQ(Texto(b.T(), versoes), antes);
  EXPECT_EQ(Linhas(b.T(), "CLIENTES", "CODIGO"), clientesAntes);
}

TEST(CargaTabelas, WithoutCustomerImportTheCustomersStayAndAnEmptyListEmptiesTheProducts) {
  Bancos b;
  Executa(b.T(), "INSERT INTO CLIENTES (CODIGO, NOME) VALUES (98, 'SO NO PDV')");
  Executa(b.T(), "INSERT INTO PRODUTOS (CODIGO, DESCRICAO) VALUES (99, 'VELHO')");
  auto o = Opcoes(false);
  o.listaPreco = 42;
  AcompanhamentoCarga nada;
  const auto r = backoffice::CarregaTabelas(b.T(), b.R(), o, nada);
  EXPECT_EQ(r.etapas.size(), 4u);
  EXPECT_EQ(Inteiro(b.T(), "SELECT COUNT(*) FROM CLIENTES WHERE CODIGO = 98"), 1);
  EXPECT_EQ(Inteiro(b.T(), "SELECT COUNT(*) FROM PRODUTOS"), 0);
}

TEST(CargaTabelas, ARefusedRowIsListedAndTheStageGoesOn) {
  Bancos b;
  // This back office keeps house numbers longer than the terminal's NUMERO holds.
  Executa(b.R(), "ALTER TABLE CLIENTE ALTER CLI_NUMERO TYPE VARCHAR(20)");
  Executa(b.R(), "UPDATE CLIENTE SET CLI_NUMERO = '123456789012' WHERE CLI_CODIGO = 10");
  AcompanhamentoCarga nada;
  const auto r = backoffice::CarregaTabelas(b.T(), b.R(), Opcoes(), nada);
  ASSERT_FALSE(r.Falhou());
  const auto& clientes = r.etapas[1];
  ASSERT_EQ(clientes.errosLinha.size(), 1u);
  EXPECT_EQ(clientes.errosLinha[0].rfind("Erro na importação de CLIENTES no Registro 10\r\n", 0), 0u)
      << clientes.errosLinha[0];
  EXPECT_EQ(Inteiro(b.T(), "SELECT COUNT(*) FROM CLIENTES"), 1);
}

TEST(CargaTabelas, AFailingSourceKeepsTheOldRowsAndSaysWhichStageFailed) {
  Bancos b;
  Executa(b.T(), "INSERT INTO PRODUTOS (CODIGO, DESCRICAO) VALUES (99, 'VELHO')");
  Executa(b.R(), "DROP TABLE CODIGONCM");
  AcompanhamentoCarga nada;
  const auto r = backoffice::CarregaTabelas(b.T(), b.R(), Opcoes(), nada);
  ASSERT_TRUE(r.etapas[0].falha);
  EXPECT_EQ(r.etapas[0].falha->rfind("Falha na importação da tabela de Produtos, Falha: \r\n", 0), 0u);
  EXPECT_EQ(Texto(b.T(), "SELECT LIST(CODIGO) FROM PRODUTOS"), "99");
  EXPECT_FALSE(r.etapas[1].falha);  // the customers still came
  EXPECT_EQ(Inteiro(b.T(), "SELECT COUNT(*) FROM CLIENTES"), 2);
}

// The back office's connection is cut while the products are read: the terminal keeps its whole
// previous catalogue.
// Far more products than the load reads ahead of its writing (its batches, and a server's fetches under them), so
// a cut at the load's second row is met while the products are still being read.
void MaisProdutosQueALeituraAdiante(db::Database& retaguarda) {
  Executa(retaguarda,
          "EXECUTE BLOCK AS DECLARE I INTEGER = 1000; BEGIN WHILE (I < 25000) DO BEGIN "
          "INSERT INTO PRODUTO VALUES (:I, NULL, NULL, 'N', 'PRODUTO ' || :I, 1, NULL, 'N', 'N', 1, 1, 1, '01', '01', "
          "1, NULL); INSERT INTO ITENSLISTA VALUES (1, :I, 1.00); I = I + 1; END END");
}

class CortaNaLinha : public AcompanhamentoCarga {
 public:
  CortaNaLinha(const db::ConnectionParams& retaguarda, std::int64_t vitima) : params_(retaguarda), vitima_(vitima) {}
  void Linha(std::int64_t feitas, std::int64_t) override {
    if (feitas != 2 || cortou_) return;
    cortou_ = true;
    morvela::testsupport::CortaAConexao(params_, vitima_);
  }

 private:
  db::ConnectionParams params_;
  std::int64_t vitima_;
  bool cortou_ = false;
};

// The engine ends a killed attachment on a thread of its own, which runs on after the victim's owner lets it go:
// the case waits until the monitoring tables no longer list it, so the thread is not still running when the
// process exits (it then met an engine already unloaded, a crash after every case had passed).
void EsperaOCorteTerminar(const db::ConnectionParams& params, std::int64_t vitima) {
  db::Database admin;
  admin.Connect(params);
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < limite) {
    admin.Commit();  // each reading of the monitoring tables is a snapshot of its transaction
    if (Numero(admin, "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = " + std::to_string(vitima)) == 0)
      return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ADD_FAILURE() << "the killed attachment " << vitima << " is still listed after 60 s";
}

TEST(CargaTabelas, ADroppedBackOfficeConnectionMidLoadLeavesTheOldCatalogueIntact) {
  Bancos b;
  MaisProdutosQueALeituraAdiante(b.R());
  for (int c = 101; c <= 103; ++c)
    Executa(b.T(), "INSERT INTO PRODUTOS (CODIGO, DESCRICAO) VALUES (" + std::to_string(c) + ", 'ANTIGO')");
  const auto vitima = static_cast<std::int64_t>(Numero(b.R(), "SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
  CortaNaLinha corte(b.retaguarda->Params(), vitima);
  const auto r = backoffice::CarregaTabelas(b.T(), b.R(), Opcoes(), corte);
  ASSERT_TRUE(r.etapas[0].falha);
  EXPECT_EQ(r.etapas[0].falha->rfind("Falha na importação da tabela de Produtos, Falha: \r\n", 0), 0u);
  EXPECT_EQ(Texto(b.T(), "SELECT LIST(CODIGO) FROM (SELECT CODIGO FROM PRODUTOS ORDER BY CODIGO)"), "101,102,103");
  EXPECT_EQ(Inteiro(b.T(), "SELECT COUNT(*) FROM CARGA_PRODUTOS"), 0);
  for (const auto& e : r.etapas) EXPECT_TRUE(e.falha) << e.nome;  // every stage says it failed
  b.R().Disconnect();
  EsperaOCorteTerminar(b.retaguarda->Params(), vitima);
}

// The loaded tables' lookups go through their indexes, and each index holds every loaded row.
void EsperaIndicesCompletos(db::Database& t) {
  EXPECT_EQ(Inteiro(t,
                    "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$RELATION_NAME IN ('PRODUTOS', 'CLIENTES', 'VENDEDOR', "
                    "'GRUPO', 'FAMILIA') AND RDB$INDEX_INACTIVE = 1"),
            0);
  db::Query q(t);
  q.SQL.Add("SELECT CODIGO FROM PRODUTOS WHERE CODBARRAS = :B");
  for (const auto& [barras, codigo] : {std::pair{"7891000000011", 1}, {"7891000000028", 2}, {"7891000000042", 4}}) {
    q.ParamByName("B").AsString(barras);
    q.Open();
    ASSERT_FALSE(q.Eof()) << barras;
    EXPECT_EQ(q.FieldByName("CODIGO").AsInteger(), codigo);
  }
  EXPECT_NE(q.Plan().find("IDX_PRODUTOS_CODBARRAS"), std::string::npos) << q.Plan();
  EXPECT_EQ(Inteiro(t, "SELECT CODIGO FROM CLIENTES WHERE CPF = '52998224725'"), 11);
}

TEST(CargaTabelas, AFirstLoadLeavesEveryIndexBuiltOverTheLoadedRows) {
  Bancos b;
  AcompanhamentoCarga nada;
  ASSERT_FALSE(backoffice::CarregaTabelas(b.T(), b.R(), Opcoes(), nada).Falhou());
  EsperaIndicesCompletos(b.T());
}

// A new terminal's first load stops mid-way (the back office gone while the products are read): no product is
// left in the terminal, and the next load gives the tables and indexes of a load that never stopped.
TEST(CargaTabelas, AFirstLoadCutMidWayLeavesNoProductAndTheNextLoadEndsAsAFreshOne) {
  Bancos b;
  MaisProdutosQueALeituraAdiante(b.R());
  const auto vitima = static_cast<std::int64_t>(Numero(b.R(), "SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
  CortaNaLinha corte(b.retaguarda->Params(), vitima);
  const auto cortada = backoffice::CarregaTabelas(b.T(), b.R(), Opcoes(), corte);
  ASSERT_TRUE(cortada.etapas[0].falha);
  EXPECT_EQ(Inteiro(b.T(), "SELECT COUNT(*) FROM PRODUTOS"), 0);
  b.R().Disconnect();
  EsperaOCorteTerminar(b.retaguarda->Params(), vitima);

  b.R().Connect(b.retaguarda->Params());
  AcompanhamentoCarga nada;
  ASSERT_FALSE(backoffice::CarregaTabelas(b.T(), b.R(), Opcoes(), nada).Falhou());
  auto novo = Terminal();
  ASSERT_FALSE(backoffice::CarregaTabelas(novo->Db(), b.R(), Opcoes(), nada).Falhou());
  for (const auto& [tabela, chave] : kTabelasCarregadas)
    EXPECT_EQ(Linhas(b.T(), tabela, chave), Linhas(novo->Db(), tabela, chave)) << tabela;
  EsperaIndicesCompletos(b.T());
}

// Sold quantities still in the queue for the back office are not back in stock after a restart's
// load: the balance is the back office's less the queue, as the push leaves it, and it stays so
// once the queue has reached the back office.
TEST(CargaTabelas, QueuedSalesStayOffTheLoadedBalanceUntilTheBackOfficeTakesThem) {
  Bancos b;
  AcompanhamentoCarga nada;
  ASSERT_FALSE(backoffice::CarregaTabelas(b.T(), b.R(), Opcoes(), nada).Falhou());
  ASSERT_DOUBLE_EQ(Numero(b.T(), "SELECT SALDO FROM PRODUTOS WHERE CODIGO = 1"), 24);
  // A sale of 2 + 1 of product 1 and 0,5 of product 2 whose push never happened (the terminal stopped).
  Item(b.T(), 7, 1, 1, 2);
  Item(b.T(), 7, 2, 2, 0.5);
  Item(b.T(), 7, 3, 1, 1);
  stock::ContextoEstoque c;
  c.usaVoxa = true;
  db::RunInUnitOfWork(b.T(), [&] { stock::AtualizaSaldo_Deposito(b.T(), 7, c); });
  ASSERT_EQ(Inteiro(b.T(), "SELECT COUNT(*) FROM QTD_VENDIDA WHERE QTD_ENVIADO = 1"), 3);

  for (int carga = 0; carga < 2; ++carga) {  // the restart's load, and one more
    ASSERT_FALSE(backoffice::CarregaTabelas(b.T(), b.R(), Opcoes(), nada).Falhou());
    EXPECT_DOUBLE_EQ(Numero(b.T(), "SELECT SALDO FROM PRODUTOS WHERE CODIGO = 1"), 21);
    EXPECT_DOUBLE_EQ(Numero(b.T(), "SELECT SALDO FROM PRODUTOS WHERE CODIGO = 2"), 10);
  }
  // An empty price list empties the catalogue; the next load fills the empty table and still leaves the
  // queue off.
  OpcoesCarga vazia = Opcoes();
  vazia.listaPreco = 42;
  ASSERT_FALSE(backoffice::CarregaTabelas(b.T(), b.R(), vazia, nada).Falhou());
  ASSERT_EQ(Inteiro(b.T(), "SELECT COUNT(*) FROM PRODUTOS"), 0);
  ASSERT_FALSE(backoffice::CarregaTabelas(b.T(), b.R(), Opcoes(), nada).Falhou());
  EXPECT_DOUBLE_EQ(Numero(b.T(), "SELECT SALDO FROM PRODUTOS WHERE CODIGO = 1"), 21);
  EXPECT_DOUBLE_EQ(Numero(b.T(), "SELECT SALDO FROM PRODUTOS WHERE CODIGO = 2"), 10);
  const stock::ResultadoEnvio envio = stock::AtualizaSaldo_VOXA(b.T(), b.R(), {}, {});
  EXPECT_EQ(envio.enviados, 3);
  EXPECT_DOUBLE_EQ(Numero(b.R(),
                          "SELECT SLD_SALDOFIS FROM SALDO_FILIAL WHERE PRO_CODIGO = 1 AND FIL_CODIGO = 1 "
                          "AND TAM_CODIGO = 0"),
                   21);
  ASSERT_FALSE(backoffice::CarregaTabelas(b.T(), b.R(), Opcoes(), nada).Falhou());
  EXPECT_DOUBLE_EQ(Numero(b.T(), "SELECT SALDO FROM PRODUTOS WHERE CODIGO = 1"), 21);
  EXPECT_DOUBLE_EQ(Numero(b.T(), "SELECT SALDO FROM PRODUTOS WHERE CODIGO = 2"), 10);
}

}  // namespace
}  // namespace morvela::stocktest
