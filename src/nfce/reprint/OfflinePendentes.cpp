/*
 * Reads the orders whose status is OFFLINE and words the warning about their transmission time.
 * Both public lists go through one reader, which runs the statement built here and settles an
 * emission time for a row from the best source it has. The warning is computed from that list
 * alone, without the database, so its age and deadline are as good as those emission times. The
 * refusal text is written and recognised by the same prefix, which is how a refused note is told
 * apart in the list.
 */
#include "nfce/reprint/OfflinePendentes.h"

#include <algorithm>
#include <cstdio>

#include "platform/db/Query.h"

namespace morvela::nfce::reprint {

namespace {

// Whole minutes since midnight are split into hours and minutes, so seconds are dropped: 14:05:59
// gives 845 minutes, shown as 14:05.
std::string DiaEHora(db::DateTime t) {
  const db::Date d = db::DatePart(t);
  const auto minutos = std::chrono::duration_cast<std::chrono::minutes>(db::TimePart(t)).count();
  char texto[64];
  std::snprintf(texto, sizeof texto, "%02u/%02u/%04d às %02lld:%02lld", unsigned(d.day()), unsigned(d.month()),
                int(d.year()), static_cast<long long>(minutos / 60), static_cast<long long>(minutos % 60));
  return texto;
}

// Hours are rounded down: 59 minutes stays in minutes, 119 gives 1 hour. A negative age, from an
// emission later than the clock, shows as 0 minutes.
std::string Idade(std::chrono::minutes m) {
  if (m.count() < 60) return std::to_string(std::max<long long>(0, m.count())) + " minuto(s)";
  return std::to_string(m.count() / 60) + " hora(s)";
}

std::vector<NotaOfflinePendente> Seleciona(db::Database& db, const std::int32_t* pdv,
                                           const std::int32_t* codigoEmpresa);

}  // namespace

const char* const kStatusPendente =
    "CASE WHEN STATUS IN ('', 'ENVIADA', 'PEDIDO', 'CANCELADA') THEN NULL ELSE STATUS END";

std::string MotivoRecusaOffline(int cStat, const std::string& motivo) {
  std::string t = std::string(kPrefixoRecusaOffline) + std::to_string(cStat) + ": " + motivo;
  // The prefix comes first, so the cut takes the end of the reason and RecusadaOffline still
  // recognises the text.
  if (t.size() > 255) t.resize(255);
  return t;
}

bool RecusadaOffline(const std::string& motivoDoPedido) { return motivoDoPedido.rfind(kPrefixoRecusaOffline, 0) == 0; }

// The subquery yields one value per order, so several journal rows do not repeat the order; with
// no matching row EMITIDA is null.
std::string ConsultaNotasOffline(bool doTerminal) {
  std::string sql =
      "SELECT p.NUMERO, p.NRONOTA, p.DATAPED, p.DATASAIDA, p.HORASAIDA, p.CHAVEACESSO, p.MOTIVO,\n"
      "  (SELECT MIN(COALESCE(o.CRIADA_EM, e.CRIADA_EM)) FROM EMISSAO_NFCE e\n"
      "     LEFT JOIN EMISSAO_NFCE o ON o.ID = e.ID_ORIGEM\n"
      "   WHERE e.NUM_PED = p.NUMERO AND e.TPEMIS = 9 AND e.ETAPA = 'CONTINGENCIA') AS EMITIDA\n";
  sql += std::string("FROM PEDIDOS p WHERE (") + kStatusPendente + ") = :PSTATUS AND p.VL_TOTAL IS NOT NULL\n";
  if (doTerminal) sql += "  AND p.PDV = :PCODPDV AND p.CODIGO_EMPRESA = :PCODEMP\n";
  return sql + "ORDER BY p.NUMERO";
}

std::vector<NotaOfflinePendente> NotasOfflinePendentes(db::Database& db, std::int32_t pdv, std::int32_t codigoEmpresa) {
  return Seleciona(db, &pdv, &codigoEmpresa);
}

std::vector<NotaOfflinePendente> TodasNotasOfflinePendentes(db::Database& db) {
  return Seleciona(db, nullptr, nullptr);
}

namespace {

std::vector<NotaOfflinePendente> Seleciona(db::Database& db, const std::int32_t* pdv,
                                           const std::int32_t* codigoEmpresa) {
  db::Query q(db);
  q.SQL.Add(ConsultaNotasOffline(pdv != nullptr));
  q.ParamByName("PSTATUS").AsString("OFFLINE");
  // The same test on pdv chose the statement, so these parameters are bound just when it contains
  // them; codigoEmpresa must then be non-null too.
  if (pdv) {
    q.ParamByName("PCODPDV").AsInteger(*pdv);
    q.ParamByName("PCODEMP").AsInteger(*codigoEmpresa);
  }
  q.Open();
  std::vector<NotaOfflinePendente> r;
  for (; !q.Eof(); q.Next()) {
    NotaOfflinePendente n;
    n.NUMERO = q.FieldByName("NUMERO").AsInteger();
    n.NRONOTA = q.FieldByName("NRONOTA").IsNull() ? 0 : q.FieldByName("NRONOTA").AsInt64();
    if (!q.FieldByName("DATAPED").IsNull()) n.DATAPED = q.FieldByName("DATAPED").AsDate();
    n.CHAVEACESSO = q.FieldByName("CHAVEACESSO").IsNull() ? std::string() : q.FieldByName("CHAVEACESSO").AsString();
    const std::string motivo = q.FieldByName("MOTIVO").IsNull() ? std::string() : q.FieldByName("MOTIVO").AsString();
    // Any other reason on the order is dropped, so a filled MOTIVO means a refused offline note.
    if (RecusadaOffline(motivo)) n.MOTIVO = motivo;
    if (!q.FieldByName("EMITIDA").IsNull()) {
      n.emitida = q.FieldByName("EMITIDA").AsDateTime();
    } else if (!q.FieldByName("DATASAIDA").IsNull()) {
      const db::Time hora = q.FieldByName("HORASAIDA").IsNull() ? db::Time{} : q.FieldByName("HORASAIDA").AsTime();
      n.emitida = db::MakeDateTime(q.FieldByName("DATASAIDA").AsDate(), hora);
    } else if (n.DATAPED.ok()) {
      n.emitida = db::MakeDateTime(n.DATAPED, db::Time{});
    }
    r.push_back(std::move(n));
  }
  return r;
}

}  // namespace

std::string AvisoPrazoOffline(const std::vector<NotaOfflinePendente>& pendentes, db::DateTime agora) {
  if (pendentes.empty()) return {};
  const auto antiga = std::min_element(pendentes.begin(), pendentes.end(),
                                       [](const auto& a, const auto& b) { return a.emitida < b.emitida; });
  // The deadline follows the oldest emission, which need not be the first row, since the rows come
  // by order number.
  const db::DateTime prazo = antiga->emitida + std::chrono::hours(kPrazoTransmissaoOfflineHoras);
  std::string texto = std::to_string(pendentes.size()) + " cupom(ns) OFFLINE deste PDV a transmitir; o mais antigo (" +
                      "pedido " + std::to_string(antiga->NUMERO) + ") foi emitido em " + DiaEHora(antiga->emitida) +
                      ", há " + Idade(std::chrono::duration_cast<std::chrono::minutes>(agora - antiga->emitida)) + ".";
  // The exact deadline already counts as over: issued at 14:05, the note is late from 14:05 the
  // next day.
  if (agora >= prazo)
    texto += " O prazo de " + std::to_string(kPrazoTransmissaoOfflineHoras) +
             " horas para a transmissão já venceu: transmita agora.";
  else
    texto += " Prazo para a transmissão: até " + DiaEHora(prazo) + ".";
  return texto;
}

}  // namespace morvela::nfce::reprint
