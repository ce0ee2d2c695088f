#pragma once
// Demo data for a fresh terminal database: one company, an administrator with
// every permission, an operator, product groups and about 200 products with
// barcodes (some weighed, some inactive, one kit), the payment kinds offered,
// the consumer customer, two persons (one with cashback and credit) and two
// companies, and exchange and gift vouchers.
// The logins are listed in
// README.md; they exist only in demo databases.

#include "platform/db/Database.h"

namespace morvela::demo {

// Customer codes of the demo: the consumer that a sale without an identified
// customer is recorded with, and MARIA (cashback, credit limit, open titles,
// a delivery region and an additional address).
inline constexpr int kClienteConsumidor = 1;
inline constexpr int kClienteMaria = 6;
// The demo shop's state (its company and its PDV.ini's UF): its clock is that state's legal time.
inline constexpr const char* kUFDaLoja = "RS";

struct DemoSummary {
  int products = 0;
  int users = 0;
};

// Fills a migrated, empty terminal database; all or nothing (one commit).
// Refuses (DatabaseError) a database that already has products or users.
DemoSummary SeedDemoData(db::Database& database);

// The demo home's printout switches: the side printouts (delivery slip, receipts, debt confirmation ...) are shown
// on screen instead of printed (DEMO), and a sale on account prints both copies of its debt confirmation.
void SeedDemoPrevias(db::Database& database);

}  // namespace morvela::demo
