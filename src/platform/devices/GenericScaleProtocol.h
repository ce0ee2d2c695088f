#pragma once
// The generic scale protocol: the terminal sends ENQ (0x05) and the scale
// answers one frame; a scale in continuous mode sends frames without being
// asked. A frame is STX (0x02) ... ETX (0x03), or a line ended by CR or LF.
// Its text is the weight, as grams ("01500") or with a decimal point or
// comma ("1.500", "001,500 kg"), or a state: all 'I' unstable, all 'N'
// negative, all 'S' overload; "US"/"OL" at the start (continuous indicators)
// unstable/overload; a '-' before the number negative.
//
// A reading is the weight in kilograms (above zero), or one of the codes the
// reading event reports: -1 unstable, -2 negative, -10 overload, 0 no answer.
//
// Include as: #include "platform/devices/GenericScaleProtocol.h"

#include <optional>
#include <string>
#include <string_view>

namespace morvela::devices {

inline constexpr char kEnq = '\x05';
inline constexpr double kPesoInstavel = -1;
inline constexpr double kPesoNegativo = -2;
inline constexpr double kSobrepeso = -10;
inline constexpr double kSemResposta = 0;

// The first complete frame in `bytes`: its text (without STX/ETX/CR/LF).
// `consumed` is how many bytes it and what came before it took.
std::optional<std::string> FindScaleFrame(std::string_view bytes, std::size_t* consumed = nullptr);

// The reading a frame's text gives; nullopt when it is not a frame of this protocol.
std::optional<double> ParseScaleFrame(std::string_view frame);

}  // namespace morvela::devices
