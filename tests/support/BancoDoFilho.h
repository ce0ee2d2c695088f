#pragma once
// The test database a crash test hands to its child. The parent names the database's location and
// password in two variables of the child's environment and lets go of its own connection while the
// child runs (an embedded database file is one process's at a time); the child connects from those
// two variables. Through a test server (MORVELA_TEST_DB_SERVER) the location is the server's
// "host/port:path", so the child reaches the same server as its parent.
//
//   constexpr testsupport::VariaveisBanco kBanco{"MORVELA_X_DB", "MORVELA_X_SENHA_DB"};
//   // child:
//   db::Database banco;
//   if (!testsupport::ConectaAoBancoDoPai(banco, kBanco)) GTEST_SKIP() << "the child of X";
//   // parent:
//   const bool morto = testsupport::FilhoComOBancoMorreComSigkill(t->Db(), t->Params(), kBanco, "XFilho.*", {...});
//
// Include as: #include "tests/support/BancoDoFilho.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "tests/support/Ambiente.h"
#include "tests/support/ProcessoFilho.h"

namespace morvela::testsupport {

// The two variables of the child's environment that name its database.
struct VariaveisBanco {
  const char* local;
  const char* senha;
};

// The entries of the child's environment that name the database of `p`, followed by `outras`.
inline Ambiente AmbienteDoBanco(const VariaveisBanco& v, const db::ConnectionParams& p, Ambiente outras = {}) {
  Ambiente a{{v.local, p.location}, {v.senha, p.password}};
  a.insert(a.end(), outras.begin(), outras.end());
  return a;
}

// Through a server a killed child's connection lingers until the server sees it gone, and its
// transaction still holds the rows it wrote: waits (10 s at most) until `banco` is the only user
// connection to its database, so a restart's writes meet no rows of the dead child. On the embedded
// engine the child's connection went with it.
inline void EsperaOFilhoDesligar(db::Database& banco) {
  for (int tentativa = 0; tentativa < 200; ++tentativa) {
    banco.Commit();  // each reading of the monitoring tables is a snapshot of its transaction
    db::Query q(banco);
    q.SQL.Add("select count(*) from MON$ATTACHMENTS where MON$SYSTEM_FLAG = 0 and MON$ATTACHMENT_ID <> ");
    q.SQL.Add("CURRENT_CONNECTION");
    q.Open();
    if (q.Fields(0).AsInt64() == 0) return;
    q.Close();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// Runs the child (the cases of `filtro`, the database of `p` named in its environment over `outras`)
// with `banco` closed while it runs, opens `banco` again on `p` once the child's connection is gone
// and tells whether the child died by SIGKILL.
inline bool FilhoComOBancoMorreComSigkill(db::Database& banco, const db::ConnectionParams& p, const VariaveisBanco& v,
                                          const std::string& filtro, Ambiente outras = {}) {
  banco.Disconnect();
  const bool morto = FilhoMorreComSigkill(filtro, AmbienteDoBanco(v, p, std::move(outras)));
  banco.Connect(p);
  EsperaOFilhoDesligar(banco);
  return morto;
}

// In the child: connects `banco` to the database its parent named. False, and `banco` left closed,
// when this process is not that child (the location variable is not set).
inline bool ConectaAoBancoDoPai(db::Database& banco, const VariaveisBanco& v) {
  const char* local = std::getenv(v.local);
  if (!local) return false;
  db::ConnectionParams p;
  p.location = local;
  p.password = Env(v.senha);
  banco.Connect(p);
  return true;
}

}  // namespace morvela::testsupport
