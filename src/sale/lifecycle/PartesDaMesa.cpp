#include "sale/lifecycle/PartesDaMesa.h"

#include <stdexcept>
#include <string>

#include "platform/db/LeituraCampos.h"
#include "platform/db/LockWait.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "platform/types/Digits.h"

namespace morvela::sale {

namespace {

// The record of table `numMesa` with its lines. With `idMesa` above 0 only while it is the record of
// that MESA row (or of no known row): the record of a table opened later under the same number stays.
void apagaPartes(db::Database& banco, int numMesa, int idMesa = 0) {
  db::Query q(banco);
  q.SQL.Add("delete from MESA_PARTES where NUM_MESA = :M");
  if (idMesa > 0) q.SQL.Add("  and (ID_MESA is null or ID_MESA = 0 or ID_MESA = :I)");
  q.ParamByName("M").AsInteger(numMesa);
  if (idMesa > 0) q.ParamByName("I").AsInteger(idMesa);
  q.ExecSQL();
  if (idMesa > 0 && q.RowsAffected() == 0) return;
  ApagaLinhasComanda(banco, kLinhasDasPartes, numMesa);
}

// The table of the record still open: the same MESA row (ID_MESA) when it is known.
bool mesaExiste(db::Database& banco, int numMesa, int idMesa) {
  db::Query q(banco);
  q.SQL.Add("select count(*) as N from MESA where NUM_MESA = :M");
  if (idMesa > 0) q.SQL.Add("  and ID_MESA = :I");
  q.ParamByName("M").AsInteger(numMesa);
  if (idMesa > 0) q.ParamByName("I").AsInteger(idMesa);
  q.Open();
  return q.FieldByName("N").AsInteger() > 0;
}

int idDaMesa(const MesaDaVenda& mesa) {
  return mesa.comanda.Cds_Mesa.empty() ? 0 : mesa.comanda.Cds_Mesa.front().Id_Mesa;
}

// The record of table `numMesa` whose table still stands: its parts are still owed.
struct PartesEmCurso {
  int pdv = 0;
  int restantes = 0;
};

std::optional<PartesEmCurso> partesEmCurso(db::Database& banco, int numMesa) {
  // A record of a table freed meanwhile does not hold back a table opened later under its number.
  db::Query q(banco);
  q.SQL.Add("select p.PDV, p.PARTES_RESTANTES from MESA_PARTES p where p.NUM_MESA = :M and exists (select 1 from");
  q.SQL.Add(
      "  MESA t where t.NUM_MESA = p.NUM_MESA and (p.ID_MESA is null or p.ID_MESA = 0 or t.ID_MESA = p.ID_MESA))");
  q.ParamByName("M").AsInteger(numMesa);
  q.Open();
  if (q.Eof()) return std::nullopt;
  return PartesEmCurso{q.FieldByName("PDV").AsInteger(), q.FieldByName("PARTES_RESTANTES").AsInteger()};
}

[[noreturn]] void RecusaPartesEmCurso(const MesaDaVenda& mesa, int numMesa, const PartesEmCurso& partes) {
  throw std::runtime_error("Erro PDV 23105 - A mesa/comanda " +
                           (mesa.codigoMesa.empty() ? std::to_string(numMesa) : mesa.codigoMesa) +
                           " já está sendo paga em partes pelo PDV " + std::to_string(partes.pdv) + " (restam " +
                           std::to_string(partes.restantes) +
                           "); as partes restantes são lançadas nas próximas vendas do caixa que recebeu a primeira: "
                           "a venda não foi concluída e nada foi cobrado.");
}

}  // namespace

void SeguraMesa(db::Database& banco, int numMesa, int idMesa) {
  db::Query q(banco);
  q.SQL.Add("update MESA set NUM_MESA = NUM_MESA");
  q.SQL.Add(idMesa > 0 ? "where ID_MESA = :I" : "where NUM_MESA = :M");
  if (idMesa > 0)
    q.ParamByName("I").AsInteger(idMesa);
  else
    q.ParamByName("M").AsInteger(numMesa);
  db::ExecSQLAguardandoBloqueio(q);
}

int MesaDasPartes(const MesaDaVenda& mesa) {
  if (!mesa.comanda.Cds_Mesa.empty() && mesa.comanda.Cds_Mesa.front().Num_Mesa > 0)
    return mesa.comanda.Cds_Mesa.front().Num_Mesa;
  const std::string d = text::DigitsOnly(mesa.codigoMesa);
  if (d.empty() || d.size() > 9) return 0;
  return std::stoi(d);
}

void GuardaPartesDaMesa(db::Database& banco, int pdv, const MesaDaVenda& mesa, bool primeira) {
  const int numMesa = MesaDasPartes(mesa);
  if (numMesa <= 0) throw std::runtime_error("Erro PDV 23140 - A mesa/comanda paga em partes não tem número.");
  db::RunInUnitOfWork(banco, [&] {
    // Held first: a part of this table another terminal has not committed yet is waited for, and
    // then its record is read (committed) or none is (undone), so no record is replaced by a
    // second first part.
    SeguraMesa(banco, numMesa, idDaMesa(mesa));
    if (const std::optional<PartesEmCurso> partes = partesEmCurso(banco, numMesa);
        partes && (primeira || partes->pdv != pdv))
      RecusaPartesEmCurso(mesa, numMesa, *partes);
    apagaPartes(banco, numMesa);
    db::Query q(banco);
    q.SQL.Add("insert into MESA_PARTES (NUM_MESA, ID_MESA, PDV, PARTES_RESTANTES, NROPED, CODIGO_MESA,");
    q.SQL.Add("  FECHAR_MESA_TOTAL, FECHAR_MESA_PARCIAL)");
    q.SQL.Add("values (:M, :I, :P, :R, null, :C, :T, :F)");
    q.ParamByName("M").AsInteger(numMesa);
    q.ParamByName("I").AsInteger(idDaMesa(mesa));
    q.ParamByName("P").AsInteger(pdv);
    q.ParamByName("R").AsInteger(mesa.qtdImpressoes);
    q.ParamByName("C").AsString(mesa.codigoMesa.empty() ? std::to_string(numMesa) : mesa.codigoMesa);
    q.ParamByName("T").AsString(mesa.fecharTotal ? "S" : "N");
    q.ParamByName("F").AsString(mesa.fecharParcial ? "S" : "N");
    q.ExecSQL();
    GravaLinhasComanda(banco, kLinhasDasPartes, numMesa, mesa.comanda);
  });
}

void EncerraPartesDaMesa(db::Database& banco, const MesaDaVenda& mesa) {
  if (const int numMesa = MesaDasPartes(mesa); numMesa > 0) apagaPartes(banco, numMesa, idDaMesa(mesa));
}

void ParteNaVenda(db::Database& banco, int numMesa, int numero) {
  db::Query q(banco);
  q.SQL.Add("update MESA_PARTES set NROPED = :N where NUM_MESA = :M");
  q.ParamByName("N").AsInteger(numero);
  q.ParamByName("M").AsInteger(numMesa);
  q.ExecSQL();
}

std::optional<MesaDaVenda> ParteDevida(db::Database& banco, int pdv) {
  for (;;) {
    db::Query q(banco);
    q.SQL.Add(
        "select first 1 m.NUM_MESA, m.ID_MESA, m.PARTES_RESTANTES, m.CODIGO_MESA, m.FECHAR_MESA_TOTAL, "
        "m.FECHAR_MESA_PARCIAL");
    q.SQL.Add("from MESA_PARTES m where m.PDV = :P and (m.NROPED is null or not exists (select 1 from VENDA_ABERTA v");
    q.SQL.Add("  where v.NUMERO = m.NROPED and v.FECHAR_MESA = 'S'))");
    q.SQL.Add("order by m.NUM_MESA");
    q.ParamByName("P").AsInteger(pdv);
    q.Open();
    if (q.Eof()) return std::nullopt;
    const int numMesa = q.FieldByName("NUM_MESA").AsInteger();
    const int idMesa = q.FieldByName("ID_MESA").IsNull() ? 0 : q.FieldByName("ID_MESA").AsInteger();
    MesaDaVenda m;
    m.qtdImpressoes = q.FieldByName("PARTES_RESTANTES").AsInteger();
    m.codigoMesa = db::Texto(q, "CODIGO_MESA");
    m.fecharTotal = db::Texto(q, "FECHAR_MESA_TOTAL") == "S";
    m.fecharParcial = db::Texto(q, "FECHAR_MESA_PARCIAL") == "S";
    q.Close();
    if (!mesaExiste(banco, numMesa, idMesa)) {
      // Freed on the tabs screen: nothing of it is owed any more.
      db::RunInUnitOfWork(banco, [&] { apagaPartes(banco, numMesa, idMesa); });
      continue;
    }
    m.comanda = LeLinhasComanda(banco, kLinhasDasPartes, numMesa);
    return m;
  }
}

int PartesRestantes(db::Database& banco, int numMesa) {
  const std::optional<PartesEmCurso> partes = partesEmCurso(banco, numMesa);
  return partes ? partes->restantes : 0;
}

}  // namespace morvela::sale
