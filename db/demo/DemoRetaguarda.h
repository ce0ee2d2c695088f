#pragma once
// Demo data for a back-office database beside a demo terminal: the terminal's demo catalogue,
// groups and customers as the back office holds them (price list 1, stock of branch 1 and of a
// second branch, a promotion valid today, a salesperson), and the terminal switched to use it
// (USA_VOXA 'S', LISTA_PRECO 1, IMPORTA_CLI_VOXA '1').

#include "platform/db/Database.h"

namespace morvela::demo {

// Fills a migrated, empty back-office database from a demo terminal database; all or nothing.
// Returns the number of products written.
int SeedBackOfficeDemo(db::Database& retaguarda, db::Database& terminal);

}  // namespace morvela::demo
