/*
 * Reads GIF frames into bitmaps and fills the parameters that describe them. DecodeGIF walks the
 * whole file, keeps the wanted frame, and then describes the file and decodes that frame. Frame
 * decoding goes through DecodeGIFIndexes, which describes the frame first, because the steps that
 * store pixels take size, colours and format from the parameters. The indexes then go to a
 * callback, which for a bitmap stores the pixels and after them the transparency.
 */
#include "codecs/raster/gif/gif.h"
#include "codecs/raster/lzw.h"
#include "model/bit_rows.h"
#include "model/resolution.h"
#include "model/settings.h"
#include "model/size_gate.h"

namespace kovra {
namespace {

// Without any table the colours are the reader's choice, and should begin with black and white.
std::vector<TRGBPixel> ColorsOf(const GifFile& file, const GifFrame& frame) {
  // The frame's own table goes before the one of the file.
  if (!frame.colors.empty()) return frame.colors;
  if (!file.colors.empty()) return file.colors;
  std::vector<TRGBPixel> colors(kGrayRamp.begin(), kGrayRamp.end());
  colors[1] = kWhite;
  return colors;
}

void DescribeFrame(const GifFile& file, const GifFrame& frame, TIOParamsVals& params) {
  std::vector<TRGBPixel> colors = ColorsOf(file, frame);
  DescribeImage(params, frame.area.GetSize(), ColorCountToBits(colors.size()), 1);
  params.GifXPos = frame.area.left;
  params.GifYPos = frame.area.top;
  params.GifInterlaced = frame.interlaced;
  params.GifDelayTime = frame.delay;
  params.GifAction = frame.disposal;
  // An index beyond the table names no colour that a later save could leave out.
  params.GifTransparent = frame.transparent && frame.transparentIndex < colors.size();
  // The padded palette allows a look-up past the table's end. With 4 colours and transparent index
  // 7, GifTransparent is false, but a colour is still read here.
  params.GifTransparentColor = PaddedPalette(colors)[frame.transparentIndex];
  // Moved last, since the lines above still read the table.
  params.ColorMap = std::move(colors);
}

Bytes ReadIndexes(TStream& stream, const GifFrame& frame, const TIOParamsVals& params) {
  const Size size = frame.area.GetSize();
  stream.SetPosition(frame.data.begin);
  // Beside the result, which the block bounds, the LZW data can make no more than this.
  RequirePlausibleSize(frame.data.end - frame.data.begin, size, Density::Most(kLzwExpansion));

  // A decoder given in the parameters goes before the global hook. Whichever is taken must leave
  // the stream where it was when it fails, because the check after the call knows a failure only
  // by that.
  const TGIFLZWDecodeProc decode = params.GifLzwDecoder ? params.GifLzwDecoder : GIFLZWDecodeHook;
  Require(decode != nullptr, "There is no LZW decoder");
  Bytes indexes(BufferLength(size.Area()));
  decode(stream, size, frame.interlaced, indexes);
  Require(stream.Position() != frame.data.begin, "Invalid LZW data");
  return indexes;
}

ConstByteSpan RowOf(ConstByteSpan indexes, const TKvBitmap& bitmap, int y) {
  // The width is widened first, so that the row's offset is not computed in int, which a large
  // frame could overflow.
  const auto width = static_cast<size_t>(bitmap.GetWidth());
  return indexes.subspan(y * width, width);
}

// Needs the parameters as DescribeFrame left them. In kv1g an index is the pixel's bit itself,
// which works because that format is chosen only for a table of black, then white. The other
// formats use a padded palette, as a pixel may hold an index beyond the table, while
// QuantizeColors keeps the count of the real colours.
void StorePixels(ConstByteSpan indexes, TKvBitmap& bitmap, const TIOParamsVals& params) {
  const TKvPixelFormat format = GifFrameFormat(params);
  const ColorTable palette = PaddedPalette(params.ColorMap);
  bitmap.AllocateFresh({params.Width, params.Height}, format);
  if (format == kv8p) {
    bitmap.SetPalette(palette);
    bitmap.QuantizeColors = params.ColorMapCount();
  }
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    const ConstByteSpan row = RowOf(indexes, bitmap, y);
    switch (format) {
      case kv1g: PackSamples(bitmap.Row(y), row, 1); break;
      case kv8p: CopyBytes(bitmap.Row(y), row); break;
      default: ApplyPalette(bitmap.Pixels<TRGBPixel>(y), row, palette);
    }
  }
}

void StoreTransparency(ConstByteSpan indexes, uint8_t transparentIndex, TKvBitmap& bitmap) {
  // When no pixel has the index, the alpha channel is not even asked for, and the frame stays as
  // stored.
  if (std::memchr(indexes.data(), transparentIndex, indexes.size()) == nullptr) return;
  TKvBitmap& alpha = *bitmap.GetAlphaChannel();
  alpha.Full = false;
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    std::ranges::transform(RowOf(indexes, bitmap, y), alpha.GetScanline(y),
                           [=](uint8_t index) { return index == transparentIndex ? 0 : 255; });
  }
}

}  // namespace

