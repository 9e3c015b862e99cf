#include "codecs/raster/lzw.h"

#include <numeric>

#include "model/bit_rows.h"
#include "model/size_gate.h"
#include "platform/exceptions.h"

namespace kovra {
namespace {

constexpr int kMaxWidth = 12;
constexpr uint32_t kCodeCount = 1 << kMaxWidth;

// The decoder enters a string one code ahead, so the code after the last one has a place.
constexpr uint32_t kTableSize = kCodeCount + 1;

// Returned by a run of strings that ends with a string.
constexpr uint32_t kNoCode = ~0u;

// Most strings are short, and are copied as a block of this size whatever their length.
constexpr size_t kBlockSize = 16;

constexpr int kSlotBits = 14;
constexpr uint32_t kSlotMask = (1 << kSlotBits) - 1;
constexpr uint32_t kGoldenRatio = 0x9E3779B1;

// Where TIFF encoders start afresh, so that no decoder is led to codes of 13 bits.
constexpr uint32_t kTiffCodeLimit = kCodeCount - 2;

constexpr size_t kFlushSize = 1 << 15;

template <bool kHighBitFirst>
uint32_t CodeAt(ConstByteSpan data, uint64_t bitPosition, int width) {
  const auto at = static_cast<size_t>(bitPosition / 8);
  const auto shift = static_cast<int>(bitPosition % 8);
  uint32_t word = 0;
  if (at + sizeof word <= data.size()) [[likely]] {
    word = Load<uint32_t>(&data[at]);
  } else {
    for (size_t i = data.size(); i > at; --i) word = word << 8 | data[i - 1];
  }
  if constexpr (kHighBitFirst) return ByteSwap(word) << shift >> (32 - width);
  return word >> shift & ((1u << width) - 1);
}

void CopyString(uint8_t* dest, const uint8_t* source, size_t length) {
  if (length <= kBlockSize) [[likely]] {
    std::memmove(dest, source, kBlockSize);
  } else {
    std::memmove(dest, source, length);
  }
  // The newest string ends with the first byte of this very copy.
  dest[length - 1] = source[length - 1];
}

}  // namespace

LzwDecoder::LzwDecoder(ConstByteSpan data, LzwDialect dialect)
    : data_(data),
      dialect_(dialect),
      table_(std::make_unique<String[]>(kTableSize)),
      window_(dialect.ClearCode()),
      taken_(window_.size()),
      filled_(window_.size()) {
  std::iota(window_.begin(), window_.end(), uint8_t{0});
  for (uint32_t code = 0; code < dialect_.ClearCode(); ++code) table_[code] = {code, 1};
  ClearTable();
}

ConstByteSpan LzwDecoder::Next(size_t count) {
  if (filled_ - taken_ < count && status_ == Status::kRunning) {
    MakeRoom(count);
    if (dialect_.tiffStyle) {
      DecodeUpTo<true>(taken_ + count);
    } else {
      DecodeUpTo<false>(taken_ + count);
    }
  }
  Require(status_ != Status::kFailed, "Invalid LZW code");
  const auto bytes = ConstByteSpan(window_).subspan(taken_, std::min(count, filled_ - taken_));
  taken_ += bytes.size();
  return bytes;
}

// Drops the output that was handed out and that no string refers to, and grows the window if that
// leaves it more than half full. A full table may refer only to output handed out long ago, of
// which it keeps just the part that its strings span.
void LzwDecoder::MakeRoom(size_t count) {
  const auto needed = [&] { return uint64_t{taken_} + count + kCodeCount + kBlockSize; };
  if (needed() <= window_.size()) return;

  const std::span<String> strings(table_.get() + dialect_.FirstFreeCode(),
                                  table_.get() + nextCode_);
  const size_t symbols = dialect_.ClearCode();
  size_t keepFrom = taken_;
  size_t tableLength = 0;
  if (!strings.empty()) {
    const size_t start = strings.front().start;
    const size_t end = strings.back().start + strings.back().length;
    if (end < taken_) {
      tableLength = end - start;
      std::memmove(window_.data() + symbols, window_.data() + start, tableLength);
    } else {
      keepFrom = std::min(taken_, start);
    }
    const auto shift = static_cast<uint32_t>(std::min(start, keepFrom) - symbols);
    for (String& string : strings) string.start -= shift;
  }
  const size_t dropped = keepFrom - symbols - tableLength;
  std::memmove(window_.data() + keepFrom - dropped, window_.data() + keepFrom, filled_ - keepFrom);
  taken_ -= dropped;
  filled_ -= dropped;

  Require(needed() <= INT32_MAX, "LZW data too large");
  if (2 * needed() > window_.size())
    window_.resize(BufferLength(static_cast<int64_t>(2 * needed())));
}

void LzwDecoder::ClearTable() {
  width_ = dialect_.rootBits + 1;
  nextCode_ = dialect_.FirstFreeCode();
  full_ = false;
}

template <bool kTiffStyle>
void LzwDecoder::DecodeUpTo(size_t goal) {
  while (filled_ < goal && status_ == Status::kRunning) {
    const uint32_t code =
        full_ ? DecodeRun<kTiffStyle, false>(goal) : DecodeRun<kTiffStyle, true>(goal);
    if (code != kNoCode) {
      TakeControlCode(code);
    } else if (!full_ && nextCode_ >= EnteringLimit()) {
      Widen();
    }
  }
}

// Decodes strings up to the goal, the next change of width, or a code that is no string, which it
// returns. Each code enters its own output and one byte more as a new string: that byte is the
// first of the next code's output. The state lies in locals, since any stored byte might alias a
// member.
template <bool kTiffStyle, bool kEntering>
uint32_t LzwDecoder::DecodeRun(size_t goal) {
  const ConstByteSpan data = data_;
  const uint64_t bitCount = uint64_t{data.size()} * 8;
  uint8_t* const window = window_.data();
  String* const table = table_.get();
  const int width = width_;
  const uint32_t limit = EnteringLimit();
  uint64_t position = bitPosition_;
  uint32_t nextCode = nextCode_;
  size_t filled = filled_;
  uint32_t code = kNoCode;
  do {
    code = position + width <= bitCount ? CodeAt<kTiffStyle>(data, position, width)
                                        : dialect_.EndCode();
    position += width;
    const String string = table[code];
    if (code >= nextCode || string.length == 0) break;
    CopyString(window + filled, window + string.start, string.length);
    if constexpr (kEntering) table[nextCode++] = {static_cast<uint32_t>(filled), string.length + 1};
    filled += string.length;
    code = kNoCode;
  } while ((!kEntering || nextCode < limit) && filled < goal);
  bitPosition_ = position;
  nextCode_ = nextCode;
  filled_ = filled;
  return code;
}

// The next free code at which the width grows, or the table is full.
uint32_t LzwDecoder::EnteringLimit() const {
  return width_ < kMaxWidth ? dialect_.WidenAt(width_) : kTableSize;
}

// The string entered after the last code has no code, and is dropped.
void LzwDecoder::Widen() {
  if (width_ < kMaxWidth) {
    ++width_;
  } else {
    nextCode_ = kCodeCount;
    full_ = true;
  }
}

void LzwDecoder::TakeControlCode(uint32_t code) {
  const bool firstOfGifTable = !dialect_.tiffStyle && nextCode_ == dialect_.FirstFreeCode();
  if (code == dialect_.ClearCode()) {
    ClearTable();
  } else if (code == dialect_.EndCode()) {
    // No encoder clears its table only to stop in the middle of its data.
    const bool dataLeft = bitPosition_ + 8 <= uint64_t{data_.size()} * 8;
    status_ = firstOfGifTable && dataLeft ? Status::kFailed : Status::kEnded;
  } else if (firstOfGifTable) {
    // In GIF, a first code that is no symbol counts as symbol 0.
    table_[nextCode_++] = {static_cast<uint32_t>(filled_), 2};
    window_[filled_++] = 0;
  } else {
    status_ = Status::kFailed;
  }
}

LzwEncoder::LzwEncoder(TStream& dest, LzwDialect dialect)
    : dest_(dest), dialect_(dialect), width_(dialect.rootBits + 1) {
  ClearTable();
}

void LzwEncoder::Write(ConstByteSpan bytes) {
  if (bytes.empty()) return;
  if (prefix_ == kNoPrefix) {
    prefix_ = bytes[0];
    bytes = bytes.subspan(1);
  }
  uint32_t prefix = prefix_;
  uint32_t* const slots = slots_.data();
  for (const uint8_t byte : bytes) {
    const uint32_t key = prefix << 8 | byte;
    uint32_t index = key * kGoldenRatio >> (32 - kSlotBits);
    while (slots[index] != 0 && slots[index] >> kMaxWidth != key) index = (index + 1) & kSlotMask;
    if (slots[index] != 0) {
      prefix = slots[index] % kCodeCount;
    } else {
      EndString(prefix, key, slots[index]);
      prefix = byte;
    }
  }
  prefix_ = prefix;
}

void LzwEncoder::Finish() {
  if (prefix_ != kNoPrefix) {
    PutCode(prefix_);
    CountCode();
  }
  PutCode(dialect_.EndCode());
  bits_.AlignToByte();
  Flush();
}

inline void LzwEncoder::EndString(uint32_t code, uint32_t key, uint32_t& slot) {
  PutCode(code);
  if (nextCode_ < (dialect_.tiffStyle ? kTiffCodeLimit : kCodeCount)) [[likely]] {
    slot = key << kMaxWidth | nextCode_;
    CountCode();
    return;
  }
  ClearTable();
  if (bits_.Size() >= kFlushSize) Flush();
}

// Packing from the low bit is the mirror image: reversed codes in reversed bytes.
inline void LzwEncoder::PutCode(uint32_t code) {
  if (!dialect_.tiffStyle) {
    code = (BitReverseTable[code & 0xFF] << 8 | BitReverseTable[code >> 8]) >> (16 - width_);
  }
  bits_.Write(code, width_);
}

inline void LzwEncoder::CountCode() {
  if (++nextCode_ == dialect_.WidenAt(width_) && width_ < kMaxWidth) ++width_;
}

void LzwEncoder::ClearTable() {
  PutCode(dialect_.ClearCode());
  slots_.assign(kSlotMask + 1, 0);
  nextCode_ = dialect_.FirstFreeCode();
  width_ = dialect_.rootBits + 1;
}

void LzwEncoder::Flush() {
  const ByteSpan bytes = bits_.TakeBytes();
  if (!dialect_.tiffStyle) ReverseBitsInBytes(bytes);
  dest_.WriteBuffer(bytes);
}

}  // namespace kovra
