#include "codecs/lib/jpeg2000/jpeg2000.h"
#include "codecs/lib/jpeg2000/library.h"
#include "model/rgb_rows.h"

namespace kovra {
namespace {

constexpr int kAlphaComponent = 3;

int ComponentCount(const TKvBitmap& bitmap, const TIOParamsVals& params) {
  if (params.J2000ColorSpace == J2000ColorSpaceKind::kGray) return 1;
  return bitmap.HasAlphaChannel() && !bitmap.AlphaChannel()->Full ? 4 : 3;
}

OpjImage NewImage(Size size, int components, int precision) {
  std::array<opj_image_cmptparm_t, 4> shapes;
  shapes.fill({.dx = 1,
               .dy = 1,
               .w = static_cast<OPJ_UINT32>(size.width),
               .h = static_cast<OPJ_UINT32>(size.height),
               .prec = static_cast<OPJ_UINT32>(precision)});
  OpjImage image(opj_image_create(components, shapes.data(),
                                  components == 1 ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB));
  if (!image) throw std::bad_alloc();
  image->x1 = shapes[0].w;
  image->y1 = shapes[0].h;
  if (components > kAlphaComponent) image->comps[kAlphaComponent].alpha = 1;
  return image;
}

void FillImage(opj_image_t& image, const TKvBitmap& bitmap, TKvProgressRecord& progress) {
  std::array<int, 256> samples;
  for (int i = 0; i < 256; ++i) samples[i] = i * ((1 << image.comps[0].prec) - 1) / 255;

  RgbRows colors(bitmap);
  RowProgress rows(progress, bitmap.GetHeight());
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    const auto store = [&](int component, auto pixels, auto levelOf) {
      OPJ_INT32* out = image.comps[component].data + pixels.size() * y;
      for (const auto pixel : pixels) *out++ = samples[std::invoke(levelOf, pixel)];
    };
    const std::span row = colors[y];
    if (image.numcomps == 1) {
      store(0, row, RGBPixelToGray);
    } else {
      store(0, row, &TRGBPixel::Red);
      store(1, row, &TRGBPixel::Green);
      store(2, row, &TRGBPixel::Blue);
    }
    if (image.numcomps > kAlphaComponent) {
      store(kAlphaComponent, bitmap.AlphaChannel()->Pixels<uint8_t>(y), std::identity());
    }
    rows.Report(y);
  }
}

opj_cparameters_t OptionsFor(const opj_image_t& image, const TIOParamsVals& params) {
  opj_cparameters_t options;
  opj_set_default_encoder_parameters(&options);
  options.tcp_numlayers = 1;
  options.cp_disto_alloc = 1;
  if (params.J2000Rate > 0 && params.J2000Rate < 1) {
    options.tcp_rates[0] = static_cast<float>(1 / std::max(params.J2000Rate, 1e-9));
  }
  options.tcp_mct = image.numcomps > 1;
  options.prog_order =
      params.J2000ProgressionOrder == J2000ProgressionKind::kResolutionFirst ? OPJ_RLCP : OPJ_LRCP;

  // Each resolution halves the sides. The wavelet does one bit no good, and can overflow it.
  const int halvings = std::bit_width(std::min(image.x1, image.y1));
  options.numresolution = image.comps[0].prec == 1 ? 1 : std::min(options.numresolution, halvings);
  return options;
}

void EncodeImage(TStream& stream, opj_image_t& image, const TIOParamsVals& params,
                 J2000Codec form) {
  const OpjStream output(stream, OpjStream::Use::kWriting);
  const OpjCodec codec(
      opj_create_compress(form == J2000Codec::kFile ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
  opj_cparameters_t options = OptionsFor(image, params);
  output.Check(codec && opj_setup_encoder(codec.get(), &options, &image) &&
               opj_start_compress(codec.get(), &image, output.Native()) &&
               opj_encode(codec.get(), output.Native()) &&
               opj_end_compress(codec.get(), output.Native()));
}

}  // namespace

void EncodeJ2000(TStream& stream, const TKvBitmap& bitmap, TIOParamsVals& params,
                 TKvProgressRecord& progress, J2000Codec codec) {
  AbortOnBadData(progress, [&] {
    Require(!bitmap.IsEmpty(), "There is no image to write");
    const bool bilevel = bitmap.GetPixelFormat() == kv1g;
    if (bilevel) {
      params.BitsPerSample = 1;
      params.J2000ColorSpace = J2000ColorSpaceKind::kGray;
    }
    const int precision = bilevel ? 1 : std::clamp(params.BitsPerSample, 8, 16);
    const OpjImage image = NewImage(bitmap.GetSize(), ComponentCount(bitmap, params), precision);
    FillImage(*image, bitmap, progress);
    EncodeImage(stream, *image, params, codec);
  });
}

}  // namespace kovra
