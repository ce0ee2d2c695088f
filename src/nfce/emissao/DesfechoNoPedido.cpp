#include "nfce/emissao/DesfechoNoPedido.h"

#include "platform/db/DateTypes.h"
#include "platform/types/Digits.h"

namespace morvela::nfce {

namespace {

std::string CortaNoPedido(std::string s, std::size_t n) {
  if (s.size() > n) s.resize(n);
  return s;
}

}  // namespace

DesfechoNoPedido::DesfechoNoPedido(db::Database& db) : db_(db) {}

void DesfechoNoPedido::Grava(const RegistroEmissao& reg, const fiscal::TNFe* nota, const char* status,
                             const std::string& motivo, const std::string& recibo, std::int64_t codigoEmpresa) {
  static const fiscal::TNFe kSemNota;
  const fiscal::TNFe& nfe = nota ? *nota : kSemNota;
  const DadosVenda& d = reg.dados;
  const std::string cpf = text::DigitsOnly(d.cliente.documento);
  const std::string estado = status;

  // One update of the order's row: the note's tax figures (when there is a note) and its fiscal status.
  const bool comNota = nfe.Ide.nNF > 0;
  const bool enviada = estado == "ENVIADA" || estado == "DENEGADA";
  const bool offline = !enviada && estado == "OFFLINE";
  std::string sql = "UPDATE PEDIDOS SET\n";
  if (comNota) {
    sql +=
        "  VL_TOTAL_PIS =:PVL_TOTAL_PIS, VL_TOTAL_COFINS =:PVL_TOTAL_COFINS, VL_TOTAL_PIS_ST =:PVL_TOTAL_PIS_ST,\n"
        "  VL_TOTAL_COFINS_ST =:PVL_TOTAL_COFINS_ST, BS_ICMS_ST =:PBS_ICMS_ST, VL_ICMS_ST =:PVL_ICMS_ST,\n"
        "  BS_ICMS =:PBS_ICMS, VL_ICMS =:PVL_ICMS, SERIE =:PSERIE,\n";
    if (!enviada) sql += "  IND_PGTO =:PIND_PGTO,\n";  // a note sent sets it with its status
  }
  if (enviada)
    sql +=
        "  HORASAIDA=:PHORA, IND_PGTO =:PIND_PGTO, CHAVEACESSO =:PCHAVE, MOTIVO =:PMOTIVO,\n"
        "  PROTOCOLO =:PPROT, RECIBO =:PREC, STATUS =:PSTATUS, NRONOTA =:PNOTA, CPF_CNPJ =:PCPF, TIPODOC=:PTIPODOC,\n"
        "  CODIGO_EMPRESA =:PCODEMP, FINALIDADE_NOTA = :PFINAL, FINALIDADE_NOTA_INDEX = :PINDEX,\n"
        "  CONTINGENCIA = :PCONTINGENCIA WHERE NUMERO =:PCOD";
  else if (offline)
    sql +=
        "  CHAVEACESSO =:PCHAVE, STATUS =:PSTATUS, NRONOTA =:PNOTA, CPF_CNPJ =:PCPF, TIPODOC=:PTIPODOC,\n"
        "  CONTINGENCIA=:PCONTINGENCIA, HORASAIDA=:PHORA, CODIGO_EMPRESA =:PCODEMP, FINALIDADE_NOTA = :PFINAL,\n"
        "  FINALIDADE_NOTA_INDEX = :PINDEX WHERE NUMERO =:PCOD";
  else
    sql +=
        "  STATUS =:PSTATUS, TIPODOC=:PTIPODOC, CODCLIENTE=COALESCE(CODCLIENTE, 1), CPF_CNPJ =:PCPF,\n"
        "  MOTIVO=:PMOTIVO, CODIGO_EMPRESA =:PCODEMP, FINALIDADE_NOTA = :PFINAL, FINALIDADE_NOTA_INDEX = :PINDEX,\n"
        "  NRONOTA = :PNOTA WHERE NUMERO =:PCOD";
  // Each form of the update is prepared once for the emitter's life.
  std::unique_ptr<db::Query>& preparada = preparadas_[sql];
  if (!preparada) {
    preparada = std::make_unique<db::Query>(db_);
    preparada->SQL.Add(sql);
  }
  db::Query& q = *preparada;
  if (enviada) {
    q.ParamByName("PHORA").AsTime(db::TimePart(db::AgoraLocal()));
    q.ParamByName("PCHAVE").AsString(reg.chave);
    q.ParamByName("PMOTIVO").AsString(CortaNoPedido(motivo, 255));
    q.ParamByName("PPROT").AsString(CortaNoPedido(reg.protocolo, 20));
    q.ParamByName("PREC").AsString(CortaNoPedido(recibo, 20));
    q.ParamByName("PNOTA").AsInt64(reg.numero);
    q.ParamByName("PTIPODOC").AsString("Nfce");
    // An offline note authorised when transmitted later stays marked as issued in contingency.
    if (reg.tpEmis == 9)
      q.ParamByName("PCONTINGENCIA").AsString("S");
    else
      q.ParamByName("PCONTINGENCIA").Clear();
  } else if (offline) {
    q.ParamByName("PCHAVE").AsString("NFe" + reg.chave);
    q.ParamByName("PNOTA").AsInt64(reg.numero);
    q.ParamByName("PTIPODOC").AsString("Nfce");
    q.ParamByName("PCONTINGENCIA").AsString("S");
    q.ParamByName("PHORA").AsTime(db::TimePart(db::AgoraLocal()));
  } else {
    // 'NÃO ENVIADA': a number kept for the order (a contingency note that could not be made, a number
    // another note holds) is written too, so it is not issued twice.
    q.ParamByName("PTIPODOC").Clear();
    q.ParamByName("PMOTIVO").AsString(CortaNoPedido(motivo, 60));
    if (reg.numero > 0)
      q.ParamByName("PNOTA").AsInt64(reg.numero);
    else
      q.ParamByName("PNOTA").Clear();
  }
  if (comNota) {
    const auto& tot = nfe.Total.ICMSTot;
    q.ParamByName("PIND_PGTO").AsString("0");
    q.ParamByName("PVL_TOTAL_PIS").AsCurrency(tot.vPIS);
    q.ParamByName("PVL_TOTAL_COFINS").AsCurrency(tot.vCOFINS);
    q.ParamByName("PVL_TOTAL_PIS_ST").AsCurrency(nfe.Total.retTrib.vRetPIS);
    q.ParamByName("PVL_TOTAL_COFINS_ST").AsCurrency(nfe.Total.retTrib.vRetCOFINS);
    q.ParamByName("PBS_ICMS_ST").AsCurrency(tot.vBCST);
    q.ParamByName("PVL_ICMS_ST").AsCurrency(tot.vST);
    q.ParamByName("PBS_ICMS").AsCurrency(tot.vBC);
    q.ParamByName("PVL_ICMS").AsCurrency(tot.vICMS);
    q.ParamByName("PSERIE").AsString(CortaNoPedido(reg.serie, 3));
  } else if (enviada) {
    q.ParamByName("PIND_PGTO").AsString("0");
  }
  q.ParamByName("PSTATUS").AsString(estado);
  q.ParamByName("PCPF").AsString(CortaNoPedido(cpf, 14));
  q.ParamByName("PCODEMP").AsInt64(codigoEmpresa);
  q.ParamByName("PFINAL").AsString("VENDA");
  q.ParamByName("PINDEX").AsString("0");
  q.ParamByName("PCOD").AsInteger(reg.pedido);
  q.ExecSQL();
  if (!notaDaEntrega_) {
    notaDaEntrega_ = std::make_unique<db::Query>(db_);
    notaDaEntrega_->SQL.Add("UPDATE TELE_ENTREGA SET PED_NRONOTA = :PNOTA WHERE PED_CODIGO = :PCOD");
  }
  db::Query& e = *notaDaEntrega_;
  if (reg.numero > 0)
    e.ParamByName("PNOTA").AsInt64(reg.numero);
  else
    e.ParamByName("PNOTA").Clear();
  e.ParamByName("PCOD").AsInteger(reg.pedido);
  e.ExecSQL();
  // The order's card rows carry the number it now holds, in the same commit: a stop after the note (or a note
  // settled at the next start) leaves them with it all the same. No number leaves them as they are.
  if (reg.numero <= 0) return;
  if (!notaDosCartoes_) {
    notaDosCartoes_ = std::make_unique<db::Query>(db_);
    notaDosCartoes_->SQL.Add("UPDATE TEF SET NRO_NOTA = :PNOTA WHERE NUM_PED = :PCOD");
    notaDosCartoes_->SQL.Add("  AND (NRO_NOTA IS NULL OR NRO_NOTA <> :PNOTA2)");
  }
  db::Query& t = *notaDosCartoes_;
  t.ParamByName("PNOTA").AsInt64(reg.numero);
  t.ParamByName("PNOTA2").AsInt64(reg.numero);
  t.ParamByName("PCOD").AsInteger(reg.pedido);
  t.ExecSQL();
}

}  // namespace morvela::nfce
