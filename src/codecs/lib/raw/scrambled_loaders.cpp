// Sensors whose rows are scrambled with keys that lie elsewhere in the file.
#include "codecs/lib/raw/loader_context.h"

namespace kovra::raw {
namespace {

// A lagged generator over a ring of words, which a congruential one sets up from the key.
class SonyKeystream {
 public:
  explicit SonyKeystream(uint32_t key) {
    constexpr uint32_t kMultiplier = 48828125;
    for (size_t i = 0; i < 4; ++i) ring_[i] = key = key * kMultiplier + 1;
    ring_[3] = ShiftIn(ring_[3], ring_[0] ^ ring_[2]);
    for (size_t i = 4; i < next_; ++i) {
      ring_[i] = ShiftIn(ring_[i - 4] ^ ring_[i - 2], ring_[i - 3] ^ ring_[i - 1]);
    }
  }

  // The words are big-endian halves of the 32-bit ones that the keystream covers.
  void RawSonyDescramble(std::span<uint16_t> words) {
    for (size_t i = 0; i + 1 < words.size(); i += 2) {
      const uint32_t mask = ring_[(next_ + 1) % kRingSize] ^ ring_[(next_ + 65) % kRingSize];
      ring_[next_++ % kRingSize] = mask;
      words[i] ^= static_cast<uint16_t>(mask >> 16);
      words[i + 1] ^= static_cast<uint16_t>(mask);
    }
  }

 private:
  static constexpr size_t kRingSize = 128;

  static uint32_t ShiftIn(uint32_t word, uint32_t carry) { return word << 1 | carry >> 31; }

  std::array<uint32_t, kRingSize> ring_{};
  size_t next_ = kRingSize - 1;
};

// A byte picks the master key from a table of words, and that opens the block with the data's key.
uint32_t ReadSonyDataKey(RawFile& file) {
  constexpr int64_t kKeyTable = 200896;
  constexpr int64_t kKeyBlock = 164600;
  constexpr size_t kBlockWords = 20;
  constexpr size_t kKeyWord = 11;

  file.order = ByteOrder::kBig;
  std::vector<uint16_t> block = file.Words(kKeyBlock, kBlockWords);
  Require(block.size() == kBlockWords, "The key of the sensor data is missing");
  SonyKeystream(file.U32(kKeyTable + 4 * file.U8(kKeyTable))).RawSonyDescramble(block);
  return ByteSwap(uint32_t{block[kKeyWord]} << 16 | block[kKeyWord + 1]);
}

}  // namespace

void RawLoadPhaseOne(TRawContext& context) {
  constexpr int kHeaderSize = 12;
  constexpr int kKeysInDirectory = 296;
  constexpr uint16_t kOddBits = 0xAAAA;
  const Camera& camera = context.camera;
  const int64_t start = camera.dataOffset + kHeaderSize;
  const int64_t keys = start + context.file.U32(start - 4) + kKeysInDirectory;
  const uint16_t firstKey = context.file.U16(keys);
  const uint16_t secondKey = context.file.U16(keys + 2);

  RowUnpacker rows(context.file, {.bits = 16});
  const int width = camera.rawSize.width;
  context.ForEachRow(camera.size.height, [&](int row) {
    const int rawRow = row + camera.margin.y;
    const std::span<uint16_t> samples = rows.At(start + int64_t{2} * width * rawRow, width);
    for (size_t i = 0; i + 1 < samples.size(); i += 2) {
      const uint16_t exchanged = (samples[i] ^ firstKey ^ samples[i + 1] ^ secondKey) & kOddBits;
      samples[i] ^= firstKey ^ exchanged;
      samples[i + 1] ^= secondKey ^ exchanged;
    }
    context.Store(rawRow, samples);
  });
}

void RawLoadSony(TRawContext& context) {
  constexpr size_t kColumnsWithSignal = 3343;
  constexpr uint16_t kLargestSample = 0x3FFF;
  SonyKeystream keystream(ReadSonyDataKey(context.file));
  RowUnpacker rows(context.file, {.bits = 16});
  const int width = context.camera.rawSize.width;
  context.ForEachRow(context.camera.size.height, [&](int row) {
    const auto samples = rows.At(context.camera.dataOffset + int64_t{2} * width * row, width);
    keystream.RawSonyDescramble(samples);
    const Samples picture =
        context.Store(row, samples.first(std::min(samples.size() / 2 * 2, kColumnsWithSignal)));

    // Under a wrong key three samples in four are too large.
    const auto tooLarge = [](uint16_t sample) { return sample > kLargestSample; };
    Require(2 * std::ranges::count_if(picture, tooLarge) <= std::ssize(picture),
            "The key does not open the sensor data");
  });
  context.TakeBlackFromMaskedColumns();
}

}  // namespace kovra::raw
