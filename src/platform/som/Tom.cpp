/*
 * Computes a sine tone and plays it through ALSA. TocaTom opens and sets up the device on the
 * caller's thread, so its result can report a missing device, then passes device and samples to a
 * detached thread. One process-wide flag, set before opening and cleared after closing, keeps a
 * second tone from starting meanwhile.
 */
#include "platform/som/Tom.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <thread>

namespace morvela::som {

std::vector<std::int16_t> GeraTom(int hertz, std::chrono::milliseconds duracao, int amostrasPorSegundo) {
  // Multiplied before dividing: 360 ms at 48000 gives 17280 samples. A negative duration gives
  // none.
  const auto total = static_cast<std::size_t>(std::max<long long>(0, duracao.count()) * amostrasPorSegundo / 1000);
  // A ramp of 5 ms, 240 samples at 48000, cut to half of a very short tone so the fades do not
  // overlap.
  const std::size_t rampa = std::min<std::size_t>(total / 2, static_cast<std::size_t>(amostrasPorSegundo / 200));
  std::vector<std::int16_t> amostras(total);
  const double passo = 2.0 * std::numbers::pi * hertz / amostrasPorSegundo;
  for (std::size_t i = 0; i < total; ++i) {
    double ganho = 0.6;
    if (rampa > 0 && i < rampa) ganho *= static_cast<double>(i) / static_cast<double>(rampa);
    if (rampa > 0 && total - i <= rampa) ganho *= static_cast<double>(total - i - 1) / static_cast<double>(rampa);
    amostras[i] = static_cast<std::int16_t>(std::lround(ganho * 32767.0 * std::sin(passo * static_cast<double>(i))));
  }
  return amostras;
}

namespace {

// ALSA reports a machine without sound on stderr; here that is an ordinary answer (the bell is used).
void SemMensagensAlsa(const char*, int, const char*, int, const char*, ...) {}

std::atomic<bool>& Tocando() {
  static std::atomic<bool> tocando{false};
  return tocando;
}

}  // namespace

bool TocaTom(int hertz, std::chrono::milliseconds duracao) {
  constexpr int kTaxa = 48000;
  static const bool silenciado = (snd_lib_error_set_handler(SemMensagensAlsa), true);
  (void)silenciado;
  // Tests and sets in one step, so of two simultaneous callers only one goes on to open the
  // device.
  if (Tocando().exchange(true)) return true;
  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) {
    Tocando() = false;
    return false;
  }
  if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kTaxa, 1, 100000) < 0) {
    snd_pcm_close(pcm);
    Tocando() = false;
    return false;
  }
  // The device is there: the samples go out on a thread of their own, the caller goes on.
  std::thread([pcm, amostras = GeraTom(hertz, duracao, kTaxa)] {
    std::size_t feito = 0;
    while (feito < amostras.size()) {
      // In mono a frame is one sample, so the count returned advances `feito` directly, also after
      // a partial write.
      const snd_pcm_sframes_t n = snd_pcm_writei(pcm, amostras.data() + feito, amostras.size() - feito);
      if (n < 0) {
        // After a recovered underrun or suspend the write is repeated from the same sample;
        // another error ends the tone.
        if (snd_pcm_recover(pcm, static_cast<int>(n), 1) < 0) break;
        continue;
      }
      feito += static_cast<std::size_t>(n);
    }
    snd_pcm_drain(pcm);
    snd_pcm_close(pcm);
    Tocando() = false;
  }).detach();
  return true;
}

}  // namespace morvela::som
