// An EXIF value that knows whether the image has it, so that a writer stores only what is true.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

namespace kovra {

// A fraction over zero, as a file gives it for a value that is unknown (0/0) or infinite (x/0). The
// record reads it as its numerator, and writes it back as it came until another value is assigned.
using OverZero = std::optional<uint32_t>;

// Present once a value is assigned, whatever the value; a reset makes it absent again.
template <class T>
class ExifValue {
 public:
  constexpr ExifValue() = default;
  // The value that it reads as while absent.
  constexpr explicit ExifValue(T absent) : value_(std::move(absent)) {}

  ExifValue& operator=(T value) {
    Update(std::move(value));
    present_ = true;
    return *this;
  }

  // Changes the value and leaves the presence as it is: a resolution set for the whole image is no
  // EXIF field until the image has one.
  void Update(T value) {
    value_ = std::move(value);
    overZero_.reset();
  }

  // After the assignment of its numerator.
  void SetOverZero(uint32_t numerator) { overZero_ = numerator; }
  OverZero GetOverZero() const { return overZero_; }

  bool Present() const { return present_; }
  operator const T&() const { return value_; }
  const T& operator*() const { return value_; }
  const T* operator->() const { return &value_; }

  template <class Other>
  friend bool operator==(const ExifValue& value, const Other& other) {
    return value.value_ == other;
  }

 private:
  T value_{};
  bool present_ = false;
  OverZero overZero_;
};

// Up to N numbers, of which the image has the first Count(); absent ones read as 0.
template <class T, size_t N>
class ExifValues {
 public:
  // Keeps the first N.
  ExifValues& operator=(std::span<const T> values) {
    values_ = {};
    overZero_ = {};
    count_ = std::min(values.size(), N);
    std::copy_n(values.begin(), count_, values_.begin());
    return *this;
  }
  ExifValues& operator=(const std::array<T, N>& values) { return *this = std::span(values); }

  void Set(size_t index, T value) {
    values_[index] = value;
    overZero_[index].reset();
    count_ = std::max(count_, index + 1);
  }

  // After the assignment of the numerators.
  void SetOverZero(size_t index, uint32_t numerator) { overZero_[index] = numerator; }
  OverZero GetOverZero(size_t index) const { return overZero_[index]; }

  bool Present() const { return count_ > 0; }
  std::span<const T> Values() const { return std::span(values_).first(count_); }
  T operator[](size_t index) const { return values_[index]; }

 private:
  std::array<T, N> values_{};
  std::array<OverZero, N> overZero_{};
  size_t count_ = 0;
};

}  // namespace kovra
