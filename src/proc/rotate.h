// Rotation onto a canvas that is grown to hold the image.
#pragma once

#include "model/bitmap.h"
#include "model/progress.h"

namespace kovra {

enum class TKvRotateQuality : uint8_t { kvrqNearest, kvrqBilinear, kvrqBicubic };
using enum TKvRotateQuality;

// Angles are in degrees, counter-clockwise. With every routine a multiple of 90 is an exact turn,
// and an angle that is not finite turns nothing.
bool IsMultipleOf90(double angle);

// Chooses the workers for the image and for its alpha channel, whose new corners are transparent.
void RotateImage(TKvBitmap& bitmap, double angle, bool antiAlias, TKvRotateQuality quality,
                 TColor background, TKvProgressRecord& progress);

// ---- The workers turn the pixels alone, and leave other formats than their own as they are.

// Three shears, for kv24RGB (kv1g goes to Rotate1Bit) and for kv8g and kv8p.
void RotateBitmap(TKvBitmap& bitmap, double angle, bool antiAlias, TRGBPixel background,
                  TKvProgressRecord& progress);
void RotateGray8(TKvBitmap& bitmap, double angle, bool antiAlias, uint8_t background,
                 TKvProgressRecord& progress);

// The nearest pixel, for kv1g and for kv8g and kv8p.
void Rotate1Bit(TKvBitmap& bitmap, double angle, bool background, TKvProgressRecord& progress);
void RotateGray8Nearest(TKvBitmap& bitmap, double angle, uint8_t background);

// Bilinear or bicubic, for kv24RGB and for kv8g and kv8p.
void RotateInterpolated(TKvBitmap& bitmap, double angle, TKvRotateQuality quality,
                        TColor background, TKvProgressRecord& progress);
void RotateGray8Interpolated(TKvBitmap& bitmap, double angle, TKvRotateQuality quality,
                             uint8_t background);

// The nearest pixel, for every format. The background is a value of TKvBitmap::Fill.
void RotateGeneric(TKvBitmap& bitmap, double angle, TColor background, TKvProgressRecord& progress);

// Much the same into another bitmap, which is left without an alpha channel.
void RotateToBitmap(const TKvBitmap& source, TKvBitmap& dest, double angle, TColor background,
                    TKvProgressRecord& progress);

}  // namespace kovra
