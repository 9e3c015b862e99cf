// LZW with codes of up to 12 bits, in the dialects of TIFF and GIF.
#pragma once

#include <memory>

#include "model/bit_stream.h"
#include "platform/stream.h"

namespace kovra {

// The most bytes that one byte of LZW data can become. A code of w bits names a string of fewer
// than 2^w bytes, which gives the most per bit at the widest codes: 4,096 bytes in 12 bits.
inline constexpr double kLzwExpansion = 4096 * 8 / 12.0;

struct LzwDialect {
  // The bits of a single symbol, 2 to 9. The Clear and End codes follow the symbols.
  int rootBits = 8;
  // TIFF packs codes from the high bit and widens them one code early; GIF does neither.
  bool tiffStyle = true;

  uint32_t ClearCode() const { return 1u << rootBits; }
  uint32_t EndCode() const { return ClearCode() + 1; }
  uint32_t FirstFreeCode() const { return ClearCode() + 2; }

  // The next free code at which codes of this width give way to wider ones.
  uint32_t WidenAt(int width) const { return (1u << width) + (tiffStyle ? 0 : 1); }
};

// Once the table is full, codes of 12 bits go on without entering strings until a Clear, in both
// dialects: GIF allows it, and other TIFF readers take strips that do it.
class LzwDecoder {
 public:
  // The data must outlive the decoder.
  LzwDecoder(ConstByteSpan data, LzwDialect dialect);

  // The next `count` bytes, or fewer once the data has ended. They last until the next call, and
  // must not be changed. Raises EBadData when a code among them makes no sense.
  ConstByteSpan Next(size_t count);

 private:
  // A place in the window. The Clear and End codes have the length 0.
  struct String {
    uint32_t start;
    uint32_t length;
  };

  enum class Status : uint8_t { kRunning, kEnded, kFailed };

  void MakeRoom(size_t count);
  void TakeControlCode(uint32_t code);
  uint32_t EnteringLimit() const;
  void Widen();
  void ClearTable();
  template <bool kTiffStyle>
  void DecodeUpTo(size_t goal);
  template <bool kTiffStyle, bool kEntering>
  uint32_t DecodeRun(size_t goal);

  ConstByteSpan data_;
  LzwDialect dialect_;
  std::unique_ptr<String[]> table_;
  Status status_ = Status::kRunning;
  uint64_t bitPosition_ = 0;
  int width_ = 0;
  uint32_t nextCode_ = 0;
  bool full_ = false;

  // The symbols themselves, followed by the output that is still needed.
  Bytes window_;
  size_t taken_;
  size_t filled_;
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
  static constexpr uint32_t kNoPrefix = ~0u;

  void EndString(uint32_t code, uint32_t key, uint32_t& slot);
  void PutCode(uint32_t code);
  void CountCode();
  void ClearTable();
  void Flush();

  TStream& dest_;
  LzwDialect dialect_;
  BitWriter bits_;
  std::vector<uint32_t> slots_;  // A hash table: a prefix and a byte above their code, or 0.
  uint32_t prefix_ = kNoPrefix;
  uint32_t nextCode_ = 0;
  int width_;
};

}  // namespace kovra
