/*
 * Supplies the workers that change pixels or colours and hands them to RunOnSelection or
 * RunOnImage, which take care of undo, format and events. Both colour reductions work on kv24RGB
 * and share ReduceColors, which chooses between the quantizer and two 1-bit conversions. The
 * lambdas may capture by reference because the frame runs them before it returns.
 */
#include "model/quantizer.h"
#include "model/threshold.h"
#include "proc/adjust.h"
#include "proc/fill.h"
#include "proc/image_proc.h"
#include "proc/palette_conversion.h"

namespace kovra {
namespace {

constexpr PixelFormatSet kAnyFormat;

// 0 per cent gives kUnitFactor itself, 50 gives one and a half times as much, and -100 gives 0.
int PercentToFactor(int percent) { return Trunc((percent / 100.0 + 1) * kUnitFactor); }

void ReduceColors(TKvBitmap& image, int numColors, std::span<TRGBPixel> palette, bool thresholdMode,
                  TKvProgressRecord& progress) {
  // Above the quantizer's limit the colours stay as they are, in the kv24RGB that the frame has
  // provided.
  if (numColors > TKvQuantizer::kMaxColorCount) return;
  if (numColors > 2) return QuantizeBitmap(image, numColors, palette, progress);

  if (thresholdMode) {
    ConvertTo1BitThreshold(image, kMeanColorThreshold, progress);
  } else {
    ConvertTo1BitOrdered(image, progress);
  }
  // A 1-bit result has fixed colours, so they are reported in the order black, white. ConvertTo
  // passes an empty palette.
  constexpr std::array kBilevel = {kBlack, kWhite};
  CopyBytes(BytesOf(palette), BytesOf(std::span(kBilevel)));
}

}  // namespace

void TImageProc::Fill(TRGBPixel color) {
  RunOnSelection(kAnyFormat, "Fill",
                 [&](TKvBitmap& target, Rect area, TKvProgressRecord& progress) {
                   FillBitmapRect(target, area, color, progress);
                 });
}

void TImageProc::Negative() { RunOnSelection(kAnyFormat, "Negative", NegativeRect); }

void TImageProc::ConvertToGray() { RunOnSelection(kAnyFormat, "ConvertToGray", ConvertToGrayRect); }

void TImageProc::AdjustBrightnessContrastSaturation(int brightness, int contrast, int saturation) {
  RunOnSelection({kv24RGB}, "AdjustBrightnessContrastSaturation",
                 [&](TKvBitmap& target, Rect, TKvProgressRecord& progress) {
                   // Contrast goes through as the plain number; only brightness and saturation
                   // become factors.
                   ApplyBrightnessContrastSaturation(target, PercentToFactor(brightness), contrast,
                                                     PercentToFactor(saturation), progress);
                 });
}

void TImageProc::Clear() {
  RunOnImage(kAnyFormat, "Clear",
             [&](TKvBitmap& image, TKvProgressRecord&) { image.Fill(Background()); });
}

void TImageProc::Flip(TKvFlipDirection direction) {
  RunOnImage(kAnyFormat, "Flip",
             [&](TKvBitmap& image, TKvProgressRecord&) { FlipBitmap(image, direction); });
}

void TImageProc::Rotate(double angle, bool antiAlias, TKvRotateQuality antialiasMode,
                        TColor background) {
  // Leaves before the frame, so that an angle of 0 costs no undo entry and fires no event.
  if (angle == 0) return;
  if (background == kOwnBackground) background = Background();
  RunOnImage(kAnyFormat, "Rotate " + FloatToStrDot(angle),
             [&](TKvBitmap& image, TKvProgressRecord& progress) {
               RotateImage(image, angle, antiAlias, antialiasMode, background, progress);
             });
}

void TImageProc::ConvertTo(int numColors, bool thresholdMode) {
  RunOnImage({kv24RGB}, "ConvertTo " + std::to_string(numColors),
             [&](TKvBitmap& image, TKvProgressRecord& progress) {
               ReduceColors(image, numColors, {}, thresholdMode, progress);
             });
}

void TImageProc::ConvertToPalette(int numColors, std::span<TRGBPixel> palette, bool thresholdMode) {
  // Here a count of 0 does nothing at all, whereas ConvertTo turns it into a 1-bit image.
  if (numColors == 0) return;
  RunOnImage({kv24RGB}, "ConvertToPalette", [&](TKvBitmap& image, TKvProgressRecord& progress) {
    ReduceColors(image, numColors, palette, thresholdMode, progress);
  });
}

}  // namespace kovra
