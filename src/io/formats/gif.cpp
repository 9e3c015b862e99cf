// How the engine reads and writes GIF. Of an animation it loads one frame as that would be shown.
#include "codecs/raster/gif/gif.h"

#include "codecs/raster/lzw.h"
#include "io/built_in_codec.h"
#include "io/image_io.h"
#include "model/alpha_rows.h"
#include "model/bit_rows.h"
#include "model/rgb_rows.h"
#include "model/size_gate.h"

namespace kovra {
namespace {

// No data stands behind the screen's size, so even a tiny file is credited with this many bytes: a
// screen of 44 megapixels always passes.
constexpr int64_t kLeastCredit = 16384;

// What composing a frame costs beside its pixels, as measured on the 64-bit build: the walk's
// reader made again, the decoder set up and the frame described, 3 to 4.5 us; each pixel of a frame
// that is decoded and drawn, 3.5 ns; each pixel of the screen copied when a frame makes it grow,
// under 1.
constexpr WorkUnits kWorkPerComposedFrame = 4000;
constexpr WorkUnits kWorkPerComposedPixel = 4;
constexpr WorkUnits kWorkPerScreenPixel = 1;

// A black and white frame keeps the low bit of each index, whatever its table's size.
constexpr ColorTable kBilevelColors = [] {
  ColorTable colors{};
  for (size_t i = 0; i < colors.size(); ++i) colors[i] = i % 2 != 0 ? kWhite : kBlack;
  return colors;
}();

// The screen of an animation, on which each frame is drawn over those before it: in one bit when
// every frame and the background are black and white, as the result will be, and else in colours.
// Which pixels are shown is kept in a bit each, so that no more is held than the result and the
// indexes of one frame.
class Canvas {
 public:
  Canvas(TKvBitmap& bitmap, const GifFile& file, bool bilevelFrames, TRGBPixel background)
      : bitmap_(bitmap),
        file_(file),
        background_(RGBPixelToColor(background)),
        bilevel_(bilevelFrames && (background == kBlack || background == kWhite)) {}

  void Draw(const GifFrame& frame, const TIOParamsVals& params, ConstByteSpan indexes) {
    const TKvPixelFormat format = GifFrameFormat(params);
    Dispose();
    MakeRoom(frame.area.GetSize());
    Paint(frame, format == kv1g ? kBilevelColors : PaddedPalette(params.ColorMap), indexes);
    last_ = Shown{frame.area, frame.disposal};
    if (format_ == kv1g) format_ = format;
  }

  // Black and white is for an animation that has shown nothing else.
  void Finish() {
    TKvBitmap& alpha = *NewAlphaChannel(bitmap_);
    for (int y = 0; y < shown_.GetHeight(); ++y) {
      const ConstByteSpan shown = shown_.Row(y);
      const std::span<uint8_t> opacity = alpha.Pixels<uint8_t>(y);
      for (size_t x = 0; x < opacity.size(); ++x) {
        if (GetRowBit(shown.data(), static_cast<int>(x))) opacity[x] = 255;
      }
    }
    shown_.FreeImage();
    bitmap_.SetPixelFormat(format_);
  }

 private:
  void Dispose() {
    if (!last_ || last_->disposal != GifDisposal::kRestoreBackground) return;
    const Rect area = last_->area;
    bitmap_.FillRect(area.left, area.top, area.right - 1, area.bottom - 1, background_);
    shown_.FillRect(area.left, area.top, area.right - 1, area.bottom - 1, 0);
  }

  void MakeRoom(Size frame) {
    const Size old = last_ ? bitmap_.GetSize() : file_.screen;
    const Size size = {std::max(old.width, frame.width), std::max(old.height, frame.height)};
    RequirePlausibleSize(std::max(file_.trailerPosition, kLeastCredit), size,
                         Density::Most(kLzwExpansion));
    if (!last_) {
      bitmap_.AllocateFresh(size, bilevel_ ? kv1g : kv24RGB);
      bitmap_.Fill(background_);
      shown_.AllocateFresh(size, kv1g);
      return;
    }
    if (size == old) return;
    // What the screen grows by is shown, in the background's colour.
    CallBudget().Spend(size.Area(), kWorkPerScreenPixel);
    bitmap_.Resize(size.width, size.height, background_, 255, Placement::kStart, Placement::kStart);
    shown_.Resize(size.width, size.height, 1, 255, Placement::kStart, Placement::kStart);
  }

