/*
 * Runs one parameterised query over PEDIDOS and copies its rows into plain structs, so that the
 * form can show and search them without an open cursor. LocalizaNota scans that vector in memory
 * and therefore cannot find a note that the query's filter or row limit left out.
 */
#include "nfce/cancelamento/ListaNFCe.h"

#include "platform/db/LeituraCampos.h"
#include "platform/db/Query.h"

namespace morvela::nfce::cancelamento {

std::vector<LinhaNFCe> LeNFCes(db::Database& banco, const FiltroNFCe& f) {
  db::Query q(banco);
  // The limit is written out here and must change together with kMaximoLinhas.
  q.SQL.Add("SELECT FIRST 400 NUMERO, DATAPED, HORASAIDA, VL_TOTAL, STATUS, PROTOCOLO, CHAVEACESSO, NRONOTA");
  q.SQL.Add("FROM PEDIDOS WHERE DATAPED BETWEEN :D1 AND :D2 AND STATUS <> 'PEDIDO-NFE' AND EMITE_NFE = 'S'");
  q.SQL.Add("AND CODIGO_EMPRESA = :EMP AND VL_TOTAL IS NOT NULL AND PDV = :PDV");
  q.SQL.Add("ORDER BY NUMERO DESC");
  q.ParamByName("D1").AsDate(f.inicio);
  q.ParamByName("D2").AsDate(f.fim);
  q.ParamByName("EMP").AsInteger(f.codigoEmpresa);
  q.ParamByName("PDV").AsInteger(f.pdv);
  std::vector<LinhaNFCe> linhas;
  for (q.Open(); !q.Eof(); q.Next()) {
    LinhaNFCe l;
    l.NUMERO = q.FieldByName("NUMERO").AsInteger();
    if (!q.FieldByName("DATAPED").IsNull()) l.DATAPED = q.FieldByName("DATAPED").AsDate();
    // A null time leaves the field at its zero default, shown as 00:00:00.
    if (!q.FieldByName("HORASAIDA").IsNull()) l.HORASAIDA = q.FieldByName("HORASAIDA").AsTime();
    l.NRONOTA = db::Texto(q, "NRONOTA");
    l.VL_TOTAL = q.FieldByName("VL_TOTAL").AsCurrency();
    l.STATUS = db::Texto(q, "STATUS");
    l.PROTOCOLO = db::Texto(q, "PROTOCOLO");
    l.CHAVEACESSO = db::Texto(q, "CHAVEACESSO");
    linhas.push_back(std::move(l));
  }
  return linhas;
}

int LocalizaNota(const std::vector<LinhaNFCe>& linhas, const std::string& numero) {
  // Null note numbers are stored as "", so an empty search would otherwise match the first row
  // without a note.
  if (numero.empty()) return -1;
  for (std::size_t i = 0; i < linhas.size(); ++i)
    if (linhas[i].NRONOTA == numero) return static_cast<int>(i);
  return -1;
}

}  // namespace morvela::nfce::cancelamento
