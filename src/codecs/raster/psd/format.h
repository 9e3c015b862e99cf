// What the reader and the writer of Photoshop documents share: the header, the codes, and where the
// samples of a channel lie among a bitmap's pixels. All numbers in a file are big-endian.
#pragma once

#include <optional>

#include "model/bitmap.h"
#include "model/byte_writer.h"

namespace kovra::psd {

inline constexpr size_t kHeaderSize = 26;
inline constexpr size_t kPaletteSize = 768;
inline constexpr std::string_view kBlockSignature = "8BIM";

// The colour channels of a layer count up from 0.
inline constexpr int kAlphaChannelId = -1;
inline constexpr int kMaskChannelId = -2;

inline constexpr uint8_t kLayerIsHidden = 2;

enum class ColorMode : uint16_t {
  kBitmap,
  kGray,
  kIndexed,
  kRgb,
  kCmyk,
  kDuotone = 8,
  kLab,
};

enum class Compression : uint16_t { kRaw, kPackBits };

struct Header {
  int channels = 0;
  int64_t height = 0;
  int64_t width = 0;
  int bits = 0;
  ColorMode mode = ColorMode::kBitmap;
};

// Nothing unless the bytes begin a document.
std::optional<Header> ParseHeader(ConstByteSpan bytes);
void AppendHeader(ByteWriter& out, const Header& header);

// Raises EBadData for a format that no mode stores as it is.
Header HeaderFor(Size size, TKvPixelFormat format);

// The format that holds most of a document's pixels. Raises EBadData when there is none.
TKvPixelFormat NativeFormatOf(const Header& header);

// Moves one row of a channel to or from a row of pixels. `bits` is the depth in the file: a word
// goes into a byte by its high half, and a byte into a word by repetition.
void ScatterSamples(ByteSpan pixels, TKvPixelFormat format, int channel, ConstByteSpan samples,
                    int bits);
void GatherSamples(ByteSpan samples, int bits, ConstByteSpan pixels, TKvPixelFormat format,
                   int channel);

}  // namespace kovra::psd
