#pragma once
// Internal: owns one reference to a Firebird interface and releases it when the
// scope ends, so an exception between opening and closing never leaks it.
// Calls that end the object and release it themselves on success (close of a
// blob or a cursor, commit of a transaction) are followed by Consumed().

#include <utility>

namespace morvela::db::detail {

template <typename T>
class FirebirdOwned {
 public:
  explicit FirebirdOwned(T* p = nullptr) noexcept : p_(p) {}
  ~FirebirdOwned() {
    if (p_) p_->release();
  }
  FirebirdOwned(const FirebirdOwned&) = delete;
  FirebirdOwned& operator=(const FirebirdOwned&) = delete;
  FirebirdOwned(FirebirdOwned&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}

  T* get() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }

  // The interface was released by the call that ended it: nothing left to release.
  void Consumed() noexcept { p_ = nullptr; }

 private:
  T* p_;
};

}  // namespace morvela::db::detail
