#pragma once
// Texts the receipt screens show: model text as a QString, a date as "dd/MM/yyyy" (blank for none).
//
// Include as: #include "customers/receber/TextoTela.h"

#include <QString>
#include <optional>
#include <string>

#include "platform/db/DateTypes.h"

namespace morvela::customers::receber {

inline QString TextoQ(const std::string& s) { return QString::fromStdString(s); }

inline QString DataTela(const std::optional<db::Date>& d) {
  if (!d) return {};
  return QString::asprintf("%02u/%02u/%04d", static_cast<unsigned>(d->day()), static_cast<unsigned>(d->month()),
                           static_cast<int>(d->year()));
}

}  // namespace morvela::customers::receber
