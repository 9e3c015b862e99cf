// The gate that a reader passes before it takes memory for what a file declares.
#pragma once

#include <limits>

#include "model/bitmap.h"
#include "model/byte_reader.h"

namespace kovra {

// The most pixels that one byte of a format can stand for.
inline constexpr double kUncompressedDensity = 8;

// How many bytes one byte of Deflate data can become: 258 of them for a length and a distance,
// which take a bit each at the shortest.
inline constexpr double kDeflateExpansion = 1032;

// How many pixels one byte of an image's data can stand for.
class Density {
 public:
  // A density judged from real files, which a file may exceed by the margin that a file cut short
  // needs.
  static constexpr Density WithMargin(double pixelsPerByte) { return {pixelsPerByte, false}; }

  // Pixels stored as they are, with that margin.
  static constexpr Density Plain(double bitsPerPixel) { return WithMargin(8 / bitsPerPixel); }

  // The most that one byte of a coding can become, which no file gets past, whole or cut short.
  static constexpr Density Most(double pixelsPerByte) { return {pixelsPerByte, true}; }

  // A coding that can skip any area in a few bytes, which only the size of its result bounds.
  static constexpr Density Unbounded() { return Most(std::numeric_limits<double>::infinity()); }

  // Pixels that `bytes` could hold, with the margin where there is one.
  double PixelsIn(int64_t bytes) const;

 private:
  constexpr Density(double pixelsPerByte, bool exact)
      : pixelsPerByte_(pixelsPerByte), exact_(exact) {}

  double pixelsPerByte_;
  bool exact_;
};

// A declared width and height as a Size. Raises EBadData unless both are positive and fit.
Size CheckedSize(int64_t width, int64_t height);

// Raises EBadData when an image of this size is far beyond what `availableBytes` could encode. A
// small image always passes.
void RequirePlausibleSize(int64_t availableBytes, Size size, Density density = Density::Plain(1));

// The same check, and then a zero-filled bitmap of exactly this format, or an exception.
void AllocateFor(int64_t availableBytes, TKvBitmap& bitmap, Size size, TKvPixelFormat format,
                 Density density = Density::Plain(1));

inline void AllocateFor(const ByteReader& reader, TKvBitmap& bitmap, Size size,
                        TKvPixelFormat format, Density density = Density::Plain(1)) {
  AllocateFor(reader.Remaining(), bitmap, size, format, density);
}

inline void AllocateFor(TStream& stream, TKvBitmap& bitmap, Size size, TKvPixelFormat format,
                        Density density = Density::Plain(1)) {
  AllocateFor(stream.Remaining(), bitmap, size, format, density);
}

// The packed bitmap that hands out an image of this size and format, at the depth that the host
// gets: 1, 8 or 24 bits.
int64_t DeliveredBytes(Size size, TKvPixelFormat format);

// Raises std::bad_alloc when the packed bitmap that would hand out an image of this size and
// format, at the depth that the host gets, is larger than the largest block that the build
// hands out, so that no work is done for a result that could never leave.
void RequireDeliverable(Size size, TKvPixelFormat format);

// A count of items, worked out in 64 bits, as the length of a buffer. Raises std::bad_alloc when no
// buffer can be that long, rather than letting a 32-bit size_t wrap.
size_t BufferLength(int64_t count);

}  // namespace kovra
