/*
 * Decodes a JPEG 2000 image with OpenJPEG and turns its components into bitmap rows. The header is
 * read and weighed first, so that an image its bytes could not hold is refused before the library
 * gets the stream. The library's decode then yields planes of integers, whose count, sampling and
 * named space decide between gray, RGB and YCbCr. ComponentRows brings each plane to the image's
 * width and to 8 bits a row at a time, and the levels of a row become bits or pixels.
 */
#include <vector>

#include "codecs/lib/jpeg2000/cost.h"
#include "codecs/lib/jpeg2000/header.h"
#include "codecs/lib/jpeg2000/jpeg2000.h"
#include "codecs/lib/jpeg2000/library.h"
#include "model/bit_rows.h"
#include "model/resolution.h"
#include "model/size_gate.h"

namespace kovra {
namespace {

using enum J2000ColorSpaceKind;

// What each chroma value adds to the luma.
struct YCbCrTables {
  YCbCrTables() {
    constexpr float kRed = 0.299f, kGreen = 0.587f, kBlue = 0.114f;
    constexpr float kCr = 2 - 2 * kRed, kCb = 2 - 2 * kBlue;
    for (int i = 0; i < 256; ++i) {
      // Chroma is centred on 128, which adds nothing. A cr of 255 adds 1.402 * 127, so 178, to red
      // and takes 0.714 * 127, so 91, from green.
      const auto times = [&](double factor) { return Round(factor * (i - 128)); };
      J2000CrToR[i] = times(kCr);
      J2000CbToB[i] = times(kCb);
      J2000CrToG[i] = -times(kRed * kCr / kGreen);
      J2000CbToG[i] = -times(kBlue * kCb / kGreen);
    }
  }

  TRGBPixel ToRgb(int y, uint8_t cb, uint8_t cr) const {
    return MakeRGBPixel(ClampByte(y + J2000CrToR[cr]),
                        ClampByte(y + J2000CbToG[cb] + J2000CrToG[cr]),
                        ClampByte(y + J2000CbToB[cb]));
  }

  std::array<int, 256> J2000CrToR, J2000CbToB, J2000CrToG, J2000CbToG;
};

// The rows of one component as 8-bit levels, a coarser component repeating its samples.
class ComponentRows {
 public:
  ComponentRows(const opj_image_t& image, size_t index, int width)
      : component_(image.comps[index]), top_(image.y0), levels_(width) {
    // Place needs a count above zero, or its clamp would have an upper bound below the lower one.
    // The shift by 32 - prec is defined only for a precision of 1 to 32.
    Require(component_.data != nullptr && component_.w > 0 && component_.h > 0 &&
                component_.prec >= 1 && component_.prec <= 32,
            "Unusable component");
    for (int x = 0; x < width; ++x) {
      // The columns are the same for all rows, so their divisions are done once here.
      columns_.push_back(Place(int64_t{image.x0} + x, component_.dx, component_.x0, component_.w));
    }
  }

  // The pointer leads into levels_, which the next call on the same object overwrites.
  const uint8_t* operator[](int y) {
    const size_t row = Place(top_ + y, component_.dy, component_.y0, component_.h);
    const OPJ_INT32* samples = component_.data + row * component_.w;
    const unsigned shift = 32 - component_.prec;
    const unsigned signBit = component_.sgnd ? 0x80 : 0;
    std::ranges::transform(columns_, levels_.begin(), [=](uint32_t column) {
      // Moves the sample's top bit to bit 31 and keeps the upper eight: 12 bits of 0xABC give
      // 0xAB, and a single set bit gives 128. Bits above the precision fall away. For signed
      // samples the flipped top bit moves the range up by half, so that -128 of 8 bits becomes 0
      // and 127 becomes 255.
      return static_cast<uint8_t>((static_cast<uint32_t>(samples[column]) << shift >> 24) ^
                                  signBit);
    });
    return levels_.data();
  }

 private:
  // Turns a position on the image's grid into an index within the component. With a step of 2 and
  // first at 0, positions 6 and 7 both give 3. The clamp serves the edges: with an image that
  // starts at 1 and a component whose first is also 1, 1 / 2 - 1 is -1 and becomes 0.
  static uint32_t Place(int64_t onGrid, int64_t step, int64_t first, int64_t count) {
    return static_cast<uint32_t>(std::clamp<int64_t>(onGrid / step - first, 0, count - 1));
  }

