/*
 * Encodes a bitmap as JPEG 2000 with OpenJPEG, one tile at a time. An image description without
 * samples and a set of options start the library's encoder. Band then turns a tile's height of
 * bitmap rows into one plane for each component, from which the tiles are cut and written from
 * left to right before the next band overwrites them. The precision chosen at the start settles
 * the sample type, the level table and the size of the tiles in bytes, so these must agree. Each
 * library call is checked through the output stream, which raises the stream's own error first.
 */
#include "codecs/lib/jpeg2000/jpeg2000.h"
#include "codecs/lib/jpeg2000/library.h"
#include "model/rgb_rows.h"

namespace kovra {
namespace {

constexpr int kAlphaComponent = 3;

// Alpha is stored only where it tells something: gray drops it, and so does a channel marked Full.
int ComponentCount(const TKvBitmap& bitmap, const TIOParamsVals& params) {
  if (params.J2000ColorSpace == J2000ColorSpaceKind::kGray) return 1;
  return bitmap.HasAlphaChannel() && !bitmap.AlphaChannel()->Full ? 4 : 3;
}

// The library keeps four bytes a sample of what it codes, and as much again while it codes it, so
// a large image reaches it a tile at a time. An image within one tile is coded as a whole.
constexpr int kTileSide = 1024;

// An image of 3000 by 500 gets tiles of 1024 by 500, so that a short side makes no tile larger
// than the image.
struct Tiling {
  Size image;
  Size tile;

  explicit Tiling(Size size)
      : image(size), tile{std::min(size.width, kTileSide), std::min(size.height, kTileSide)} {}
};

OpjImage NewImage(Size size, int components, int precision) {
  std::array<opj_image_cmptparm_t, 4> shapes;
  shapes.fill({.dx = 1,
               .dy = 1,
               .w = static_cast<OPJ_UINT32>(size.width),
               .h = static_cast<OPJ_UINT32>(size.height),
               .prec = static_cast<OPJ_UINT32>(precision)});
  // Unlike opj_image_create, this call allocates no planes for the samples, which later come with
  // each tile.
  OpjImage image(opj_image_tile_create(components, shapes.data(),
                                       components == 1 ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB));
  if (!image) throw std::bad_alloc();
  // The call above fills in only the components, so the extent of the image has to be set by hand.
  image->x1 = shapes[0].w;
  image->y1 = shapes[0].h;
  if (components > kAlphaComponent) image->comps[kAlphaComponent].alpha = 1;
  return image;
}

opj_cparameters_t OptionsFor(const opj_image_t& image, const Tiling& tiling,
                             const TIOParamsVals& params) {
  opj_cparameters_t options;
  opj_set_default_encoder_parameters(&options);
  options.tcp_numlayers = 1;
  options.cp_disto_alloc = 1;
  if (params.J2000Rate > 0 && params.J2000Rate < 1) {
    // The library wants a compression ratio, the inverse of the share: a rate of 0.1 becomes 10.
    // The lower bound keeps a tiny rate from growing the ratio past 1e9. Rates outside the
    // condition leave the default, which is lossless.
    options.tcp_rates[0] = static_cast<float>(1 / std::max(params.J2000Rate, 1e-9));
  }
  // The transform works on the first three components, so an alpha component passes through it
  // unchanged.
  options.tcp_mct = image.numcomps > 1;
  options.prog_order =
      params.J2000ProgressionOrder == J2000ProgressionKind::kResolutionFirst ? OPJ_RLCP : OPJ_LRCP;
  options.tile_size_on = OPJ_TRUE;
  options.cp_tdx = tiling.tile.width;
  options.cp_tdy = tiling.tile.height;

  // Each resolution halves the sides of a tile. The wavelet does one bit no good, and can overflow
  // it.
  const int halvings =
      std::bit_width(static_cast<unsigned>(std::min(options.cp_tdx, options.cp_tdy)));
  // A tile of 1024 by 5 allows bit_width(5), so 3 resolutions, with short sides of 5, 3 and 2. A
  // side of 1 allows one, which means no wavelet at all. Large tiles keep the library's default.
  options.numresolution = image.comps[0].prec == 1 ? 1 : std::min(options.numresolution, halvings);
  return options;
}

// A band of tiles: its rows as samples, one plane for each component, as the library takes a tile.
template <class Sample>
class Band {
 public:
  Band(const opj_image_t& image, const TKvBitmap& bitmap, const Tiling& tiling)
      : image_(image), bitmap_(bitmap), tiling_(tiling), colors_(bitmap) {
    // The table spreads 0 to 255 over the whole range of the precision. For 8 bits it changes
    // nothing, for 16 bits 128 becomes 32896 and 255 becomes 65535, and for one bit only 255 gives
    // 1.
    const int most = (1 << image.comps[0].prec) - 1;
    for (int level = 0; level < 256; ++level)
      levels_[level] = static_cast<Sample>(level * most / 255);
    // Sized for a full band. A shorter last band uses only the front of it.
    planes_.resize(size_t{image.numcomps} * tiling.image.width * tiling.tile.height);
  }

  // The band that starts at row `top`, up to a tile tall.
  void Fill(int top, RowProgress& rows) {
    // An image 2500 rows tall has bands of 1024, 1024 and 452 rows. This must be set before the
    // first Store, since At places the planes by it.
    height_ = std::min(tiling_.tile.height, tiling_.image.height - top);
    for (int y = 0; y < height_; ++y) {
      const std::span row = colors_[top + y];
      if (image_.numcomps == 1) {
        Store(0, y, row, RGBPixelToGray);
      } else {
        Store(0, y, row, &TRGBPixel::Red);
        Store(1, y, row, &TRGBPixel::Green);
        Store(2, y, row, &TRGBPixel::Blue);
      }
      if (image_.numcomps > kAlphaComponent) {
        Store(kAlphaComponent, y, bitmap_.AlphaChannel()->Pixels<uint8_t>(top + y),
              std::identity());
      }
      rows.Report(top + y);
    }
  }

