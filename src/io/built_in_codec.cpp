#include "io/built_in_codec.h"

namespace kovra {
namespace {

constexpr BuiltInCodec kNoCodec;

constexpr const BuiltInCodec* kCodecs[] = {
    // Windows bitmaps
    &kBmpCodec,
    // Icons and cursors
    &kIcoCodec,
    &kCurCodec,
    // Portable Network Graphics
    &kPngCodec,
    // CompuServe
    &kGifCodec,
    // Tagged images and faxes
    &kTiffCodec,
    // JPEG
    &kJpegCodec,
    // JPEG 2000
    &kJp2Codec,
    &kJ2kCodec,
    // PaintBrush
    &kPcxCodec,
    &kDcxCodec,
    // Targa
    &kTgaCodec,
    // Portable and wireless bitmaps
    &kPxmCodec,
    &kWbmpCodec,
    // Headerless pixels
    &kRawPixelsCodec,
    // Photoshop
    &kPsdCodec,
    // Medical images
    &kDicomCodec,
    // Cameras
    &kCameraRawCodec,
    // Pages
    &kPsCodec,
    &kPdfCodec,
    // Metafiles
    &kWmfCodec,
    &kEmfCodec,
    // Layers and objects
    &kKvvCodec,
    &kLyrCodec,
    &kAllCodec,
    // None
    &kNoCodec,
};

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
