/*
 * Turns a camera-raw stream into parameters and, when asked for, a picture. DecodeCameraRaw reads
 * the metadata first, because that is where the embedded preview comes from, then identifies the
 * camera, describes it in the parameters, and last either copies the preview or develops the
 * sensor data. DetectCameraRaw runs the identification alone. What fails inside the decoding
 * lambda ends in the abort flag of the progress record.
 */
#include "codecs/lib/raw/camera_raw.h"

#include "codecs/lib/raw/ciff.h"
#include "codecs/lib/raw/develop.h"
#include "codecs/lib/raw/identify.h"
#include "codecs/lib/raw/loaders.h"
#include "codecs/raster/tiff/exif_block.h"
#include "model/params.h"
#include "model/settings.h"
#include "model/streams.h"
#include "proc/histogram_match.h"

namespace kovra {
namespace {

using namespace raw;

// Leaves room in the highlights for the tones of the preview.
constexpr float kBrightnessBeforeMatching = 0.5f;

void ReadMetadata(TStream& stream, TIOParamsVals& params) {
  stream.SetPosition(0);
  const int64_t header = FindTIFFHeader(stream);
  // A negative position means that no TIFF header was found, and the metadata is then looked for
  // in CIFF records.
  if (header < 0) return ReadCIFFMetadata(stream, params);

  stream.SetPosition(header);
  LoadEXIFFromTIFFStream(stream, params);
}

// The pointer leads into params, so it holds only as long as ExifThumbnail is neither replaced nor
// freed. A thumbnail that is there but empty counts as none.
const TKvBitmap* PreviewOf(const TIOParamsVals& params) {
  return params.ExifThumbnail && !params.ExifThumbnail->IsEmpty() ? &*params.ExifThumbnail
                                                                  : nullptr;
}

void Describe(const Camera& camera, TIOParamsVals& params) {
  params.RawCamera = camera.make + " " + camera.model + " " + camera.secondModel;
  params.SetDpi(DefaultDpiX, DefaultDpiY);
  params.ColorMap.clear();
  params.Width = camera.size.width - 2;
  params.Height = camera.size.height - 2;
}

void DecodeSensor(RawFile& file, const Camera& camera, TKvBitmap& bitmap, TIOParamsVals& params,
                  TKvProgressRecord& progress) {
  // Matching to the preview takes the place of RawBrightness, which counts only when automatic
  // adjustment is off or there is no preview.
  const TKvBitmap* reference = params.RawAutoAdjustColors ? PreviewOf(params) : nullptr;
  const DevelopOptions options{
      .gamma = static_cast<float>(params.RawGamma),
      .brightness = reference != nullptr ? kBrightnessBeforeMatching
                                         : static_cast<float>(params.RawBrightness),
      .redScale = static_cast<float>(params.RawRedScale),
      .blueScale = static_cast<float>(params.RawBlueScale),
      .autoWhiteBalance = params.RawAutoWB,
      .cameraWhiteBalance = params.RawCameraWB,
      .sixteenBits = params.NativePixelFormat && bitmap.CanHold(kvRGB48),
  };
  params.BitsPerSample = options.sixteenBits ? 16 : 8;
  params.SamplesPerPixel = 3;

  RequirePlausibleSensor(file, camera);
  Develop(LoadSensor(file, camera, progress, params.RawHalfSize), camera, options, bitmap,
          progress);
  // Needs the finished picture, so it comes after Develop.
  if (reference != nullptr) MatchHistogram(*reference, bitmap);
}

}  // namespace

bool DetectCameraRaw(TStream& stream) {
  const PositionKeeper keeper(stream);
  RawFile file(stream);
  return IdentifyRaw(file).has_value();
}

void DecodeCameraRaw(TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
                     TKvProgressRecord& progress, bool paramsOnly) {
  AbortOnBadData(progress, [&] {
    // A thumbnail left from an earlier file would otherwise pass for the preview of this one.
    if (params.RawUseExifThumbnail && params.ExifThumbnail) params.ExifThumbnail->FreeImage();
    TKvBufferedReadStream source(stream, TKvBufferedReadStream::kDefaultBufferSize,
                                 BufferedReadRelative);
    ReadMetadata(source, params);

    RawFile file(source);
    std::optional<Camera> camera = IdentifyRaw(file);
    Require(camera.has_value(), "Not a file of a known camera");
    // Must come before the sensor is decoded, since loading and development both work from this
    // camera.
    if (params.RawFourColorRGB) SeparateGreens(*camera);
    Describe(*camera, params);

    if (!paramsOnly) {
      // Without a usable preview the request falls back to full decoding.
      const TKvBitmap* preview = params.RawUseExifThumbnail ? PreviewOf(params) : nullptr;
      if (preview != nullptr) {
        bitmap.Assign(*preview);
      } else {
        DecodeSensor(file, *camera, bitmap, params, progress);
      }
    }
    progress.Report(100);
  });
}

}  // namespace kovra
