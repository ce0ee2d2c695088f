#pragma once
// The current date and time in the process-wide time zone (ConfiguracaoFusoHorario, the same setting the XML
// writer and the QR code use): the machine's clock, the legal time of a state, or a fixed offset.
//
// Include as: #include "fiscal/document/TimeZoneNow.h"

#include <string>
#include <string_view>

#include "fiscal/document/ClockAndRandom.h"
#include "fiscal/document/ModelTypes.h"
#include "fiscal/document/NFeXmlWriterTimeZone.h"
#include "platform/types/Clock.h"

namespace morvela::fiscal {

// "-03:00" form of an offset in minutes.
std::string FormatarOffset(int minutos);
// Parses "+hh:mm" / "-hh:mm"; false when malformed.
bool LerOffset(std::string_view texto, int& minutos);

// Offset in minutes that `conf` gives now for the state `siglaUF` (tzDF; an unknown state counts as DF).
// A malformed fixed offset (tzManual) raises EPdkException.
int OffsetMinutos(const TTimeZoneConf& conf, std::string_view siglaUF, const TRelogio& relogio = {});

// The shop's clock zone (platform clock::SetZone) that keeps the program's local time on the notes' time: the
// state's legal time for tzDF, the fixed offset for tzManual; none (the machine's zone) for tzSistema or a
// malformed fixed offset. The values are copied: the zone does not follow later changes of `conf`.
clock::Zone ZonaDaLoja(const TTimeZoneConf& conf, std::string_view siglaUF);

// Current date and time under the process-wide setting: the machine's local clock for tzSistema, else the
// universal time shifted by the state's offset (tzDF) or the fixed offset (tzManual).
TDateTime AgoraNoFusoHorario(std::string_view siglaUF, const TRelogio& relogio = {});

}  // namespace morvela::fiscal
