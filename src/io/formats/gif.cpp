// How the engine reads and writes GIF. Of an animation it loads one frame as that would be shown.
#include "codecs/raster/gif/gif.h"

#include "codecs/raster/lzw.h"
#include "io/built_in_codec.h"
#include "io/image_io.h"
#include "model/alpha_rows.h"
#include "model/rgb_rows.h"
#include "model/size_gate.h"

namespace kovra {
namespace {

// No data stands behind the screen's size, so even a tiny file is credited with this many bytes: a
// screen of 44 megapixels always passes.
constexpr int64_t kLeastCredit = 16384;

// The screen of an animation, on which each frame is drawn over those before it.
class Canvas {
 public:
  Canvas(TKvBitmap& bitmap, const GifFile& file, TRGBPixel background)
      : bitmap_(bitmap), file_(file), background_(RGBPixelToColor(background)) {}

  void Draw(const GifFrame& frame, const TKvBitmap& pixels) {
    Dispose();
    MakeRoom(pixels.GetSize());
    Paint(frame.area.ClippedTo(bitmap_.GetSize()), pixels);
    last_ = &frame;
    if (format_ == kv1g) format_ = pixels.GetPixelFormat();
  }

  // Black and white is for an animation that has shown nothing else.
  void TakeFormatOfFrames() { bitmap_.SetPixelFormat(format_); }

 private:
  void Dispose() {
    if (last_ == nullptr || last_->disposal != GifDisposal::kRestoreBackground) return;
    const Rect area = last_->area;
    bitmap_.FillRect(area.left, area.top, area.right - 1, area.bottom - 1, background_);
    bitmap_.AlphaChannel()->FillRect(area.left, area.top, area.right - 1, area.bottom - 1, 0);
  }

  void MakeRoom(Size frame) {
    const Size old = last_ != nullptr ? bitmap_.GetSize() : file_.screen;
    const Size size = {std::max(old.width, frame.width), std::max(old.height, frame.height)};
    RequirePlausibleSize(std::max(file_.trailerPosition, kLeastCredit), size,
                         Density::Most(kLzwExpansion));
    if (last_ != nullptr) {
      bitmap_.Resize(size.width, size.height, background_, 255, Placement::kStart,
                     Placement::kStart);
    } else {
      bitmap_.AllocateFresh(size, kv24RGB);
      bitmap_.Fill(background_);
      NewAlphaChannel(bitmap_);
    }
  }

  // A frame's pixels are opaque or absent, and blending would round their colours.
  void Paint(Rect area, const TKvBitmap& pixels) {
    RgbRows colors(pixels);
    const TKvBitmap* alpha = pixels.AlphaChannel();
    for (int y = area.top; y < area.bottom; ++y) {
      const std::span<const TRGBPixel> source = colors[y - area.top];
      const uint8_t* visible = alpha != nullptr ? alpha->GetScanline(y - area.top) : nullptr;
      TRGBPixel* const dest = bitmap_.GetPixel24Ptr(area.left, y);
      uint8_t* const opacity = bitmap_.AlphaChannel()->GetScanline(y) + area.left;
      for (int x = 0; x < area.Width(); ++x) {
        if (visible != nullptr && visible[x] == 0) continue;
        dest[x] = source[x];
        opacity[x] = 255;
      }
    }
  }

  TKvBitmap& bitmap_;
  const GifFile& file_;
  TColor background_;
  const GifFrame* last_ = nullptr;
  TKvPixelFormat format_ = kv1g;
};

void ComposeFrames(CodecCall& call, const GifFile& file) {
  TIOParamsVals& params = call.params;
  const int last = std::clamp(params.GifImageIndex, 0, file.FrameCount() - 1);
  TKvProgressRecord decoding = last == 0 ? call.progress : call.progress.Silent();
  RowProgress frames(call.progress, file.FrameCount());
  Canvas canvas(call.bitmap, file, params.GifBackground);
  TKvBitmap pixels;
  for (int i = 0; i <= last; ++i) {
    DecodeGIFFrame(call.stream, file, i, pixels, params, decoding, /*paramsOnly=*/false);
    canvas.Draw(file.frames[i], pixels);
    if (last > 0) frames.Report(i);
  }
  canvas.TakeFormatOfFrames();
  params.GifAction = GifDisposal::kRestoreBackground;
  params.GifXPos = params.GifYPos = 0;
}

void ReadGIF(CodecCall& call) {
  if (call.paramsOnly) return PlainRead<DecodeGIF>(call);

  TIOParamsVals& params = call.params;
  AbortOnBadData(call.progress, [&] {
    const GifFile file = ScanGIF(call.stream);
    DescribeGIF(file, params);
    call.imageCount = file.FrameCount();
    if (call.imageCount > 1) return ComposeFrames(call, file);
    DecodeGIFFrame(call.stream, file, 0, call.bitmap, params, call.progress, /*paramsOnly=*/false);
  });
  params.SetImageIndex(params.GifImageIndex);
  call.engine.SetBackground(
      RGBPixelToColor(params.GifTransparent ? params.GifTransparentColor : params.GifBackground));
}

}  // namespace

int GetGIFImageCount(const WideString& fileName) {
  try {
    return GIFDeleteImage(fileName, -1, /*save=*/false);
  } catch (const std::exception&) {
    return 0;
  }
}

constexpr BuiltInCodec kGifCodec{
    .type = iifGIF,
    .read = ReadGIF,
    .write = PlainWrite<EncodeGIF>,
    .countImages = GetGIFImageCount,
    .failedOpenAborts = false,
};

}  // namespace kovra
