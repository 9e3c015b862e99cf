// The lossless process of JPEG (ITU-T T.81, annex H), as DICOM and camera-raw files use it.
#pragma once

#include "codecs/lib/prefix_code.h"
#include "platform/geometry.h"

namespace kovra {

class ByteReader;

// The most samples that one byte of coded data can stand for.
inline constexpr double kLosslessJpegDensity = 8;

struct LosslessJpegFrame {
  Size size;
  int components = 0;
  int precision = 0;  // Bits per sample.

  int SamplesPerRow() const { return size.width * components; }
};

// Decodes a row at a time. Damage inside the coded samples cannot be detected.
class LosslessJpegDecoder {
 public:
  // Raises EBadData unless the headers describe a lossless image in a single scan.
  explicit LosslessJpegDecoder(ConstByteSpan image);
  LosslessJpegDecoder(const LosslessJpegDecoder&) = delete;
  LosslessJpegDecoder& operator=(const LosslessJpegDecoder&) = delete;

  const LosslessJpegFrame& Frame() const { return frame_; }

  // True once the coded data is used up; further rows are zero.
  bool AtEnd() const { return bits_.AtEnd() && nextInterval_ + 1 >= intervalStarts_.size(); }

  // The components of each pixel in turn, not shifted by the point transform. The samples last
  // until the next call.
  std::span<const uint16_t> NextRow();

 private:
  struct Table {
    int identifier = 0;
    PrefixCode code;
  };

  void ReadHeaders(ByteReader& reader);
  void ReadFrameHeader(ByteReader& segment);
  void ReadTables(ByteReader& segment);
  void ReadScanHeader(ByteReader& segment);
  void ChooseTables(std::span<const int> selectors);
  void Unstuff(ConstByteSpan scan);

  void StartInterval();
  void DecodePixels(int first, int end, int predictor);
  template <class Predict>
  void DecodeRun(int first, int end, Predict predict);

  LosslessJpegFrame frame_;
  int predictor_ = 0;
  int pointTransform_ = 0;
  int restartInterval_ = 0;
  std::vector<Table> tables_;
  std::vector<size_t> tableOfComponent_;

  Bytes data_;
  std::vector<size_t> intervalStarts_;  // In data_, followed by its end.
  size_t nextInterval_ = 0;
  int64_t pixelsToRestart_ = 0;
  BitReader bits_;

  std::vector<uint16_t> row_;
  std::vector<uint16_t> above_;
};

// A whole image, top row first. An image of precision 8 needs 8-bit samples and any other 16-bit
// ones. False when it cannot be decoded, or does not suit or fit the destination.
bool DecodeLosslessJpeg(ConstByteSpan image, std::span<uint8_t> dest);
bool DecodeLosslessJpeg(ConstByteSpan image, std::span<uint16_t> dest);

}  // namespace kovra
