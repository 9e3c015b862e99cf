// LZW with codes of up to 12 bits, in the dialects of TIFF and GIF.
#pragma once

#include <memory>

#include "model/bit_stream.h"
#include "platform/stream.h"

namespace kovra {

// The most bytes that one byte of LZW data can become.
inline constexpr double kLzwExpansion = 2731;

struct LzwDialect {
  // The bits of a single symbol, 2 to 9. The Clear and End codes follow the symbols.
  int rootBits = 8;
  // TIFF packs codes from the high bit and widens them one code early; GIF does neither.
  bool tiffStyle = true;
};

class LzwDecoder {
 public:
  // The data must outlive the decoder.
  LzwDecoder(ConstByteSpan data, LzwDialect dialect);

  // The next `count` bytes, or fewer once the data has ended. They last until the next call, and
  // must not be changed. Raises EBadData when a code among them makes no sense.
  ConstByteSpan Next(size_t count);

 private:
  // A string is a place in what was decoded since the last Clear code.
  struct String {
    uint32_t start;
    uint32_t length;
  };

  void MakeRoom(size_t count);
  template <bool kTiffStyle>
  void DecodeUpTo(size_t goal);

  ConstByteSpan data_;
  LzwDialect dialect_;
  std::unique_ptr<String[]> table_;
  Bytes window_;
  size_t taken_ = 0;
  size_t filled_ = 0;
};

// A short write raises EWriteError.
class LzwEncoder {
 public:
  LzwEncoder(TStream& dest, LzwDialect dialect);

  // Continues the code stream. Every byte must fit in the dialect's root bits.
  void Write(ConstByteSpan bytes);

  // Writes the End code and whatever is still held back.
  void Finish();

 private:
  TStream& dest_;
  LzwDialect dialect_;
};

}  // namespace kovra
