// Camera files put together by hand, and the sensor images that come out of them.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "codecs/lib/raw/loaders.h"
#include "platform/color.h"

namespace kovra::raw {

struct TiffTag {
  int tag = 0;
  int64_t value = 0;
  int64_t count = 1;
};

struct HeapRecord {
  int type = 0;
  Bytes data;
};

// A file that is written by position, and grows with zeros.
class RawBuilder {
 public:
  explicit RawBuilder(ByteOrder order = ByteOrder::kBig) : order_(order) {}

  RawBuilder& Put(int64_t at, ConstByteSpan data);
  RawBuilder& Text(int64_t at, std::string_view text) { return Put(at, AsBytes(text)); }
  RawBuilder& Words(int64_t at, const std::vector<int>& words);
  RawBuilder& Longs(int64_t at, const std::vector<int64_t>& longs);
  RawBuilder& Directory(int64_t at, const std::vector<TiffTag>& tags, int64_t next = 0);
  RawBuilder& Resize(int64_t size);

  Bytes bytes;

 private:
  ByteOrder order_;
};

// Where CameraTiff says that the sensor data lies. The 400 bytes before it are free.
inline constexpr int kSensorOffset = 1024;

// A big-endian TIFF file with the names in its main directory and the size in a directory below.
RawBuilder CameraTiff(std::string_view make, std::string_view model, Size rawSize = {},
                      std::vector<TiffTag> sensorTags = {}, std::vector<TiffTag> mainTags = {});

// A little-endian heap, and a CIFF file around one whose first records give names and size.
Bytes Heap(const std::vector<HeapRecord>& records);
Bytes CameraCiff(std::string_view model, Size rawSize, std::vector<HeapRecord> records = {});

Bytes FlatJpeg(Size size, TColor color = 0x808080);

std::optional<Camera> Identify(ConstByteSpan file);

// The camera of a file, with a smaller sensor whose data lies at kSensorOffset.
Camera Shrunk(const RawBuilder& file, Size size, int rawWidth = 0);

SensorImage Load(const RawBuilder& file, const Camera& camera, const CameraCodes& codes = {});

// Whether each position has this sample in the colour of its filter, and nothing else.
testing::AssertionResult HasMosaic(SensorImage& image, const Camera& camera,
                                   const std::function<int(int x, int y)>& expected);

// A sample of so many bits that looks like noise.
int NoiseAt(int x, int y, int bits);

}  // namespace kovra::raw
