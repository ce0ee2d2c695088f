#pragma once
// One running terminal per PDV number on a database. A terminal claims its number at start-up: the row of
// TERMINAL_EM_USO names the connection that holds it (CURRENT_CONNECTION). The number is another terminal's while
// that connection is among the database's attachments (MON$ATTACHMENTS); once it is gone (the terminal closed,
// crashed or was killed, on the embedded engine as through a server) the number is free and the next terminal
// with it takes the claim over. Nothing holds a transaction open for the claim.
//
// The attachments of the other terminals are seen when they connect with the same database user as this one
// (or this one is the database's owner or SYSDBA), as the terminals of one shop do.
//
// Include as: #include "sale/lifecycle/TerminalEmUso.h"

#include <optional>
#include <string>

#include "platform/db/Database.h"

namespace morvela::sale {

// The running terminal that holds a number.
struct OcupanteTerminal {
  int pdv = 0;
  std::string computador;  // its computer name as it claimed the number
};

// Claims the number `pdv` for this connection, committed on its own (the claim of an earlier connection of this
// process, or of a terminal that stopped, is taken over). The terminal that holds it when a running one does;
// nothing then changes. It ends the connection's transaction (commit) to read the attachments afresh: called
// with no unit of work open. Raises db::DatabaseError.
std::optional<OcupanteTerminal> OcupaNumeroTerminal(db::Database& banco, int pdv, const std::string& computador);

// The number changed while the terminal runs (the settings panel): `para` is claimed as at start-up and, once it is
// this connection's, the claim of `de` is given back, so a terminal of that number may start. The terminal that
// holds `para` when a running one does; nothing then changes and the run keeps `de`. Raises db::DatabaseError.
std::optional<OcupanteTerminal> TrocaNumeroTerminal(db::Database& banco, int de, int para,
                                                    const std::string& computador);

// True while this connection holds the claim of `pdv` (a connection made again after a loss holds none until it
// claims again). Raises db::DatabaseError.
bool DetemNumeroTerminal(db::Database& banco, int pdv);

// "Erro PDV 20131 - Configuração - O PDV 003 já está em uso no computador CAIXA-2 ..." when the settings name a
// number another running terminal holds: the run keeps `pdvAtual`.
std::string TextoNumeroNovoEmUso(const std::string& pdvNovo, const std::string& pdvAtual,
                                 const OcupanteTerminal& ocupante);

// "Erro PDV 9121 - O PDV 001 já está em uso no computador CAIXA-2 ..." for the operator and the log.
std::string TextoTerminalEmUso(const std::string& pdvNaTela, const OcupanteTerminal& ocupante);

}  // namespace morvela::sale
