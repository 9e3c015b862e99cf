/*
 * Runs the developing stages on one working image, which each stage changes in place, until
 * RawOutput fills the bitmap. The histogram from RawConvertToRGB covers the same area that
 * RawOutput exposes, so both must get the same rectangle. A cancelled run leaves through EAbort
 * between stages. Turning a diamond upright works on the finished bitmap alone.
 */
#include "codecs/lib/raw/develop.h"

namespace kovra::raw {
namespace {

constexpr int kPercentBalanced = 70;
constexpr int kPercentConverted = 85;
constexpr int kPercentOutput = 90;

void ReportStage(const TKvProgressRecord& progress, int percent) {
  progress.Report(percent);
  if (progress.Aborted()) throw EAbort();
}

// Returns the column of the diamond's top in the bitmap, if the sensor lies at 45 degrees.
std::optional<int> DevelopUnturned(SensorImage image, const Camera& camera,
                                   const DevelopOptions& options, TKvBitmap& bitmap,
                                   const TKvProgressRecord& progress) {
  // Interpolation leaves the border of a mosaic incomplete, so one pixel is cut from each side:
  // 100 x 80 becomes 98 x 78.
  const int margin = image.IsMosaic() ? 1 : 0;
  const Rect area{margin, margin, image.GetSize().width - margin, image.GetSize().height - margin};
  Require(!area.IsEmpty(), "The sensor is too small");

  if (camera.loader == Loader::kFoveon) {
    RawFoveonCorrect(image);
  } else {
    RawScaleColors(image, camera, options);
  }
  ReportStage(progress, kPercentBalanced);

  if (image.IsMosaic()) RawInterpolate(image, camera);
  const MagnitudeHistogram histogram = RawConvertToRGB(image, area, camera, options);
  ReportStage(progress, kPercentConverted);

  RawOutput(image, area, histogram, camera, options, bitmap);
  ReportStage(progress, kPercentOutput);
  if (!image.diamondTop) return std::nullopt;
  // Converts the column to bitmap coordinates: 1000 with no shrinking and a margin of 1 becomes
  // 999.
  return (*image.diamondTop >> image.Shrink()) - margin;
}

}  // namespace

// The working image is gone by the time that turning needs memory.
void Develop(SensorImage image, const Camera& camera, const DevelopOptions& options,
             TKvBitmap& bitmap, TKvProgressRecord& progress) {
  const auto top = DevelopUnturned(std::move(image), camera, options, bitmap, progress);
  if (top) RawUnrotate(bitmap, *top);
}

}  // namespace kovra::raw
