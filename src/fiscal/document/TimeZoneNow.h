#pragma once
// The current date and time in the time zone the fiscal settings choose: the
// machine's clock, the legal time of the issuer's state, or a fixed offset.
//
// Include as: #include "fiscal/document/TimeZoneNow.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "fiscal/document/ClockAndRandom.h"
#include "fiscal/document/ModelTypes.h"

namespace morvela::fiscal {

// Where the offset comes from; same order as the settings' TTimeZoneModoDeteccao
// (tzSistema, tzDF, tzManual), so a settings value converts by its ordinal.
enum class TFusoHorarioModo : std::uint8_t { Sistema, Estado, Manual };

struct TFusoHorario {
  TFusoHorarioModo Modo = TFusoHorarioModo::Sistema;
  std::string UF;            // state of the settings (Estado)
  std::string OffsetManual;  // "-03:00" (Manual)
};

// The process-wide time-zone setting, which AgoraNoFusoHorario sets and the
// date-time writers read. Used from one thread only.
TFusoHorario& FusoHorarioGlobal();

// Legal UTC offset of a state, in minutes (AC -300; AM, MT, MS, RO, RR -240;
// the others and an unknown state -180).
int OffsetMinutosDoEstado(std::string_view uf);
// "-03:00" form of an offset in minutes.
std::string FormatarOffset(int minutos);
// Parses "+hh:mm" / "-hh:mm"; false when malformed.
bool LerOffset(std::string_view texto, int& minutos);

// Offset in minutes the setting gives at `instante` (the machine's offset for Sistema).
int OffsetMinutos(const TFusoHorario& fuso, const TRelogio& relogio = {});

// Current date and time: the machine's local clock in Sistema mode, else the
// universal time shifted by the state's or the fixed offset. Copies `fuso`
// into FusoHorarioGlobal first. A malformed fixed offset raises EPdkException.
TDateTime AgoraNoFusoHorario(const TFusoHorario& fuso, const TRelogio& relogio = {});

}  // namespace morvela::fiscal
