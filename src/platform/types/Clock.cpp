#include "platform/types/Clock.h"

#include <mutex>
#include <utility>

namespace morvela::clock {

namespace {
std::mutex& Guard() {
  static std::mutex m;
  return m;
}
Source& Current() {
  static Source s;
  return s;
}
}  // namespace

std::chrono::system_clock::time_point Now() {
  Source s;
  {
    std::lock_guard lock(Guard());
    s = Current();
  }
  return s ? s() : std::chrono::system_clock::now();
}

void SetSource(Source source) {
  std::lock_guard lock(Guard());
  Current() = std::move(source);
}

ScopedSource::ScopedSource(Source source) {
  std::lock_guard lock(Guard());
  previous_ = std::exchange(Current(), std::move(source));
}

ScopedSource::~ScopedSource() { SetSource(std::move(previous_)); }

}  // namespace morvela::clock
