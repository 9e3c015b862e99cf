// Canon's CIFF sensor data: 10-bit differences in run-length coded blocks, and two more bits apart.
#include "codecs/lib/prefix_code.h"
#include "codecs/lib/raw/loader_context.h"
#include "codecs/lib/raw/model_tests.h"

namespace kovra::raw {
namespace {

constexpr int kBlockLength = 64;
constexpr int kEndOfBlock = 0x00;
constexpr int kSkipOne = 0xFF;
constexpr uint16_t kRowStartLevel = 512;
constexpr int64_t kLowBitsStart = 26;

// One sensor reads two too low in the shadows.
constexpr int kWidthOfDarkSensor = 2672;
constexpr int kShadowLimit = 512;

Bytes Unstuffed(ConstByteSpan stuffed) {
  Bytes bytes;
  bytes.reserve(stuffed.size());
  for (size_t i = 0; i < stuffed.size(); i += stuffed[i] == 0xFF ? 2 : 1) {
    bytes.push_back(stuffed[i]);
  }
  return bytes;
}

// The blocks run on from row to row.
class DifferenceReader {
 public:
  DifferenceReader(const CameraCodes::CanonPair& tables, ConstByteSpan data)
      : first_(PrefixCode::FromCounts(tables.first)),
        second_(PrefixCode::FromCounts(tables.second)),
        bits_(data) {}

  bool AtEnd() const { return next_ == kBlockLength && bits_.AtEnd(); }

  uint16_t Next() {
    if (next_ == kBlockLength) ReadBlock();
    return block_[next_++];
  }

 private:
  // A symbol is a number of zeros and the length of the value after them. The first value of a
  // block is itself a difference from that of the block before.
  void ReadBlock() {
    const uint16_t carry = block_[0];
    block_ = {};
    for (int i = 0; i < kBlockLength; ++i) {
      const int symbol = (i == 0 ? first_ : second_).Decode(bits_);
      if (symbol == kEndOfBlock && i > 0) break;
      if (symbol == kSkipOne) continue;
      i += symbol / 16;
      const int difference = ReadDifference(bits_, symbol % 16);
      if (i < kBlockLength) block_[i] = static_cast<uint16_t>(difference);
    }
    block_[0] += carry;
    next_ = 0;
  }

  PrefixCode first_;
  PrefixCode second_;
  BitReader bits_;
  std::array<uint16_t, kBlockLength> block_{};
  int next_ = kBlockLength;
};

void AppendLowBits(RawFile& file, int row, std::span<uint16_t> samples) {
  const int64_t width = std::ssize(samples);
  int64_t position = row * width;
  for (uint16_t& sample : samples) {
    const int lowBits = file.U8(kLowBitsStart + position / 4) >> 2 * (position % 4) & 3;
    sample = static_cast<uint16_t>(sample << 2 | lowBits);
    if (width == kWidthOfDarkSensor && sample < kShadowLimit) sample += 2;
    ++position;
  }
}

}  // namespace

void RawLoadCanonCompressed(TRawContext& context) {
  const Camera& camera = context.camera;
  const CameraCodes::CanonPair& tables = context.codes.canon[std::min(camera.codeTable, 2u)];
  Require(!tables.second.empty(), "The camera's code tables are not known");

  const bool hasLowBits = RawCanonHasLowBits(context.file);
  const int64_t start = kCanonCodeStart + (hasLowBits ? camera.rawSize.Area() / 4 : 0);
  const Bytes data = Unstuffed(context.CodedData(start));
  DifferenceReader differences(tables, data);

  std::vector<uint16_t> samples(camera.rawSize.width);
  context.ForEachRow(camera.rawSize.height, [&](int row) {
    if (differences.AtEnd()) return;
    uint16_t last[] = {kRowStartLevel, kRowStartLevel};
    for (size_t x = 0; x < samples.size(); ++x) samples[x] = last[x % 2] += differences.Next();
    if (hasLowBits) AppendLowBits(context.file, row, samples);
    for (uint16_t& sample : samples) sample = ClampSample(sample << (hasLowBits ? 2 : 4));
    context.Store(row, samples);
  });
  context.TakeBlackFromMaskedColumns();
}

}  // namespace kovra::raw
