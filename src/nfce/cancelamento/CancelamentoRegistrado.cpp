/*
 * Bridges the gap between a cancellation registered at the authority and the reversal of its sale,
 * with the order row itself as the marker: 'ENVIADA' plus a non-empty PROTOCOLO_CANC means the
 * reversal is pending. One function sets the marker, two queries find it, and the conclusion feeds
 * the recorded texts to CancelaEEstorna. The terminal sweep chains them for one PDV and turns each
 * outcome into a text for the operator.
 */
#include "nfce/cancelamento/CancelamentoRegistrado.h"

#include "platform/db/LeituraCampos.h"
#include "platform/db/LockWait.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "platform/types/TextEncoding.h"
#include "shell/util/log/DailyLog.h"

namespace morvela::nfce::cancelamento {

// The result is the UPDATE's row count, set inside the unit of work and returned after it ends. A
// row that no longer matches gives false; a database error leaves as an exception, so the caller
// can tell the two apart.
bool GravaCancelamentoRegistrado(db::Database& banco, const CancelamentoRegistrado& r) {
  bool gravado = false;
  db::RunInUnitOfWork(banco, [&] {
    db::Query q(banco);
    q.SQL.Add("UPDATE PEDIDOS SET PROTOCOLO_CANC = :PROT, OBSERVACAO = :OBS, MOTIVO = :MOT");
    q.SQL.Add("WHERE NUMERO = :N AND STATUS = 'ENVIADA' AND CHAVEACESSO IS NOT NULL");
    // The protocol is cut by bytes, while the two free texts go through Utf8Left so that the cut
    // does not split an accented letter.
    q.ParamByName("PROT").AsString(r.protocolo.substr(0, 20));
    q.ParamByName("OBS").AsString(text::Utf8Left(r.observacao, 2000));
    q.ParamByName("MOT").AsString(text::Utf8Left(r.motivo, 255));
    q.ParamByName("N").AsInteger(r.pedido);
    db::ExecSQLAguardandoBloqueio(q);
    gravado = q.RowsAffected() == 1;
  });
  return gravado;
}

std::optional<CancelamentoRegistrado> CancelamentoAConcluir(db::Database& banco, std::int32_t pedido) {
  db::Query q(banco);
  q.SQL.Add("SELECT PROTOCOLO_CANC, OBSERVACAO, MOTIVO, NRONOTA FROM PEDIDOS WHERE NUMERO = :N AND STATUS = 'ENVIADA'");
  // COALESCE treats NULL and an empty protocol alike: both mean nothing was registered.
  // CancelamentosAConcluir uses the same conditions, and the two must change together or the sweep
  // would list orders this query does not find.
  q.SQL.Add("  AND CHAVEACESSO IS NOT NULL AND COALESCE(PROTOCOLO_CANC, '') <> ''");
  q.ParamByName("N").AsInteger(pedido);
  q.Open();
  if (q.Eof()) return std::nullopt;
  // Filled by position: the four texts must follow the field order of CancelamentoRegistrado,
  // since swapping two of them would still compile.
  return CancelamentoRegistrado{pedido, db::Texto(q, "PROTOCOLO_CANC"), db::Texto(q, "OBSERVACAO"),
                                db::Texto(q, "MOTIVO"), db::Texto(q, "NRONOTA")};
}

std::vector<std::int32_t> CancelamentosAConcluir(db::Database& banco, int pdv) {
  std::vector<std::int32_t> pedidos;
  db::Query q(banco);
  q.SQL.Add("SELECT NUMERO FROM PEDIDOS WHERE STATUS = 'ENVIADA' AND PDV = :PDV AND CHAVEACESSO IS NOT NULL");
  q.SQL.Add("  AND COALESCE(PROTOCOLO_CANC, '') <> '' ORDER BY NUMERO");
  q.ParamByName("PDV").AsInteger(pdv);
  for (q.Open(); !q.Eof(); q.Next()) pedidos.push_back(q.FieldByName("NUMERO").AsInteger());
  return pedidos;
}

DesfechoEstorno ConcluiCancelamento(db::Database& banco, const CancelamentoRegistrado& r, const ContextoEstorno& c,
                                    db::DateTime agora) {
  PedidoACancelar p;
  p.pedido = r.pedido;
  p.comNota = true;
  // The observation, protocol and reason are passed as recorded, not rebuilt from `agora`, so a
  // reversal finished on a later day keeps the texts of the day of the cancellation.
  p.observacao = r.observacao;
  p.protocolo = r.protocolo;
  p.motivo = r.motivo;
  return CancelaEEstorna(banco, p, c, agora);
}

std::vector<EstornoRetomado> ConcluiCancelamentosDoTerminal(db::Database& banco, int pdv, const ContextoEstorno& c,
                                                            db::DateTime agora) {
  std::vector<EstornoRetomado> retomados;
  for (const std::int32_t pedido : CancelamentosAConcluir(banco, pdv)) {
    // The list holds just the numbers; each order is read again on its turn, because it may have
    // changed since the list was taken.
    const std::optional<CancelamentoRegistrado> r = CancelamentoAConcluir(banco, pedido);
    if (!r) continue;  // finished meanwhile
    shell::GeraLog(
        "21144 - Cancelamento NFCe - Estorno da NFC-e cancelada no SEFAZ retomado, sem novo envio - "
        "Pedido: " +
        std::to_string(pedido));
    EstornoRetomado e;
    e.pedido = pedido;
    // Covers the reversal of one order, so its failure becomes that order's text and the loop goes
    // on to the next. The two queries are outside it: an error in them ends the whole sweep.
    try {
      if (ConcluiCancelamento(banco, *r, c, agora) == DesfechoEstorno::NaoCancelavel) continue;  // changed meanwhile
      e.concluido = true;
      e.texto = AvisoDeCancelada(r->nota, r->protocolo);
    } catch (const std::exception& falha) {
      // `true` because this registration was read from the order, so the next attempt needs no new
      // event.
      e.texto = AvisoDeEstornoPendente(r->nota, r->protocolo, falha.what(), true);
      shell::GeraLog(e.texto);
    }
    retomados.push_back(std::move(e));
  }
  return retomados;
}

std::string AvisoDeCancelada(const std::string& nota, const std::string& protocolo) {
  // Without a protocol the suffix is dropped: note 12 gives "NFC-e Nº 12 cancelada no SEFAZ".
  return "NFC-e Nº " + nota + " cancelada no SEFAZ" + (protocolo.empty() ? std::string() : " - Protocolo " + protocolo);
}

std::string AvisoDeEstornoPendente(const std::string& nota, const std::string& protocolo, const std::string& falha,
                                   bool registrado) {
  return "Erro PDV 21142 - Cancelamento NFCe - A NFC-e Nº " + nota + " está cancelada no SEFAZ (Protocolo " +
         protocolo + "), mas o estorno da venda (caixa, estoque, títulos e vales) não foi concluído: " + falha +
         (registrado ? " - O estorno será concluído, sem novo envio à SEFAZ, ao escolher a venda de novo em [F11] - "
                       "Cancelar NFC-e ou na próxima abertura do PDV."
                     : " - O estorno será concluído ao cancelar a venda de novo em [F11] - Cancelar NFC-e.");
}

}  // namespace morvela::nfce::cancelamento
