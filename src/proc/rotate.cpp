/*
 * Rotates bitmaps by any angle, turning multiples of 90 degrees exactly and resampling the rest.
 * RotateImage picks a method by pixel format and quality and carries the alpha channel along as a
 * bitmap of its own. The functions for particular formats check the format and then go through
 * RotatePixels, which chooses between the exact turn and a sampler. RotateToBitmap makes the same
 * choice but puts the result in another bitmap.
 */
#include "proc/rotate.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "model/size_gate.h"
#include "proc/quarter_turn.h"
#include "proc/rotate_samplers.h"

namespace kovra {
namespace {

constexpr PixelFormatSet kByteFormats = {kv8g, kv8p};

// An angle that is infinite or not a number counts as 0, and so as an exact turn. The sign is
// kept: -450 becomes -90.
double WithinOneTurn(double angle) { return std::isfinite(angle) ? std::fmod(angle, 360) : 0; }

// Nothing for a free angle.
std::optional<Turn> ExactTurn(double angle) {
  // Reducing first keeps the conversion to int below in range for huge angles. The number of
  // quarters then lies between -3 and 3.
  angle = WithinOneTurn(angle);
  if (!IsMultipleOf90(angle)) return std::nullopt;
  return TurnOfQuarters(Trunc(angle) / 90);
}

// Turns the pixels exactly where the angle allows it, and otherwise takes what the sampler makes.
template <class Sampler, class... Arguments>
void RotatePixels(TKvBitmap& bitmap, double angle, Sampler sampler, Arguments&&... arguments) {
  if (bitmap.IsEmpty()) return;
  // The test is whether a turn exists, so a turn by zero quarters also ends here.
  if (const std::optional<Turn> turn = ExactTurn(angle)) return TurnPixels(bitmap, *turn);
  bitmap.TakePixels(sampler(bitmap, WithinOneTurn(angle), arguments...));
}

// The least canvas that any of the rotations makes: the box around the turned image, less what the
// nearest rotation's sines of four decimals and each rounding can take off.
Size LeastCanvas(Size size, double angle) {
  const double radians = WithinOneTurn(angle) * std::numbers::pi / 180;
  const double cosine = std::abs(std::cos(radians));
  const double sine = std::abs(std::sin(radians));
  // For 100 by 50 at 30 degrees the box is about 111.6 by 93.3. The slack of 2.015 brings that
  // down to 109 by 91.
  const double slack = 1e-4 * (static_cast<double>(size.width) + size.height) + 2;
  const auto side = [&](double length) {
    return static_cast<int>(
        std::clamp(length - slack, 1.0, double{std::numeric_limits<int>::max()}));
  };
  return {side(size.width * cosine + size.height * sine),
          side(size.width * sine + size.height * cosine)};
}

}  // namespace

bool IsMultipleOf90(double angle) { return std::isfinite(angle) && std::fmod(angle, 90) == 0; }

void RotateImage(TKvBitmap& bitmap, double angle, bool antiAlias, TKvRotateQuality quality,
                 TColor background, TKvProgressRecord& progress) {
  if (const std::optional<Turn> turn = ExactTurn(angle)) return TurnImage(bitmap, *turn);
  if (!bitmap.IsEmpty()) {
    // This comes before any pixels are copied, and uses the lower bound so that the size is not
    // judged larger than the rotation would make it.
    RequireDeliverable(LeastCanvas(bitmap.GetSize(), angle), bitmap.GetPixelFormat());
  }

  // The alpha channel goes first, as a copy, so that a failure leaves the image as it was.
  TKvBitmap alpha;
  // Without an alpha channel this bitmap stays empty, and the rotations below return at once for
  // it, so no branch has to ask.
  if (bitmap.HasAlphaChannel()) alpha.Assign(*bitmap.AlphaChannel());
  // The alpha channel is rotated without reports, so that progress is counted for the image alone.
  TKvProgressRecord silent = progress.Silent();

  const TKvPixelFormat format = bitmap.GetPixelFormat();
  // Each branch gives the alpha channel the same sampler and grid as the image, so that the two
  // still match afterwards. The corners that the turn uncovers get 0 or black in the alpha
  // channel, whatever the background is.
  if (format == kv1g) {
    RotateGray8Nearest(alpha, angle, 0);
    RotateBitmap(bitmap, angle, antiAlias, ColorToRGBPixel(background), progress);
  } else if (format != kv24RGB) {
    RotateGeneric(alpha, angle, clBlack, silent);
    RotateGeneric(bitmap, angle, background, progress);
  } else if (antiAlias && quality != kvrqNearest) {
    RotateGray8Interpolated(alpha, angle, quality, 0);
    RotateInterpolated(bitmap, angle, quality, background, progress);
  } else {
    RotateGray8(alpha, angle, antiAlias, 0, silent);
    RotateBitmap(bitmap, angle, antiAlias, ColorToRGBPixel(background), progress);
  }
  // Attached last, once the bitmap has the turned pixels that this channel belongs to.
  if (!alpha.IsEmpty()) bitmap.AttachAlphaChannel(std::move(alpha));
}

void RotateBitmap(TKvBitmap& bitmap, double angle, bool antiAlias, TRGBPixel background,
                  TKvProgressRecord& progress) {
  if (bitmap.GetPixelFormat() == kv24RGB) {
    RotatePixels(bitmap, angle, ShearedCopy, antiAlias, background, progress);
  } else {
    // One bit can only hold black or white. A background counts as white if no channel is 0, so
    // (1, 1, 1) is white and (255, 255, 0) is black.
    const bool white = background.Red != 0 && background.Green != 0 && background.Blue != 0;
    Rotate1Bit(bitmap, angle, white, progress);
  }
}

void RotateGray8(TKvBitmap& bitmap, double angle, bool antiAlias, uint8_t background,
                 TKvProgressRecord& progress) {
  // Any other format returns unchanged and without an error, as in the other functions tied to a
  // format.
  if (!kByteFormats.Contains(bitmap.GetPixelFormat())) return;
  RotatePixels(bitmap, angle, ShearedCopy, antiAlias, GrayPixel(background), progress);
}

void Rotate1Bit(TKvBitmap& bitmap, double angle, bool background, TKvProgressRecord& progress) {
  if (bitmap.GetPixelFormat() != kv1g) return;
  RotatePixels(bitmap, angle, NearestCopy, NearestGrid::kFourDecimals, background, progress);
}

void RotateGray8Nearest(TKvBitmap& bitmap, double angle, uint8_t background) {
  if (!kByteFormats.Contains(bitmap.GetPixelFormat())) return;
  TKvProgressRecord silent;
  RotatePixels(bitmap, angle, NearestCopy, NearestGrid::kFourDecimals, background, silent);
}

void RotateInterpolated(TKvBitmap& bitmap, double angle, TKvRotateQuality quality,
                        TColor background, TKvProgressRecord& progress) {
  if (bitmap.GetPixelFormat() != kv24RGB) return;
  // Only bicubic is told apart here; every other quality takes the sampler's other mode.
  RotatePixels(bitmap, angle, InterpolatedCopy, quality == kvrqBicubic, ColorToRGBPixel(background),
               progress);
}

void RotateGray8Interpolated(TKvBitmap& bitmap, double angle, TKvRotateQuality quality,
                             uint8_t background) {
  if (!kByteFormats.Contains(bitmap.GetPixelFormat())) return;
  TKvProgressRecord silent;
  RotatePixels(bitmap, angle, InterpolatedCopy, quality == kvrqBicubic, GrayPixel(background),
               silent);
}

void RotateGeneric(TKvBitmap& bitmap, double angle, TColor background,
                   TKvProgressRecord& progress) {
  // There is no format check, and the background is passed on as a colour, not as a pixel.
  RotatePixels(bitmap, angle, NearestCopy, NearestGrid::kFramed, background, progress);
}

void RotateToBitmap(const TKvBitmap& source, TKvBitmap& dest, double angle, TColor background,
                    TKvProgressRecord& progress) {
  if (source.IsEmpty()) return dest.FreeImage();
  const std::optional<Turn> turn = ExactTurn(angle);
  // The new image is complete before dest takes it, so a failure while making it leaves dest with
  // its old one.
  dest.TakeImage(turn ? TurnedCopy(source, *turn)
                      : NearestCopy(source, WithinOneTurn(angle), NearestGrid::kUnframed,
                                    background, progress));
}

}  // namespace kovra
