/*
 * Moves the image resources of a PSD document into the parameters and back. Reading walks the
 * section once, storing each known resource as it comes, but keeps the thumbnail until the loop
 * ends, because that needs a JPEG decoder of its own. Building appends resources to one big-endian
 * buffer and drops those without data, so a thumbnail that fails to encode goes missing while the
 * rest stays. The JPEG work uses local parameters and progress, so it neither overwrites the
 * document's values nor aborts its coding.
 */
#include "codecs/raster/psd/resources.h"

#include "codecs/lib/jpeg/jpeg.h"
#include "model/byte_reader.h"
#include "model/metadata/image_resources.h"
#include "model/rgb_rows.h"

namespace kovra::psd {
namespace {

// The horizontal value takes 4 bytes and two 2-byte units follow it, as ResolutionData writes
// them.
constexpr size_t kVerticalResolutionOffset = 8;
constexpr size_t kThumbnailHeaderSize = 28;
constexpr uint8_t kWrittenTransparentIndex = 255;

// Zero beyond the data.
int WordAt(ConstByteSpan data, size_t offset) {
  // The end of the word is tested, not its start: with 9 bytes and offset 8 it would end at 10, so
  // the result is 0.
  return offset + 2 <= data.size() ? Load<uint16_t>(&data[offset], ByteOrder::kBig) : 0;
}

// An empty span, which ReadResources passes when no thumbnail was found, ends at the size test.
// The parameters change only after the JPEG has decoded.
bool ReadThumbnail(ConstByteSpan data, TIOParamsVals& params) {
  if (data.size() <= kThumbnailHeaderSize) return false;
  TKvMemStream jpeg(data.subspan(kThumbnailHeaderSize));
  TKvBitmap thumbnail;
  TIOParamsVals ownParams;
  LocalProgress progress;
  DecodeJpeg(jpeg, thumbnail, ownParams, progress);
  if (progress.Aborted()) return false;
  params.ExifThumbnail = std::move(thumbnail);
  return true;
}

Bytes ResolutionData(const TIOParamsVals& params) {
  constexpr int kInches = 1;
  ByteWriter data(ByteOrder::kBig);
  for (const int dpi : {params.DpiX, params.DpiY}) {
    // Each resolution is a 16.16 fixed-point number with a zero fraction: 300 dpi gives the bytes
    // 01 2C 00 00, then the two units. The clamp keeps the whole part within a signed 16-bit
    // field.
    data.U16(std::clamp(dpi, 0, INT16_MAX)).U16(0).U16(kInches).U16(kInches);
  }
  return data.Release();
}

// Whether the index is used, and only by pixels that are transparent.
bool IsTransparentIndex(const TKvBitmap& bitmap, uint8_t index) {
  if (bitmap.GetPixelFormat() != kv8p || !bitmap.HasAlphaChannel()) return false;
  bool used = false;
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    const uint8_t* alpha = bitmap.AlphaChannel()->GetScanline(y);
    for (const uint8_t pixel : bitmap.Pixels<uint8_t>(y)) {
      // One visible pixel with this index settles the matter, since marking the index transparent
      // would make that pixel vanish.
      if (*alpha++ != 0 && pixel == index) return false;
      used |= pixel == index;
    }
  }
  return used;
}

ColorModel ModelOf(ColorMode mode) {
  switch (mode) {
    case ColorMode::kRgb:
    case ColorMode::kIndexed: return ColorModel::kRgb;
    case ColorMode::kCmyk: return ColorModel::kCmyk;
    case ColorMode::kLab: return ColorModel::kLab;
    default: return ColorModel::kGray;
  }
}

// Empty when the picture does not encode.
Bytes ThumbnailData(const TKvBitmap& thumbnail) {
  constexpr int kJpegFormat = 1;
  TMemoryStream jpeg;
  TIOParamsVals ownParams;
  LocalProgress progress;
  EncodeJpeg(jpeg, *BitmapAs(thumbnail, kv24RGB), ownParams, progress);
  if (progress.Aborted()) return {};

  const Size size = thumbnail.GetSize();
  ByteWriter data(ByteOrder::kBig);
  // Six 4-byte fields and two 2-byte ones make up the 28 bytes that ReadThumbnail skips.
  data.U32(kJpegFormat).U32(size.width).U32(size.height).U32(size.width * 3).U32(size.Area() * 3);
  return data.U32(jpeg.Size()).U16(24).U16(1).Append(jpeg.Memory()).Release();
}

}  // namespace

Resources ReadResources(ConstByteSpan section, TIOParamsVals& params) {
  Resources resources;
  ConstByteSpan thumbnail;
  ByteReader reader(section, ByteOrder::kBig);
  while (const std::optional<ImageResource> resource = NextImageResource(reader)) {
    const ConstByteSpan data = resource->data;
    if (data.empty()) continue;  // Says nothing, but the list goes on.
    switch (resource->id) {
      case ImageResourceId::kResolution:
        params.SetDpi(WordAt(data, 0), WordAt(data, kVerticalResolutionOffset));
        break;
      case ImageResourceId::kIptc: params.IptcInfo.LoadFromBuffer(data); break;
      // Just the view is kept, so a later thumbnail replaces an earlier one and a single JPEG is
      // decoded.
      case ImageResourceId::kThumbnail: thumbnail = data; break;
      case ImageResourceId::kIccProfile: params.GetInputICC().LoadFromBuffer(data); break;
      case ImageResourceId::kTransparentIndex: resources.transparentIndex = WordAt(data, 0); break;
      case ImageResourceId::kXmp:
        // For text of zeros alone the search gives npos, and npos + 1 wraps to 0, which leaves an
        // empty string.
        params.XmpInfo = AsText(data).substr(0, AsText(data).find_last_not_of('\0') + 1);
        break;
    }
  }
  resources.hasThumbnail = ReadThumbnail(thumbnail, params);
  return resources;
}

Bytes BuildResources(const TKvBitmap& merged, ColorMode mode, const TIOParamsVals& params) {
  ByteWriter section(ByteOrder::kBig);
  const auto add = [&](ImageResourceId id, ConstByteSpan data) {
    if (data.empty()) return;
    // The two zeros are an empty name with its padding. The length counts the data without the pad
    // byte: 5 bytes are stored as length 5, the data and one zero.
    section.Text(kImageResourceSignature).U16(static_cast<int>(id)).Zeros(2);
    section.U32(std::ssize(data)).Append(data).PadTo(2);
  };
  add(ImageResourceId::kResolution, ResolutionData(params));
  if (IsTransparentIndex(merged, kWrittenTransparentIndex)) {
    add(ImageResourceId::kTransparentIndex, Bytes{0, kWrittenTransparentIndex});
  }
  add(ImageResourceId::kIptc, params.IptcInfo.SaveToBuffer(IptcFraming::kBare));
  if (params.InputICC && !params.InputICC->IsForAnother(ModelOf(mode))) {
    add(ImageResourceId::kIccProfile, params.InputICC->Data());
  }
  if (params.ExifThumbnail && !params.ExifThumbnail->IsEmpty()) {
    add(ImageResourceId::kThumbnail, ThumbnailData(*params.ExifThumbnail));
  }
  // The test has to come before the terminator is added, since with it the data is never empty and
  // add() would write it.
  if (!params.XmpInfo.empty()) add(ImageResourceId::kXmp, AsBytes(params.XmpInfo + '\0'));
  return section.Release();
}

}  // namespace kovra::psd
