#pragma once
// A lost connection as the tests make it: another connection deletes every other user attachment of the database,
// as a server restart or a dropped network would end them.

#include "platform/db/Database.h"

namespace morvela::testsupport {

inline void CortaAsOutrasConexoes(const db::ConnectionParams& params) {
  db::Database admin;
  admin.Connect(params);
  admin.ExecuteImmediate(
      "delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID <> CURRENT_CONNECTION and MON$SYSTEM_FLAG = 0");
  admin.Commit();
  admin.Disconnect();
}

}  // namespace morvela::testsupport
