/*
 * Takes the input through the camera raw code by two roads. If IdentifyRaw recognizes a camera,
 * FuzzSensor loads and develops a shrunken version of it directly. Whether or not it did, the
 * unchanged input then goes to DecodeCameraRaw through FuzzReader.
 */
#include "codecs/lib/raw/camera_raw.h"

#include "codecs/lib/raw/develop.h"
#include "codecs/lib/raw/identify.h"
#include "codecs/lib/raw/loaders.h"
#include "support/reader.h"

namespace kovra::raw {
namespace {

// Most cameras have megapixels and keep their keys far into the file. So that small inputs reach
// their loaders, the sensor is cut down and the input repeated; stand-ins serve as code tables.
void FuzzSensor(ConstByteSpan input, Camera camera) {
  // One loader keeps its full width; the others get at most 300 columns.
  const int columns = camera.loader == Loader::kKodakDc120Jpeg ? camera.size.width : 300;
  camera.size = {std::min(camera.size.width, columns), std::min(camera.size.height, 4)};
  camera.rawSize.height = std::min(camera.rawSize.height, 16);
  if (camera.rawSize.width > 5200) camera.rawSize.width = columns;
  // Wraps the offset into the first copy of the input: with 1200 bytes, 5000 becomes 200.
  camera.dataOffset %= std::ssize(input);
  Bytes repeated;
  while (repeated.size() < 210'000) repeated.insert(repeated.end(), input.begin(), input.end());

  std::vector<CameraCodes::RadcWord> radc;
  // This makes 18 tables of 16 words, whose second values run from 0 to 8 and then from 0 to 6.
  for (int i = 0; i < 18 * 16; ++i) radc.push_back({4, i % 16 % 9});
  CameraCodes codes{.radc = radc};
  codes.canon.fill({input.last(input.size() / 2), input.last(input.size() / 4)});

  // The low five bits of the last input byte switch the options, so mutations reach their
  // combinations. A last byte of 5 sets bits 0 and 2: separate greens and automatic white balance.
  const auto option = [&](int bit) { return (input.back() >> bit & 1) != 0; };
  if (option(0)) SeparateGreens(camera);
  RawFile file(repeated);
  file.order = file.OrderAt(0);
  TKvBitmap bitmap;
  LocalProgress progress;
  AbortOnBadData(progress, [&] {
    Develop(
        LoadSensor(file, camera, progress, option(1), codes), camera,
        {.autoWhiteBalance = option(2), .cameraWhiteBalance = option(3), .sixteenBits = option(4)},
        bitmap, progress);
  });
}

void Fuzz(ConstByteSpan input) {
  RawFile file(input);
  const std::optional<Camera> camera = IdentifyRaw(file);
  if (camera) FuzzSensor(input, *camera);
  FuzzReader(input, DecodeCameraRaw,
             [](TIOParamsVals& params) { params.RawAutoAdjustColors = true; });
}

}  // namespace
}  // namespace kovra::raw

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kovra::raw::Fuzz({data, size});
  return 0;
}
