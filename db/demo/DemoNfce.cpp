/*
 * Writes a small fixed set of fiscal rows into a demo database: operation natures, tax rates per
 * NCM, one CEST and one party authorised to fetch the XML. The rows are linked by value rather
 * than by code: the default CFOP repeats the first nature, and the CEST repeats the NCM of the
 * second rate row. The steps share only the database passed in, and it is the caller who commits
 * them.
 */
#include "db/demo/DemoNfce.h"

#include "platform/db/Query.h"
#include "platform/types/Currency.h"

namespace morvela::demo {

void SeedDemoNfce(db::Database& database) {
  db::Query cfop(database);
  cfop.SQL.Add("INSERT INTO CFOP (COD_OPER, NATUREZA) VALUES (:COD, :NATUREZA)");
  const std::pair<int, const char*> naturezas[] = {
      {5102, "VENDA DE MERCADORIA ADQUIRIDA OU RECEBIDA DE TERCEIROS"},
      {5405, "VENDA DE MERCADORIA DE TERCEIROS SUJEITA A SUBSTITUICAO TRIBUTARIA, COMO CONTRIBUINTE SUBSTITUIDO"},
      {5949, "OUTRA SAIDA DE MERCADORIA OU PRESTACAO DE SERVICO NAO ESPECIFICADO"},
  };
  // The statement text is added once and executed for each row, so both parameters are bound again
  // on every pass.
  for (const auto& [cod, natureza] : naturezas) {
    cfop.ParamByName("COD").AsInteger(cod);
    cfop.ParamByName("NATUREZA").AsString(natureza);
    cfop.ExecSQL();
  }
  // The terminal's sales are of the first nature (the order's CFOP names the note's natOp).
  db::Query padrao(database);
  // Only a configuration still without a CFOP is filled, so a value already chosen survives. The
  // code is text here but an integer in the CFOP table.
  padrao.SQL.Add("UPDATE TBCONFIGURACOES SET CFOP_DEFAULT = '5102' WHERE CFOP_DEFAULT IS NULL");
  padrao.ExecSQL();

  db::Query ibpt(database);
  ibpt.SQL.Add("INSERT INTO IBPT (CODIGO, NCM, PERC_NAC_FEDERAL, PERC_IMP_FEDERAL, PERC_ESTADUAL, PERC_MUNICIPAL,");
  ibpt.SQL.Add(
      "  CHAVE, VERSAO, FONTE, UF) VALUES (:CODIGO, :NCM, :NAC, :IMP, :EST, :MUN, 'DEMO', '25.2.A', 'IBPT', 'RS')");
  struct Taxa {
    int codigo;
    const char* ncm;
    long nac, imp, est, mun;  // hundredths of a percent
  };
  const Taxa taxas[] = {{1, "21069090", 1345, 1870, 1700, 0}, {2, "22021000", 1510, 2100, 2000, 0}};
  for (const Taxa& t : taxas) {
    ibpt.ParamByName("CODIGO").AsInteger(t.codigo);
    ibpt.ParamByName("NCM").AsString(t.ncm);
    // Rates are kept as whole hundredths so that no binary fraction enters them: 1345 becomes
    // 13.45 percent, and 0 is stored as a real zero rate, not as null.
    ibpt.ParamByName("NAC").AsCurrency(Currency::FromCents(t.nac));
    ibpt.ParamByName("IMP").AsCurrency(Currency::FromCents(t.imp));
    ibpt.ParamByName("EST").AsCurrency(Currency::FromCents(t.est));
    ibpt.ParamByName("MUN").AsCurrency(Currency::FromCents(t.mun));
    ibpt.ExecSQL();
  }

  db::Query cest(database);
  cest.SQL.Add("INSERT INTO TAB_CEST (ID, CEST, NCM, DESCRICAO) VALUES (1, '0300700', '22021000',");
  cest.SQL.Add("  'Águas minerais, potáveis ou naturais, gaseificadas ou não, inclusive adicionadas de açúcar')");
  cest.ExecSQL();

  db::Query aut(database);
  aut.SQL.Add("INSERT INTO AUTORIZADOS_XML (DATA_INCLUSAO, NOME_AUTORIZADOS, FONE_AUTORIZADOS, CNPJCPF_AUTORIZADOS)");
  aut.SQL.Add("VALUES (:HOJE, 'ESCRITORIO CONTABIL DEMONSTRACAO', '5133335555', '11444777000161')");
  // The time of day is cut off, because the inclusion column is bound as a plain date.
  aut.ParamByName("HOJE").AsDate(db::DatePart(db::AgoraLocal()));
  aut.ExecSQL();
}

}  // namespace morvela::demo