  const opj_image_comp_t& component_;
  int64_t top_;
  std::vector<uint32_t> columns_;
  Bytes levels_;
};

OPJ_COLOR_SPACE LibrarySpace(J2000NamedSpace space) {
  using enum J2000NamedSpace;
  return space == kSrgb   ? OPJ_CLRSPC_SRGB
         : space == kGray ? OPJ_CLRSPC_GRAY
         : space == kSycc ? OPJ_CLRSPC_SYCC
                          : OPJ_CLRSPC_UNKNOWN;
}

OpjImage DecodeImage(TStream& stream, bool isFile, const J2000Header& header,
                     const J2000Decoding& decoding) {
  // Declared before the codec, so that it is destroyed after it.
  const OpjStream input(stream, OpjStream::Use::kReading);
  const OpjCodec codec(opj_create_decompress(isFile ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
  opj_dparameters_t options;
  opj_set_default_decoder_parameters(&options);
  input.Check(codec && opj_setup_decoder(codec.get(), &options));

  opj_image_t* created = nullptr;
  const OPJ_BOOL hasHeader = opj_read_header(input.Native(), codec.get(), &created);
  // Takes ownership before Check can raise, so an image that came with a failed call is freed too.
  OpjImage image(created);
  const auto& components = decoding.components;
  // The components can be chosen only between reading the header and decoding. An empty list skips
  // that call, and the library then decodes them all.
  input.Check(hasHeader &&
              (components.empty() ||
               opj_set_decoded_components(codec.get(), static_cast<OPJ_UINT32>(components.size()),
                                          components.data(), OPJ_FALSE)) &&
              opj_decode(codec.get(), input.Native(), image.get()));
  // Of fewer components the library leaves a file's colour space unnamed.
  if (isFile && !components.empty()) image->color_space = LibrarySpace(header.namedSpace);
  return image;
}

// Three components, the first of square samples and the second subsampled across, are luma and
// chroma: so OpenJPEG's own program and Pillow read a code stream, which names no colour space.
bool HasCoarserChroma(const opj_image_t& image) {
  const opj_image_comp_t* components = image.comps;
  return image.numcomps == 3 && components[0].dx == components[0].dy && components[1].dx != 1;
}

// A profile stands for gray or for RGB.
J2000ColorSpaceKind ColorSpaceOf(const opj_image_t& image, bool isFile) {
  const bool colorful = image.numcomps >= 3;
  if (!isFile && HasCoarserChroma(image)) return kYCbCr;
  // The count alone decides here: one or two components are gray, of which StoreGray reads the
  // first, and three or more are RGB, of which StoreColors reads the first three.
  if (!isFile || image.icc_profile_len > 0) return colorful ? kRgb : kGray;
  if (image.color_space == OPJ_CLRSPC_GRAY) return kGray;
  Require(image.color_space == OPJ_CLRSPC_SRGB || image.color_space == OPJ_CLRSPC_SYCC,
          "Unsupported colour space");
  // With fewer than three components there is no colour to convert, so even an image named sRGB or
  // sYCC is taken as gray.
  return !colorful ? kGray : image.color_space == OPJ_CLRSPC_SRGB ? kRgb : kYCbCr;
}

void StoreGray(const opj_image_t& image, TKvBitmap& bitmap, RowProgress& rows) {
  const int width = bitmap.GetWidth();
  ComponentRows gray(image, 0, width);
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    const uint8_t* levels = gray[y];
    if (bitmap.GetPixelFormat() == kv1g) {
      // A one-bit sample arrives as 0 or 128, so the test is against zero and not against 255.
      PackRowBits(bitmap.Row(y), width, [&](int x) { return levels[x] != 0; });
    } else {
      ApplyPalette(bitmap.Pixels<TRGBPixel>(y), {levels, static_cast<size_t>(width)}, kGrayRamp);
    }
    rows.Report(y);
  }
}

template <class ToColor>
void StoreColors(const opj_image_t& image, TKvBitmap& bitmap, RowProgress& rows, ToColor toColor) {
  const int width = bitmap.GetWidth();
  // Each component has a reader with its own buffer, so that the three rows can be held at once.
  ComponentRows first(image, 0, width), second(image, 1, width), third(image, 2, width);
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    const uint8_t *a = first[y], *b = second[y], *c = third[y];
    for (TRGBPixel& pixel : bitmap.Pixels<TRGBPixel>(y)) pixel = toColor(*a++, *b++, *c++);
    rows.Report(y);
  }
}

}  // namespace

void DecodeJ2000(TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
                 TKvProgressRecord& progress, bool paramsOnly) {
  AbortOnBadData(progress, [&] {
    // The position must stay at the image's start through these checks, because DecodeImage binds
    // the library to wherever the stream then stands.
    const J2000Header header = ReadJ2000Header(stream);
    RequireDecodable(header, stream.Remaining());
    const bool isFile = DetectJP2(stream);
    const J2000Decoding decoding = PlanJ2000Decoding(header, isFile);
    // A single bit may make the bitmap kv1g, and anything else makes it kv24RGB.
    const MemoryCharge held =
        ChargeJ2000Decoding(header, decoding, header.hasOneBit ? kv1g : kv24RGB, paramsOnly);

    // Only the whole decode tells whether the data is sound, and what a file's boxes made of it.
    const OpjImage image = DecodeImage(stream, isFile, header, decoding);
    const J2000ColorSpaceKind space = ColorSpaceOf(*image, isFile);
    DescribeImage(params, header.size, static_cast<int>(image->comps[0].prec),
                  space == kGray ? 1 : 3);
    // Comes after the decode, so a caller who wants only the parameters still gets the error for
    // broken data, while the bitmap is left alone.
    if (paramsOnly) return;

    bitmap.AllocateFresh(header.size, space == kGray && params.BitsPerSample == 1 ? kv1g : kv24RGB);
    RowProgress rows(progress, header.size.height);
    if (space == kGray) return StoreGray(*image, bitmap, rows);
    if (space == kRgb) {
      return StoreColors(*image, bitmap, rows, [](auto... rgb) { return MakeRGBPixel(rgb...); });
    }
    // Built when the first YCbCr image needs it, and then shared by later ones.
    static const YCbCrTables kTables;
    StoreColors(*image, bitmap, rows, [](auto... ycc) { return kTables.ToRgb(ycc...); });
  });
}

}  // namespace kovra
