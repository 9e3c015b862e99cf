/*
 * Parses and builds the PSD header, maps colour modes to pixel formats, and moves channel samples
 * between planar file rows and interleaved bitmap rows. The kLayouts table serves both directions:
 * a reader looks up mode and depth, a writer looks up the format. SamplePlace works out offset,
 * step and bit flip for one channel, and both ScatterSamples and GatherSamples copy by it.
 */
#include "codecs/raster/psd/format.h"

#include "model/byte_reader.h"
#include "platform/exceptions.h"

namespace kovra::psd {
namespace {

constexpr std::string_view kSignature = "8BPS";
constexpr int kVersion = 1;
constexpr int kReservedSize = 6;
constexpr int kMaxChannels = 24;
constexpr int kMaxBits = 16;

// Several rows may share a format. A search by kv8g stops at the gray row, so duotone is read but
// not written.
struct Layout {
  ColorMode mode;
  int bits;
  TKvPixelFormat format;
};

// A format is written as its first row says.
constexpr Layout kLayouts[] = {
    {ColorMode::kBitmap, 1, kv1g},  {ColorMode::kIndexed, 8, kv8p},
    {ColorMode::kGray, 8, kv8g},    {ColorMode::kGray, 16, kv16g},
    {ColorMode::kDuotone, 8, kv8g}, {ColorMode::kDuotone, 16, kv16g},
    {ColorMode::kRgb, 8, kv24RGB},  {ColorMode::kRgb, 16, kvRGB48},
    {ColorMode::kCmyk, 8, kvCMYK},  {ColorMode::kCmyk, 16, kvCMYK},
    {ColorMode::kLab, 8, kvCIELab}, {ColorMode::kLab, 16, kvCIELab},
};

int BitsPerSample(TKvPixelFormat format) {
  return PixelFormatBitCount(format) / PixelFormatChannels(format);
}

// Where a channel's samples lie in a row of pixels, in bytes.
struct SamplePlace {
  // A kv24RGB pixel keeps blue first, so file channel 0, red, lands at byte 2. In kvRGB48 the
  // order is that of the file, and channel 1 starts at byte 2 with a step of 6. For kv1g the step
  // is one byte, which moves eight pixels at once.
  SamplePlace(TKvPixelFormat format, int channel)
      : isWord(BitsPerSample(format) == 16),
        first((format == kv24RGB ? 2 - channel : channel) * (isWord ? 2 : 1)),
        step(CeilDiv(PixelFormatBitCount(format), 8)) {
    if (format == kv1g) flip = 0xFF;                     // In the file a set bit is black.
    // Flipping the top bit equals adding 128 modulo 256: -1, stored as 0xFF, becomes 0x7F, which
    // is 127.
    if (format == kvCIELab && channel > 0) flip = 0x80;  // There a and b are raised by 128.
  }

  bool isWord;
  size_t first;
  size_t step;
  uint8_t flip = 0;
};

void CopyStrided(uint8_t* out, size_t outStep, const uint8_t* in, size_t inStep, size_t count,
                 uint8_t flip = 0) {
  for (size_t i = 0; i < count; ++i) out[i * outStep] = in[i * inStep] ^ flip;
}

}  // namespace

std::optional<Header> ParseHeader(ConstByteSpan bytes) {
  ByteReader reader(bytes, ByteOrder::kBig);
  if (bytes.size() < kHeaderSize || !reader.Match(kSignature) || reader.U16() != kVersion)
    return {};
  reader.Skip(kReservedSize);
  // Braces evaluate from left to right, so the reads follow the file, where height comes before
  // width.
  const Header header{reader.U16(), reader.U32(), reader.U32(), reader.U16(),
                      ColorMode{reader.U16()}};
  // This range check still lets through depths such as 3 and mode numbers such as 5.
  // NativeFormatOf rejects those.
  const bool valid = header.channels >= 1 && header.channels <= kMaxChannels && header.bits >= 1 &&
                     header.bits <= kMaxBits && header.mode <= ColorMode::kLab;
  return valid ? std::optional(header) : std::nullopt;
}

void AppendHeader(ByteWriter& out, const Header& header) {
  out.Text(kSignature).U16(kVersion).Zeros(kReservedSize).U16(header.channels);
  out.U32(header.height).U32(header.width).U16(header.bits).U16(static_cast<int>(header.mode));
}

Header HeaderFor(Size size, TKvPixelFormat format) {
  const auto* layout = std::ranges::find(kLayouts, format, &Layout::format);
  Require(layout != std::end(kLayouts), "No PSD mode has this pixel format");
  return {PixelFormatChannels(format), size.height, size.width, layout->bits, layout->mode};
}

TKvPixelFormat NativeFormatOf(const Header& header) {
  for (const Layout& layout : kLayouts) {
    if (layout.mode == header.mode && layout.bits == header.bits) return layout.format;
  }
  throw EBadData("Unsupported PSD mode or depth");
}

void ScatterSamples(ByteSpan pixels, TKvPixelFormat format, int channel, ConstByteSpan samples,
                    int bits) {
  const SamplePlace place(format, channel);
  const size_t size = bits == 16 ? 2 : 1;
  const size_t count = samples.size() / size;
  uint8_t* low = &pixels[place.first];
  // File words have the high byte first, bitmap words the low byte first. The sample 0x1234 puts
  // 0x12 at low + 1 here and 0x34 at low on the next line. A byte pixel receives just 0x12.
  CopyStrided(place.isWord ? low + 1 : low, place.step, samples.data(), size, count, place.flip);
  // For byte samples, size - 1 is 0, so the same byte is copied again and 0x12 becomes 0x1212.
  if (place.isWord) CopyStrided(low, place.step, &samples[size - 1], size, count);
}

void GatherSamples(ByteSpan samples, int bits, ConstByteSpan pixels, TKvPixelFormat format,
                   int channel) {
  const SamplePlace place(format, channel);
  const size_t size = bits == 16 ? 2 : 1;
  const size_t count = samples.size() / size;
  const uint8_t* low = &pixels[place.first];
  CopyStrided(samples.data(), size, place.isWord ? low + 1 : low, place.step, count, place.flip);
  // With byte pixels, low is the same source as above, so 0x12 is stored as 0x1212.
  if (size == 2) CopyStrided(&samples[1], size, low, place.step, count);
}

}  // namespace kovra::psd
