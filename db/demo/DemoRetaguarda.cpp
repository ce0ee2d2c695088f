/*
 * Copies the catalogue, groups and customers of a demo terminal database into a back-office
 * database, then switches the terminal over to it. Fixed lookup rows go in first, because the
 * product and customer inserts refer to them by literal codes. Products follow with their price
 * and stock, then the promotion, which reads a price just written, and then the customers. Two
 * units of work are used, one per database, and the back office is committed before the terminal's
 * settings change.
 */
#include "db/demo/DemoRetaguarda.h"

#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"

namespace morvela::demo {

namespace {

using db::Query;

// For statements whose values are all literal; it neither binds parameters nor commits, so the
// text takes effect with the unit of work open on that database.
void Executa(db::Database& banco, const char* sql) {
  Query q(banco);
  q.SQL.Add(sql);
  q.ExecSQL();
}

}  // namespace

int SeedBackOfficeDemo(db::Database& retaguarda, db::Database& terminal) {
  // Covers every back-office insert below. A failure before its commit leaves by exception, and
  // the terminal's settings have not been touched by then.
  db::UnitOfWork trabalho(retaguarda);
  // These rows carry the codes that later inserts write as literals: NCM 1, units 1 (UN) and 2
  // (KG), ICMS rate 1, PIS and COFINS '49', nature 1, subgroup 1 and city 1. Changing a code here
  // means changing those inserts too. There are no column lists, so the values follow the tables'
  // column order. The promotion runs from yesterday to 30 days ahead, which keeps today inside it.
  for (const char* sql :
       {"INSERT INTO CODIGONCM VALUES (1, '21069090')", "INSERT INTO TIPOUNIDADE VALUES (1, 'UN')",
        "INSERT INTO TIPOUNIDADE VALUES (2, 'KG')", "INSERT INTO ALIQUOTAICMS VALUES (1, 17.00, '102')",
        "INSERT INTO CODIGOPIS VALUES ('49')", "INSERT INTO CODIGOCOFINS VALUES ('49')",
        "INSERT INTO NATUREZAOP VALUES (1, '5102', '6102')", "INSERT INTO VENDEDOR VALUES (1, 'VENDEDOR DEMONSTRACAO')",
        "INSERT INTO SUBGRUPO VALUES (1, 'GERAL')", "INSERT INTO CIDADE VALUES (1, 'RS', 'PORTO ALEGRE', '4314902')",
        "INSERT INTO PROMOCAO VALUES (1, CURRENT_DATE - 1, CURRENT_DATE + 30)"})
    Executa(retaguarda, sql);

  Query grupos(terminal);
  grupos.SQL.Add("SELECT ID_GRUPO, NOME_GRUPO FROM GRUPO ORDER BY ID_GRUPO");
  Query grupo(retaguarda);
  grupo.SQL.Add("INSERT INTO GRUPO (GRU_CODIGO, GRU_DESCRICAO) VALUES (:C, :N)");
  // Groups keep the terminal's codes, so the CODGRUPO copied with each product below still points
  // at the right group.
  for (grupos.Open(); !grupos.Eof(); grupos.Next()) {
    grupo.ParamByName("C").AsInteger(grupos.FieldByName("ID_GRUPO").AsInteger());
    grupo.ParamByName("N").AsString(grupos.FieldByName("NOME_GRUPO").AsString());
    grupo.ExecSQL();
  }

  Query produtos(terminal);
  produtos.SQL.Add("SELECT CODIGO, CODBARRAS, CODIGOALTERNATIVO, DESCRICAO, UNIDADE, STATUS, CODGRUPO, SALDO,");
  produtos.SQL.Add("  PRECOVENDA, BALANCA FROM PRODUTOS ORDER BY CODIGO");
  Query produto(retaguarda);
  produto.SQL.Add("INSERT INTO PRODUTO (PRO_CODIGO, PRO_CODBARRAS, PRO_CODIGOPROPRIO, PRO_BALANCA, PRO_NOME,");
  produto.SQL.Add("  GRU_CODIGO, SUB_CODIGO, PRO_BLOQUEADO, PRO_INATIVO, NCM_CODIGO, UNI_CODIGO, ICM_CODIGO,");
  produto.SQL.Add("  PRO_CODCOFINS, PRO_CODPIS, NAT_CODOPERA_NFCE)");
  produto.SQL.Add("VALUES (:C, :B, :A, :BAL, :N, :G, 1, 'N', :I, 1, :U, 1, '49', '49', 1)");
  Query preco(retaguarda);
  // Prices go to list 1, the list the terminal is set to use at the end. The promotion insert
  // after the loop selects product 1's price from this list, so it has to run after the loop; with
  // a price of 10.00 the promotional value is 9.50.
  preco.SQL.Add("INSERT INTO ITENSLISTA (LST_CODIGO, PRO_CODIGO, ITL_PRECOATUAL) VALUES (1, :C, :P)");
  Query saldo(retaguarda);
  saldo.SQL.Add("INSERT INTO SALDO_FILIAL (PRO_CODIGO, FIL_CODIGO, TAM_CODIGO, SLD_SALDOFIS) VALUES (:C, :F, 0, :S)");
  int n = 0;
  // The count rises only after a product's row, price and stock have all been written, so n is the
  // number of complete products.
  for (produtos.Open(); !produtos.Eof(); produtos.Next(), ++n) {
    const int codigo = produtos.FieldByName("CODIGO").AsInteger();
    const bool pesado = produtos.FieldByName("BALANCA").AsString() == "S";
    produto.ParamByName("C").AsInteger(codigo);
    produto.ParamByName("B").AsString(produtos.FieldByName("CODBARRAS").AsString());
    produto.ParamByName("A").AsString(produtos.FieldByName("CODIGOALTERNATIVO").AsString());
    produto.ParamByName("BAL").AsString(pesado ? "S" : "N");
    produto.ParamByName("N").AsString(produtos.FieldByName("DESCRICAO").AsString());
    produto.ParamByName("G").AsInteger(produtos.FieldByName("CODGRUPO").AsInteger());
    // The flag is inverted between the two databases: STATUS 'S' in the terminal means active and
    // becomes PRO_INATIVO 'N', while any other status becomes 'T'.
    produto.ParamByName("I").AsString(produtos.FieldByName("STATUS").AsString() == "S" ? "N" : "T");
    // The unit follows the scale flag and not the terminal's unit text: a weighed product gets 2
    // (KG), any other gets 1 (UN).
    produto.ParamByName("U").AsInteger(pesado ? 2 : 1);
    produto.ExecSQL();
    preco.ParamByName("C").AsInteger(codigo);
    preco.ParamByName("P").AsCurrency(produtos.FieldByName("PRECOVENDA").AsCurrency());
    preco.ExecSQL();
    // This shop is branch 1; branch 2 holds its own stock of the same products.
    for (const int filial : {1, 2}) {
      saldo.ParamByName("C").AsInteger(codigo);
      saldo.ParamByName("F").AsInteger(filial);
      // Multiplying by the branch number makes the two stocks tell apart: a balance of 10 gives 10
      // in branch 1 and 20 in branch 2. A balance of zero is zero in both.
      saldo.ParamByName("S").AsDouble(produtos.FieldByName("SALDO").AsDouble() * filial);
      saldo.ExecSQL();
    }
  }
  // Product 1 is on promotion.
  Executa(retaguarda,
          "INSERT INTO PROMOCAO_ITEM (ID_PROMOCAO, ID_PRODUTO, VALOR) SELECT 1, 1, ITL_PRECOATUAL - 0.50 "
          "FROM ITENSLISTA WHERE LST_CODIGO = 1 AND PRO_CODIGO = 1");

  Query clientes(terminal);
  clientes.SQL.Add("SELECT CODIGO, NOME, ENDERECO, BAIRRO, CEP, NUMERO, CELULAR,");
  // A customer without a person type counts as 'F'. The document is the CPF, or the CGC when the
  // CPF is null or empty; NULLIF is what lets an empty CPF fall through to the CGC.
  clientes.SQL.Add("  COALESCE(TIPOPESSOA, 'F') AS PESSOA, COALESCE(NULLIF(CPF, ''), CGC) AS DOC");
  clientes.SQL.Add("FROM CLIENTES ORDER BY CODIGO");
  Query cliente(retaguarda);
  cliente.SQL.Add("INSERT INTO CLIENTE (CLI_CODIGO, CID_CODIGO, CLI_RAZAO, CLI_ENDERECO, CLI_BAIRRO, CLI_CEP,");
  cliente.SQL.Add(
      "  CLI_PESSOA, CLI_NUMERO, CLI_CNPJ, CLI_FAX) VALUES (:C, 1, :N, :E, :B, :CEP, :P, :NUM, :DOC, :FAX)");
  for (clientes.Open(); !clientes.Eof(); clientes.Next()) {
    cliente.ParamByName("C").AsInteger(clientes.FieldByName("CODIGO").AsInteger());
    cliente.ParamByName("N").AsString(clientes.FieldByName("NOME").AsString());
    cliente.ParamByName("E").AsString(clientes.FieldByName("ENDERECO").AsString());
    cliente.ParamByName("B").AsString(clientes.FieldByName("BAIRRO").AsString());
    cliente.ParamByName("CEP").AsString(clientes.FieldByName("CEP").AsString());
    cliente.ParamByName("NUM").AsString(clientes.FieldByName("NUMERO").AsString());
    cliente.ParamByName("DOC").AsString(clientes.FieldByName("DOC").AsString());
    cliente.ParamByName("P").AsString(clientes.FieldByName("PESSOA").AsString());
    // A missing mobile number is written as null, so that it stays distinct from an empty text in
    // CLI_FAX.
    if (clientes.FieldByName("CELULAR").IsNull())
      cliente.ParamByName("FAX").Clear();
    else
      cliente.ParamByName("FAX").AsString(clientes.FieldByName("CELULAR").AsString());
    cliente.ExecSQL();
  }
  // This company is written to the back office only, with the fixed code 3 and no CLI_FAX; the
  // loop above keeps the terminal's own codes.
  Executa(retaguarda,
          "INSERT INTO CLIENTE (CLI_CODIGO, CID_CODIGO, CLI_RAZAO, CLI_ENDERECO, CLI_BAIRRO, CLI_CEP, "
          "CLI_PESSOA, CLI_NUMERO, CLI_CNPJ) VALUES (3, 1, 'RESTAURANTE DEMONSTRACAO LTDA', 'AV IPIRANGA', "
          "'AZENHA', '90160093', 'J', '500', '11444777000161')");
  trabalho.Commit();

  // Opened only after the back office is committed, so the terminal is never pointed at a
  // catalogue that was not stored. If this second step fails, the back-office data stays.
  db::UnitOfWork liga(terminal);
  // Without a WHERE clause, every row of the settings table is switched. LISTA_PRECO 1 matches the
  // LST_CODIGO the prices were written under.
  Executa(terminal, "UPDATE TBCONFIGURACOES SET USA_VOXA = 'S', LISTA_PRECO = 1, IMPORTA_CLI_VOXA = '1'");
  liga.Commit();
  return n;
}

}  // namespace morvela::demo
