/*
 * Prepares the database the NFC-e tests sell from and writes their sales into it. BancoDaVenda
 * upgrades the schema, seeds the demo data and then adds the rows of Linhas, in that order, since
 * the added company is copied from an existing one. GravaVenda turns a VendaTeste into the texts
 * the payment screen would hold and passes them to the checkout's completion, so the stored order
 * comes from that path and not from inserts made here. Amounts arrive as decimal text with a point
 * and leave with a comma.
 */
#include "VendaTeste.h"

#include "db/TerminalSchema.h"
#include "db/demo/DemoData.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "tests/support/VendaGravadaPelaConclusao.h"

namespace morvela::nfce::test {
namespace {

// The statements passed here carry their values as literals and bind nothing, so parameter
// checking is off.
void Executa(db::Database& db, const std::string& sql) {
  db::Query q(db);
  q.ParamCheck = false;
  q.SQL.Add(sql);
  q.ExecSQL();
}

// Company 1 must already exist: the insert-select below copies its address and registration, and
// would add no row, without an error, if it were absent.
void Linhas(db::Database& db) {
  // A kind whose NF-e code is not one the note knows.
  Executa(db, "insert into ESPECIE (CODIGO, ESPECIE, CODIGO_TPAG_XML, ATIVA) values (14, 'DUPLICATA', '14', 'S')");
  // Customer 10 is identified by CGC and has an IE, customer 11 by CPF with no IE, so both kinds
  // of buyer are at hand.
  Executa(db,
          "insert into CLIENTES (CODIGO, NOME, CPF, CGC, IE, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, COD_CID, "
          "TELEFONE) values (10, 'COMERCIO DE BEBIDAS SUL LTDA', NULL, '11444777000161', '0960001234', 'AV "
          "IPIRANGA', '500', 'AZENHA', 'PORTO ALEGRE', 'RS', 4314902, '5130301010')");
  Executa(db,
          "insert into CLIENTES (CODIGO, NOME, CPF, CGC, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, COD_CID) values "
          "(11, 'MARIA CADASTRADA', '39053344705', NULL, 'RUA A', '1', 'CENTRO', 'CANOAS', 'RS', 4304606)");
  // A company of the regular regime beside the demo's simplified one.
  Executa(db,
          "insert into TEMPRESA (CODIGO, EMPRESA, FANTASIA, RUA, NUMERO, BAIRRO, CIDADE, CODCID, ESTADO, CEP, "
          "TELEFONE, CGC, INSCRICAO, CRT) select 2, 'MORVELA REGIME NORMAL LTDA', FANTASIA, RUA, NUMERO, BAIRRO, "
          "CIDADE, CODCID, ESTADO, CEP, TELEFONE, '11222333000181', INSCRICAO, '3' from TEMPRESA where CODIGO = 1");
  // Products of the tax cases: 5001 CST 00, 5002 CST 20, 5003 CST 40, 5004 CST 60, 5005 CSOSN 500,
  // 5006 CST 10, 5007..5010 PIS/COFINS 01, 03, 04, 99; 5011 IBS/CBS reduced rate; 5012 NCM with CEST table;
  // 5013 IBS/CBS full rate.
  struct P {
    int codigo;
    const char *cst, *csosn, *pis, *cofins, *ncm;
    const char *icms, *red, *mva, *aliqSt, *percSt, *aliqPis, *aliqPisValor, *aliqCof, *aliqCofValor;
  };
  // Each row holds a CST as well as a CSOSN, because the regular regime uses the first and the
  // simplified regime the second. The blanks in " 40 " of 5003 are bound as they stand.
  const P produtos[] = {
      {5001, "00", "102", "01", "01", "21069090", "17", "0", "0", "0", "0", "1.65", "0", "7.60", "0"},
      {5002, "20", "102", "01", "01", "21069090", "18", "40", "0", "0", "0", "1.65", "0", "7.60", "0"},
      {5003, " 40 ", "102", "04", "04", "21069090", "0", "0", "0", "0", "0", "0", "0", "0", "0"},
      {5004, "60", "500", "04", "04", "22021000", "0", "0", "0", "18", "18", "0", "0", "0", "0"},
      {5005, "00", "500", "49", "49", "22021000", "0", "0", "0", "18", "18", "0", "0", "0", "0"},
      {5006, "10", "102", "01", "01", "22021000", "17", "0", "40", "18", "0", "1.65", "0", "7.60", "0"},
      {5007, "00", "102", "01", "01", "21069090", "17", "0", "0", "0", "0", "1.65", "0", "7.60", "0"},
      {5008, "00", "102", "03", "03", "21069090", "17", "0", "0", "0", "0", "0", "0.1200", "0", "0.5500"},
      {5009, "00", "102", "04", "04", "21069090", "17", "0", "0", "0", "0", "0", "0", "0", "0"},
      {5010, "00", "102", "99", "99", "21069090", "17", "0", "0", "0", "0", "0.65", "0", "3.00", "0"},
      {5011, "00", "102", "49", "49", "21069090", "17", "0", "0", "0", "0", "0", "0", "0", "0"},
      {5012, "00", "102", "49", "49", "22021000", "17", "0", "0", "0", "0", "0", "0", "0", "0"},
      {5013, "00", "102", "49", "49", "21069090", "17", "0", "0", "0", "0", "0", "0", "0", "0"},
  };
  db::Query p(db);
  p.SQL.Add("insert into PRODUTOS (CODIGO, CODBARRAS, DESCRICAO, UNIDADE, STATUS, PRECOVENDA, NCM, CEST, CST, CSOSN,");
  p.SQL.Add("  ORIGEM, ICMS, ICMS_BC_MOD, ICMS_BC_ST_MOD, ICMS_REDUCAO, ICMS_PMVAST, ICMS_ALIQ_ST, PERC_ST,");
  p.SQL.Add("  PERC_ICMS_EFETIVA, VL_BC_ST_RET, VL_ICMS_RET, COD_PIS, ALIQ_PIS, ALIQ_PIS_VALOR, COD_COFINS,");
  p.SQL.Add("  ALIQ_COFINS, ALIQ_COFINS_VALOR, PERC_RED_IBS, PERC_RED_CBS, CFOP_SAIDA_DENTRO)");
  // The literals are shared by the whole table: a price of 10, an effective rate of 12, a retained
  // base of 8.50 with tax of 1.53 (18 % of 8.50), and reductions of 40 for IBS and 60 for CBS.
  // Values follow the column list by position, so a new column needs its value at the same place.
  p.SQL.Add("values (:CODIGO, :BARRAS, :DESCRICAO, 'UN', 'A', 10, :NCM, NULL, :CST, :CSOSN, 0, :ICMS, '3', '4', :RED,");
  p.SQL.Add("  :MVA, :ALIQST, :PERCST, 12, 8.50, 1.53, :PIS, :APIS, :APISV, :COF, :ACOF, :ACOFV, 40, 60, '5102')");
  for (const P& x : produtos) {
    p.ParamByName("CODIGO").AsInteger(x.codigo);
    // Only 5012 gets a numeric barcode; the others share the text SEM, so CODBARRAS does not tell
    // them apart.
    p.ParamByName("BARRAS").AsString(x.codigo == 5012 ? "96385074" : "SEM");
    p.ParamByName("DESCRICAO").AsString("PRODUTO FISCAL " + std::to_string(x.codigo));
    p.ParamByName("NCM").AsString(x.ncm);
    p.ParamByName("CST").AsString(x.cst);
    p.ParamByName("CSOSN").AsString(x.csosn);
    p.ParamByName("ICMS").AsCurrency(Currency::ParsePlain(x.icms));
    p.ParamByName("RED").AsCurrency(Currency::ParsePlain(x.red));
    p.ParamByName("MVA").AsCurrency(Currency::ParsePlain(x.mva));
    p.ParamByName("ALIQST").AsCurrency(Currency::ParsePlain(x.aliqSt));
    p.ParamByName("PERCST").AsCurrency(Currency::ParsePlain(x.percSt));
    p.ParamByName("PIS").AsString(x.pis);
    p.ParamByName("APIS").AsCurrency(Currency::ParsePlain(x.aliqPis));
    p.ParamByName("APISV").AsCurrency(Currency::ParsePlain(x.aliqPisValor));
    p.ParamByName("COF").AsString(x.cofins);
    p.ParamByName("ACOF").AsCurrency(Currency::ParsePlain(x.aliqCof));
    p.ParamByName("ACOFV").AsCurrency(Currency::ParsePlain(x.aliqCofValor));
    p.ExecSQL();
  }
  // The tax-reform codes item entry copies onto the line: 5011 reduced (40 % IBS, 60 % CBS), 5013 full.
  Executa(db, "update PRODUTOS set CST_IBS_CBS = '200', COD_CLASS_TRIB = '200003' where CODIGO = 5011");
  // 5013 got reductions of 40 and 60 from the shared insert, so they have to be zeroed for the
  // full rate.
  Executa(db,
          "update PRODUTOS set CST_IBS_CBS = '000', COD_CLASS_TRIB = '000001', PERC_RED_IBS = 0, PERC_RED_CBS = 0 "
          "where CODIGO = 5013");
  db.CommitRetaining();
}

// Plain decimal text ("10.50") as the payment screen's text ("10,50").
std::string TextoBR(const std::string& plano) { return Currency::ParsePlain(plano).FormatBRNoGrouping(); }

}  // namespace

// The template's name carries the latest schema version, so a schema step gives a new name by
// itself. A change to Linhas does not; the suffix at the end is the part kept by hand.
std::unique_ptr<dbtest::TestDatabase> BancoDaVenda() {
  return dbtest::TestDatabase::FromTemplate("nfce-venda-" + std::to_string(schema::LatestTerminalVersion()) + "-v5",
                                            [](db::Database& d) {
                                              schema::UpgradeTerminalDatabase(d);
                                              demo::SeedDemoData(d);
                                              Linhas(d);
                                            });
}

int GravaVenda(db::Database& db, const VendaTeste& v) {
  testsupport::VendaGravada venda;
  for (const LinhaTeste& l : v.linhas) {
    testsupport::ItemDaVendaGravada item;
    item.produto = l.produto;
    // Quantities take four decimals, so "0.125" becomes "0,1250"; prices and discounts go through
    // TextoBR.
    item.quantidade = Currency::ParsePlain(l.quantidade).FormatBRNoGrouping(4);
    item.preco = TextoBR(l.preco);
    item.desconto = TextoBR(l.desconto);
    item.precoInformado = l.precoInformado;
    venda.itens.push_back(item);
  }
  // The completion takes one change amount for the whole sale, so the payments' change is added
  // up: 0, 0 and 5.00 give "5,00".
  Currency troco;
  for (const PagamentoTeste& p : v.pagamentos) {
    testsupport::PagamentoDaVendaGravada pg;
    pg.codigo = p.especie;
    pg.valor = TextoBR(p.valor);
    pg.tef = p.tef;
    // Kind 4 (debit) is 04, 17 is 05, 10 is 06, and the rest fall to 03. That includes cash, whose
    // card fields are filled too although its tef is false by default.
    pg.cartao.tipo = p.especie == 4 ? "04" : p.especie == 17 ? "05" : p.especie == 10 ? "06" : "03";
    pg.cartao.nsu = p.nsu;
    pg.cartao.rede = p.rede;
    pg.cartao.cnpjCredenciadora = p.cnpjCredenciadora;
    venda.pagamentos.push_back(pg);
    troco += Currency::ParsePlain(p.troco);
  }
  venda.troco = troco.FormatBRNoGrouping();
  venda.descontoPedido = TextoBR(v.descontoPedido);
  venda.taxaServico = TextoBR(v.taxaServico);
  venda.codigoEmpresa = v.codigoEmpresa;
  venda.noPagamento = v.noPagamento;
  venda.baixaEstoque = v.baixaEstoque;
  venda.emissao = v.emissao;
  // Today, as the sale screen completes it.
  venda.quando = db::AgoraLocal();
  return testsupport::GravaVendaPelaConclusao(db, venda).numero;
}

}  // namespace morvela::nfce::test
