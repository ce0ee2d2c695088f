#pragma once
// The demo home's card road: cards through the TEF library on the file provider's double (TIPO_TEF 2), and the
// SmartTEF set-up of its double (one SmartPOS, the double's demo credentials) for when "Smart TEF" is chosen in
// the company form. `make run` turns it on; the test homes keep cards off unless a test turns them on.

#include "platform/db/Database.h"

namespace morvela::demo {

// Credentials the SmartTEF double (tools/smarttef-double) takes from the demo home.
inline constexpr const char* kSmartTefIntegrador = "gw-integrador-demo";
inline constexpr const char* kSmartTefJwtIntegrador = "jwt-integrador-demo";
inline constexpr const char* kSmartTefCnpjIntegrador = "11222333000181";
inline constexpr const char* kSmartTefLoja = "gw-loja-demo";
inline constexpr const char* kSmartTefCnpjLoja = "11444777000161";

// Turns the card road on in the demo database: USA_TEF 'S', TIPO_TEF 2, the SmartPOS "CAIXA 1" and the SmartTEF
// credentials (kept as plain values, which the terminal reads as an earlier installation's). Run again, it
// changes nothing more. One commit.
void SeedDemoCartoes(db::Database& database);

}  // namespace morvela::demo