  // A frame's pixels are opaque or absent, and blending would round their colours.
  void Paint(const GifFrame& frame, const ColorTable& palette, ConstByteSpan indexes) {
    const Rect area = frame.area.ClippedTo(bitmap_.GetSize());
    const auto width = static_cast<size_t>(frame.area.Width());
    for (int y = area.top; y < area.bottom; ++y) {
      const ConstByteSpan row = indexes.subspan((y - area.top) * width, width);
      const ByteSpan shown = shown_.Row(y);
      const ByteSpan bits = bilevel_ ? bitmap_.Row(y) : ByteSpan();
      TRGBPixel* const dest = bilevel_ ? nullptr : bitmap_.GetPixel24Ptr(area.left, y);
      for (int x = 0; x < area.Width(); ++x) {
        const uint8_t index = row[x];
        if (frame.transparent && index == frame.transparentIndex) continue;
        const int column = area.left + x;
        if (bilevel_) {
          SetRowBit(bits.data(), column, (index & 1) != 0);
        } else {
          dest[x] = palette[index];
        }
        SetRowBit(shown.data(), column, true);
      }
    }
  }

  TKvBitmap& bitmap_;
  const GifFile& file_;
  TColor background_;
  bool bilevel_;
  struct Shown {
    Rect area;
    GifDisposal disposal;
  };

  TKvBitmap shown_{{}, kv1g, kvMemory};
  std::optional<Shown> last_;
  TKvPixelFormat format_ = kv1g;
};

// Draws the frames up to the wanted one, walking the file again from `start`.
void ComposeFrames(CodecCall& call, const GifFile& file, int64_t start, bool bilevelFrames) {
  TIOParamsVals& params = call.params;
  const int last = std::clamp(params.GifImageIndex, 0, file.FrameCount() - 1);
  TKvProgressRecord decoding = last == 0 ? call.progress : call.progress.Silent();
  RowProgress frames(call.progress, file.FrameCount());
  Canvas canvas(call.bitmap, file, bilevelFrames, params.GifBackground);
  WorkBudget& budget = CallBudget();
  call.stream.SetPosition(start);
  GifWalk walk(call.stream);
  while (const GifFrame* frame = walk.Next()) {
    if (frame->number > last) break;
    walk.LendStream();
    // The wanted frame is part of the result, which is not charged.
    budget.Spend(kWorkPerComposedFrame);
    if (frame->number < last) budget.Spend(frame->area.GetSize().Area(), kWorkPerComposedPixel);
    DecodeGIFIndexes(call.stream, file, frame, params, decoding,
                     [&](ConstByteSpan indexes) { canvas.Draw(*frame, params, indexes); });
    if (last > 0) frames.Report(frame->number);
  }
  canvas.Finish();
  params.GifAction = GifDisposal::kRestoreBackground;
  params.GifXPos = params.GifYPos = 0;
}

void ReadGIF(CodecCall& call) {
  if (call.paramsOnly) return PlainRead<DecodeGIF>(call);

  TIOParamsVals& params = call.params;
  AbortOnBadData(call.progress, [&] {
    const int64_t start = call.stream.Position();
    GifWalk walk(call.stream);
    std::optional<GifFrame> first;
    int firstInColors = INT_MAX;  // The number of the first frame that is not black and white.
    while (const GifFrame* frame = walk.Next()) {
      if (frame->number == 0) first = *frame;
      if (firstInColors == INT_MAX && !IsBilevelGifFrame(walk.File(), *frame)) {
        firstInColors = frame->number;
      }
    }
    walk.LendStream();
    GifFile& file = walk.File();
    DescribeGIF(file, params);
    call.imageCount = file.FrameCount();
    if (call.imageCount > 1) {
      const int last = std::clamp(params.GifImageIndex, 0, file.FrameCount() - 1);
      return ComposeFrames(call, file, start, firstInColors > last);
    }
    DecodeGIFFrame(call.stream, file, &*first, call.bitmap, params, call.progress,
                   /*paramsOnly=*/false);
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
