/*
 * Gives the demo a small register: cities, delivery regions, a region for the customers and a
 * second address for one of them. The last two steps work on CLIENTES rows that must already be
 * there; without them both statements touch no row and raise no error. The inserts don't look for
 * earlier rows, so a second run would try to add the same codes again.
 */
#include "db/demo/DemoCadastro.h"

#include "db/demo/DemoData.h"
#include "platform/db/Query.h"

namespace morvela::demo {

void SeedDemoCadastro(db::Database& database) {
  struct Cidade {
    int codigo;
    const char* estado;
    const char* nome;
    int municipio;
  };
  constexpr Cidade kCidades[] = {
      {1, "RS", "PORTO ALEGRE", 4314902},  {2, "RS", "CANOAS", 4304606},        {3, "RS", "NOVO HAMBURGO", 4313409},
      {4, "RS", "CAXIAS DO SUL", 4305108}, {5, "SC", "FLORIANOPOLIS", 4205407}, {6, "SP", "SAO PAULO", 3550308},
  };
  // One statement serves all the cities; each pass sets all four parameters before it runs.
  db::Query cidade(database);
  cidade.SQL.Add("INSERT INTO CIDADE (CID_CODIGO, CID_ESTADO, CID_NOME, CID_CODMUNICIPIO, CID_CODPAIS, CID_PAIS)");
  cidade.SQL.Add("VALUES (:CODIGO, :ESTADO, :NOME, :MUNICIPIO, 1058, 'BR')");
  for (const Cidade& c : kCidades) {
    cidade.ParamByName("CODIGO").AsInteger(c.codigo);
    cidade.ParamByName("ESTADO").AsString(c.estado);
    cidade.ParamByName("NOME").AsString(c.nome);
    cidade.ParamByName("MUNICIPIO").AsInteger(c.municipio);
    cidade.ExecSQL();
  }

  struct Regiao {
    int id;
    const char* nome;
    int centavos;
  };
  constexpr Regiao kRegioes[] = {{1, "CENTRO", 750}, {2, "ZONA SUL", 1200}, {3, "ZONA NORTE", 800}};
  db::Query regiao(database);
  regiao.SQL.Add("INSERT INTO REGIOES (ID_REGIAO, NOME_REGIAO, VALOR) VALUES (:ID, :NOME, :VALOR)");
  for (const Regiao& r : kRegioes) {
    regiao.ParamByName("ID").AsInteger(r.id);
    regiao.ParamByName("NOME").AsString(r.nome);
    // Kept as whole cents in the table above, so 750 is stored as 7,50 with no floating point
    // involved.
    regiao.ParamByName("VALOR").AsCurrency(Currency::FromCents(r.centavos));
    regiao.ExecSQL();
  }

  // The demo's customers live in Porto Alegre, in the centre.
  db::Query clientes(database);
  // COD_CID takes the municipality code (CID_CODMUNICIPIO), not CID_CODIGO, which is 1 for this
  // city. REGIAO '1' is the CENTRO row inserted above.
  clientes.SQL.Add("UPDATE CLIENTES SET COD_CID = 4314902, REGIAO = '1' WHERE CIDADE = 'PORTO ALEGRE'");
  clientes.ExecSQL();
  db::Query endereco(database);
  endereco.SQL.Add(
      "INSERT INTO ENDERECOS (COD_CLIENTE, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, CEP, COD_CID, PONTO_REF,");
  endereco.SQL.Add("  REGIAO)");
  // Selecting from CLIENTES ties the address to a customer that exists: no such customer, no row.
  // Its region is 3, unlike the customer's own region 1.
  endereco.SQL.Add("SELECT CODIGO, 'AV. IPIRANGA', '6681', 'PARTENON', 'PORTO ALEGRE', 'RS', '90619900', 4314902,");
  endereco.SQL.Add("  'PREDIO 32', 3 FROM CLIENTES WHERE CODIGO = :CODIGO");
  endereco.ParamByName("CODIGO").AsInteger(kClienteMaria);
  endereco.ExecSQL();
}

}  // namespace morvela::demo
