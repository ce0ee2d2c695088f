#pragma once
// The check every road of a sale's NFC-e must pass: the order's stored note (the authorised nfeProc, or the
// contingency note of an order still offline) read back from its file and held against the order and itself.

#include <filesystem>
#include <string>

#include "platform/db/Database.h"

namespace morvela::nfce::test {

// Empty when the stored note of `pedido` holds; otherwise every rule it breaks, one per line:
// - the items add up to the totals, vNF = Σ vProd − vDesc + vOutro + vST + …, Σ vPag − vTroco = vNF;
// - vNF is the order's VL_TOTAL; each item's own ICMS base (CST 00, 10) is its value less its discount;
// - the key's number and nNF are the order's NRONOTA, the key is the order's CHAVEACESSO, and no other order
//   holds that number; an authorised note carries the order's protocol;
// - the signature verifies against `caPem` and the file is valid against the schemas in `pastaSchemas`.
// `pathNFe` is the component's NF-e folder.
std::string ConfereNotaDoPedido(db::Database& db, const std::filesystem::path& pathNFe, const std::string& pastaSchemas,
                                const std::string& caPem, int pedido);

// The stored file of the order's note (empty when none): the authorised one for 'ENVIADA', the contingency
// one for 'OFFLINE'.
std::filesystem::path ArquivoGuardadoDoPedido(db::Database& db, const std::filesystem::path& pathNFe, int pedido);

// The figures of a note that every build of one order repeats (items, discounts, fees, taxes, totals and
// payments; not its number, key, dates or signature), one per line.
std::string FigurasDaNota(const std::string& xml);

}  // namespace morvela::nfce::test
