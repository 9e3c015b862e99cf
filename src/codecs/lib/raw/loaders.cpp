/*
 * One table gives each loader its function and the number of pixels that a byte may stand for.
 * RequirePlausibleSensor uses the second to check the claimed size, and LoadSensor uses the first
 * to fill a new image. LoadSensor does not check the size itself, so the check has to come before
 * it.
 */
#include "codecs/lib/raw/loaders.h"

#include "codecs/lib/raw/loader_context.h"
#include "model/size_gate.h"

namespace kovra::raw {
namespace {

struct LoaderEntry {
  void (*load)(TRawContext&);
  double pixelsPerByte = 1;  // The most that a byte stands for in real files.
};

// Without a default label, a compiler that checks switches over enums can report a loader that has
// no entry. kNone leaves the switch and raises EBadData.
LoaderEntry EntryOf(Loader loader) {
  using enum Loader;
  switch (loader) {
    case kCanonCompressed: return {RawLoadCanonCompressed, 128};
    case kEightBit: return {RawLoadEightBit};
    case kFoveon: return {RawLoadFoveon, 3};
    case kFujiF700: return {RawLoadFujiF700};
    case kFujiS2Pro: return {RawLoadFujiS2Pro};
    case kFujiS5000: return {RawLoadFujiS5000};
    case kFujiS7000: return {RawLoadFujiS7000};
    case kIxpress: return {RawLoadIxpress};
    case kKodakCompressed: return {RawLoadKodakCompressed, 2};
    case kKodakDc120: return {RawLoadKodakDc120};
    case kKodakDc120Jpeg: return {RawLoadKodakDc120Jpeg, 256};
    case kKodakPlain: return {RawLoadKodakPlain};
    case kKodakRadc: return {RawLoadKodakRadc, 32};
    case kKodakYuv: return {RawLoadKodakYuv, 2};
    case kLosslessJpeg: return {RawLoadLosslessJpeg, 8};
    case kNikon12: return {RawLoadNikon12};
    case kNikonCompressed: return {RawLoadNikonCompressed, 4};
    case kNikonE2100: return {RawLoadNikonE2100};
    case kNikonE950: return {RawLoadNikonE950};
    case kNucore: return {RawLoadNucore};
    case kOlympusFields: return {RawLoadOlympusFields};
    case kPacked12: return {RawLoadPacked12};
    case kPhaseOne: return {RawLoadPhaseOne};
    case kPowerShot600: return {RawLoadPowerShot600};
    case kPowerShotA5: return {RawLoadPowerShotA5};
    case kQv5700: return {RawLoadQv5700};
    case kRollei: return {RawLoadRollei};
    case kSony: return {RawLoadSony};
    case kUnpacked: return {RawLoadUnpacked};
    case kNone: break;
  }
  throw EBadData("The camera has no loader");
}

}  // namespace

void RequirePlausibleSensor(RawFile& file, const Camera& camera) {
  // An offset at or behind the end of the file gives zero or less, which the next line refuses.
  const int64_t available = file.Size() - camera.dataOffset;
  Require(available > 0, "The file has no sensor data");
  // Each side takes the larger value by itself, so a picture of 100 by 80 with a raw size of 110
  // by 70 is checked as 110 by 80. Loaders step through the file by either size.
  const Size extent{std::max(camera.size.width, camera.rawSize.width),
                    std::max(camera.size.height, camera.rawSize.height)};
  RequirePlausibleSize(available, extent,
                       Density::WithMargin(EntryOf(camera.loader).pixelsPerByte));
}

SensorImage LoadSensor(RawFile& file, const Camera& camera, TKvProgressRecord& progress,
                       bool halfSize, const CameraCodes& codes) {
  SensorImage image(camera, halfSize);
  // The context only refers to the image, which therefore has to exist first and outlive the load.
  // Empty codes are passed on as they are, and the RADC loader raises an error on them.
  TRawContext context{file, camera, codes, image, progress};
  EntryOf(camera.loader).load(context);
  return image;
}

}  // namespace kovra::raw