  // The tile of the band that starts at column `left`.
  std::span<const Sample> Tile(int left) {
    const size_t all = size_t{image_.numcomps} * PlaneSize();
    const int width = std::min(tiling_.tile.width, tiling_.image.width - left);
    // A band of a single tile already lies as the library wants it, and needs no copy.
    if (width == tiling_.image.width) return std::span(planes_).first(all);

    // The division is exact, as the count is a multiple of the image's width. The last tile of a
    // row 3000 wide is 952 wide.
    tile_.resize(all / tiling_.image.width * width);
    Sample* out = tile_.data();
    for (size_t component = 0; component < image_.numcomps; ++component) {
      for (int y = 0; y < height_; ++y) out = std::copy_n(&At(component, y)[left], width, out);
    }
    return tile_;
  }

 private:
  // Uses the height of the present band and not that of a tile, so that the planes of a short band
  // still follow each other without a gap.
  size_t PlaneSize() const { return size_t{static_cast<unsigned>(tiling_.image.width)} * height_; }
  Sample* At(size_t component, int y) {
    return &planes_[PlaneSize() * component +
                    size_t{static_cast<unsigned>(tiling_.image.width)} * y];
  }

  template <class Pixels, class LevelOf>
  void Store(size_t component, int y, Pixels pixels, LevelOf levelOf) {
    Sample* out = At(component, y);
    // std::invoke lets one loop take a member pointer, a function or std::identity.
    for (const auto pixel : pixels) *out++ = levels_[std::invoke(levelOf, pixel)];
  }

  const opj_image_t& image_;
  const TKvBitmap& bitmap_;
  const Tiling& tiling_;
  RgbRows colors_;
  std::array<Sample, 256> levels_;
  std::vector<Sample> planes_;
  std::vector<Sample> tile_;
  int height_ = 0;
};

template <class Sample>
void EncodeTiles(opj_codec_t& codec, const OpjStream& output, const opj_image_t& image,
                 const TKvBitmap& bitmap, const Tiling& tiling, TKvProgressRecord& progress) {
  Band<Sample> band(image, bitmap, tiling);
  RowProgress rows(progress, bitmap.GetHeight());
  OPJ_UINT32 index = 0;
  for (int top = 0; top < tiling.image.height; top += tiling.tile.height) {
    band.Fill(top, rows);
    for (int left = 0; left < tiling.image.width; left += tiling.tile.width) {
      const std::span<const Sample> tile = band.Tile(left);
      // The library only reads the samples.
      auto* bytes = reinterpret_cast<OPJ_BYTE*>(const_cast<Sample*>(tile.data()));
      // The index counts the tiles row by row, which is the order of these two loops. The byte
      // count has to match the tile's size exactly, or the library refuses it.
      output.Check(opj_write_tile(&codec, index++, bytes,
                                  static_cast<OPJ_UINT32>(tile.size_bytes()), output.Native()));
    }
  }
}

void EncodeImage(TStream& stream, const TKvBitmap& bitmap, opj_image_t& image,
                 const TIOParamsVals& params, TKvProgressRecord& progress, J2000Codec form) {
  const OpjStream output(stream, OpjStream::Use::kWriting);
  const OpjCodec codec(
      opj_create_compress(form == J2000Codec::kFile ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
  const Tiling tiling(bitmap.GetSize());
  opj_cparameters_t options = OptionsFor(image, tiling, params);
  output.Check(codec && opj_setup_encoder(codec.get(), &options, &image) &&
               opj_start_compress(codec.get(), &image, output.Native()));
  // The library reads one byte a sample up to 8 bits of precision and two bytes up to 16, so the
  // type must follow the precision.
  if (image.comps[0].prec <= 8) {
    EncodeTiles<uint8_t>(*codec, output, image, bitmap, tiling, progress);
  } else {
    EncodeTiles<uint16_t>(*codec, output, image, bitmap, tiling, progress);
  }
  // Has to follow the last tile, because it completes the code stream and, for a file, its boxes.
  output.Check(opj_end_compress(codec.get(), output.Native()));
}

}  // namespace

void EncodeJ2000(TStream& stream, const TKvBitmap& bitmap, TIOParamsVals& params,
                 TKvProgressRecord& progress, J2000Codec codec) {
  AbortOnBadData(progress, [&] {
    Require(!bitmap.IsEmpty(), "There is no image to write");
    const bool bilevel = bitmap.GetPixelFormat() == kv1g;
    // Set before ComponentCount reads the colour space. The caller sees both values afterwards.
    if (bilevel) {
      params.BitsPerSample = 1;
      params.J2000ColorSpace = J2000ColorSpaceKind::kGray;
    }
    // For other bitmaps a setting of 1 becomes 8 and one of 32 becomes 16, which keeps the samples
    // within uint16_t.
    const int precision = bilevel ? 1 : std::clamp(params.BitsPerSample, 8, 16);
    const OpjImage image = NewImage(bitmap.GetSize(), ComponentCount(bitmap, params), precision);
    EncodeImage(stream, bitmap, *image, params, progress, codec);
  });
}

}  // namespace kovra
