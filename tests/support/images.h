// Pictures for tests: made up, read from and written to netpbm files, and compared.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "model/bitmap.h"

namespace kovra {

inline constexpr TKvPixelFormat kAllPixelFormats[] = {kv1g,  kv8p,   kv8g,    kv16g,    kv24RGB,
                                                      kv32f, kvCMYK, kvRGB48, kvCIELab, kv32RGB};
inline constexpr TKvLocation kAllLocations[] = {kvMemory, kvFile, kvTBitmap};

// An empty bitmap that really keeps its rows there, however small they are.
TKvBitmap BitmapIn(TKvLocation location);

// A colourful picture without any symmetry, the same on every call.
TKvBitmap TestPicture(Size size, TKvPixelFormat format = kv24RGB, TKvLocation location = kvMemory);

// Gives a bitmap an alpha channel that runs from transparent to opaque.
void AddTestAlpha(TKvBitmap& bitmap);

// Binary PGM, PPM and PAM files of 8 bits, as kv24RGB with the alpha channel of a PAM. This is how
// an independent tool's pixels reach a test without passing through the library's own codecs.
TKvBitmap ParseNetpbm(ConstByteSpan file);
TKvBitmap ReadNetpbm(const std::filesystem::path& path);
void WritePpm(const std::filesystem::path& path, const TKvBitmap& bitmap);

// Compare the colours in any two pixel formats, and the alpha values (opaque where there are none).
testing::AssertionResult SameColors(const TKvBitmap& actual, const TKvBitmap& expected,
                                    int tolerance = 0);
testing::AssertionResult SameAlpha(const TKvBitmap& actual, const TKvBitmap& expected,
                                   int tolerance = 0);

// The mean difference per channel, for lossy results; infinite when the sizes differ.
double MeanDifference(const TKvBitmap& a, const TKvBitmap& b);

void PrintTo(TRGBPixel pixel, std::ostream* out);
void PrintTo(Size size, std::ostream* out);
void PrintTo(TKvPixelFormat format, std::ostream* out);

}  // namespace kovra
