#pragma once
// UTC offset of the date-times the fiscal documents carry (dhEmi, dhCont,
// dhRecbto, dhEvento): by the computer's time zone, by the state of the
// document, or a fixed text. The stored time is never converted; only the
// offset is appended ("2024-03-05T14:30:00-03:00").
//
// The configuration is the one process-wide time-zone setting: the fiscal
// component's settings (WebServices.TimeZoneConf) read and write it, the
// writer, the QR code and AgoraNoFusoHorario read it. Used from the one
// thread that does fiscal work. Its default is the computer's time zone.
//
// Include as: #include "fiscal/document/NFeXmlWriterTimeZone.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "fiscal/document/ModelTypes.h"

namespace morvela::fiscal {

enum class TTimeZoneModoDeteccao : std::uint8_t { tzSistema, tzDF, tzManual };

struct TTimeZoneConf {
  TTimeZoneModoDeteccao Modo = TTimeZoneModoDeteccao::tzSistema;
  std::string TimeZoneStr;  // fixed offset for tzManual, such as "-03:00"
};

// The process-wide setting (read and written by one thread).
TTimeZoneConf& ConfiguracaoFusoHorario() noexcept;

// Offset of a state at a date-time: "-05:00" for AC; "-04:00" for AM, RR, RO,
// MT and MS; "-03:00" for every other state (an unknown code counts as DF);
// one hour more during Brazil's former daylight-saving periods (the last one
// ended in February 2019) for MT, MS, GO, MG, ES, RJ, SP, PR, SC, RS and DF.
std::string FusoHorarioDaUF(int codigoUF, TDateTime quando);
std::string FusoHorarioDaUF(std::string_view siglaUF, TDateTime quando);

// Whether the former daylight-saving time of the states that kept it was in
// force at a local date-time.
bool HorarioDeVeraoVigente(TDateTime quando);

// Offset of the computer's local time zone at a local date-time ("-03:00").
std::string FusoHorarioDoSistema(TDateTime quando);

// Offset for a document of state `codigoUF` under the given configuration;
// a tzManual text is used as it stands.
std::string ObterFusoHorario(const TTimeZoneConf& conf, int codigoUF, TDateTime quando);

// YYYY-MM-DDThh:nn:ss followed by the offset of the process-wide configuration.
std::string DataHoraComFuso(TDateTime quando, int codigoUF);

}  // namespace morvela::fiscal
