#pragma once
// The terminal's NFC-e number generator SEQ_NFCE_<emitter code> in the terminal database.
#include <cstdint>
#include <string>

#include "platform/db/Database.h"

namespace morvela::config {

// Current value of the emitter's generator (GEN_ID(...,0)). Throws ErroCodigoEmitente for a code that is not
// digits only, db::DatabaseError when the generator is missing.
std::int64_t UltimoNumeroNFCe(db::Database& db, const std::string& codigoEmitente);

// Makes sure the emitter's generator exists and returns its name. A new generator starts where the numbering
// of this emitter stood: the highest of the old shared SEQ_NFCE and of every generator that names the same
// emitter in another spelling (SEQ_NFCE_01 for code 1), so no number is handed out twice.
std::string CriaSequenciaNFCe(db::Database& db, const std::string& codigoEmitente);

}  // namespace morvela::config
