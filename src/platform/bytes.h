// The vocabulary for runs of bytes, and integers stored in them in either byte order.
#pragma once

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace kovra {

static_assert(std::endian::native == std::endian::little);

using Bytes = std::vector<uint8_t>;
using ByteSpan = std::span<uint8_t>;
using ConstByteSpan = std::span<const uint8_t>;

enum class ByteOrder : uint8_t { kLittle, kBig };

inline ConstByteSpan AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

inline std::string_view AsText(ConstByteSpan bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The bytes that a run of pixels or samples occupies.
template <class T, size_t N>
auto BytesOf(std::span<T, N> items) {
  using Byte = std::conditional_t<std::is_const_v<T>, const uint8_t, uint8_t>;
  return std::span<Byte>(reinterpret_cast<Byte*>(items.data()), items.size_bytes());
}

// Bytes seen as pixels or samples. Types wider than a byte need aligned storage, such as a row.
template <class T, class Byte>
auto SpanOf(std::span<Byte> bytes) {
  using Item = std::conditional_t<std::is_const_v<Byte>, const T, T>;
  return std::span<Item>(reinterpret_cast<Item*>(bytes.data()), bytes.size() / sizeof(T));
}

// Copies as much as both sides hold and returns that count. The sides may overlap.
inline size_t CopyBytes(ByteSpan dest, ConstByteSpan source) {
  const size_t count = dest.size() < source.size() ? dest.size() : source.size();
  if (count > 0) std::memmove(dest.data(), source.data(), count);
  return count;
}

template <std::unsigned_integral T>
constexpr T ByteSwap(T value) {
  if constexpr (sizeof(T) == 2) return __builtin_bswap16(value);
  if constexpr (sizeof(T) == 4) return __builtin_bswap32(value);
  if constexpr (sizeof(T) == 8) return __builtin_bswap64(value);
  return value;
}

// Unchecked and unaligned: for row kernels whose bounds are already known.
template <std::unsigned_integral T>
T Load(const uint8_t* at, ByteOrder order = ByteOrder::kLittle) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return order == ByteOrder::kBig ? ByteSwap(value) : value;
}

template <std::unsigned_integral T>
void Store(uint8_t* at, std::type_identity_t<T> value, ByteOrder order = ByteOrder::kLittle) {
  if (order == ByteOrder::kBig) value = ByteSwap(value);
  std::memcpy(at, &value, sizeof value);
}

}  // namespace kovra
