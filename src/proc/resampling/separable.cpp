// The engines that scale the rows first and the columns after them.
#include "model/bit_rows.h"
#include "model/rgb_rows.h"
#include "proc/resampling/axis.h"
#include "proc/resampling/engines.h"
#include "proc/row_window.h"

namespace kovra {
namespace {

// Tells how many scaled rows must be held at once for the second pass.
int LongestRun(const Axis& axis) {
  int longest = 0;
  for (const Axis::Run run : axis.Runs()) longest = std::max(longest, run.count);
  return longest;
}

void BitsToGray(ByteSpan gray, ConstByteSpan bits) {
  UnpackSamples(gray, bits, 1);
  // Negation in eight bits turns 1 into 255 and leaves 0 as it is.
  for (uint8_t& level : gray) level = static_cast<uint8_t>(-level);
}

// Bits are mixed as one channel of gray, and spread to three at the very end.
void ResampleSeparably(const TKvBitmap& source, TKvBitmap& dest, const Axis& columns,
                       const Axis& rows, TwoPassProgress progress) {
  const bool bilevel = source.GetPixelFormat() == kv1g;
  const TKvPixelFormat format = bilevel ? kv8g : source.GetPixelFormat();
  const int bitCount = PixelFormatBitCount(format);

  // Across may read past the end of a row, so each source row is first copied into a buffer that
  // has the spare bytes.
  Bytes padded(static_cast<size_t>(CalcRowLen(source.GetWidth(), bitCount) + Axis::kSpareBytes));
  const auto scaleRow = [&](int y, uint8_t* out) {
    if (bilevel) {
      BitsToGray(ByteSpan(padded).first(source.GetWidth()), source.Row(y));
    } else {
      CopyBytes(padded, source.Row(y).first(source.UsedRowLen()));
    }
    columns.Across(format, padded.data(), out);
  };

  // Across may also write past the row, so the window is wider by that many pixels, each at least
  // a byte. It has room for the longest run because Down needs all the rows of a run at the same
  // time.
  RowWindow window(dest.GetWidth() + Axis::kSpareBytes, LongestRun(rows), bitCount);
  std::vector<const uint8_t*> scaled;
  Bytes gray(bilevel ? dest.GetWidth() : 0);
  for (int y = 0; y < dest.GetHeight(); ++y) {
    const Axis::Run run = rows.Runs()[y];
    scaled.clear();
    // Neighbouring runs often share rows. The window is asked by source row number and given
    // scaleRow to make a row with.
    for (int i = 0; i < run.count; ++i) scaled.push_back(window.Row(run.first + i, scaleRow));
    if (bilevel) {
      rows.Down(format, y, scaled, gray);
      RowToRgb(dest.Pixels<TRGBPixel>(y), gray.data(), 0, kv8g, kGrayRamp);
    } else {
      rows.Down(format, y, scaled, dest.Row(y).first(dest.UsedRowLen()));
    }
    progress.Reach(y + 1, dest.GetHeight());
  }
}

// A box reaches from a pixel's own place to that of the next one, both included.
std::unique_ptr<Axis> FastLinearAxis(int sourceLength, int destLength, double slack) {
  // Only enlarging interpolates. An axis that keeps its length while the other one changes goes
  // through the boxes below.
  if (destLength > sourceLength) {
    return InterpolatingAxis(sourceLength, destLength, StepRounding::kTowardZero);
  }
  const double scale = static_cast<double>(destLength) / sourceLength;
  std::vector<Axis::Run> boxes;
  for (int i = 0; i < destLength; ++i) {
    const int first = Trunc(i / scale);
    // From 10 pixels to 5 the scale is 0.5, so box 1 covers pixels 2 to 4, and neighbouring boxes
    // share a pixel. The minimum stops the last box at its own first pixel, 8, where it would
    // otherwise reach 10, past the end.
    const int last = Trunc(std::min(i + 1, destLength - 1) / scale + slack);
    boxes.push_back({first, last - first + 1});
  }
  return AveragingAxis(boxes);
}

}  // namespace

void ResampleByKernel(const TKvBitmap& source, TKvBitmap& dest, TResampleFilter filter,
                      TKvProgressRecord& progress) {
  if (!PrepareResult(source, dest, ResampledFormat(source.GetPixelFormat(), filter))) return;
  const FilterKernel kernel = KernelOf(filter);
  const int steps = source.GetHeight() + dest.GetWidth();
  // The temporary axes live until the end of this full expression, which is as long as the call
  // needs its references to them.
  ResampleSeparably(source, dest, *KernelAxis(source.GetWidth(), dest.GetWidth(), kernel),
                    *KernelAxis(source.GetHeight(), dest.GetHeight(), kernel),
                    {progress, 1, steps, steps + 0.5});
}

void ResampleFastLinear(const TKvBitmap& source, TKvBitmap& dest, TKvProgressRecord& progress) {
  if (!PrepareResult(source, dest, ResampledFormat(source.GetPixelFormat(), rfFastLinear))) return;
  const Size from = source.GetSize();
  const Size to = dest.GetSize();
  // Equal sizes must leave here, because the inclusive boxes would average each pixel with the
  // next one.
  if (from == to) return dest.CopyFromTKvBitmap(source);

  const int steps = from.height + to.height;
  const TwoPassProgress reports(progress, 0, steps, steps + 0.5);
  if (source.GetPixelFormat() != kv1g) {
    // The slack keeps a column that a box ends on exactly from being rounded away.
    constexpr double kColumnSlack = 1e-10;
    ResampleSeparably(source, dest, *FastLinearAxis(from.width, to.width, kColumnSlack),
                      *FastLinearAxis(from.height, to.height, 0), reports);
  } else if (to.width < from.width && to.height < from.height) {
    // When both sides shrink, the set bits under each destination pixel are counted directly,
    // without a gray version of the rows.
    Resample1BitAveraged(source, Rect::Of(from), dest);
  } else {
    // If at least one side does not shrink, both axes interpolate, even one that does shrink and
    // so skips source pixels.
    ResampleSeparably(source, dest, *InterpolatingAxis(from.width, to.width, StepRounding::kDown),
                      *InterpolatingAxis(from.height, to.height, StepRounding::kDown), reports);
  }
}

}  // namespace kovra
