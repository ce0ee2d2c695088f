#pragma once
// What the NFC-e of a stored sale needs of the sale itself, checked before the sale's money commits: the
// note's own build fills its items (each item's tax data), totals and payments from the rows as stored, and
// its check (ConfereTotais) holds them to the totals rule and to payments less the change = vNF. The note is
// neither numbered, nor signed, nor kept, and nothing is written; what the emitter's settings, the certificate
// or the tax authority refuse is left to the emission after the commit.
//
//   nfce::ConfereVendaParaNota(banco, numeroPedido, config, agora);   // throws nfce::ErroNFCe with the build's message
//
// Include as: #include "nfce/ConferenciaDaVenda.h"

#include <cstdint>
#include <string>

#include "fiscal/document/ModelTypes.h"
#include "nfce/DadosEmissao.h"
#include "nfce/LeituraVenda.h"
#include "platform/db/Database.h"

namespace morvela::nfce {

// Reads order `numeroPedido` through the caller's transaction (its uncommitted rows included) and builds its
// items, totals and payments as the emission does with `config` at `agora` (the reform groups where they apply
// then, so their sums are checked too). Throws ErroNFCe when the note could not be built or would not add up.
void ConfereVendaParaNota(db::Database& banco, std::int32_t numeroPedido, const ConfiguracaoEmissao& config,
                          fiscal::TDateTime agora);
// The same check, handing back the sale it read and the notices of that read (the build's own notices are the
// emission's to give when it builds the note).
VendaJaLida ConfereELeVendaParaNota(db::Database& banco, std::int32_t numeroPedido, const ConfiguracaoEmissao& config,
                                    fiscal::TDateTime agora);

}  // namespace morvela::nfce
