#pragma once
// One procedure loads any of the eight reference tables from its CSV file (MembrosCarga.h): the old
// spreadsheet is deleted, the file read (its byte-order mark or Windows-1252), and the table replaced
// in one unit of work, so the old table stays whole until the new one is complete; a crash or a failed
// commit leaves it as it was. A line whose key is empty is passed over; a line that does not convert
// or is refused by the database is shown, logged and skipped, and the other lines are stored.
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
  int gravadas = 0;          // rows stored
  int recusadas = 0;         // lines shown as failed
};

// Loads `m`'s file from `pasta` (the program's folder). A lost connection is thrown on (the load is
// rolled back); every other failure is shown and logged through `retorno`.
ResultadoCarga CarregaTabela(db::Database& banco, const MembroCarga& m, const std::filesystem::path& pasta,
                             Progresso& progresso, ConfigFeedback& retorno);

}  // namespace morvela::config::tabelas
