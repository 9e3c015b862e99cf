#include "model/metadata/icc.h"

#include "model/byte_reader.h"
#include "model/byte_writer.h"
#include "model/pixel.h"
#include "platform/text.h"

namespace kovra {
namespace {

constexpr int kHeaderSize = 128;
constexpr int kTagEntrySize = 12;
constexpr uint32_t kMaxTags = 1000;
constexpr size_t kMaxTextSize = 999;
constexpr size_t kColorSpaceOffset = 16;
// Past the type's four-byte signature and four reserved bytes.
constexpr size_t kCopyrightTextOffset = 8;
constexpr size_t kDescriptionTextOffset = 12;

// Colours go to the service in batches that stay in the cache.
constexpr size_t kBatchSize = 1024;

// Looks at one character more than the limit, so that a text of 1000 or more without a zero is
// told from one that fits, and is dropped whole instead of cut. The test of the offset comes first
// because substr throws past the end.
std::string TextAt(ConstByteSpan profile, size_t offset) {
  if (offset > profile.size()) return {};
  const std::string_view text = UpToZero(AsText(profile).substr(offset, kMaxTextSize + 1));
  return text.size() <= kMaxTextSize ? std::string(text) : std::string();
}

ColorModel ModelOf(TKvColorLayout layout) {
  switch (layout) {
    case iclCMYK:
    case iclCMYK6: return ColorModel::kCmyk;
    case iclCIELab: return ColorModel::kLab;
    case iclGray8: return ColorModel::kGray;
    case iclYCbCr: return ColorModel::kThreeChannel;
    default: return ColorModel::kRgb;
  }
}

// The factor 257 spreads a byte over the whole 16-bit range: 255 becomes 65535 and 128 becomes
// 32896, which a shift by eight bits would not do for 255.
constexpr WideColor Widened(int first, int second = 0, int third = 0, int fourth = 0) {
  const auto word = [](int byte) { return static_cast<uint16_t>(byte * 257); };
  return {word(first), word(second), word(third), word(fourth)};
}

WideColor Words(const uint8_t* at, ByteOrder order) {
  return {Load<uint16_t>(at, order), Load<uint16_t>(at + 2, order), Load<uint16_t>(at + 4, order)};
}

void WidenPixels(std::span<WideColor> colors, ConstByteSpan in, TKvColorLayout layout) {
  using At = const uint8_t*;
  const auto each = [&, stride = BytesPerPixel(layout)](auto widen) {
    for (size_t i = 0; i < colors.size(); ++i) colors[i] = widen(&in[i * stride]);
  };
  switch (layout) {
    case iclRGB:
    case iclYCbCr: return each([](At p) { return Widened(p[0], p[1], p[2]); });
    case iclBGR: return each([](At p) { return Widened(p[2], p[1], p[0]); });
    // Inks are stored inverted here, unlike in iclCMYK6: a byte of 255 is no ink and becomes 0.
    case iclCMYK:
      return each([](At p) { return Widened(255 - p[0], 255 - p[1], 255 - p[2], 255 - p[3]); });
    case iclCMYK6: return each([](At p) { return Widened(p[0], p[1], p[2], p[3]); });
    // Our a* and b* are signed; the service counts them from -128.
    case iclCIELab: return each([](At p) { return Widened(p[0], p[1] ^ 0x80, p[2] ^ 0x80); });
    case iclGray8: return each([](At p) { return Widened(p[0]); });
    case iclRGB48: return each([](At p) { return Words(p, ByteOrder::kLittle); });
    case iclRGB48Swapped: return each([](At p) { return Words(p, ByteOrder::kBig); });
  }
}

// The input must hold a whole pixel for each one of `out`. 2500 pixels go in batches of 1024, 1024
// and 452. After a failure the batches before it are already written.
bool Translate(ColorTransform& transform, ConstByteSpan in, TKvColorLayout layout,
               std::span<TRGBPixel> out) {
  std::array<WideColor, kBatchSize> batch;
  for (size_t done = 0; done < out.size(); done += kBatchSize) {
    const auto colors = std::span(batch).first(std::min(kBatchSize, out.size() - done));
    WidenPixels(colors, in.subspan(done * BytesPerPixel(layout)), layout);
    if (!transform.Translate(colors, ModelOf(layout), ColorModel::kRgb)) return false;
    std::transform(colors.begin(), colors.end(), &out[done], [](const WideColor& color) {
      // The high byte undoes the widening exactly: 0xABAB gives 0xAB.
      return MakeRGBPixel(color[0] >> 8, color[1] >> 8, color[2] >> 8);
    });
  }
  return true;
}

}  // namespace

void TKvICC::LoadFromBuffer(ConstByteSpan profile) {
  // Copied before Clear, since the bytes may be this object's own, as when a profile is assigned
  // to itself.
  Bytes copy(profile.begin(), profile.end());
  Clear();
  data_ = std::move(copy);
  OpenProfile();
}

void TKvICC::LoadStandardRGB() {
  Clear();
  standard_ = true;
  OpenProfile();
}

void TKvICC::Assign(const TKvICC& source) {
  if (source.standard_) {
    LoadStandardRGB();
  } else {
    LoadFromBuffer(source.data_);
  }
}

void TKvICC::Clear() {
  // Must come before the reset of Applied below, because freeing a transform sets it.
  CloseProfile();
  data_ = {};
  standard_ = false;
  Applied = false;
  Copyright.clear();
  Description.clear();
}

void TKvICC::SaveToStream(TStream& stream, bool withoutSize) const {
  // For the standard profile, which keeps no bytes, this writes a size of 0 and nothing after it.
  if (!withoutSize) ByteWriter().U32(Size()).WriteTo(stream);
  stream.WriteBuffer(data_);
}

bool TKvICC::IsForAnother(ColorModel model) const {
  constexpr std::pair<std::string_view, ColorModel> kSpaces[] = {{"GRAY", ColorModel::kGray},
                                                                 {"RGB ", ColorModel::kRgb},
                                                                 {"CMYK", ColorModel::kCmyk},
                                                                 {"Lab ", ColorModel::kLab}};
  // The offset is clamped because substr throws past the end; a profile too short, or the standard
  // one, then matches no space and the answer is false.
  const std::string_view space = AsText(data_).substr(std::min(kColorSpaceOffset, data_.size()), 4);
  return std::ranges::any_of(
      kSpaces, [&](const auto& known) { return known.first == space && known.second != model; });
}

void TKvICC::OpenProfile() {
  if (standard_) {
    profile_ = ColorProfile::OpenStandardRGB();
  } else if (!data_.empty()) {
    profile_ = ColorProfile::Open(data_);
  }
  // Runs even when the service refused the profile, as the texts come from the bytes alone.
  // Without bytes it just empties them.
  ReadTexts();
}

// The bytes stay, so OpenProfile can open the same profile again.
void TKvICC::CloseProfile() {
  FreeTransform();
  profile_.reset();
}

bool TKvICC::TransformPixels(const TKvICC& dest, ConstByteSpan in, TKvColorLayout inFormat,
                             ByteSpan out, TKvColorLayout outFormat, int pixelCount,
                             TransformKeys keys) {
  if (outFormat != iclBGR || !IsValid() || !dest.IsValid()) return false;
  // `dest` is not compared, so a caller that changes it must also change the keys or free the
  // transform, or the old one is used again.
  if (!HasTransform() || inFormat != transformInFormat_ || keys != transformKeys_) {
    FreeTransform();
    transform_ = profile_->TransformTo(*dest.profile_);
    transformInFormat_ = inFormat;
    transformKeys_ = keys;
  }
  // A negative count converts nothing. `out` must have room for the whole count.
  const auto pixels = SpanOf<TRGBPixel>(out).first(std::max(pixelCount, 0));
  // A transform that the service will not run must not count as applied later.
  if (HasTransform() && !Translate(*transform_, in, inFormat, pixels)) transform_.reset();
  return HasTransform();
}

void TKvICC::FreeTransform() {
  if (HasTransform()) Applied = true;
  transform_.reset();
}

void TKvICC::ReadTexts() {
  Copyright.clear();
  Description.clear();
  ByteReader reader(data_, ByteOrder::kBig);
  // The shortest profile of use has the header and twelve bytes more, 140 in all. The table starts
  // with its count, and its offsets are from the start of the profile.
  if (reader.Size() < kHeaderSize + kTagEntrySize) return;
  reader.Skip(kHeaderSize);
  const uint32_t tagCount = reader.U32();
  if (tagCount > kMaxTags) return;

  for (uint32_t i = 0; i < tagCount && reader.Remaining() >= kTagEntrySize; ++i) {
    const std::string_view signature = AsText(reader.Take(4));
    const size_t offset = reader.U32();
    const size_t size = reader.U32();
    // An entry that points outside the profile ends the reading, and the texts found before it
    // stay. One that is merely too long is passed over.
    if (offset > data_.size() || size > data_.size()) return;
    if (size > kMaxTextSize) continue;
    if (signature == "cprt") Copyright = TextAt(data_, offset + kCopyrightTextOffset);
    if (signature == "desc") Description = TextAt(data_, offset + kDescriptionTextOffset);
  }
}

}  // namespace kovra
