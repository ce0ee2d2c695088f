#pragma once
// The rows of ESPECIE (payment kinds) as the register keeps them: read in NF-e payment-means
// order, saved. A new kind takes the next value of generator COD_ESPECIE, always above the codes
// of the NF-e payment means. Kinds are never deleted: the cash rows of past sales carry their codes.
// Every value is a bound parameter; each write is one unit of work.
//
// Include as: #include "config/registros/EspeciesDb.h"

#include <string>
#include <vector>

#include "platform/db/Database.h"

namespace morvela::config {

struct Especie {
  int Codigo = 0;        // 0: not saved yet
  std::string Nome;      // ESPECIE, the name shown to the operator
  std::string FormaXml;  // FORMA_XML, the name of the NF-e payment means
  std::string TPag;      // CODIGO_TPAG_XML, two digits
  bool Ativa = true;     // ATIVA 'S': offered on the payment screen
  bool operator==(const Especie&) const = default;
};

// The kinds ordered by CODIGO_TPAG_XML, then by code.
std::vector<Especie> ListaEspecies(db::Database& banco);
// Inserts (Codigo 0: the next COD_ESPECIE above 99) or updates name, payment means and ATIVA;
// returns the code. Throws db::DatabaseError (nothing is written then).
int GravaEspecie(db::Database& banco, const Especie& especie);

}  // namespace morvela::config
