/*
 * Finds the codec of a built-in format by searching a fixed table, and converts bitmaps in place
 * for formats limited to 24-bit RGB or bilevel pixels.
 */
#include "io/built_in_codec.h"

namespace kovra {
namespace {

// All its routines are null, so callers of CodecOf must test a routine before they call it.
constexpr BuiltInCodec kNoCodec;

constexpr const BuiltInCodec* kCodecs[] = {
    &kBmpCodec,  &kIcoCodec,   &kCurCodec,       &kPngCodec,  &kGifCodec,
    &kTiffCodec, &kJpegCodec,  &kJp2Codec,       &kJ2kCodec,  &kPcxCodec,
    &kDcxCodec,  &kTgaCodec,   &kPxmCodec,       &kWbmpCodec, &kRawPixelsCodec,
    &kPsdCodec,  &kDicomCodec, &kCameraRawCodec, &kPsCodec,   &kPdfCodec,
    &kWmfCodec,  &kEmfCodec,   &kKvvCodec,       &kLyrCodec,  &kAllCodec};

}  // namespace

const BuiltInCodec& CodecOf(TKvImageFormat type) {
  for (const BuiltInCodec* codec : kCodecs) {
    if (codec->type == type) return *codec;
  }
  return kNoCodec;
}

void MakeRgbOrBilevel(TKvBitmap& bitmap) {
  const TKvPixelFormat format = bitmap.GetPixelFormat();
  if (format != kv24RGB && format != kv1g) bitmap.SetPixelFormat(kv24RGB);
}

}  // namespace kovra
