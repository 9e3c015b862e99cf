// The codes of the file formats that the library knows.
#pragma once

#include <cstdint>

namespace kovra {

// A format registered at run time may use any other value.
enum class TKvImageFormat : int32_t {
  iifUnknown = 0,
  iifTIFF = 1,
  iifGIF = 2,
  iifJPEG = 3,
  iifPCX = 4,
  iifBMP = 5,
  iifICO = 6,
  iifCUR = 7,
  iifPNG = 8,
  iifWMF = 9,
  iifEMF = 10,
  iifTGA = 11,
  iifPXM = 12,
  iifJP2 = 13,
  iifJ2K = 14,
  iifAVI = 15,
  iifWBMP = 16,
  iifPS = 17,
  iifPDF = 18,
  iifDCX = 19,
  iifCameraRAW = 20,
  iifRawPixels = 21,
  iifPSD = 24,
  iifKVV = 25,  // Vector objects.
  iifLYR = 26,  // Layers.
  iifALL = 27,  // Layers and vector objects.
  iifDICOM = 28,
};
using enum TKvImageFormat;

}  // namespace kovra
