/*
 * Converts a run of pixels between layouts, first through a colour profile and, where none applies
 * or the transform reports failure, by formula. The formulas have BGR on one side: one switch
 * leads to it and the other away from it. Both hand a function for a single pixel to
 * PixelRun::Map, apart from the plain copies.
 */
#include "model/color_convert.h"

#include "model/params.h"
#include "model/settings.h"

namespace kovra {
namespace {

using InkBytes = std::array<uint8_t, 6>;
using Triple = std::array<uint8_t, 3>;
using WordTriple = std::array<uint8_t, 6>;

struct PixelRun {
  ConstByteSpan in;
  ByteSpan out;
  size_t count;

  // Each pixel is read whole before its result is stored, which makes work in place safe.
  template <class In, class Convert>
  void Map(Convert convert) const {
    using Out = decltype(convert(In{}));
    // The spans are cut to `count` pixels, so longer buffers keep their tail untouched.
    const std::span<const In> source = SpanOf<In>(in).first(count);
    const std::span<Out> dest = SpanOf<Out>(out).first(count);
    std::transform(source.begin(), source.end(), dest.begin(), convert);
  }
};

void ConvertToBgr(PixelRun run, TKvColorLayout inFormat) {
  const size_t bytes = run.count * sizeof(TRGBPixel);
  switch (inFormat) {
    case iclRGB: return CopySwapRedBlue(run.out.first(bytes), run.in.first(bytes));
    case iclBGR: CopyBytes(run.out, run.in.first(bytes)); return;
    case iclCMYK: return run.Map<CmykPixel>([](CmykPixel inks) { return CMYKToRGB(inks); });
    case iclCMYK6:
      return run.Map<InkBytes>([](InkBytes inks) {
        // CMYKToRGB takes complemented inks, so a plain ink of 0 becomes 255. The last two bytes
        // do not affect the result.
        for (uint8_t& ink : inks) ink = 255 - ink;
        return CMYKToRGB({inks[0], inks[1], inks[2], inks[3]});
      });
    case iclCIELab: return run.Map<LabPixel>(CIELabToRGB);
    case iclGray8: return;
    case iclRGB48:
      // The second byte of a little-endian word is its high one: 0x1234 is stored as 34 12 and
      // gives 0x12.
      return run.Map<WordTriple>([](WordTriple p) { return MakeRGBPixel(p[1], p[3], p[5]); });
    case iclRGB48Swapped:
      return run.Map<WordTriple>([](WordTriple p) { return MakeRGBPixel(p[0], p[2], p[4]); });
    case iclYCbCr: return run.Map<Triple>([](Triple p) { return YCbCrToRGB(p[0], p[1], p[2]); });
  }
}

void ConvertFromBgr(PixelRun run, TKvColorLayout outFormat) {
  switch (outFormat) {
    case iclCMYK: return run.Map<TRGBPixel>([](TRGBPixel p) { return RGBToCMYK(p); });
    case iclCIELab: return run.Map<TRGBPixel>(RGBToCIELab);
    case iclGray8: return run.Map<TRGBPixel>([](TRGBPixel p) { return RGBPixelToGray(p); });
    default: return;
  }
}

// The profile that the pixels are still in, or null when none can be applied.
TKvICC* SourceProfile(TIOParamsVals& params) {
  for (std::optional<TKvICC>* slot : {&params.InputICC, &params.DefaultICC}) {
    // The first valid profile decides. If it has been applied already, the default is not tried,
    // since the pixels have left their source colours.
    if (*slot && (*slot)->IsValid()) return (*slot)->Applied ? nullptr : &**slot;
  }
  return nullptr;
}

}  // namespace

void DefaultColorConvert(ConstByteSpan in, TKvColorLayout inFormat, ByteSpan out,
                         TKvColorLayout outFormat, int pixelCount, TIOParamsVals* params) {
  // This also keeps a negative count from becoming a huge size_t below.
  if (pixelCount <= 0) return;
  TKvICC* profile = EnableColorProfiles && params != nullptr ? SourceProfile(*params) : nullptr;
  if (profile != nullptr &&
      profile->TransformPixels(params->GetOutputICC(), in, inFormat, out, outFormat, pixelCount)) {
    return;
  }

  const PixelRun run{in, out, static_cast<size_t>(pixelCount)};
  // BGR to BGR comes here too, and is copied.
  if (outFormat == iclBGR) {
    ConvertToBgr(run, inFormat);
  } else if (inFormat == iclBGR) {
    ConvertFromBgr(run, outFormat);
  }
}

}  // namespace kovra
