/*
 * Moves the SmartTEF settings and terminals between the database, Config.ini and plain structs.
 * Credentials pass through the SecretBox both ways, Protect on writing and Reveal on reading, so
 * ParametrosSmartTEF holds them in clear text. Reads query directly, while each write runs in its
 * own unit of work.
 */
#include "payment/smarttef/DadosSmartTEF.h"

#include <QString>

#include "payment/smarttef/TSmartTEFIntegracao.h"
#include "platform/db/Generators.h"
#include "platform/db/LeituraCampos.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "platform/ini/SecretBox.h"

namespace morvela::payment {

// Proxy settings are not part of the stored parameters, so those fields of the result keep their
// defaults. JWTToken is the integrator's token, despite its shorter name.
TSmartTEFConfig ConfiguracaoDe(const ParametrosSmartTEF& p) {
  TSmartTEFConfig c;
  c.GWTokenIntegrador = p.GWTokenIntegrador;
  c.CNPJIntegrador = p.CNPJIntegrador;
  c.GWTokenLoja = p.GWTokenLoja;
  c.CNPJLoja = p.CNPJLoja;
  c.JWTTokenIntegrador = p.JWTToken;
  c.JWTTokenLoja = p.JWTTokenLoja;
  return c;
}

ParametrosSmartTEF LerConfigSmartTEF(db::Database& banco, const ini::SecretBox& cofre) {
  db::Query q(banco);
  q.SQL.Add("select CNPJ_LOJA, GW_TOKEN_INTEGRADOR, CNPJ_INTEGRADOR, GT_TOKEN_LOJA, JWT_TOKEN, JWT_TOKEN_LOJA");
  q.SQL.Add("from CONFIG_SMARTEF order by ID_SMARTEF");
  q.Open();
  ParametrosSmartTEF p;
  // Without a row the function returns before any Reveal.
  if (q.Eof()) return p;
  p.GWTokenIntegrador = cofre.Reveal(db::Texto(q, "GW_TOKEN_INTEGRADOR"));
  p.CNPJIntegrador = db::Texto(q, "CNPJ_INTEGRADOR");
  // The column is spelled GT_TOKEN_LOJA while the other gateway token uses GW; the SQL on both the
  // read and write side must keep that spelling.
  p.GWTokenLoja = cofre.Reveal(db::Texto(q, "GT_TOKEN_LOJA"));
  p.CNPJLoja = db::Texto(q, "CNPJ_LOJA");
  p.JWTToken = cofre.Reveal(db::Texto(q, "JWT_TOKEN"));
  p.JWTTokenLoja = cofre.Reveal(db::Texto(q, "JWT_TOKEN_LOJA"));
  return p;
}

void GravarConfigSmartTEF(db::Database& banco, const ini::SecretBox& cofre, const ParametrosSmartTEF& p) {
  db::RunInUnitOfWork(banco, [&] {
    db::Query u(banco);
    u.SQL.Add("update or insert into CONFIG_SMARTEF (ID_SMARTEF, CNPJ_LOJA, GW_TOKEN_INTEGRADOR, CNPJ_INTEGRADOR,");
    u.SQL.Add("  GT_TOKEN_LOJA, JWT_TOKEN, JWT_TOKEN_LOJA)");
    // The constant key 1 with the matching clause makes a second save overwrite the same row
    // instead of adding another.
    u.SQL.Add("values (1, :CNPJ_LOJA, :GW_INT, :CNPJ_INT, :GW_LOJA, :JWT, :JWT_LOJA) matching (ID_SMARTEF)");
    u.ParamByName("CNPJ_LOJA").AsString(p.CNPJLoja);
    u.ParamByName("GW_INT").AsString(cofre.Protect(p.GWTokenIntegrador));
    u.ParamByName("CNPJ_INT").AsString(p.CNPJIntegrador);
    u.ParamByName("GW_LOJA").AsString(cofre.Protect(p.GWTokenLoja));
    u.ParamByName("JWT").AsString(cofre.Protect(p.JWTToken));
    // This token is bound as blob text, unlike the other credentials, yet it is read back through
    // the same db::Texto.
    u.ParamByName("JWT_LOJA").AsBlobText(cofre.Protect(p.JWTTokenLoja));
    u.ExecSQL();
  });
}

std::vector<SmartPOS> ListarSmartPOS(db::Database& banco) {
  db::Query q(banco);
  q.SQL.Add("select ID_SMART_POS, NOME_POS, SERIAL_POS from SMART_POS order by ID_SMART_POS");
  q.Open();
  std::vector<SmartPOS> v;
  for (; !q.Eof(); q.Next())
    v.push_back({q.FieldByName("ID_SMART_POS").AsInteger(), db::Texto(q, "NOME_POS"), db::Texto(q, "SERIAL_POS")});
  return v;
}

// `pos` is a copy, so the upper-cased name and the new key stay local; a caller learns the key
// from the return value alone.
int GravarSmartPOS(db::Database& banco, SmartPOS pos) {
  // QString converts by Unicode, so "balcão" becomes "BALCÃO"; a byte-wise toupper would miss the
  // accented letter in UTF-8.
  pos.NOME_POS = QString::fromStdString(pos.NOME_POS).toUpper().toStdString();
  db::RunInUnitOfWork(banco, [&] {
    db::Query q(banco);
    if (pos.ID_SMART_POS == 0) {
      // The lambda captures `pos` by reference, which carries the generated key to the binding
      // below and to the return.
      pos.ID_SMART_POS = static_cast<int>(db::GenId(banco, "GEN_ID_SMART_POS", 1));
      q.SQL.Add("insert into SMART_POS (ID_SMART_POS, NOME_POS, SERIAL_POS) values (:ID, :NOME, :SERIAL)");
    } else {
      q.SQL.Add("update SMART_POS set NOME_POS = :NOME, SERIAL_POS = :SERIAL where ID_SMART_POS = :ID");
    }
    // Both statements use the same three parameter names, so one set of bindings serves insert and
    // update.
    q.ParamByName("ID").AsInteger(pos.ID_SMART_POS);
    q.ParamByName("NOME").AsString(pos.NOME_POS);
    q.ParamByName("SERIAL").AsString(pos.SERIAL_POS);
    q.ExecSQL();
  });
  return pos.ID_SMART_POS;
}

void ExcluirSmartPOS(db::Database& banco, int id) {
  db::RunInUnitOfWork(banco, [&] {
    db::Query q(banco);
    q.SQL.Add("delete from SMART_POS where ID_SMART_POS = :ID");
    q.ParamByName("ID").AsInteger(id);
    q.ExecSQL();
  });
}

// NSU, item and payment identifier must all match. CNF is not part of the condition, so marking an
// already refunded row matches again and still returns true.
bool MarcarTEFEstornado(db::Database& banco, const std::string& nsu, int item, const std::string& paymentIdentifier) {
  std::uint64_t linhas = 0;
  db::RunInUnitOfWork(banco, [&] {
    db::Query q(banco);
    q.SQL.Add("update TEF set CNF = 'EST'");
    q.SQL.Add("where NSU = :NSU and ITEM = :ITEM and PAYMENT_IDENTIFIER = :ID");
    q.ParamByName("NSU").AsString(nsu);
    q.ParamByName("ITEM").AsInteger(item);
    q.ParamByName("ID").AsString(paymentIdentifier);
    q.ExecSQL();
    // Copied out here because the query object ends with the lambda.
    linhas = q.RowsAffected();
  });
  return linhas > 0;
}

}  // namespace morvela::payment

#include "platform/ini/IniFile.h"
#include "platform/ini/SharedIniFile.h"

namespace morvela::payment {

smarttef::EnderecoSmartTEF LerEnderecoSmartTEF(const std::filesystem::path& configIni) {
  // Holding the shared pointer for the whole function keeps the reference `f` valid.
  const std::shared_ptr<const ini::TIniFile> arquivo = ini::SharedIniFile(configIni);
  const ini::TIniFile& f = *arquivo;
  smarttef::EnderecoSmartTEF e;
  e.url = f.ReadString("SMARTTEF", "URL", "");
  e.arquivoCA = f.ReadString("SMARTTEF", "ARQUIVO_CA", "");
  e.timeOutMs = f.ReadInteger("SMARTTEF", "TIMEOUT", 30000);
  // Zero or a negative number counts as unset: TIMEOUT=-5 gives 30000, the same as a missing key.
  if (e.timeOutMs <= 0) e.timeOutMs = 30000;
  return e;
}

}  // namespace morvela::payment
