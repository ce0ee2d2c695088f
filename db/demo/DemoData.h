#pragma once
// Demo data for a fresh terminal database: one company, an administrator with
// every permission, an operator, product groups and about 200 products with
// barcodes (some weighed, some inactive, one kit), the payment kinds offered,
// two customers (one with cashback and credit) and exchange and gift vouchers.
// The logins are listed in
// README.md; they exist only in demo databases.

#include "platform/db/Database.h"

namespace morvela::demo {

struct DemoSummary {
  int products = 0;
  int users = 0;
};

// Fills a migrated, empty terminal database; all or nothing (one commit).
// Refuses (DatabaseError) a database that already has products or users.
DemoSummary SeedDemoData(db::Database& database);

}  // namespace morvela::demo
