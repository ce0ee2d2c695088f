/*
 * Stores sale lines in the ITENS table with one insert statement, put together in the constructor
 * and reused by Insere for each line. Insere binds all the parameters again before it executes, so
 * no value of the previous line is carried over. Database errors are not caught here and reach the
 * caller.
 */
#include "sale/items/ItensDb.h"

#include <stdexcept>

namespace morvela::sale::items {

// A new column has to be added in three places: the column list, the values list at the same
// position, and a binding in Insere.
ItensDb::ItensDb(db::Database& db) : insere_(db) {
  insere_.SQL.Add("insert into ITENS (NROPED, SEQ, CODPRODUTO, QUANTIDADE, PRECO, DESCONTO, VALOR_TOTAL, PRECO_CUSTO,");
  insere_.SQL.Add(
      "  ALIQ_ICMS, CFOP, PESADO, PERC_CASHBACK, VALOR_CASHBACK, CST_IBS, CCLASSTRIB_IBS, PIBSUF, PIBSMUN,");
  insere_.SQL.Add("  PCBS, PIBSREDALIQUF, PIBSREDALIQMUN, PCBSREDALIQ, VIBSUF, VIBSMUN, VCBS)");
  insere_.SQL.Add("values (:NROPED, :SEQ, :CODPRODUTO, :QUANTIDADE, :PRECO, :DESCONTO, :VALOR_TOTAL, :PRECO_CUSTO,");
  insere_.SQL.Add("  :ALIQ_ICMS, :CFOP, :PESADO, :PERC_CASHBACK, :VALOR_CASHBACK, :CST_IBS, :CCLASSTRIB_IBS, :PIBSUF,");
  insere_.SQL.Add("  :PIBSMUN, :PCBS, :PIBSREDALIQUF, :PIBSREDALIQMUN, :PCBSREDALIQ, :VIBSUF, :VIBSMUN, :VCBS)");
}

void ItensDb::Insere(const LinhaItem& l) {
  // Checked before anything is bound. A LinhaItem starts with SEQ 0 and gets its number in
  // ListaItens::Acrescenta, so a line that never entered a list is refused.
  if (l.CODPRODUTO == 0 || l.SEQ <= 0) throw std::invalid_argument("linha sem produto ou sequência");
  insere_.ParamByName("NROPED").AsInteger(l.NROPED);
  insere_.ParamByName("SEQ").AsInteger(l.SEQ);
  insere_.ParamByName("CODPRODUTO").AsInteger(l.CODPRODUTO);
  insere_.ParamByName("QUANTIDADE").AsCurrency(l.QUANTIDADE);
  insere_.ParamByName("PRECO").AsCurrency(l.PRECO);
  insere_.ParamByName("DESCONTO").AsCurrency(l.DESCONTO);
  // In a line from MontaLinha this amount does not have DESCONTO taken off; whoever reads the row
  // must subtract it to get what was charged.
  insere_.ParamByName("VALOR_TOTAL").AsCurrency(l.VALOR_TOTAL);
  insere_.ParamByName("PRECO_CUSTO").AsCurrency(l.PRECO_CUSTO);
  insere_.ParamByName("ALIQ_ICMS").AsCurrency(l.ALIQ_ICMS);
  insere_.ParamByName("CFOP").AsString(l.CFOP);
  insere_.ParamByName("PESADO").AsString(l.PESADO);
  insere_.ParamByName("PERC_CASHBACK").AsCurrency(l.PERC_CASHBACK);
  // Some columns are named differently from the fields: VL_CASHBACK goes to VALOR_CASHBACK,
  // CST_IBSCBS to CST_IBS and CCLASS_TRIB to CCLASSTRIB_IBS.
  insere_.ParamByName("VALOR_CASHBACK").AsCurrency(l.VL_CASHBACK);
  insere_.ParamByName("CST_IBS").AsString(l.CST_IBSCBS);
  insere_.ParamByName("CCLASSTRIB_IBS").AsString(l.CCLASS_TRIB);
  insere_.ParamByName("PIBSUF").AsCurrency(l.pIBS_UF);
  insere_.ParamByName("PIBSMUN").AsCurrency(l.pIBS_MUN);
  insere_.ParamByName("PCBS").AsCurrency(l.pCBS);
  insere_.ParamByName("PIBSREDALIQUF").AsCurrency(l.pIBSRedAliqUF);
  insere_.ParamByName("PIBSREDALIQMUN").AsCurrency(l.pIBSRedAliqMUN);
  insere_.ParamByName("PCBSREDALIQ").AsCurrency(l.pCBSRedAliq);
  insere_.ParamByName("VIBSUF").AsCurrency(l.vIBS_UF);
  insere_.ParamByName("VIBSMUN").AsCurrency(l.vIBS_MUN);
  insere_.ParamByName("VCBS").AsCurrency(l.vCBS);
  insere_.ExecSQL();
}

}  // namespace morvela::sale::items
