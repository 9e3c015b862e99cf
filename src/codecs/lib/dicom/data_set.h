// The walk over the data elements of a DICOM file, up to its pixel data.
#pragma once

#include <string>

#include "model/byte_reader.h"
#include "model/metadata/dicom_tags.h"
#include "platform/geometry.h"

namespace kovra {

enum class DicomCoding : uint8_t { kPlain, kRunLength, kBaselineJpeg, kLosslessJpeg, kUnsupported };

// What the elements outside any sequence say about the image.
struct TDICOMContext {
  static constexpr double kNotGiven = -1;

  DicomCoding coding = DicomCoding::kPlain;
  ByteOrder order = ByteOrder::kLittle;
  Size size;
  int frames = 1;
  int samplesPerPixel = 1;
  std::string photometric;
  bool planar = false;
  bool isSigned = false;
  int bitsAllocated = 0;
  int bitsStored = 0;
  double windowCenter = kNotGiven;
  double windowWidth = kNotGiven;
  double rescaleIntercept = 0;
  double rescaleSlope = 1;

  bool hasPixelData = false;
  bool encapsulated = false;
};

// Steps over the preamble and "DICM" if they come next.
bool SkipDicomPreamble(ByteReader& reader);

// Appends the elements to `tags`, and leaves the reader at the value of the pixel data.
TDICOMContext ReadDicomDataSet(ByteReader& reader, TKvDICOMTags& tags);

// The joined fragments of a frame of encapsulated pixel data. With an offset table `frame` is
// limited to the frames that there are; without one the first is read.
Bytes ReadDicomFragments(ByteReader& reader, const TDICOMContext& image, int& frame);

}  // namespace kovra
