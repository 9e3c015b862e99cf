// Effects that shape a bitmap's alpha channel: drop shadows and rounded corners.
#pragma once

#include "model/bitmap.h"
#include "model/progress.h"

namespace kovra {

struct SoftShadowOptions {
  Point Offset;
  double Radius = 0;
  int Intensity = 100;   // From 0, a third as dark, to 100.
  bool Enlarge = false;  // Makes room for the shadow on all sides.
  TRGBPixel ShadowColor = kBlack;
};

// Both shadows need an alpha channel and kv24RGB or kv1g, where they are always black.
void SoftShadow(TKvBitmap& bitmap, const SoftShadowOptions& options, TKvProgressRecord& progress);

// The black shadow of what lies in a rectangle. A radius of 0 blurs over three by three pixels.
void ObjectShadow(TKvBitmap& bitmap, Point offset, double radius, Rect object);

void RoundCorners(TKvBitmap& bitmap, int radiusX, int radiusY);

}  // namespace kovra
