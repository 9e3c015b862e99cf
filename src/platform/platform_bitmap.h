// The platform bitmap: a device-independent bitmap in memory, with a device context on request.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>

#include "platform/dib_section.h"
#include "platform/memory.h"

namespace kovra {

enum class TPixelFormat : uint8_t {
  pfDevice,
  pf1bit,
  pf4bit,
  pf8bit,
  pf15bit,
  pf16bit,
  pf24bit,
  pf32bit,
};
using enum TPixelFormat;

// Padded to 256 entries, so that no index needs a check.
using ColorTable = std::array<TRGBPixel, 256>;

inline constexpr ColorTable kGrayRamp = [] {
  ColorTable ramp;
  for (uint8_t level = 0; TRGBPixel & entry : ramp) {
    entry = {level, level, level};
    ++level;
  }
  return ramp;
}();

int VclPixelFormatToBitCount(TPixelFormat format);
int64_t VclRowLen(int width, TPixelFormat format);

// A packed bitmap is a header, a colour table, the rows from the bottom up and four spare bytes.
inline constexpr int kPackedDibHeaderSize = 40;
inline constexpr int kPackedDibSpareSize = 4;
// Hosts take the sizes of the block and of its rows from 32-bit fields, which must not wrap.
inline constexpr int64_t kLargestPackedDib = std::numeric_limits<uint32_t>::max();
constexpr int PackedDibRowsOffset(int bitCount) {
  return kPackedDibHeaderSize + (bitCount <= 8 ? 4 << bitCount : 0);
}
constexpr int64_t PackedDibSize(int bitCount, int64_t rowLen, int height) {
  return PackedDibRowsOffset(bitCount) + rowLen * height + kPackedDibSpareSize;
}

// The rows lie in a global block just where a packed bitmap has them, so that the block can be
// handed to the host without a copy.
class TBitmap {
 public:
  explicit TBitmap(TPixelFormat format = pf24bit) : format_(format) {}
  // Zero-filled; 1 bit starts with the colours black and white. Raises std::bad_alloc.
  TBitmap(Size size, TPixelFormat format);
  // Rows that the system draws into from the start, so that no block is taken for them first. Empty
  // where there is no canvas. Raises std::bad_alloc.
  static TBitmap WithCanvas(Size size, TPixelFormat format);
  TBitmap(TBitmap&& other) noexcept { Swap(other); }
  TBitmap& operator=(TBitmap other) noexcept {
    Swap(other);
    return *this;
  }

  Size GetSize() const { return size_; }
  int Width() const { return size_.width; }
  int Height() const { return size_.height; }
  TPixelFormat PixelFormat() const { return format_; }
  int RowLen() const { return rowLen_; }
  bool Empty() const { return size_.IsEmpty(); }

  ByteSpan ScanLine(int y) { return {RowAddress(y), static_cast<size_t>(rowLen_)}; }
  ConstByteSpan ScanLine(int y) const { return {RowAddress(y), static_cast<size_t>(rowLen_)}; }

  const ColorTable& Colors() const { return colors_; }
  void SetColors(const ColorTable& colors);
  bool HasGrayColors() const { return gray_; }
  bool Monochrome() const;

  // A context that draws into the rows, or null where there is none. The first call moves the rows.
  DeviceContext Canvas();

  // Exchanges width and height and leaves the bytes where they lie. That takes rows without padding
  // either way, and a bitmap that has no canvas yet.
  bool CanExchangeSides() const;
  void ExchangeSides();

  // Gives up the rows as a packed bitmap whose header and colour table are still zero.
  GlobalBlock ReleasePackedDib();

  bool Modified = false;

 private:
  uint8_t* RowAddress(int y) const { return bits_ + ptrdiff_t{rowLen_} * (size_.height - 1 - y); }
  ByteSpan AllRows() const;
  void PlaceInNewBlock();
  void Shape(Size size);
  void Swap(TBitmap& other) noexcept;

  Size size_;
  TPixelFormat format_ = pf24bit;
  int rowLen_ = 0;
  uint8_t* bits_ = nullptr;  // In block_ or in section_.
  GlobalBlock block_;
  std::unique_ptr<DibSection> section_;
  ColorTable colors_{};
  bool gray_ = false;
};

inline void SetGrayColorTable(TBitmap& bitmap) { bitmap.SetColors(kGrayRamp); }
inline bool HasGrayColorTable(const TBitmap& bitmap) { return bitmap.HasGrayColors(); }

TBitmap DuplicateTBitmap(const TBitmap& source);

// An empty source makes the destination 1 by 1.
void CopyTBitmap(const TBitmap& source, TBitmap& dest);

}  // namespace kovra
