// A query's rows as one text, for comparing what a test left in the database: fields joined by
// ':', NULL as '-', each row followed by a blank.
#pragma once

#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <string>

namespace morvela::testsupport {

inline std::string LinhasDaConsulta(db::Database& banco, const std::string& sql) {
  db::Query q(banco);
  q.SQL.Add(sql);
  q.Open();
  std::string t;
  for (; !q.Eof(); q.Next()) {
    for (std::size_t i = 0; i < q.FieldCount(); ++i) {
      const auto f = q.Fields(i);
      t += (i ? ":" : "") + (f.IsNull() ? std::string("-") : f.AsString());
    }
    t += " ";
  }
  return t;
}

}  // namespace morvela::testsupport
