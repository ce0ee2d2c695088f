#pragma once
// Money as the checkout keeps it: a 64-bit integer counting ten-thousandths
// (4 decimals).
// Nothing converts to or from double silently.
//
// Include as: #include "platform/types/Currency.h"

#include <compare>
#include <concepts>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

namespace morvela {

// Base of every money error (bad text, a double that is not a number).
class CurrencyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A result outside the range of the type (about +/-922 trillion).
class CurrencyOverflow : public CurrencyError {
 public:
  using CurrencyError::CurrencyError;
};

// How a value with more digits than wanted is brought to fewer.
enum class Rounding {
  HalfEven,          // exact half to the even neighbour (conversions into currency)
  HalfAwayFromZero,  // exact half away from zero (how amounts are shown: FormatFloat)
  TowardZero,        // cut the extra digits
};

class Currency {
 public:
  static constexpr std::int64_t kScale = 10000;  // 4 decimals
  static constexpr int kDecimals = 4;

  constexpr Currency() noexcept = default;

  // --- construction (all explicit) ---------------------------------------
  // The raw count of ten-thousandths: FromScaled(12345) is 1,2345.
  static constexpr Currency FromScaled(std::int64_t scaled) noexcept { return Currency(scaled); }
  // Whole units: FromUnits(12) is 12,00. Throws CurrencyOverflow.
  static Currency FromUnits(std::int64_t units);
  // Hundredths: FromCents(1234) is 12,34. Throws CurrencyOverflow.
  static Currency FromCents(std::int64_t cents);
  // From a floating value, rounded to 4 decimals (default half to even, as
  // conversions into currency round). Throws CurrencyError for NaN/infinity and
  // CurrencyOverflow when out of range.
  static Currency FromDouble(double value, Rounding rounding = Rounding::HalfEven);

  // Text typed or shown the Brazilian way: "1.234,56", "-0,5", "12". Every '.'
  // is dropped (thousands separators), ',' is the only decimal separator.
  // Surrounding blanks are allowed. More than 4 decimals are rounded with
  // `rounding`. Throws CurrencyError naming the text when it is not a number.
  static Currency ParseBR(std::string_view text, Rounding rounding = Rounding::HalfEven);
  // Plain text with '.' as decimal separator and no grouping: "1234.56" (XML, SQL).
  static Currency ParsePlain(std::string_view text, Rounding rounding = Rounding::HalfEven);
  // Non-throwing variants: false (and `out` untouched) when the text is bad.
  static bool TryParseBR(std::string_view text, Currency& out, Rounding rounding = Rounding::HalfEven) noexcept;
  static bool TryParsePlain(std::string_view text, Currency& out, Rounding rounding = Rounding::HalfEven) noexcept;

  static constexpr Currency Zero() noexcept { return Currency(0); }
  static constexpr Currency Max() noexcept { return Currency(std::numeric_limits<std::int64_t>::max()); }
  static constexpr Currency Min() noexcept { return Currency(std::numeric_limits<std::int64_t>::min()); }

  // --- reading -------------------------------------------------------------
  constexpr std::int64_t Scaled() const noexcept { return value_; }
  double ToDouble() const noexcept { return static_cast<double>(value_) / static_cast<double>(kScale); }
  constexpr bool IsZero() const noexcept { return value_ == 0; }
  constexpr bool IsNegative() const noexcept { return value_ < 0; }

  // "###,##0.00" the Brazilian way whatever the machine's locale:
  // "1.234,56", "-0,50", "0,00". `decimals` 0..4; extra digits are rounded
  // with `rounding` (default half away from zero, as money is shown).
  std::string FormatBR(int decimals = 2, Rounding rounding = Rounding::HalfAwayFromZero) const;
  // Like FormatBR but without thousands separators: "1234,56" ("#0.00", "#0.000").
  std::string FormatBRNoGrouping(int decimals = 2, Rounding rounding = Rounding::HalfAwayFromZero) const;
  // "0.00" with '.' and no grouping, for XML and files: "1234.56", "-0.50".
  std::string FormatPlain(int decimals = 2, Rounding rounding = Rounding::HalfAwayFromZero) const;

  // --- rounding --------------------------------------------------------------
  // Brought to `decimals` (0..4) decimals; the result is still a Currency.
  Currency RoundTo(int decimals, Rounding rounding) const;

  // --- arithmetic (overflow throws CurrencyOverflow) ------------------------
  friend Currency operator+(Currency a, Currency b) {
    std::int64_t r;
    if (__builtin_add_overflow(a.value_, b.value_, &r)) ThrowOverflow("+");
    return Currency(r);
  }
  friend Currency operator-(Currency a, Currency b) {
    std::int64_t r;
    if (__builtin_sub_overflow(a.value_, b.value_, &r)) ThrowOverflow("-");
    return Currency(r);
  }
  Currency operator-() const {
    if (value_ == std::numeric_limits<std::int64_t>::min()) ThrowOverflow("-");
    return Currency(-value_);
  }
  Currency& operator+=(Currency o) { return *this = *this + o; }
  Currency& operator-=(Currency o) { return *this = *this - o; }

  // Times a whole number (exact).
  friend Currency operator*(Currency a, std::int64_t n) {
    std::int64_t r;
    if (__builtin_mul_overflow(a.value_, n, &r)) ThrowOverflow("*");
    return Currency(r);
  }
  friend Currency operator*(std::int64_t n, Currency a) { return a * n; }

  // Times a fixed-point factor with 4 decimals (a quantity "1,250", a rate):
  // the exact product has 8 decimals and is brought to 4 with `rounding`
  // (default half to even, as a product assigned to currency rounds).
  Currency Multiply(Currency factor, Rounding rounding = Rounding::HalfEven) const;
  // Times a floating factor (a weight read as double): computed in extended
  // precision and rounded to 4 decimals.
  Currency MultiplyByDouble(double factor, Rounding rounding = Rounding::HalfEven) const;
  // Divided by a whole number (instalments, averages), rounded to 4 decimals.
  // Throws CurrencyError on division by zero.
  Currency DivideBy(std::int64_t divisor, Rounding rounding = Rounding::HalfEven) const;
  // Divided by a fixed-point divisor, rounded to 4 decimals.
  Currency DivideBy(Currency divisor, Rounding rounding = Rounding::HalfEven) const;

  Currency Abs() const { return value_ < 0 ? -*this : *this; }

  // A floating value never becomes money by accident: these would truncate.
  template <std::floating_point F>
  static Currency FromScaled(F) = delete;
  template <std::floating_point F>
  static Currency FromUnits(F) = delete;
  template <std::floating_point F>
  static Currency FromCents(F) = delete;
  template <std::floating_point F>
  friend Currency operator*(Currency, F) = delete;
  template <std::floating_point F>
  friend Currency operator*(F, Currency) = delete;
  template <std::floating_point F>
  Currency DivideBy(F, Rounding = Rounding::HalfEven) const = delete;

  friend constexpr bool operator==(Currency, Currency) noexcept = default;
  friend constexpr auto operator<=>(Currency, Currency) noexcept = default;

 private:
  constexpr explicit Currency(std::int64_t scaled) noexcept : value_(scaled) {}
  [[noreturn]] static void ThrowOverflow(const char* op);

  std::int64_t value_ = 0;
};

}  // namespace morvela
