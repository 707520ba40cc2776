// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Exact rational numbers for the geometry of the symmetry elements: the
// hexagonal lattices' turns have entries such as w / 2h, and every position
// worked out from them must stay exact so that a mirror found twice is
// known to be one. Plain C++.

#include <compare>
#include <cstdint>
#include <stdexcept>
#include <utility>

namespace mosalith {

class Fraction {
 public:
  constexpr Fraction() = default;
  constexpr Fraction(std::int64_t whole) : numerator_(whole) {}  // NOLINT: a whole number is a fraction
  Fraction(std::int64_t numerator, std::int64_t denominator) { *this = Reduced(numerator, denominator); }

  std::int64_t Numerator() const { return numerator_; }
  std::int64_t Denominator() const { return denominator_; }  // always positive
  bool IsWhole() const { return denominator_ == 1; }
  double ToDouble() const { return static_cast<double>(numerator_) / static_cast<double>(denominator_); }
  std::int64_t Floor() const {
    const std::int64_t q = numerator_ / denominator_;
    return q * denominator_ > numerator_ ? q - 1 : q;
  }

  friend Fraction operator+(Fraction a, Fraction b) {
    return Reduced(Wide(a.numerator_) * b.denominator_ + Wide(b.numerator_) * a.denominator_,
                   Wide(a.denominator_) * b.denominator_);
  }
  friend Fraction operator-(Fraction a, Fraction b) { return a + (-b); }
  friend Fraction operator-(Fraction a) {
    a.numerator_ = -a.numerator_;
    return a;
  }
  friend Fraction operator*(Fraction a, Fraction b) {
    return Reduced(Wide(a.numerator_) * b.numerator_, Wide(a.denominator_) * b.denominator_);
  }
  friend Fraction operator/(Fraction a, Fraction b) {
    if (b.numerator_ == 0) throw std::domain_error("A fraction divided by zero");
    return Reduced(Wide(a.numerator_) * b.denominator_, Wide(a.denominator_) * b.numerator_);
  }
  Fraction& operator+=(Fraction b) { return *this = *this + b; }
  Fraction& operator-=(Fraction b) { return *this = *this - b; }

  friend bool operator==(Fraction, Fraction) = default;
  friend std::strong_ordering operator<=>(Fraction a, Fraction b) {
    return Wide(a.numerator_) * b.denominator_ <=> Wide(b.numerator_) * a.denominator_;
  }

 private:
  // Products of two 64-bit parts, before they are reduced.
  __extension__ typedef __int128 Wide;

  static Fraction Reduced(Wide numerator, Wide denominator) {
    if (denominator == 0) throw std::domain_error("A fraction with denominator 0");
    if (denominator < 0) numerator = -numerator, denominator = -denominator;
    Wide a = numerator < 0 ? -numerator : numerator, b = denominator;
    while (b != 0) a = std::exchange(b, a % b);
    if (a > 1) numerator /= a, denominator /= a;
    constexpr Wide kLimit = INT64_MAX;
    if (numerator > kLimit || -numerator > kLimit || denominator > kLimit) {
      throw std::overflow_error("A fraction too large for the symmetry geometry");
    }
    Fraction result;
    result.numerator_ = static_cast<std::int64_t>(numerator);
    result.denominator_ = static_cast<std::int64_t>(denominator);
    return result;
  }

  std::int64_t numerator_ = 0;
  std::int64_t denominator_ = 1;
};

}  // namespace mosalith
