#include "nfce/emissao/ReenvioEmCurso.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/db/DateTypes.h"
#include "platform/db/Query.h"

namespace morvela::nfce {

namespace {

// Two terminals claiming one order at the same moment: the one that meets the other's claim under way tries again
// once it is committed, and then finds it live.
constexpr std::chrono::milliseconds kEsperaReenvio{10000};
constexpr std::chrono::milliseconds kPausaReenvio{20};

// The claim's values written into the statement: its PSQL body names its variables with a colon, so it takes no
// parameters. Numbers and a time the program made, never a typed text.
std::string LiteralDeData(db::DateTime t) {
  const db::Date d = db::DatePart(t);
  const std::chrono::hh_mm_ss h(std::chrono::floor<std::chrono::seconds>(db::TimePart(t)));
  char texto[48];
  std::snprintf(texto, sizeof texto, "timestamp '%04d-%02u-%02u %02d:%02d:%02d'", int(d.year()), unsigned(d.month()),
                unsigned(d.day()), int(h.hours().count()), int(h.minutes().count()), int(h.seconds().count()));
  return texto;
}

// One try, in a transaction of its own (autonomous: the caller's open work is neither committed nor joined, and the
// monitoring tables are read as they are now, not as a snapshot the caller's transaction took before): taken
// (nothing returned) or the live terminal that holds the order.
std::optional<std::int32_t> TentaReenvio(db::Database& banco, std::int32_t pedido, std::int32_t pdv) {
  db::Query toma(banco);
  toma.ParamCheck = false;
  toma.SQL.Add("execute block returns (TOMADO smallint, OCUPANTE integer) as");
  toma.SQL.Add("  declare V_PED integer = " + std::to_string(pedido) + ";");
  toma.SQL.Add("  declare V_PDV integer = " + std::to_string(pdv) + ";");
  toma.SQL.Add("  declare V_INICIO timestamp = " + LiteralDeData(db::AgoraLocal()) + ";");
  toma.SQL.Add("begin");
  toma.SQL.Add("  TOMADO = 0;");
  toma.SQL.Add("  in autonomous transaction do");
  toma.SQL.Add("  begin");
  toma.SQL.Add("    update REENVIO_NFCE r set CONEXAO = CURRENT_CONNECTION, PDV = :V_PDV, INICIO = :V_INICIO");
  toma.SQL.Add("    where r.NUM_PED = :V_PED and (r.CONEXAO = CURRENT_CONNECTION or not exists (");
  toma.SQL.Add("      select 1 from MON$ATTACHMENTS a where a.MON$ATTACHMENT_ID = r.CONEXAO));");
  toma.SQL.Add("    if (row_count = 1) then TOMADO = 1;");
  toma.SQL.Add("    else if (exists (select 1 from REENVIO_NFCE where NUM_PED = :V_PED)) then");
  toma.SQL.Add("      OCUPANTE = coalesce((select PDV from REENVIO_NFCE where NUM_PED = :V_PED), 0);");
  toma.SQL.Add("    else");
  toma.SQL.Add("    begin");
  toma.SQL.Add("      insert into REENVIO_NFCE (NUM_PED, CONEXAO, PDV, INICIO)");
  toma.SQL.Add("      values (:V_PED, CURRENT_CONNECTION, :V_PDV, :V_INICIO);");
  toma.SQL.Add("      TOMADO = 1;");
  toma.SQL.Add("    end");
  toma.SQL.Add("  end");
  toma.SQL.Add("  suspend;");
  toma.SQL.Add("end");
  toma.Open();
  if (toma.FieldByName("TOMADO").AsInteger() == 1) return std::nullopt;
  return toma.FieldByName("OCUPANTE").IsNull() ? 0 : toma.FieldByName("OCUPANTE").AsInteger();
}

}  // namespace

std::optional<std::int32_t> TomaReenvio(db::Database& banco, std::int32_t pedido, std::int32_t pdv) {
  using Clock = std::chrono::steady_clock;
  const auto fim = Clock::now() + kEsperaReenvio;
  for (;;) {
    try {
      return TentaReenvio(banco, pedido, pdv);
    } catch (const db::DatabaseError& e) {
      // Another terminal is claiming this order right now (its update or its insert is not committed).
      if (!(e.IsLockConflict() || e.IsUniqueViolation()) || Clock::now() + kPausaReenvio > fim) throw;
    }
    std::this_thread::sleep_for(kPausaReenvio);
  }
}

void LargaReenvio(db::Database& banco, std::int32_t pedido) {
  // In a transaction of its own, as the claim was taken: the caller's work neither carries nor undoes it.
  db::Query q(banco);
  q.ParamCheck = false;
  q.SQL.Add("execute block as");
  q.SQL.Add("begin");
  q.SQL.Add("  in autonomous transaction do");
  q.SQL.Add("    delete from REENVIO_NFCE where NUM_PED = " + std::to_string(pedido) +
            " and CONEXAO = CURRENT_CONNECTION;");
  q.SQL.Add("end");
  q.ExecSQL();
}

ReenvioTomado::ReenvioTomado(db::Database& banco, std::int32_t pedido, std::int32_t pdv)
    : banco_(banco), pedido_(pedido), ocupante_(TomaReenvio(banco, pedido, pdv)) {}

ReenvioTomado::~ReenvioTomado() {
  if (ocupante_) return;
  try {
    LargaReenvio(banco_, pedido_);
  } catch (...) {
    // Left in the table: this connection's next claim of the order takes it over, and once this terminal stops
    // any other terminal does.
  }
}

}  // namespace morvela::nfce
