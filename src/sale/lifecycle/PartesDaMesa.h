#pragma once
// A table or tab paid in several sales (split by persons, qtdImpressoes above 1): what is still
// owed once a part is paid, kept in the database (MESA_PARTES) from the commit that completes the
// first part to the commit of the last. A part that no open sale carries (the program stopped
// before it was rung, its ring failed, or its sale was cancelled) is rung into the terminal's next
// sale, and the table cannot be loaded whole again meanwhile: no part is lost or charged twice.
//
// Include as: #include "sale/lifecycle/PartesDaMesa.h"

#include <optional>

#include "platform/db/Database.h"
#include "sale/lifecycle/DiarioVenda.h"

namespace morvela::sale {

inline constexpr TabelasComanda kLinhasDasPartes{"MESA_PARTES_MESA", "MESA_PARTES_ITENS", "NUM_MESA_PARTES"};

// The table a tab's parts are kept under: its first line's NUM_MESA, else the digits of
// codigoMesa; 0 when there is none.
int MesaDasPartes(const MesaDaVenda& mesa);

// Holds the MESA row of table `idMesa` (of every table numbered `numMesa` when `idMesa` is 0) until
// the caller's commit, waiting while another terminal's sale holds it: the payments of one table
// are served one after the other. Nothing is held when the table is gone. No commit.
void SeguraMesa(db::Database& banco, int numMesa, int idMesa);

// A part was paid and `mesa.qtdImpressoes` parts (above 0) are still owed, on terminal `pdv`; no
// open sale carries the next one yet. `primeira`: it was the first part. The table is held (see
// SeguraMesa) and the record of its parts is refused (throws Erro PDV 23105) when the table is
// already being paid in parts under another record: any record, for a first part; another
// terminal's, for a later one. A record of a table freed meanwhile owes nothing and is replaced.
// Joins the caller's unit of work (the completion's).
void GuardaPartesDaMesa(db::Database& banco, int pdv, const MesaDaVenda& mesa, bool primeira);

// Nothing of the table of `mesa` is owed any more (its last part was paid): its record leaves, by
// its first line's ID_MESA when known (a record of a table opened later under its number stays),
// else by its number (see MesaDasPartes). No commit.
void EncerraPartesDaMesa(db::Database& banco, const MesaDaVenda& mesa);

// The open sale `numero` carries the next part of table `numMesa`. No commit.
void ParteNaVenda(db::Database& banco, int numMesa, int numero);

// The part owed on terminal `pdv` that no open sale carries, its qtdImpressoes the parts still
// owed. A record whose table was freed meanwhile (its MESA row gone) is dropped here (committed).
// Raises db::DatabaseError.
std::optional<MesaDaVenda> ParteDevida(db::Database& banco, int pdv);

// The parts still owed of table `numMesa` (0: it is not being paid in parts, or the table paid in
// parts was freed meanwhile).
int PartesRestantes(db::Database& banco, int numMesa);

}  // namespace morvela::sale
