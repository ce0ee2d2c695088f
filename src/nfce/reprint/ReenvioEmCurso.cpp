#include "nfce/reprint/ReenvioEmCurso.h"

#include <chrono>
#include <thread>

#include "platform/db/DateTypes.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"

namespace morvela::nfce::reprint {

namespace {

// Two terminals claiming one order at the same moment: the one that meets the other's claim under way tries again
// once it is committed, and then finds it live.
constexpr std::chrono::milliseconds kEsperaReenvio{10000};
constexpr std::chrono::milliseconds kPausaReenvio{20};

// One try in the caller's unit of work: taken (nothing returned) or the live terminal that holds the order.
std::optional<std::int32_t> TentaReenvio(db::Database& banco, std::int32_t pedido, std::int32_t pdv) {
  db::Query toma(banco);
  toma.SQL.Add("update REENVIO_NFCE r set CONEXAO = CURRENT_CONNECTION, PDV = :PDV, INICIO = :A");
  toma.SQL.Add("where r.NUM_PED = :P and (r.CONEXAO = CURRENT_CONNECTION or not exists (");
  toma.SQL.Add("  select 1 from MON$ATTACHMENTS a where a.MON$ATTACHMENT_ID = r.CONEXAO))");
  toma.ParamByName("PDV").AsInteger(pdv);
  toma.ParamByName("A").AsDateTime(db::AgoraLocal());
  toma.ParamByName("P").AsInteger(pedido);
  toma.ExecSQL();
  if (toma.RowsAffected() == 1) return std::nullopt;

  db::Query le(banco);
  le.SQL.Add("select PDV from REENVIO_NFCE where NUM_PED = :P");
  le.ParamByName("P").AsInteger(pedido);
  le.Open();
  if (!le.IsEmpty()) return le.FieldByName("PDV").IsNull() ? 0 : le.FieldByName("PDV").AsInteger();
  le.Close();

  db::Query insere(banco);
  insere.SQL.Add("insert into REENVIO_NFCE (NUM_PED, CONEXAO, PDV, INICIO) values (:P, CURRENT_CONNECTION, :PDV, :A)");
  insere.ParamByName("P").AsInteger(pedido);
  insere.ParamByName("PDV").AsInteger(pdv);
  insere.ParamByName("A").AsDateTime(db::AgoraLocal());
  insere.ExecSQL();
  return std::nullopt;
}

}  // namespace

std::optional<std::int32_t> TomaReenvio(db::Database& banco, std::int32_t pedido, std::int32_t pdv) {
  using Clock = std::chrono::steady_clock;
  const auto fim = Clock::now() + kEsperaReenvio;
  for (;;) {
    try {
      // The monitoring tables are a snapshot taken once per transaction: the connection's transaction ends
      // first, so each try sees the attachments as they are now.
      banco.Commit();
      return db::RunInUnitOfWork(banco, [&] { return TentaReenvio(banco, pedido, pdv); });
    } catch (const db::DatabaseError& e) {
      // Another terminal is claiming this order right now (its update or its insert is not committed).
      if (!(e.IsLockConflict() || e.IsUniqueViolation()) || Clock::now() + kPausaReenvio > fim) throw;
    }
    std::this_thread::sleep_for(kPausaReenvio);
  }
}

void LargaReenvio(db::Database& banco, std::int32_t pedido) {
  db::RunInUnitOfWork(banco, [&] {
    db::Query q(banco);
    q.SQL.Add("delete from REENVIO_NFCE where NUM_PED = :P and CONEXAO = CURRENT_CONNECTION");
    q.ParamByName("P").AsInteger(pedido);
    q.ExecSQL();
  });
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

}  // namespace morvela::nfce::reprint
