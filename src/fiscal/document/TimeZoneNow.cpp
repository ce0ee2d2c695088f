/*
 * Turns the configured time zone mode into an offset, a zone function or a local TDateTime.
 * Offsets travel as "+hh:mm" text from the settings and the state table, and LerOffset converts
 * them to signed minutes. State mode needs two lookups, since the second one depends on the local
 * date that the first makes possible. The clock zone works in seconds, the rest in minutes.
 */
#include "fiscal/document/TimeZoneNow.h"
#include "platform/types/Clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "fiscal/document/PdkException.h"

namespace morvela::fiscal {

namespace {

using Instante = std::chrono::system_clock::time_point;

// Counts days from 1899-12-30, with the time of day as the fraction: 1900-01-01 12:00 UTC with
// offset -180 is 09:00 local, giving 2.375.
TDateTime ParaTDateTime(Instante t, int offsetMinutos) {
  using namespace std::chrono;
  const auto epocaDelphi = sys_days{year{1899} / December / 30};
  const auto local = t + minutes{offsetMinutos};
  const duration<double, std::ratio<86400>> dias = local - epocaDelphi;
  return dias.count();
}

// The offset is looked up for the given instant, and integer division drops any seconds beyond a
// whole minute.
int OffsetDaMaquina(Instante t) { return static_cast<int>(clock::ToMachineLocal(t).offsetSeconds / 60); }

int OffsetDoTexto(const std::string& texto) {
  int minutos = 0;
  if (!LerOffset(texto, minutos)) throw EPdkException("Fuso horário inválido: \"" + texto + "\"");
  return minutos;
}

}  // namespace

// The sign is taken before the division, because -30 / 60 is 0 and would lose it: -30 becomes
// "-00:30" and -210 becomes "-03:30".
std::string FormatarOffset(int minutos) {
  const char sinal = minutos < 0 ? '-' : '+';
  const int m = minutos < 0 ? -minutos : minutos;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%c%02d:%02d", sinal, m / 60, m % 60);
  return buf;
}

// Requires exactly six characters, hours up to 14 and minutes up to 59. "-03:30" gives -210, as
// the sign applies to hours and minutes together. On failure minutos is left untouched.
bool LerOffset(std::string_view t, int& minutos) {
  auto d = [](char c) { return c >= '0' && c <= '9'; };
  if (t.size() != 6 || (t[0] != '+' && t[0] != '-') || !d(t[1]) || !d(t[2]) || t[3] != ':' || !d(t[4]) || !d(t[5]))
    return false;
  const int h = (t[1] - '0') * 10 + (t[2] - '0');
  const int m = (t[4] - '0') * 10 + (t[5] - '0');
  if (h > 14 || m > 59) return false;
  minutos = (t[0] == '-' ? -1 : 1) * (h * 60 + m);
  return true;
}

int OffsetMinutos(const TTimeZoneConf& conf, std::string_view siglaUF, const TRelogio& relogio) {
  const Instante agora = AgoraUTC(relogio);
  switch (conf.Modo) {
    case TTimeZoneModoDeteccao::tzDF: {
      // The state's standard offset gives the local time at which its (former) summer time is judged.
      const int padrao = OffsetDoTexto(FusoHorarioDaUF(siglaUF, 0));
      // With a standard offset of -180, 01:00 UTC is judged as 22:00 of the previous day, which
      // matters at the edges of a summer time period.
      return OffsetDoTexto(FusoHorarioDaUF(siglaUF, ParaTDateTime(agora, padrao)));
    }
    case TTimeZoneModoDeteccao::tzManual: return OffsetDoTexto(conf.TimeZoneStr);
    case TTimeZoneModoDeteccao::tzSistema: break;
  }
  return OffsetDaMaquina(agora);
}

// An empty zone stands for the machine's own. Unlike OffsetMinutos, a malformed manual offset ends
// here as an empty zone instead of an exception.
clock::Zone ZonaDaLoja(const TTimeZoneConf& conf, std::string_view siglaUF) {
  switch (conf.Modo) {
    case TTimeZoneModoDeteccao::tzDF: {
      const std::string uf(siglaUF);
      const int padrao = OffsetDoTexto(FusoHorarioDaUF(uf, 0));
      // Captures an owned string, since the returned function outlives the call and siglaUF may
      // not. Only the standard offset is fixed here; the second lookup runs again for each
      // instant, so a change of offset is followed.
      return [uf, padrao](Instante agora) {
        return 60L * OffsetDoTexto(FusoHorarioDaUF(uf, ParaTDateTime(agora, padrao)));
      };
    }
    case TTimeZoneModoDeteccao::tzManual: {
      int minutos = 0;
      if (!LerOffset(conf.TimeZoneStr, minutos)) return {};
      return [minutos](Instante) { return 60L * minutos; };
    }
    case TTimeZoneModoDeteccao::tzSistema: break;
  }
  return {};
}

TDateTime AgoraNoFusoHorario(std::string_view siglaUF, const TRelogio& relogio) {
  const Instante agora = AgoraUTC(relogio);
  // Passes a clock frozen at agora, so the offset is chosen for the very instant being shifted,
  // even if the real clock moves on meanwhile.
  return ParaTDateTime(agora, OffsetMinutos(ConfiguracaoFusoHorario(), siglaUF, [agora] { return agora; }));
}

}  // namespace morvela::fiscal
