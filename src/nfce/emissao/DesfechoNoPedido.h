#pragma once
// What an NFC-e attempt leaves on its order: one update of the PEDIDOS row with the fiscal status ("ENVIADA",
// "DENEGADA", "OFFLINE", "NÃO ENVIADA"), the note's number, key, protocol and receipt, the document of the sale's
// customer and, when there is a note, its tax figures; and the order's delivery row, when it has one, the number the
// order now holds (the slip printed after the note writes the same, and a stop before the slip, or a note settled at
// the next start, leaves the row with it all the same); and the order's TEF rows, that number as their NRO_NOTA.
// The emitter calls it in the unit of work that also moves the
// attempt's journal row; it does not commit.
//
// Include as: #include "nfce/emissao/DesfechoNoPedido.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "fiscal/document/NFe.h"
#include "nfce/emissao/JornalEmissao.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

namespace morvela::nfce {

class DesfechoNoPedido {
 public:
  explicit DesfechoNoPedido(db::Database& db);

  // Order reg.pedido takes the outcome `status` of attempt `reg` (its number, key, protocol, series and tpEmis;
  // the customer's document from reg.dados) and of `nota` (null: no note was built); `motivo` is the
  // authority's reason or the failure, `recibo` the receipt of the send; `codigoEmpresa` the emitter's TEMPRESA
  // code. An offline note's key is stored with its "NFe" prefix, as the contingency leaves it.
  void Grava(const RegistroEmissao& reg, const fiscal::TNFe* nota, const char* status, const std::string& motivo,
             const std::string& recibo, std::int64_t codigoEmpresa);

 private:
  db::Database& db_;
  // The update of each outcome (by its text), prepared once.
  std::map<std::string, std::unique_ptr<db::Query>> preparadas_;
  std::unique_ptr<db::Query> notaDaEntrega_;
  std::unique_ptr<db::Query> notaDosCartoes_;
};

}  // namespace morvela::nfce
