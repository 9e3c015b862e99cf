// The gate that a reader passes before it takes memory for what a file declares.
#pragma once

#include "model/bitmap.h"
#include "model/byte_reader.h"

namespace kovra {

// The most pixels that one byte of a format can stand for.
inline constexpr double kUncompressedDensity = 8;

// How many bytes one byte of Deflate data can become.
inline constexpr double kDeflateExpansion = 1032;

// A declared width and height as a Size. Raises EBadData unless both are positive and fit.
Size CheckedSize(int64_t width, int64_t height);

// Raises EBadData when an image of this size is far beyond what `availableBytes` could encode. A
// small image always passes, and there is room for files that are merely cut short.
void RequirePlausibleSize(int64_t availableBytes, Size size,
                          double pixelsPerByte = kUncompressedDensity);

// The same check, and then a zero-filled bitmap of exactly this format, or an exception.
void AllocateFor(int64_t availableBytes, TKvBitmap& bitmap, Size size, TKvPixelFormat format,
                 double pixelsPerByte = kUncompressedDensity);

inline void AllocateFor(const ByteReader& reader, TKvBitmap& bitmap, Size size,
                        TKvPixelFormat format, double pixelsPerByte = kUncompressedDensity) {
  AllocateFor(reader.Remaining(), bitmap, size, format, pixelsPerByte);
}

inline void AllocateFor(TStream& stream, TKvBitmap& bitmap, Size size, TKvPixelFormat format,
                        double pixelsPerByte = kUncompressedDensity) {
  AllocateFor(stream.Remaining(), bitmap, size, format, pixelsPerByte);
}

// A count of items, worked out in 64 bits, as the length of a buffer. Raises std::bad_alloc when no
// buffer can be that long, rather than letting a 32-bit size_t wrap.
size_t BufferLength(int64_t count);

}  // namespace kovra
