/*
 * Converts decompressed rows to the bitmap's pixel format through a kernel, a function chosen once
 * per image and then run for each row. The constructor picks the target format, decides about
 * alpha, refuses layouts it cannot handle and builds the kernel, often by chaining small steps
 * with a buffer between them. Convert then clips the row to what it holds, undoes the predictor,
 * runs the kernel and picks out the alpha samples. Bilevel images bypass the kernel and are copied
 * as bits. An empty kernel stands for an unsupported layout, and the constructor turns it into an
 * error.
 */
#include "codecs/raster/tiff/row_converter.h"

#include "model/bit_rows.h"
#include "model/color_convert.h"
#include "platform/exceptions.h"

namespace kovra::tiff {
namespace {

using enum PhotometricCode;
using Kernel = RowConverter::Kernel;

constexpr int kInkCount = 4;
constexpr int kMaxSamples = 64;
constexpr int kBluePlane = 2;
constexpr int kAlphaPlane = 3;

// The closest bitmap format for the samples. Inks get kvCMYK at either depth, since InkKernel
// reduces 16-bit inks to bytes.
TKvPixelFormat NativeFormat(const TTIFFVars& vars) {
  if (vars.Photometric == kSeparated) return kvCMYK;
  if (vars.BitsPerSample == 8 && vars.Photometric == kPalette) return kv8p;
  if (vars.BitsPerSample == 8 && vars.IsGray()) return kv8g;
  if (vars.BitsPerSample == 16 && vars.IsGray()) return kv16g;
  return vars.Has(kRgb, 3, 16) ? kvRGB48 : kv24RGB;
}

TKvPixelFormat ChooseFormat(const TTIFFVars& vars, bool native, const TKvBitmap& bitmap) {
  // Bilevel gray stays at one bit even when native formats were not asked for, because Convert has
  // a path of its own for it.
  if (vars.IsBilevel() && vars.IsGray()) return kv1g;
  return native && bitmap.CanHold(NativeFormat(vars)) ? NativeFormat(vars) : kv24RGB;
}

// ---- Loops over samples

// Keeps `kKept` bytes of every `stride`, which lie `step` apart.
template <int kKept>
void Pick(uint8_t* out, const uint8_t* in, int count, int stride, int step = 1) {
  for (int x = 0; x < count; ++x, in += stride) {
    // A negative `step` reads backwards from `in`: with `in` at the third byte and a step of -1,
    // bytes 2, 1 and 0 come out in that order.
    for (int i = 0; i < kKept; ++i) *out++ = in[i * step];
  }
}

template <class Word>
void AddLeftNeighbours(ByteSpan out, const uint8_t* in, size_t samples, ByteOrder order) {
  // The first pixel is stored whole. Each later sample is a difference to the same sample one
  // pixel to the left, taken from `out`, where it is already restored.
  const size_t stride = samples * sizeof(Word);
  CopyBytes(out, {in, stride});
  for (size_t i = stride; i < out.size(); i += sizeof(Word)) {
    const auto sum = Load<Word>(in + i, order) + Load<Word>(&out[i - stride], order);
    // The cast drops the carry, as the differences wrap around: 250 plus a stored 10 gives 4 for
    // bytes. Words go back in the file's order, so the kernel can load them as if there had been
    // no predictor.
    Store<Word>(&out[i], static_cast<Word>(sum), order);
  }
}

// The same for the common case, with the running sums in registers.
template <size_t kSamples>
void AddLeftBytes(ByteSpan out, const uint8_t* in) {
  // Sums start at zero, so the first pixel needs no special case. The size of `out` must be a
  // multiple of kSamples.
  std::array<uint8_t, kSamples> sums{};
  for (size_t i = 0; i < out.size(); i += kSamples) {
#pragma GCC unroll 4
    for (size_t s = 0; s < kSamples; ++s) out[i + s] = sums[s] += in[i + s];
  }
}

// ---- Kernels

Kernel Copy() {
  return [](ConstByteSpan in, ByteSpan out, int) { CopyBytes(out, in); };
}

// Brings words from the file's byte order to the one that the bitmap uses. A `flip` of 0xFFFF also
// inverts them, so 0x0102 becomes 0xFEFD, and 0 changes nothing.
Kernel CopyWords(ByteOrder order, uint16_t flip) {
  return [=](ConstByteSpan in, ByteSpan out, int) {
    for (size_t i = 0; i < out.size(); i += 2) {
      Store<uint16_t>(&out[i], Load<uint16_t>(&in[i], order) ^ flip);
    }
  };
}

// Keeps a reference to the parameters, which must therefore outlive the kernel.
Kernel Hook(TKvColorLayout layout, TIOParamsVals& params) {
  return [layout, &params](ConstByteSpan in, ByteSpan out, int count) {
    ColorConvertHook(in, layout, out, iclBGR, count, &params);
  };
}

// Runs `second` on what `first` makes, which has pixels of `size` bytes.
Kernel Chain(const Kernel& first, size_t size, const Kernel& second) {
  // Both steps are copied into the closure, which also owns the buffer and reuses it from row to
  // row. One kernel must therefore not run on two threads at once.
  return [=, between = Bytes()](ConstByteSpan in, ByteSpan out, int count) mutable {
    // Sized exactly, because several kernels take their pixel count from the size of `out` and not
    // from `count`.
    between.resize(size * count);
    first(in, between, count);
    second(between, out, count);
  };
}

template <int kKept>
Kernel Picking(int stride, int first = 0) {
  return [=](ConstByteSpan in, ByteSpan out, int count) {
    Pick<kKept>(out.data(), &in[first], count, stride);
  };
}

// The table is captured by value, so callers may pass a local one.
Kernel LookUp(const ColorTable& colors) {
  return [colors](ConstByteSpan in, ByteSpan out, int) {
    ApplyPalette(SpanOf<TRGBPixel>(out), in, colors);
  };
}

// Goes by way of one byte per pixel: the first sample, or its most significant part.
Kernel OnFirstSample(const TTIFFVars& vars, Kernel kernel) {
  const int bits = vars.BitsPerSample;
  const ByteOrder order = vars.Order;
  // The second sample is skipped here. Convert fetches it from the same row if it is wanted as
  // alpha.
  if (vars.SamplesPerPixel == 2 && bits == 8) return Chain(Picking<1>(2), 1, kernel);
  // Other sample counts and depths yield an empty kernel, which the constructor reports as
  // unsupported.
  if (vars.SamplesPerPixel != 1) return {};
  if (bits == 8) return kernel;
  if (bits < 8) {
    const auto unpack = [=](ConstByteSpan in, ByteSpan out, int) { UnpackSamples(out, in, bits); };
    return Chain(unpack, 1, kernel);
  }
  if (bits != 16 || !vars.IsGray()) return {};
  // Twelve-bit gray sits in 16-bit words, so 4095 >> 4 gives 255. A word above 4095 would give
  // more and is clamped. Full 16-bit gray drops its low byte.
  const int shift = vars.TwelveBitGray ? 4 : 8;
  const auto narrow = [=](ConstByteSpan in, ByteSpan out, int) {
    for (size_t x = 0; x < out.size(); ++x) {
      out[x] = ClampByte(Load<uint16_t>(&in[2 * x], order) >> shift);
    }
  };
  return Chain(narrow, 1, kernel);
}

// Gives an empty kernel for 16-bit gray with more than one sample. For 24-bit output the inversion
// is built into the table instead of being a step of its own.
Kernel GrayKernel(const TTIFFVars& vars, TKvPixelFormat format) {
  const bool negative = vars.Photometric == kWhiteIsZero;
  if (format == kv16g) {
    return vars.SamplesPerPixel == 1 ? CopyWords(vars.Order, negative ? UINT16_MAX : 0) : Kernel();
  }
  if (format == kv8g) {
    return OnFirstSample(vars, [negative](ConstByteSpan in, ByteSpan out, int) {
      CopyBytes(out, in);
      if (negative) InvertBytes(out);
    });
  }
  // Wider samples arrive narrowed to a byte, so the table never needs more than 256 levels.
  const int top = (1 << std::min(vars.BitsPerSample, 8)) - 1;
  ColorTable levels{};
  for (int value = 0; value <= top; ++value) {
    // Spreads the codes over the byte range: with 4 bits, 5 becomes 5 * 255 / 15 = 85. Seven-bit
    // samples are doubled instead, so their top code 127 gives 254.
    const int level = vars.BitsPerSample == 7 ? value * 2 : value * 255 / top;
    levels[value] = GrayPixel(ClampByte(negative ? 255 - level : level));
  }
  return OnFirstSample(vars, LookUp(levels));
}

Kernel PaletteKernel(const TTIFFVars& vars, TKvPixelFormat format) {
  if (vars.Palette.empty() || vars.BitsPerSample > 8) return {};
  ColorTable colors = PaddedPalette(vars.Palette);
  // The fax decoder sets the bits that the file has clear.
  if (IsFax(vars.Compression)) std::swap(colors[0], colors[1]);
  // An indexed bitmap takes the indexes unchanged, and `colors` then plays no part.
  return OnFirstSample(vars, format == kv8p ? Copy() : LookUp(colors));
}

void FromRgb555(ConstByteSpan in, ByteSpan out, int) {
  const uint8_t* next = in.data();
  for (TRGBPixel& pixel : SpanOf<TRGBPixel>(out)) {
    const int word = Load<uint16_t>(std::exchange(next, next + 2));
    // Five bits are scaled by 8, so the highest level is 31 * 8 = 248.
    const auto level = [word](int shift) { return static_cast<uint8_t>((word >> shift & 31) * 8); };
    pixel = MakeRGBPixel(level(10), level(5), level(0));
  }
}

// Starts at blue and steps back, which turns R, G, B, A into B, G, R. The colours do not pass
// through the conversion hook.
void FromRgba(ConstByteSpan in, ByteSpan out, int count) {
  Pick<3>(out.data(), &in[2], count, 4, -1);
}

// The order of the cases matters: joined planes must be caught before the interleaved layouts with
// the same sample counts.
Kernel RgbKernel(const TTIFFVars& vars, TKvPixelFormat format, TIOParamsVals& params,
                 bool readsAlpha) {
  const TKvColorLayout words = vars.Order == ByteOrder::kBig ? iclRGB48Swapped : iclRGB48;
  // Planes are joined in the bitmap's row, and converted there.
  if (vars.IsPlanar() && (vars.Has(kRgb, 3, 8) || vars.Has(kRgb, 4, 8))) {
    return Hook(iclBGR, params);
  }
  if (vars.Has(kRgb, 3, 8)) return Hook(iclRGB, params);
  if (vars.Has(kRgb, 4, 8)) {
    // When the fourth sample is not read as alpha, it is dropped before the conversion, which
    // expects three bytes per pixel.
    return readsAlpha ? FromRgba : Chain(Picking<3>(4), 3, Hook(iclRGB, params));
  }
  if (vars.Has(kRgb, 3, 16)) {
    return format == kvRGB48 ? CopyWords(vars.Order, 0) : Hook(words, params);
  }
  // Keeps the three colour words, 6 of every 8 bytes, and leaves the fourth word out.
  if (vars.Has(kRgb, 4, 16)) return Chain(Picking<6>(8), 6, Hook(words, params));
  return vars.Has(kRgb, 1, 16) ? FromRgb555 : Kernel();
}

Kernel InkKernel(const TTIFFVars& vars, TKvPixelFormat format, TIOParamsVals& params) {
  const bool words = vars.Has(kSeparated, kInkCount, 16);
  if (!words && (vars.BitsPerSample != 8 || vars.SamplesPerPixel < kInkCount)) return {};
  const int step = words ? 2 : 1;
  // Index of the more significant byte of a word. Little-endian stores 0x1234 as 34 12, so the
  // byte to keep is at 1.
  const int first = words && vars.Order == ByteOrder::kLittle ? 1 : 0;
  // Counts samples beyond the four inks, so that they are stepped over: five 8-bit samples give a
  // stride of 5.
  const int stride = vars.SamplesPerPixel * step;
  Kernel inks = [=](ConstByteSpan in, ByteSpan out, int count) {
    Pick<kInkCount>(out.data(), &in[first], count, stride, step);
    // The bitmap holds inks the other way round from the file. StoredImage::Row inverts them again
    // when writing.
    InvertBytes(out);
  };
  return format == kvCMYK ? inks : Chain(inks, kInkCount, Hook(iclCMYK, params));
}

void FromChromaPairs(ConstByteSpan in, ByteSpan out, int count) {
  for (size_t x = 0; x < static_cast<size_t>(count); ++x) {
    // Four bytes hold two pixels as Y0, Y1, Cb, Cr. Pixel 3 takes its Y from byte 5 and shares
    // bytes 6 and 7 with pixel 2.
    const uint8_t* group = &in[x / 2 * 4];
    out[3 * x] = group[x % 2];
    out[3 * x + 1] = group[2];
    out[3 * x + 2] = group[3];
  }
}

// Stretches Y, Cb and Cr from the codes that the file gives black and white to the full range.
Kernel FromCodingRange(const std::array<double, 6>& points) {
  constexpr int kComponents = 3;
  std::array<std::array<uint8_t, 256>, kComponents> codes{};
  for (int c = 0; c < kComponents; ++c) {
    const double black = points[2 * c], white = points[2 * c + 1];
    // With Y points of 16 and 235 the scale is 255 / 219, so 16 maps to 0 and 235 to 255. Equal
    // points would divide by zero and use 1 instead.
    const double scale = (c == 0 ? 255 : 127) / (white != black ? white - black : 1);
    // Chroma codes are signed around 128, so the black point of Cb and Cr lands there and not at
    // 0.
    const int centre = c == 0 ? 0 : 128;
    for (int code = 0; code < 256; ++code) {
      // Held to a byte's span before rounding, for points that lie next to each other.
      codes[c][code] = ClampByte(centre + Round(std::clamp((code - black) * scale, -256.0, 256.0)));
    }
  }
  return [codes](ConstByteSpan in, ByteSpan out, int count) {
    for (size_t i = 0; i < size_t{kComponents} * count; i += kComponents) {
      for (size_t c = 0; c < kComponents; ++c) out[i + c] = codes[c][in[i + c]];
    }
  };
}

// Steps run from the file inwards: pairs are spread to three bytes per pixel, then the range is
// stretched, then colours are converted. The later steps rely on the three-byte layout.
Kernel YCbCrKernel(const TTIFFVars& vars, TIOParamsVals& params) {
  Kernel colors = Hook(iclYCbCr, params);
  if (vars.ReferenceBlackWhite != kFullCodingRange) {
    colors = Chain(FromCodingRange(vars.ReferenceBlackWhite), 3, colors);
  }
  if (vars.HasChromaPairs()) return Chain(FromChromaPairs, 3, colors);
  const bool plain = vars.Has(kYCbCr, 3, 8) && vars.YCbCrSubSampling == Size{1, 1};
  return plain ? colors : Kernel();
}

// Empty when there is none for these samples.
Kernel ChooseKernel(const TTIFFVars& vars, TKvPixelFormat format, TIOParamsVals& params,
                    bool readsAlpha) {
  // Comes before the photometric code is looked at, because the rows are then already in BGR
  // order.
  if (vars.JpegGivesColors()) return Hook(iclBGR, params);
  switch (vars.Photometric) {
    case kWhiteIsZero:
    case kBlackIsZero: return GrayKernel(vars, format);
    case kRgb: return RgbKernel(vars, format, params, readsAlpha);
    case kPalette: return PaletteKernel(vars, format);
    case kSeparated: return InkKernel(vars, format, params);
    case kYCbCr: return YCbCrKernel(vars, params);
    case kCieLab: return vars.Has(kCieLab, 3, 8) ? Hook(iclCIELab, params) : Kernel();
    default: return {};
  }
}

// Must run before the kernel is chosen: a depth of zero would make GrayKernel divide by zero.
void RequireDecodable(const TTIFFVars& vars) {
  const int bits = vars.BitsPerSample;
  Require(vars.UnsignedSamples && bits > 0 && vars.SamplesPerPixel <= kMaxSamples,
          "Unsupported TIFF samples");
  // Convert joins planes by writing single bytes into three-byte pixels, which only suits 8-bit
  // RGB.
  Require(!vars.IsPlanar() || (vars.Photometric == kRgb && bits == 8 && !vars.IsTiled()),
          "Unsupported TIFF planes");
  Require(!IsFax(vars.Compression) || vars.IsBilevel(), "Fax coding needs a bilevel image");
  Require(!IsJpeg(vars.Compression) || bits == 8, "Unsupported JPEG depth");
  // UndoPredictor knows bytes and 16-bit words only. Chroma pairs are excluded since their samples
  // do not repeat at a distance of one pixel.
  const bool differences = vars.Predictor == kPredictorHorizontal && (bits == 8 || bits == 16);
  Require(vars.Predictor == kPredictorNone || (differences && !vars.HasChromaPairs()),
          "Unsupported TIFF predictor");
}

bool ExpectsAlpha(const TTIFFVars& vars) {
  if (vars.SamplesPerPixel == 2) return vars.BitsPerSample == 8;
  // A fourth sample beside RGB counts as alpha whatever its tag says. Other colours need the tag
  // to say unassociated alpha.
  return vars.SamplesPerPixel == 4 &&
         (vars.Photometric == kRgb || vars.AlphaKind == kUnassociatedAlpha);
}

}  // namespace

// Keeps `vars` by reference, so it must outlive the converter. The format and the alpha flags are
// set first because the choice of kernel depends on them.
RowConverter::RowConverter(const TTIFFVars& vars, TIOParamsVals& params, const TKvBitmap& bitmap,
                           bool ignoreAlpha)
    : vars_(vars),
      format_(ChooseFormat(vars, params.NativePixelFormat, bitmap)),
      wantsAlpha_(!ignoreAlpha && ExpectsAlpha(vars)),
      readsAlpha_(wantsAlpha_ && vars.BitsPerSample == 8 && vars.Photometric != kSeparated) {
  RequireDecodable(vars);
  kernel_ = ChooseKernel(vars, format_, params, readsAlpha_);
  Require(kernel_ != nullptr, "Unsupported TIFF sample layout");
}

// Restores the first `count` pixels in scratch_, as the input is read-only. The result lasts until
// scratch_ is next filled.
ConstByteSpan RowConverter::UndoPredictor(ConstByteSpan row, int count) {
  const size_t samples = vars_.SegmentSamples();
  scratch_.resize(static_cast<size_t>(vars_.RowBytes(count)));
  if (vars_.BitsPerSample == 16) {
    AddLeftNeighbours<uint16_t>(scratch_, row.data(), samples, vars_.Order);
  } else if (samples == 1) {
    AddLeftBytes<1>(scratch_, row.data());
  } else if (samples == 3) {
    AddLeftBytes<3>(scratch_, row.data());
  } else if (samples == 4) {
    AddLeftBytes<4>(scratch_, row.data());
  } else {
    AddLeftNeighbours<uint8_t>(scratch_, row.data(), samples, vars_.Order);
  }
  return scratch_;
}

void RowConverter::ConvertBits(ConstByteSpan row, ByteSpan dest, int x, int count) {
  // The fax decoder already delivers white for a zero.
  if ((vars_.Photometric == kWhiteIsZero) != IsFax(vars_.Compression)) {
    // Inverts a copy when exactly one of the two holds: the image is white-is-zero, or it was fax
    // coded. If both or neither hold, the bits already suit the bitmap.
    scratch_.assign(row.begin(), row.end());
    InvertBytes(scratch_);
    row = scratch_;
  }
  CopyRowBits(dest, row, x, 0, count);
}

void RowConverter::Convert(ConstByteSpan row, int plane, TKvBitmap& bitmap, Point at, int width) {
  // Whole pixels in the row: 100 bytes of 24-bit pixels hold 33, and the byte left over is
  // ignored. A short row therefore fills only part of the line.
  int64_t held = std::ssize(row) * int64_t{8} / vars_.BitsPerPixel();
  // Both pixels of a pair need the chroma at the end of their group, so half a group is not used.
  if (vars_.HasChromaPairs()) held -= held % 2;
  const int count = static_cast<int>(std::min<int64_t>(width, held));
  if (count == 0) return;
  // Has to leave before the byte arithmetic below, where one bit per pixel would give a size of 0.
  if (format_ == kv1g) return ConvertBits(row, bitmap.Row(at.y), at.x, count);
  if (vars_.Predictor == kPredictorHorizontal) row = UndoPredictor(row, count);

  const size_t size = PixelFormatBitCount(format_) / 8;
  const ByteSpan out = bitmap.Row(at.y).subspan(size * at.x, size * count);
  if (!vars_.IsPlanar()) {
    kernel_(row, out, count);
  } else if (plane != kAlphaPlane) {
    // Planes come as red, green, blue, while the bitmap stores blue first: plane 0 goes to byte 2
    // and plane 2 to byte 0.
    for (size_t x = 0; x < static_cast<size_t>(count); ++x) out[3 * x + 2 - plane] = row[x];
    // The colours can be converted only when the third plane is in, so blue must come last of the
    // three. The kernel then works in place on the bitmap's row.
    if (plane == kBluePlane && !readsAlpha_) kernel_(out, out, count);
  }
  if (readsAlpha_ && (!vars_.IsPlanar() || plane == kAlphaPlane)) {
    const int samples = vars_.SegmentSamples();
    // Alpha is the last sample of each pixel, read after the predictor is undone. The bitmap must
    // already have an alpha channel here, which is what WantsAlphaChannel is for.
    Pick<1>(&bitmap.AlphaChannel()->Row(at.y)[at.x], &row[samples - 1], count, samples);
  }
}

}  // namespace kovra::tiff
