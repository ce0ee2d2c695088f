#pragma once
// A stored note's file on this computer. The terminals of a shop share one database, each with its own NF-e folder:
// a note another terminal wrote (its [F5] sent this terminal's offline note and kept the authorised file on its own
// disk) is not in this terminal's folder. The emission journal of the database keeps the same note, the nfeProc once
// authorised and the signed note while offline: when the file is not here, it is written here from the journal, so
// the reprint, the PDF and the cancellation read the very note the authority holds.
//
// Include as: #include "nfce/emissao/NotaNesteComputador.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "nfce/emissao/PastasNFCe.h"
#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"

namespace morvela::nfce {

// The note's file in `pasta` (Autorizada or Contingencia) of this computer's folder `pathNFe`: looked for in the
// month of the order's day (when `dataPedido` is a date) and in the month its key bears (digits 3 to 6), in that
// order. Nothing: no such file.
std::optional<std::filesystem::path> ProcuraArquivoNFCe(const std::filesystem::path& pathNFe, PastaNFCe pasta,
                                                        const std::string& chave, db::Date dataPedido = {});

// As ProcuraArquivoNFCe; when the file is not here, the journal's note of that key, authorised with its protocol
// (Autorizada) or issued offline (Contingencia), is written to the month of its key and that path returned. `log`
// (may be empty) gets the line of a file written here or of a journal that could not be read. A lost connection
// leaves as it is; nothing when neither this computer nor the journal holds the note.
std::optional<std::filesystem::path> ArquivoNFCeNesteComputador(
    db::Database& db, const std::filesystem::path& pathNFe, PastaNFCe pasta, const std::string& chave,
    db::Date dataPedido = {}, const std::function<void(const std::string&)>& log = {});

}  // namespace morvela::nfce
