/*
 * Works out the UTC offset that follows a document's date-time. DataHoraComFuso formats the time
 * and ObterFusoHorario picks the source of the offset: fixed text, state table or the computer's
 * zone. The state path adds an hour when the date falls inside a summer-time period, which the
 * anonymous-namespace helpers compute from calendar rules instead of a table of dates. The stored
 * time only selects the offset and is itself left unchanged.
 */
#include "fiscal/document/NFeXmlWriterTimeZone.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "fiscal/document/ConversionsDFe.h"
#include "fiscal/document/TimeZoneNow.h"
#include "fiscal/document/XmlElementRules.h"

namespace morvela::fiscal {
using namespace xmlregras;
namespace {

// 0 = Sunday.
int DiaDaSemana(int ano, int mes, int dia) {
  // The date value counts days from 1899-12-30, so day 0 must give 6 (Saturday). The second modulo
  // keeps earlier, negative day numbers within 0 to 6.
  const double d = CodificarDataHora(ano, mes, dia);
  // 1899-12-30 was a Saturday
  const long n = static_cast<long>(std::floor(d));
  return static_cast<int>(((n + 6) % 7 + 7) % 7);
}

// Day of the month of the n-th Sunday.
int EnesimoDomingo(int ano, int mes, int n) {
  const int primeiro = DiaDaSemana(ano, mes, 1);
  // November 2018 began on a Thursday (4): 1 + (7 - 4) % 7 = 4, the first Sunday. The modulo keeps
  // a month that begins on Sunday at day 1 instead of 8.
  const int primeiroDomingo = 1 + (7 - primeiro) % 7;
  return primeiroDomingo + 7 * (n - 1);
}

// Easter Sunday (Gregorian computus).
TDateTime Pascoa(int ano) {
  const int a = ano % 19, b = ano / 100, c = ano % 100, d = b / 4, e = b % 4;
  const int f = (b + 8) / 25, g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30;
  const int i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7;
  const int m = (a + 11 * h + 22 * l) / 451;
  const int mes = (h + l - 7 * m + 114) / 31, dia = (h + l - 7 * m + 114) % 31 + 1;
  return CodificarDataHora(ano, mes, dia);
}

// Start of the summer time that began in `ano` (0 when there was none).
TDateTime InicioVerao(int ano) {
  // These limits pair with those of FimVerao: each start in 2008 to 2018 has its end in the
  // following year, 2009 to 2019. Change both together.
  if (ano > 2018 || ano < 2008) return 0;
  if (ano == 2018) return CodificarDataHora(2018, 11, EnesimoDomingo(2018, 11, 1));
  return CodificarDataHora(ano, 10, EnesimoDomingo(ano, 10, 3));
}

// End of the summer time that ended in `ano` (0 when there was none).
TDateTime FimVerao(int ano) {
  if (ano > 2019 || ano < 2009) return 0;
  TDateTime fim = CodificarDataHora(ano, 2, EnesimoDomingo(ano, 2, 3));
  const TDateTime carnaval = Pascoa(ano) - 49;  // Sunday of Carnival
  // The end moves a week when it meets Carnival. In 2012 Easter was April 8, so Carnival Sunday
  // was February 19, also the third Sunday, and the end became February 26. Both values are whole
  // days, so comparing them exactly works.
  if (fim == carnaval) fim += 7;
  return fim;
}

bool UFComVerao(std::string_view uf) {
  static constexpr std::string_view kUFs[] = {"MT", "MS", "GO", "MG", "ES", "RJ", "SP", "PR", "SC", "RS", "DF"};
  for (auto u : kUFs)
    if (u == uf) return true;
  return false;
}

}  // namespace

TTimeZoneConf& ConfiguracaoFusoHorario() noexcept {
  static TTimeZoneConf conf;
  return conf;
}

bool HorarioDeVeraoVigente(TDateTime quando) {
  const auto p = DecodificarDataHora(quando);
  // a period started in October/November of the previous year ...
  const TDateTime ini1 = InicioVerao(p.ano - 1), fim1 = FimVerao(p.ano);
  // The end is exclusive: midnight opening the final Sunday already has the standard offset.
  if (ini1 != 0 && fim1 != 0 && quando >= ini1 && quando < fim1) return true;
  // ... or one starting in the current year's spring
  const TDateTime ini2 = InicioVerao(p.ano), fim2 = FimVerao(p.ano + 1);
  return ini2 != 0 && fim2 != 0 && quando >= ini2 && quando < fim2;
}

std::string FusoHorarioDaUF(std::string_view uf, TDateTime quando) {
  int minutos = -180;
  if (uf == "AC")
    minutos = -300;
  else if (uf == "AM" || uf == "RR" || uf == "RO" || uf == "MT" || uf == "MS")
    minutos = -240;
  // Changes only the summer-time test below, since an empty state already has the -180 base. An
  // unknown, non-empty state keeps -180 all year.
  if (uf.empty()) uf = "DF";
  if (UFComVerao(uf) && HorarioDeVeraoVigente(quando)) minutos += 60;
  return FormatarOffset(minutos);
}

std::string FusoHorarioDaUF(int codigoUF, TDateTime quando) {
  std::string uf = CodigoUFToSigla(codigoUF);
  if (uf.empty()) uf = "DF";
  return FusoHorarioDaUF(uf, quando);
}

std::string FusoHorarioDoSistema(TDateTime quando) {
  const auto p = DecodificarDataHora(quando);
  std::tm t{};
  t.tm_year = p.ano - 1900;
  t.tm_mon = p.mes - 1;
  t.tm_mday = p.dia;
  t.tm_hour = p.hora;
  t.tm_min = p.minuto;
  t.tm_sec = p.segundo;
  // A negative flag makes mktime decide whether daylight saving applied on that date; it then
  // fills tm_gmtoff, in seconds east of UTC. If the conversion fails, the offset is zero.
  t.tm_isdst = -1;
  if (std::mktime(&t) == static_cast<std::time_t>(-1)) return FormatarOffset(0);
  return FormatarOffset(static_cast<int>(t.tm_gmtoff / 60));
}

std::string ObterFusoHorario(const TTimeZoneConf& conf, int codigoUF, TDateTime quando) {
  switch (conf.Modo) {
    case TTimeZoneModoDeteccao::tzManual: return conf.TimeZoneStr;
    case TTimeZoneModoDeteccao::tzDF: return FusoHorarioDaUF(codigoUF, quando);
    case TTimeZoneModoDeteccao::tzSistema:
    default: return FusoHorarioDoSistema(quando);
  }
}

std::string DataHoraComFuso(TDateTime quando, int codigoUF) {
  return FormatarDataHora(quando) + ObterFusoHorario(ConfiguracaoFusoHorario(), codigoUF, quando);
}

}  // namespace morvela::fiscal
