#pragma once
// A tone of one frequency: its samples, and its playing through the machine's sound device.
//
//   if (!som::TocaTom(2800, 360ms)) QApplication::beep();   // no sound device: the bell
//
// Include as: #include "platform/som/Tom.h"

#include <chrono>
#include <cstdint>
#include <vector>

namespace morvela::som {

// Signed 16-bit mono samples of a sine of `hertz` lasting `duracao` at `amostrasPorSegundo`, with a short
// fade in and out so the device does not click.
std::vector<std::int16_t> GeraTom(int hertz, std::chrono::milliseconds duracao, int amostrasPorSegundo = 48000);

// Plays the tone on the default sound device without holding the caller: false when the machine has no
// sound device that opens. A tone asked for while the previous one still plays is not queued (true).
bool TocaTom(int hertz, std::chrono::milliseconds duracao);

}  // namespace morvela::som
