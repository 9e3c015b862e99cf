// The stages that turn what a sensor saw into a picture.
#pragma once

#include "codecs/lib/raw/sensor_image.h"
#include "model/bitmap.h"
#include "model/progress.h"

namespace kovra::raw {

struct DevelopOptions {
  float gamma = 1;
  float brightness = 1;
  float redScale = 1;
  float blueScale = 1;
  bool autoWhiteBalance = false;
  bool cameraWhiteBalance = false;
  bool sixteenBits = false;
};

// Runs the stages below in their order, and reports progress from 70 to 90 per cent.
void Develop(SensorImage image, const Camera& camera, const DevelopOptions& options,
             TKvBitmap& bitmap, TKvProgressRecord& progress);

// Subtracts the black level and balances white.
void RawScaleColors(SensorImage& image, const Camera& camera, const DevelopOptions& options);

// In its place, for three-layer sensors: separates the colours and calms their noise.
void RawFoveonCorrect(SensorImage& image);

// Gives each pixel the colours that its filter kept out, except along the border.
void RawInterpolate(SensorImage& image, const Camera& camera);

// After the conversion, the fourth sample of a pixel is half the length of its colour vector.
inline constexpr int kMagnitude = 3;
inline constexpr int kMagnitudesPerBin = 8;
using MagnitudeHistogram = std::vector<uint32_t>;

MagnitudeHistogram RawConvertToRGB(SensorImage& image, Rect area, const Camera& camera,
                                   const DevelopOptions& options);

// Exposes the area so that only its brightest pixels clip, and bends its tones by the gamma.
void RawOutput(SensorImage& image, Rect area, const MagnitudeHistogram& histogram,
               const Camera& camera, const DevelopOptions& options, TKvBitmap& bitmap);

// Turns the diamond in a kv24RGB or kvRGB48 bitmap upright. Where the top row is black, its corner
// is taken to be in column `top`.
void RawUnrotate(TKvBitmap& bitmap, int top);

}  // namespace kovra::raw
