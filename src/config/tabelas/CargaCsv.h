#pragma once
// One procedure loads any of the eight reference tables from its CSV file (MembrosCarga.h): the old
// spreadsheet is deleted, the file read (its byte-order mark or Windows-1252), and the table replaced
// in one unit of work, so the old table stays whole until the new one is complete; a crash or a failed
// commit leaves it as it was. A line whose key is empty is passed over; a line that does not convert
// or is refused by the database is logged and skipped, and the other lines are stored. The operator
// sees one box at the end: "Atualização Encerrada" (with a summary of the failed lines, if any), or
// the file's refusal.
//
// A file never replaces a table with next to nothing: when it yields no valid line (empty, every key
// bad, another layout, every date unreadable) or far fewer valid lines than the table holds (a file
// cut short), nothing is replaced, and the box says how many lines were read and refused. An empty
// IBPT table would silently drop the approximate taxes from every NFC-e.
//
// Include as: #include "config/tabelas/CargaCsv.h"

#include <filesystem>

#include "config/ConfigFeedback.h"
#include "config/tabelas/MembrosCarga.h"
#include "config/tabelas/Progresso.h"
#include "platform/db/Database.h"

namespace morvela::config::tabelas {

struct ResultadoCarga {
  bool substituida = false;  // the table now holds the file's rows
  int lidas = 0;             // lines of the file
  int gravadas = 0;          // valid lines (rows stored, or that would have been when the file was refused)
  int comErro = 0;           // lines that failed (a conversion, or refused by the database)
  int anteriores = 0;        // rows the table held before the load
};

// A file with `gravadas` valid lines replaces a table of `anteriores` rows on its own when it has some, and
// at least three quarters as many as the table holds. A smaller file whose every line is valid replaces it
// when the operator answers Yes to "Substituir mesmo assim?" (ConfigFeedback::Pergunta).
bool SubstituiTabela(int gravadas, int anteriores);

// Loads `m`'s file from `pasta` (the program's folder). A lost connection is thrown on (the load is
// rolled back); every other failure is shown and logged through `retorno`.
ResultadoCarga CarregaTabela(db::Database& banco, const MembroCarga& m, const std::filesystem::path& pasta,
                             Progresso& progresso, ConfigFeedback& retorno);

}  // namespace morvela::config::tabelas
