/*
 * Converts resolutions between pixels per metre and dots per inch, and fills in image parameters.
 * DescribeImage resets the resolution to the defaults, so a file's own has to be set after it.
 */
#include "model/resolution.h"

#include "model/settings.h"

namespace kovra {
namespace {

constexpr double kCentimetresPerInch = 2.54;

int DpiOr(int64_t pixelsPerMetre, int fallback) {
  // 11811 gives 300, while 10 rounds to 0 and takes the fallback.
  const int dpi = Round(static_cast<double>(pixelsPerMetre) / 100 * kCentimetresPerInch);
  return dpi > 0 ? dpi : fallback;
}

}  // namespace

void SetDpiFromPixelsPerMetre(TIOParamsVals& params, int64_t x, int64_t y) {
  params.SetDpi(DpiOr(x, DefaultDpiX), DpiOr(y, DefaultDpiY));
}

void DescribeImage(TIOParamsVals& params, Size size, int bitsPerSample, int samplesPerPixel) {
  params.Width = size.width;
  params.Height = size.height;
  params.BitsPerSample = bitsPerSample;
  params.SamplesPerPixel = samplesPerPixel;
  params.ColorMap.clear();
  params.SetDpi(DefaultDpiX, DefaultDpiY);
}

void DescribeImageOfDepth(TIOParamsVals& params, Size size, int bitsPerPixel) {
  if (bitsPerPixel <= 8) return DescribeImage(params, size, bitsPerPixel, 1);
  // 16 bits become three samples of 5, 24 three of 8, and 32 four of 8.
  DescribeImage(params, size, bitsPerPixel == 16 ? 5 : 8, bitsPerPixel == 32 ? 4 : 3);
}

int PixelsPerMetre(int dpi) { return std::max(Round(dpi / kCentimetresPerInch * 100), 0); }

}  // namespace kovra
