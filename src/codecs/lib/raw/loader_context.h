// What the sensor loaders work with, and the loaders themselves.
#pragma once

#include "codecs/lib/raw/loaders.h"

namespace kovra::raw {

using Samples = std::span<const uint16_t>;

// One run of a loader.
struct TRawContext {
  // Calls `load` for each row, reporting progress.
  template <class LoadRow>
  void ForEachRow(int rows, LoadRow load) {
    RowProgress firstHalf(progress, 2.0 * rows);
    for (int row = 0; row < rows; ++row) {
      firstHalf.Report(row);
      load(row);
    }
  }

  // Takes samples at a position that counts the margins, and returns those inside the picture.
  Samples Store(int rawRow, Samples samples, int rawColumn = 0);

  // The black level becomes the mean of the samples that lay left and right of the picture.
  void TakeBlackFromMaskedColumns();

  // The bytes from an offset on, as far as coded samples can reach. They last until the next read.
  ConstByteSpan CodedData(int64_t offset);

  RawFile& file;
  const Camera& camera;
  const CameraCodes& codes;
  SensorImage& image;
  TKvProgressRecord& progress;
  int64_t maskedSum = 0;
  int64_t maskedCount = 0;
};

// Samples of equal length, highest bit first.
struct Packing {
  int bits = 0;
  int shift = 0;      // To the left, which brings a sample to 14 bits; to the right when negative.
  int wordBytes = 1;  // The bits run through little-endian words of this size.
  bool byteAfterTen = false;  // Every tenth sample is followed by a spare byte.
};

class RowUnpacker {
 public:
  RowUnpacker(RawFile& file, Packing packing) : file_(file), packing_(packing) {}

  int64_t BitsOf(int count) const;

  // Fewer samples at the end of the file. They last until the next call.
  std::span<uint16_t> At(int64_t offset, int count) { return AtBit(8 * offset, count); }
  std::span<uint16_t> AtBit(int64_t position, int count);

 private:
  RawFile& file_;
  Packing packing_;
  Bytes reordered_;
  std::vector<uint16_t> samples_;
};

// Turns 12-bit codes into samples of 14 bits: in proportion, or by the curve in a Kodak file.
class ToneCurve {
 public:
  explicit ToneCurve(TRawContext& context);

  uint16_t operator()(int code) const { return samples_[std::clamp(code, 0, kCodes - 1)]; }

 private:
  static constexpr int kCodes = 4096;

  void RawLoadCurve(TRawContext& context);

  std::array<uint16_t, kCodes> samples_;
};

// Plain rows, in packed_loaders.cpp.
void RawLoadEightBit(TRawContext& context);
void RawLoadUnpacked(TRawContext& context);
void RawLoadPacked12(TRawContext& context);
void RawLoadPowerShotA5(TRawContext& context);
void RawLoadQv5700(TRawContext& context);
void RawLoadIxpress(TRawContext& context);
void RawLoadNucore(TRawContext& context);
void RawLoadRollei(TRawContext& context);

// The even rows and then the odd ones, in interlaced_loaders.cpp.
void RawLoadPowerShot600(TRawContext& context);
void RawLoadNikon12(TRawContext& context);
void RawLoadNikonE2100(TRawContext& context);
void RawLoadNikonE950(TRawContext& context);
void RawLoadOlympusFields(TRawContext& context);

// Sensors at 45 degrees, in fuji_loaders.cpp.
void RawLoadFujiS2Pro(TRawContext& context);
void RawLoadFujiS5000(TRawContext& context);
void RawLoadFujiS7000(TRawContext& context);
void RawLoadFujiF700(TRawContext& context);

// Rows behind a key, in scrambled_loaders.cpp.
void RawLoadPhaseOne(TRawContext& context);
void RawLoadSony(TRawContext& context);

// Huffman-coded differences, in huffman_loaders.cpp and canon_loader.cpp.
void RawLoadLosslessJpeg(TRawContext& context);
void RawLoadNikonCompressed(TRawContext& context);
void RawLoadFoveon(TRawContext& context);
void RawLoadCanonCompressed(TRawContext& context);

// In kodak_loaders.cpp and radc_loader.cpp.
void RawLoadKodakPlain(TRawContext& context);
void RawLoadKodakCompressed(TRawContext& context);
void RawLoadKodakYuv(TRawContext& context);
void RawLoadKodakDc120(TRawContext& context);
void RawLoadKodakDc120Jpeg(TRawContext& context);
void RawLoadKodakRadc(TRawContext& context);

}  // namespace kovra::raw
