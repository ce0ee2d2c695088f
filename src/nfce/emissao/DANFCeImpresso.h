#pragma once
// The printed mark of a note's DANFCe, one rule for the sale's print, the next start's and the reprint's: the
// journal marks the note printed only once its print returned, that is once the printer took it. A printer that
// refused the job, stopped or failed throws with its reason, which goes on to the caller with the mark left unset,
// so the next start prints the note. A mark that cannot be written is logged: the note was printed all the same; a
// lost connection that kept it goes on to the caller of the journal's attempt (the sale's print, the recovery) after
// the print, with reg.impressa still false.
//
// Include as: #include "nfce/emissao/DANFCeImpresso.h"

#include <functional>
#include <string>

#include "nfce/Relator.h"
#include "nfce/emissao/JornalEmissao.h"
#include "platform/db/Database.h"

namespace morvela::nfce {

// Prints the DANFCe of the journal's attempt `reg` with `imprime`, then marks it printed (reg.impressa too).
void ImprimeEMarcaDANFCe(db::Database& db, JornalEmissao& jornal, RegistroEmissao& reg, Relator& relator,
                         const std::function<void()>& imprime);

// The same for a stored note known by its access key (a reprint): a note the journal does not hold, or holds as
// printed already, is printed and nothing is written.
void ImprimeEMarcaDANFCe(db::Database& db, const std::string& chave, Relator& relator,
                         const std::function<void()>& imprime);

}  // namespace morvela::nfce
