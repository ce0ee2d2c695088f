/*
 * Turns money, dates and times into the text of failed assertions. The Legivel overloads share two
 * helpers, Dia for the date and Hora for the time of day, and keep no state.
 */
#include "tests/support/impressao/ValoresLegiveis.h"

#include <cstdio>
#include <cstdlib>

#include "platform/types/Clock.h"
#include "platform/types/Currency.h"

namespace morvela::testsupport {

namespace {

std::string Dia(int dia, int mes, int ano) {
  char s[32];
  std::snprintf(s, sizeof s, "%02d/%02d/%04d", dia, mes, ano);
  return s;
}

// Expects a span from zero up to one day. The fraction keeps six digits, so 250000 µs past the
// second reads ".250000".
std::string Hora(long long micros) {
  const long long seg = micros / 1000000, fracao = micros % 1000000;
  char s[40];
  if (fracao)
    std::snprintf(s, sizeof s, "%02lld:%02lld:%02lld.%06lld", seg / 3600, seg / 60 % 60, seg % 60, fracao);
  else
    std::snprintf(s, sizeof s, "%02lld:%02lld:%02lld", seg / 3600, seg / 60 % 60, seg % 60);
  return s;
}

}  // namespace

std::string Legivel(const Currency& valor) {
  // Scaled 12340 leaves 40, so "1,2340" is trimmed to "1,234"; that nonzero remainder also stops
  // the loop before the comma.
  if (valor.Scaled() % 100 == 0) return valor.FormatBR(2);
  std::string t = valor.FormatBR(Currency::kDecimals);
  while (t.back() == '0') t.pop_back();
  return t;
}

std::string Legivel(std::chrono::year_month_day dia) {
  std::string t = Dia(static_cast<int>(static_cast<unsigned>(dia.day())),
                      static_cast<int>(static_cast<unsigned>(dia.month())), static_cast<int>(dia.year()));
  return dia.ok() ? t : t + " (data inválida)";
}

std::string Legivel(std::chrono::microseconds hora) {
  constexpr long long kDia = 86400LL * 1000000;
  const long long us = hora.count();
  if (us < 0 || us >= kDia) return std::to_string(us) + " µs";
  return Hora(us);
}

std::string Legivel(std::chrono::local_time<std::chrono::microseconds> quando) {
  // floor rounds down even before 1970, so the rest handed to Hora is never negative.
  const auto dia = std::chrono::floor<std::chrono::days>(quando);
  return Legivel(std::chrono::year_month_day(dia)) + " " + Hora((quando - dia).count());
}

std::string Legivel(const clock::LocalTime& l) {
  char s[80];
  // Absolute values keep the minus out of the digits; the sign is printed apart, so -1800 still
  // gives "UTC-00:30".
  const long h = std::labs(l.offsetSeconds) / 3600, m = std::labs(l.offsetSeconds) / 60 % 60;
  std::snprintf(s, sizeof s, "%02d:%02d:%02d.%03d (UTC%c%02ld:%02ld)", l.hour, l.minute, l.second, l.millisecond(),
                l.offsetSeconds < 0 ? '-' : '+', h, m);
  return Dia(l.day, l.month, l.year) + " " + s;
}

}  // namespace morvela::testsupport
