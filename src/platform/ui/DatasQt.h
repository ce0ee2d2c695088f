#pragma once
// A calendar day between the date edits (QDate) and the program's own day (std::chrono's
// year_month_day, which db::Date is).

#include <QDate>
#include <chrono>

namespace morvela::ui {

inline QDate ParaQDate(std::chrono::year_month_day d) {
  return QDate(static_cast<int>(d.year()), static_cast<int>(static_cast<unsigned>(d.month())),
               static_cast<int>(static_cast<unsigned>(d.day())));
}

inline std::chrono::year_month_day DeQDate(const QDate& d) {
  return std::chrono::year_month_day{std::chrono::year(d.year()), std::chrono::month(static_cast<unsigned>(d.month())),
                                     std::chrono::day(static_cast<unsigned>(d.day()))};
}

}  // namespace morvela::ui
