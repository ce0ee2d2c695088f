#pragma once
// Included before anything else in every test source (the library morvela_test_printers adds it to the compile
// line of each unit): GoogleTest prints money, dates and Qt's text the way the shop reads them in a failed assertion
// and in
// ::testing::PrintToString, inside containers and optionals too.

#include <gtest/gtest-printers.h>

#include <chrono>
#include <ostream>

#include "tests/support/impressao/ValoresLegiveis.h"

namespace morvela {
// Found by argument-dependent lookup wherever a Currency is printed.
inline void PrintTo(const Currency& valor, std::ostream* os) { *os << testsupport::Legivel(valor); }
namespace clock {
inline void PrintTo(const LocalTime& local, std::ostream* os) { *os << testsupport::Legivel(local); }
}  // namespace clock
}  // namespace morvela

// Qt's text prints as the text it holds (the units that see Qt's headers link Qt), inside QStringList and other
// containers too, instead of one 2-byte object per character.
#if __has_include(<QString>)
#include <QString>
inline void PrintTo(const QString& texto, std::ostream* os) { *os << '"' << texto.toStdString() << '"'; }
#endif

// The database's date types are the standard library's (platform/db/DateTypes.h), where nothing of ours may be
// declared for lookup to find: GoogleTest's printer of each of them is given here instead.
namespace testing::internal {

template <>
class UniversalPrinter<std::chrono::year_month_day> {
 public:
  static void Print(const std::chrono::year_month_day& dia, std::ostream* os) {
    *os << morvela::testsupport::Legivel(dia);
  }
};

template <>
class UniversalPrinter<std::chrono::microseconds> {
 public:
  static void Print(const std::chrono::microseconds& hora, std::ostream* os) {
    *os << morvela::testsupport::Legivel(hora);
  }
};

template <>
class UniversalPrinter<std::chrono::local_time<std::chrono::microseconds>> {
 public:
  static void Print(const std::chrono::local_time<std::chrono::microseconds>& quando, std::ostream* os) {
    *os << morvela::testsupport::Legivel(quando);
  }
};

}  // namespace testing::internal
