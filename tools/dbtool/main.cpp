// morvela-dbtool: small helper for terminal databases.
//
//   morvela-dbtool create LOCATION       new empty database, schema applied
//   morvela-dbtool migrate LOCATION      applies the schema scripts missing
//   morvela-dbtool create-demo LOCATION  new database with schema and demo data
//   morvela-dbtool create-backoffice-demo LOCATION TERMINAL
//                                        new back-office test database filled from the demo
//                                        terminal database TERMINAL, which is switched to use it
//   morvela-dbtool demo-cards LOCATION   the demo database's card road on (TEF through the file provider's
//                                        double, SmartTEF's double credentials)
//
// The user is SYSDBA unless MORVELA_DB_USER says otherwise; the password, needed
// only for a server, comes from MORVELA_DB_PASSWORD (never from the command line,
// where other users could see it).

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "db/BackOfficeSchema.h"
#include "db/TerminalSchema.h"
#include "db/demo/DemoCartoes.h"
#include "db/demo/DemoData.h"
#include "db/demo/DemoRetaguarda.h"
#include "fiscal/document/TimeZoneNow.h"
#include "platform/db/Database.h"
#include "platform/types/Clock.h"

namespace {

int Usage() {
  std::cerr << "uso: morvela-dbtool create|migrate|create-demo|demo-cards LOCAL_DO_BANCO\n"
               "     morvela-dbtool create-backoffice-demo LOCAL_DA_RETAGUARDA LOCAL_DO_BANCO_PDV\n";
  return 2;
}

std::string Env(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return (v && *v) ? v : fallback;
}

}  // namespace

int CreateBackOfficeDemo(const morvela::db::ConnectionParams& base, const char* retaguarda, const char* terminal) {
  morvela::db::ConnectionParams r = base, t = base;
  r.location = retaguarda;
  t.location = terminal;
  try {
    morvela::db::Database::CreateDatabase(r);
    morvela::db::Database voxa, pdv;
    voxa.Connect(r);
    morvela::schema::UpgradeBackOfficeDatabase(voxa);
    pdv.Connect(t);
    const int produtos = morvela::demo::SeedBackOfficeDemo(voxa, pdv);
    std::cout << "Retaguarda de demonstração: " << produtos << " produtos" << std::endl;
  } catch (const morvela::db::DatabaseError& e) {
    std::cerr << "Erro: " << e.Message() << std::endl;
    return 1;
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "create-backoffice-demo") {
    morvela::db::ConnectionParams base;
    base.user = Env("MORVELA_DB_USER", "SYSDBA");
    base.password = Env("MORVELA_DB_PASSWORD", "");
    return CreateBackOfficeDemo(base, argv[2], argv[3]);
  }
  if (argc != 3) return Usage();
  const std::string command = argv[1];
  if (command != "create" && command != "migrate" && command != "create-demo" && command != "demo-cards")
    return Usage();

  morvela::db::ConnectionParams params;
  params.location = argv[2];
  params.user = Env("MORVELA_DB_USER", "SYSDBA");
  params.password = Env("MORVELA_DB_PASSWORD", "");

  try {
    morvela::db::Database db;
    if (command == "demo-cards") {
      db.Connect(params);
      morvela::demo::SeedDemoCartoes(db);
      std::cout << "Cartões de demonstração: TEF pelo duplo do provedor (TIPO_TEF 2), SmartTEF pelo seu duplo"
                << std::endl;
      db.Disconnect();
      return 0;
    }
    if (command == "migrate") {
      db.Connect(params);
    } else {
      morvela::db::Database::CreateDatabase(params);
      db.Connect(params);
    }
    const int applied =
        morvela::schema::UpgradeTerminalDatabase(db, [](const std::string& line) { std::cout << line << std::endl; });
    std::cout << "Banco de dados na versão " << morvela::schema::LatestTerminalVersion() << " (" << applied
              << " scripts aplicados)" << std::endl;
    if (command == "create-demo") {
      // The demo's dates ("today's" quotes, titles due today) are the demo shop's day: the legal time of its state,
      // as the demo home's PDV.ini sets it (UF=RS, TimeZone.Modo=1), not the machine's, which may already be on the
      // next day.
      morvela::clock::SetZone(morvela::fiscal::ZonaDaLoja(
          morvela::fiscal::TTimeZoneConf{morvela::fiscal::TTimeZoneModoDeteccao::tzDF, {}}, morvela::demo::kUFDaLoja));
      const auto summary = morvela::demo::SeedDemoData(db);
      // The demo home previews every side printout: it needs no printer.
      morvela::demo::SeedDemoPrevias(db);
      std::cout << "Dados de demonstração: " << summary.products << " produtos, " << summary.users << " usuários"
                << std::endl;
    }
    db.Disconnect();
  } catch (const morvela::db::DatabaseError& e) {
    std::cerr << "Erro: " << e.Message() << std::endl;
    return 1;
  }
  return 0;
}
