// Sensors stored as plain rows of samples.
#include "codecs/lib/raw/loader_context.h"

namespace kovra::raw {
namespace {

void LoadRows(TRawContext& context, Packing packing, int samples, int64_t spareBytes = 0) {
  RowUnpacker rows(context.file, packing);
  const int64_t rowBits = rows.BitsOf(samples) + 8 * spareBytes;
  context.ForEachRow(context.camera.size.height, [&](int row) {
    context.Store(row, rows.AtBit(8 * context.camera.dataOffset + row * rowBits, samples));
  });
}

}  // namespace

void RawLoadEightBit(TRawContext& context) {
  LoadRows(context, {.bits = 8, .shift = 6}, context.camera.rawSize.width);
}

void RawLoadUnpacked(TRawContext& context) {
  const WordFormat words = context.camera.words;
  const int wordBytes = words.order == ByteOrder::kLittle ? 2 : 1;
  LoadRows(context, {16, -words.shift, wordBytes}, context.camera.rawSize.width);
}

// A camera that pads its rows has their length in bytes as its raw width.
void RawLoadPacked12(TRawContext& context) {
  const int width = context.camera.size.width;
  const int spareBytes = std::max(0, context.camera.rawSize.width - 3 * width / 2);
  LoadRows(context, {.bits = 12, .shift = 2}, width, spareBytes);
}

void RawLoadPowerShotA5(TRawContext& context) {
  LoadRows(context, {.bits = 10, .shift = 4, .wordBytes = 2}, context.camera.rawSize.width);
  context.TakeBlackFromMaskedColumns();
}

void RawLoadQv5700(TRawContext& context) {
  constexpr int kSamples = 2576;
  constexpr int kSpareBytes = 12;
  LoadRows(context, {.bits = 10, .shift = 4}, kSamples, kSpareBytes);
}

// The sensor is stored upside down.
void RawLoadIxpress(TRawContext& context) {
  constexpr int64_t kRowBytes = 8180;
  const Size size = context.camera.size;
  RowUnpacker rows(context.file, {.bits = 16, .wordBytes = 2});
  context.ForEachRow(size.height, [&](int row) {
    const auto samples = rows.At(context.camera.dataOffset + row * kRowBytes, size.width);
    std::ranges::reverse(samples);
    context.Store(size.height - 1 - row, samples, size.width - static_cast<int>(samples.size()));
  });
}

// One model stores rows of the lower and the upper half in turn, each half from its bottom.
void RawLoadNucore(TRawContext& context) {
  constexpr int kWidthOfHalves = 2598;
  const Size size = context.camera.size;
  const bool halves = context.camera.model.starts_with('B') && size.width == kWidthOfHalves;
  RowUnpacker rows(context.file, {.bits = 16, .shift = 2, .wordBytes = 2});
  context.ForEachRow(size.height, [&](int row) {
    context.Store(halves ? size.height - 1 - row / 2 - row % 2 * (size.height / 2) : row,
                  rows.At(context.camera.dataOffset + int64_t{2} * size.width * row, size.width));
  });
}

// The low ten bits of each word are a sample. The spare six of five words make three more, which
// belong to the last three eighths of the sensor.
void RawLoadRollei(TRawContext& context) {
  constexpr int kGroupWords = 5;
  constexpr int kSpareSamples = 3;
  constexpr uint32_t kSampleMask = 0x3FF;
  const Size size = context.camera.rawSize;
  const int64_t firstSpare = size.Area() * kGroupWords / (kGroupWords + kSpareSamples);
  const int64_t groups = (firstSpare + kGroupWords - 1) / kGroupWords;
  const ConstByteSpan data =
      context.file.Range(context.camera.dataOffset, 2 * kGroupWords * groups);
  const auto word = [&](int64_t index) -> uint32_t {
    return 2 * index + 1 < std::ssize(data)
               ? Load<uint16_t>(data.data() + 2 * index, ByteOrder::kBig)
               : 0;
  };
  const auto spareSample = [&](int64_t index) {
    uint32_t spare = 0;
    const int64_t first = index / kSpareSamples * kGroupWords;
    for (int i = 0; i < kGroupWords; ++i) spare = spare << 6 | word(first + i) >> 10;
    return spare >> 10 * (kSpareSamples - 1 - index % kSpareSamples);
  };

  std::vector<uint16_t> samples(size.width);
  int64_t position = 0;
  context.ForEachRow(size.height, [&](int row) {
    for (uint16_t& sample : samples) {
      const uint32_t bits =
          position < firstSpare ? word(position) : spareSample(position - firstSpare);
      sample = static_cast<uint16_t>((bits & kSampleMask) << 4);
      ++position;
    }
    context.Store(row, samples);
  });
}

}  // namespace kovra::raw
