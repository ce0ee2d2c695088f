#include "VendaTeste.h"

#include "db/TerminalSchema.h"
#include "db/demo/DemoData.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"

namespace morvela::nfce::test {
namespace {

void Executa(db::Database& db, const std::string& sql) {
  db::Query q(db);
  q.ParamCheck = false;
  q.SQL.Add(sql);
  q.ExecSQL();
}

void Linhas(db::Database& db) {
  // A kind whose NF-e code is not one the note knows.
  Executa(db, "insert into ESPECIE (CODIGO, ESPECIE, CODIGO_TPAG_XML, ATIVA) values (14, 'DUPLICATA', '14', 'S')");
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
  // 5006 CST 10, 5007..5010 PIS/COFINS 01, 03, 04, 99; 5011 IBS/CBS reduced rate; 5012 NCM with CEST table.
  struct P {
    int codigo;
    const char *cst, *csosn, *pis, *cofins, *ncm;
    const char *icms, *red, *mva, *aliqSt, *percSt, *aliqPis, *aliqPisValor, *aliqCof, *aliqCofValor;
  };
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
  };
  db::Query p(db);
  p.SQL.Add("insert into PRODUTOS (CODIGO, CODBARRAS, DESCRICAO, UNIDADE, STATUS, PRECOVENDA, NCM, CEST, CST, CSOSN,");
  p.SQL.Add("  ORIGEM, ICMS, ICMS_BC_MOD, ICMS_BC_ST_MOD, ICMS_REDUCAO, ICMS_PMVAST, ICMS_ALIQ_ST, PERC_ST,");
  p.SQL.Add("  PERC_ICMS_EFETIVA, VL_BC_ST_RET, VL_ICMS_RET, COD_PIS, ALIQ_PIS, ALIQ_PIS_VALOR, COD_COFINS,");
  p.SQL.Add("  ALIQ_COFINS, ALIQ_COFINS_VALOR, PERC_RED_IBS, PERC_RED_CBS, CFOP_SAIDA_DENTRO)");
  p.SQL.Add("values (:CODIGO, :BARRAS, :DESCRICAO, 'UN', 'A', 10, :NCM, NULL, :CST, :CSOSN, 0, :ICMS, '3', '4', :RED,");
  p.SQL.Add("  :MVA, :ALIQST, :PERCST, 12, 8.50, 1.53, :PIS, :APIS, :APISV, :COF, :ACOF, :ACOFV, 40, 60, '5102')");
  for (const P& x : produtos) {
    p.ParamByName("CODIGO").AsInteger(x.codigo);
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
  db.CommitRetaining();
}

}  // namespace

std::unique_ptr<dbtest::TestDatabase> BancoDaVenda() {
  return dbtest::TestDatabase::FromTemplate("nfce-venda-" + std::to_string(schema::LatestTerminalVersion()) + "-v4",
                                            [](db::Database& d) {
                                              schema::UpgradeTerminalDatabase(d);
                                              demo::SeedDemoData(d);
                                              Linhas(d);
                                            });
}

int GravaVenda(db::Database& db, const VendaTeste& v) {
  int numero = 0;
  db::RunInUnitOfWork(db, [&] {
    db::Query n(db);
    n.SQL.Add("select gen_id(CODIGO_GEN, 1) as N from rdb$database");
    n.Open();
    numero = n.FieldByName("N").AsInteger();
    Currency prod;
    db::Query it(db);
    it.SQL.Add(
        "insert into ITENS (NROPED, SEQ, CODPRODUTO, QUANTIDADE, PRECO, DESCONTO, ACRESCIMO, VALOR_TOTAL, ALIQ_ICMS,");
    it.SQL.Add("  CST_IBS, CCLASSTRIB_IBS, PIBSUF, VIBSUF, PIBSMUN, VIBSMUN, PCBS, VCBS)");
    it.SQL.Add(
        "values (:N, :SEQ, :P, :Q, :PRECO, :D, :A, :VT, :AI, :CST, :CCL, :PUF, :VUF, :PMUN, :VMUN, :PCBS, :VCBS)");
    int seq = 0;
    for (const LinhaTeste& l : v.linhas) {
      seq = l.seq ? l.seq : seq + 1;
      const Currency q = Currency::ParsePlain(l.quantidade);
      const Currency preco = Currency::ParsePlain(l.preco);
      const Currency vt = preco.Multiply(q).RoundTo(2, Rounding::HalfEven);
      prod += vt;
      it.ParamByName("N").AsInteger(numero);
      it.ParamByName("SEQ").AsInteger(seq);
      it.ParamByName("P").AsInteger(l.produto);
      it.ParamByName("Q").AsDouble(q.ToDouble());
      it.ParamByName("PRECO").AsCurrency(preco);
      it.ParamByName("D").AsDouble(Currency::ParsePlain(l.desconto).ToDouble());
      it.ParamByName("A").AsCurrency(Currency::ParsePlain(l.acrescimo));
      it.ParamByName("VT").AsCurrency(vt);
      if (l.aliqIcms.empty())
        it.ParamByName("AI").Clear();
      else
        it.ParamByName("AI").AsCurrency(Currency::ParsePlain(l.aliqIcms));
      it.ParamByName("CST").AsString(l.cstIbs);
      it.ParamByName("CCL").AsString(l.cclassTrib);
      it.ParamByName("PUF").AsCurrency(Currency::ParsePlain(l.pIBSUF));
      it.ParamByName("VUF").AsCurrency(Currency::ParsePlain(l.vIBSUF));
      it.ParamByName("PMUN").AsCurrency(Currency::ParsePlain(l.pIBSMun));
      it.ParamByName("VMUN").AsCurrency(Currency::ParsePlain(l.vIBSMun));
      it.ParamByName("PCBS").AsCurrency(Currency::ParsePlain(l.pCBS));
      it.ParamByName("VCBS").AsCurrency(Currency::ParsePlain(l.vCBS));
      it.ExecSQL();
    }
    const Currency desc = Currency::ParsePlain(v.descontoPedido);
    const Currency taxa = Currency::ParsePlain(v.taxaServico);
    db::Query p(db);
    p.SQL.Add(
        "insert into PEDIDOS (NUMERO, DATAPED, CFOP, VL_PROD, VL_TOTAL, VL_DESCONTO_REAL, TX_SERVICO, PDV, STATUS)");
    p.SQL.Add("values (:N, CURRENT_DATE, :CFOP, :VP, :VT, :D, :T, 1, 'ABERTO')");
    p.ParamByName("N").AsInteger(numero);
    p.ParamByName("CFOP").AsInteger(v.cfop);
    p.ParamByName("VP").AsCurrency(prod);
    p.ParamByName("VT").AsCurrency(prod - desc + taxa);
    p.ParamByName("D").AsCurrency(desc);
    p.ParamByName("T").AsCurrency(taxa);
    p.ExecSQL();
    db::Query c(db);
    c.SQL.Add("insert into CAIXA (CODIGO, DATA_MOV, COD_OPERADOR, COD_FORMA_PAG, DESC_TIPO, VALOR, TIPO, COD_PEDIDO,");
    c.SQL.Add("  CX_ENVIADO, TROCO, CODCAIXA_PDV, NUM_NSU, TEF, CTRL_FECHA)");
    c.SQL.Add("values (gen_id(COD_CAIXA, 1), CURRENT_DATE, 1, :F, 'CUPOM', :V, 'C', :N, 1, :T, 1, :NSU, :TEF, 'A')");
    db::Query t(db);
    t.SQL.Add("insert into TEF (NSU, ITEM, DATA_INCLUSAO, NUM_PED, VALOR, REDE, CNF, CNPJ_CREDENCIADO)");
    t.SQL.Add("values (:NSU, :ITEM, CURRENT_DATE, :N, :V, :REDE, 'Sim', :CNPJ)");
    int item = 0;
    for (const PagamentoTeste& pg : v.pagamentos) {
      c.ParamByName("F").AsInteger(pg.especie);
      c.ParamByName("V").AsCurrency(Currency::ParsePlain(pg.valor));
      c.ParamByName("N").AsInteger(numero);
      c.ParamByName("T").AsCurrency(Currency::ParsePlain(pg.troco));
      c.ParamByName("NSU").AsString(pg.nsu);
      c.ParamByName("TEF").AsString(pg.tef ? "S" : "N");
      c.ExecSQL();
      if (pg.tef) {
        t.ParamByName("NSU").AsString(pg.nsu);
        t.ParamByName("ITEM").AsInteger(++item);
        t.ParamByName("N").AsInteger(numero);
        t.ParamByName("V").AsCurrency(Currency::ParsePlain(pg.valor));
        t.ParamByName("REDE").AsString(pg.rede);
        t.ParamByName("CNPJ").AsString(pg.cnpjCredenciadora);
        t.ExecSQL();
      }
    }
  });
  return numero;
}

}  // namespace morvela::nfce::test
