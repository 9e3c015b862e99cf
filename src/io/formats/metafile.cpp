// How the engine draws a metafile into its image.
#include "codecs/raster/metafile.h"

#include "io/built_in_codec.h"
#include "io/image_io.h"
#include "model/dib_bitmap.h"
#include "model/resolution.h"
#include "model/work_budget.h"
#include "platform/file_stream.h"

namespace kovra {
namespace {

constexpr int64_t kLongestSide = 16000;

// A read holds the drawing's canvas, which becomes the image, and its mask beside the block that
// is handed out, until it is: twice the block.
constexpr double kPeakOverBlock = 2;

// What still has this colour after the drawing was not painted.
constexpr TRGBPixel kKeyColor = MakeRGBPixel(3, 2, 1);

Size DrawnSize(Size own, int wantedWidth, int wantedHeight) {
  Require(!own.IsEmpty() || (wantedWidth > 0 && wantedHeight > 0), "The metafile has no size");
  int64_t width = wantedWidth > 0 ? wantedWidth : own.width;
  int64_t height = wantedHeight > 0 ? wantedHeight : own.height;
  if (wantedWidth < 0 && wantedHeight > 0) width = height * own.width / own.height;
  if (wantedHeight < 0 && wantedWidth > 0) height = width * own.height / own.width;
  Require(width > 0 && height > 0, "The metafile has no size");

  const int64_t longer = std::max(width, height);
  const auto limited = [&](int64_t side) {
    if (longer <= kLongestSide) return static_cast<int>(side);
    return std::max(Trunc(static_cast<double>(side) * kLongestSide / static_cast<double>(longer)),
                    1);
  };
  return {limited(width), limited(height)};
}

std::span<TRGBPixel> PixelsOf(TKvDibbitmap& canvas, int y) {
  return SpanOf<TRGBPixel>(ByteSpan(canvas.GetScanline(y), size_t{3} * canvas.GetWidth()));
}

std::span<const TRGBPixel> PixelsOf(const TKvDibbitmap& canvas, int y) {
  return SpanOf<const TRGBPixel>(
      ConstByteSpan(canvas.GetScanline(y), size_t{3} * canvas.GetWidth()));
}

void DrawOver(TRGBPixel background, const TMetafile& metafile, TKvDibbitmap& canvas) {
  for (int y = 0; y < canvas.GetHeight(); ++y) std::ranges::fill(PixelsOf(canvas, y), background);
  metafile.Draw(canvas.DC(), {canvas.GetWidth(), canvas.GetHeight()});
}

void MarkUnpainted(const TKvDibbitmap& drawnOverKey, TKvBitmap& alpha) {
  for (int y = 0; y < alpha.GetHeight(); ++y) {
    std::ranges::transform(PixelsOf(drawnOverKey, y), alpha.GetScanline(y),
                           [](TRGBPixel color) { return color == kKeyColor ? 0 : 255; });
  }
  alpha.UpdateFull();
}

void Import(TImageIO& engine, TStream& file, WideStringView fileName, int width, int height,
            bool withAlpha) {
  engine.RunAndFinish([&] {
    AbortOnBadData(engine.NewProgressRecord(),
                   [&] { engine.ReadMetafile(TMetafile(file), width, height, withAlpha); });
    engine.Params.FileName = fileName;
  });
}

constexpr BuiltInCodec Row(TKvImageFormat type, bool (*detect)(TStream&)) {
  return {
      .type = type,
      .detect = detect,
      .load =
          [](CodecCall& call) { Import(call.engine, call.stream, call.fileName, -1, -1, true); },
      .loadsFromStreams = false};
}

}  // namespace

constexpr BuiltInCodec kWmfCodec = Row(iifWMF, DetectWMF);
constexpr BuiltInCodec kEmfCodec = Row(iifEMF, DetectEMF);

void TImageIO::ImportMetafile(const WideString& fileName, int width, int height, bool withAlpha) {
  Start([=, this] {
    Aborting = true;
    TKvWideFileStream file(fileName);
    Import(*this, file, fileName, width, height, withAlpha);
  });
}

void TImageIO::ReadMetafile(const TMetafile& metafile, int width, int height, bool withAlpha) {
  ClearAborting();
  if (width == 0 || height == 0 || !MakeConsistentBitmap()) return;
  AbortOnBadData(NewProgressRecord(), [&] {
    ForgetLastFile();
    // Its bytes bound nothing: a few records fill a sheet of any size, which the longest side does.
    const Size size = DrawnSize(metafile.GetSize(), width, height);
    CallBudget().ExpectResult(size, kv24RGB, kPeakOverBlock);
    TKvDibbitmap canvas;
    Require(canvas.AllocateBits(size.width, size.height, 24), "There is no canvas to draw on");
    Params.FileType = metafile.Enhanced() ? iifEMF : iifWMF;
    DescribeImage(Params, size, 8, 3);

    // The pass that finds what is painted goes first, so that the canvas ends up holding the
    // picture and becomes the image's rows: one drawing and the mask are all that a read holds.
    TKvBitmap alpha;
    if (withAlpha) {
      DrawOver(kKeyColor, metafile, canvas);
      alpha = TKvBitmap::CreateAsAlpha(size.width, size.height, KvBitmap()->GetLocation());
      MarkUnpainted(canvas, alpha);
    }
    DrawOver(ColorToRGBPixel(GetBackground()), metafile, canvas);
    KvBitmap()->TakeVclBitmap(canvas.TakeBits());
    if (withAlpha) KvBitmap()->AttachAlphaChannel(std::move(alpha));
    Update();
  });
}

}  // namespace kovra