// Call it after the walk has passed the last frame, or the frame count and comments are
// incomplete. The comments are moved out of `file` and added to those already in the parameters,
// so a second call adds none twice. The check for an empty file comes last, so the screen size and
// an ImageCount of 0 are set even when it raises.
void DescribeGIF(GifFile& file, TIOParamsVals& params) {
  params.GifVersion = file.version;
  params.GifWinWidth = file.screen.width;
  params.GifWinHeight = file.screen.height;
  params.GifRatio = file.ratio;
  // Without a table for the whole file, GifBackground keeps its earlier value.
  if (!file.colors.empty()) params.GifBackground = PaddedPalette(file.colors)[file.backgroundIndex];
  params.GifComments.insert(params.GifComments.end(),
                            std::make_move_iterator(file.comments.begin()),
                            std::make_move_iterator(file.comments.end()));
  file.comments.clear();
  params.SamplesPerPixel = 1;
  params.SetDpi(DefaultDpiX, DefaultDpiY);
  params.SetImageCount(file.FrameCount());
  Require(file.FrameCount() > 0, "The GIF file has no image");
}

// Without a copy of the table, since a walk asks it of every frame.
bool IsBilevelGifFrame(const GifFile& file, const GifFrame& frame) {
  const std::vector<TRGBPixel>& colors = frame.colors.empty() ? file.colors : frame.colors;
  return colors.size() == 2 && colors[0] == kBlack && colors[1] == kWhite;
}

TKvPixelFormat GifFrameFormat(const TIOParamsVals& params) {
  // The order counts: black then white gives kv1g, whatever NativePixelFormat says, while white
  // then black does not.
  if (params.ColorMap == std::vector{kBlack, kWhite}) return kv1g;
  return params.NativePixelFormat ? kv8p : kv24RGB;
}

void DecodeGIFIndexes(TStream& stream, const GifFile& file, const GifFrame* frame,
                      TIOParamsVals& params, TKvProgressRecord& progress, const IndexesUser& use) {
  RowProgress percent(progress, 100);
  percent.Report(0);
  if (frame != nullptr) {
    percent.Report(kGifPercentBefore);
    DescribeFrame(file, *frame, params);
    if (use) {
      // Covers `use` as well as the reading, so the callback runs before the keeper is released.
      const PositionKeeper keeper(stream);
      const Bytes indexes = ReadIndexes(stream, *frame, params);
      percent.Report(kGifPercentAfter);
      use(indexes);
    }
  }
  percent.Report(100);
}

void DecodeGIFFrame(TStream& stream, const GifFile& file, const GifFrame* frame, TKvBitmap& bitmap,
                    TIOParamsVals& params, TKvProgressRecord& progress, bool paramsOnly) {
  // Left empty when only parameters are wanted, which makes DecodeGIFIndexes skip the pixels. The
  // callback may use `frame` unchecked, since it is not called without one.
  IndexesUser store;
  if (!paramsOnly) {
    store = [&](ConstByteSpan indexes) {
      StorePixels(indexes, bitmap, params);
      // Asks the frame, not GifTransparent, so pixels whose transparent index lies beyond the
      // table still become transparent.
      if (frame->transparent) StoreTransparency(indexes, frame->transparentIndex, bitmap);
    };
  }
  DecodeGIFIndexes(stream, file, frame, params, progress, store);
}

void DecodeGIF(TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress, bool paramsOnly) {
  if (progress.Aborted()) return;
  AbortOnBadData(progress, [&] {
    GifWalk walk(stream);
    std::optional<GifFrame> wanted;
    // The walk goes on past the wanted frame, because ImageCount needs them all. If no number
    // matches, `wanted` stays empty and only the file is described.
    while (const GifFrame* frame = walk.Next()) {
      if (frame->number == params.GifImageIndex) wanted = *frame;
    }
    walk.LendStream();
    DescribeGIF(walk.File(), params);
    DecodeGIFFrame(stream, walk.File(), wanted ? &*wanted : nullptr, bitmap, params, progress,
                   paramsOnly);
  });
}

}  // namespace kovra
