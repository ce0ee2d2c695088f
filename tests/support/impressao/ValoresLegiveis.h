#pragma once
// The texts a failed assertion shows for money and dates (tests/support/impressao/ImpressaoDeTeste.h).
//
// Include as: #include "tests/support/impressao/ValoresLegiveis.h"

#include <chrono>
#include <string>

namespace morvela {
class Currency;
namespace clock {
struct LocalTime;
}
}  // namespace morvela

namespace morvela::testsupport {

// "1.234,50", "-0,05"; the digits past the cents when there are any ("1,2345", a quantity "1,234").
std::string Legivel(const Currency& valor);
// "17/12/2026"; a day that does not exist says so ("30/02/2026 (data inválida)").
std::string Legivel(std::chrono::year_month_day dia);
// A time of day "10:15:30" (".250000" when it has a fraction); a span outside one day in microseconds.
std::string Legivel(std::chrono::microseconds hora);
// "17/12/2026 10:15:30" (with the fraction when it has one).
std::string Legivel(std::chrono::local_time<std::chrono::microseconds> quando);
// "17/12/2026 10:15:30.250 (UTC-03:00)".
std::string Legivel(const clock::LocalTime& local);

}  // namespace morvela::testsupport
