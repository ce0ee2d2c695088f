#pragma once
// The program's one clock. Everything that asks "what time is it" for a rule
// (validity of a certificate, dates of a sale, file names, log lines) asks
// here, so a test can fix the time for the whole process.
//
// Include as: #include "platform/types/Clock.h"

#include <chrono>
#include <functional>

namespace morvela::clock {

using Source = std::function<std::chrono::system_clock::time_point()>;

// The current instant: from the source set, or the system clock.
std::chrono::system_clock::time_point Now();

// Sets the process's source; an empty one gives the system clock back.
void SetSource(Source source);

// Fixes the clock for a scope (tests) and restores the previous source.
class ScopedSource {
 public:
  explicit ScopedSource(Source source);
  ~ScopedSource();
  ScopedSource(const ScopedSource&) = delete;
  ScopedSource& operator=(const ScopedSource&) = delete;

 private:
  Source previous_;
};

}  // namespace morvela::clock
