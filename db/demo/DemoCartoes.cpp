/*
 * Switches card payment on in the demo database and stores what the SmartTEF double expects, all
 * in one unit of work. Each statement can be repeated: the update writes fixed values, the
 * terminal is inserted only when its serial is absent, and the credentials overwrite their own
 * row.
 */
#include "db/demo/DemoCartoes.h"

#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"

namespace morvela::demo {

void SeedDemoCartoes(db::Database& database) {
  db::RunInUnitOfWork(database, [&] {
    db::Query liga(database);
    liga.SQL.Add("update TBCONFIGURACOES set USA_TEF = 'S', TIPO_TEF = 2");
    liga.ExecSQL();

    db::Query pos(database);
    // Looks for the serial alone, so a terminal renamed later still counts as present and isn't
    // added twice.
    pos.SQL.Add("select count(*) from SMART_POS where SERIAL_POS = 'SN-0001'");
    pos.Open();
    if (pos.Fields(0).AsInt64() == 0) {
      db::Query novo(database);
      novo.SQL.Add("insert into SMART_POS (NOME_POS, SERIAL_POS) values ('CAIXA 1', 'SN-0001')");
      novo.ExecSQL();
    }

    db::Query credenciais(database);
    credenciais.SQL.Add("update or insert into CONFIG_SMARTEF (ID_SMARTEF, CNPJ_LOJA, GW_TOKEN_INTEGRADOR,");
    credenciais.SQL.Add("  CNPJ_INTEGRADOR, GT_TOKEN_LOJA, JWT_TOKEN)");
    // Matching on ID_SMARTEF 1 updates that row if it exists.
    credenciais.SQL.Add("values (1, :CNPJ_LOJA, :INTEGRADOR, :CNPJ_INTEGRADOR, :LOJA, :JWT) matching (ID_SMARTEF)");
    credenciais.ParamByName("CNPJ_LOJA").AsString(kSmartTefCnpjLoja);
    credenciais.ParamByName("INTEGRADOR").AsString(kSmartTefIntegrador);
    credenciais.ParamByName("CNPJ_INTEGRADOR").AsString(kSmartTefCnpjIntegrador);
    credenciais.ParamByName("LOJA").AsString(kSmartTefLoja);
    credenciais.ParamByName("JWT").AsString(kSmartTefJwtIntegrador);
    credenciais.ExecSQL();
  });
}

}  // namespace morvela::demo
