#include "codecs/lib/jpeg/markers.h"

#include "codecs/lib/jpeg/long_blocks.h"
#include "codecs/raster/tiff/exif_block.h"
#include "codecs/raster/tiff/exif_tags.h"
#include "model/byte_reader.h"
#include "model/byte_writer.h"
#include "model/metadata/image_resources.h"
#include "model/params.h"

namespace kovra {
namespace {

using namespace std::string_view_literals;
using PayloadTest = bool (*)(ConstByteSpan payload);

int IndexOfApp1(const TKvMarkerList& markers, PayloadTest wanted) {
  for (int i = 0; i < markers.Count(); ++i) {
    if (markers.GetMarkerType(i) == kMarkerApp1 && wanted(markers.GetMarkerData(i))) return i;
  }
  return -1;
}

// The resolution of the JFIF header holds, unless it is the 1 : 1 that stands for none. Some
// writers put an XMP segment first.
bool LoadExif(TIOParamsVals& params) {
  const int index = IndexOfApp1(params.JpegMarkers, IsEXIFBlock);
  const int dpiX = params.DpiX;
  const int dpiY = params.DpiY;
  if (index < 0 || !LoadEXIFFromBuffer(params.JpegMarkers.GetMarkerData(index), params)) {
    return false;
  }
  if (dpiX == 1 && dpiY == 1) {
    params.SetDpi(Trunc(params.ExifXResolution), Trunc(params.ExifYResolution));
  } else {
    params.SetDpi(dpiX, dpiY);
  }
  return true;
}

// In the place of the old one, so that segments of one code keep their order. An empty block, or
// one that no segment holds, only removes the old one.
void PutMarker(TKvMarkerList& markers, int index, uint8_t code, ConstByteSpan block) {
  if (index < 0) {
    if (!block.empty()) markers.AddMarker(code, block);
  } else if (block.empty() || !markers.SetMarker(index, code, block)) {
    markers.DeleteMarker(index);
  }
}

void StoreIptc(const TKvIPTCInfoList& iptc, TKvMarkerList& markers) {
  if (!iptc.UserChanged && (iptc.Count() == 0 || markers.Count() > 0)) return;
  PutPhotoshopSegments(markers, iptc.SaveToBuffer(IptcFraming::kResourceHeader));
}

// Where the data of the resolution resource begins, if the segment holds it whole with room for
// so many bytes.
std::optional<size_t> FindResolutionResource(ConstByteSpan payload, size_t size) {
  constexpr std::string_view kIdentifier = "Photoshop 3.0\0"sv;
  if (!AsText(payload).starts_with(kIdentifier)) return {};
  ByteReader reader(payload.subspan(kIdentifier.size()), ByteOrder::kBig);
  while (const std::optional<ImageResource> resource = NextImageResource(reader)) {
    if (resource->id != ImageResourceId::kResolution) continue;
    if (resource->data.size() < size) return {};
    return static_cast<size_t>(resource->data.data() - payload.data());
  }
  return {};
}

}  // namespace

bool LoadJpegMetadata(TIOParamsVals& params) {
  const TKvMarkerList& markers = params.JpegMarkers;
  if (markers.IndexOf(kMarkerApp13) >= 0) {
    params.IptcInfo.LoadFromBuffer(JoinPhotoshopSegments(markers));
  }
  const bool hasExif = LoadExif(params);
  if (std::optional<std::string> packet = JoinXmpSegments(markers)) {
    params.XmpInfo = std::move(*packet);
  }
  return hasExif;
}

void StoreJpegMetadata(TIOParamsVals& params) {
  TKvMarkerList& markers = params.JpegMarkers;
  UpdateAPP13Resolution(params);
  StoreIptc(params.IptcInfo, markers);
  // The sort puts the last EXIF block first.
  if (params.ExifPresent || tiff::HasExifFields(params)) {
    if (const int index = IndexOfApp1(markers, IsEXIFBlock); index >= 0) {
      markers.DeleteMarker(index);
    }
    PutMarker(markers, -1, kMarkerApp1, SaveEXIFToBuffer(params, kMaxMarkerPayload));
  }
  if (!params.XmpInfo.empty()) PutXmpSegments(markers, params.XmpInfo);
}

void UpdateAPP13Resolution(TIOParamsVals& params) {
  const int index = params.JpegMarkers.IndexOf(kMarkerApp13);
  if (index < 0) return;

  constexpr int64_t kFixedPointOne = 65536;
  constexpr int64_t kMostDpi = 0xFFFF;  // The integer half of the fixed-point field.
  constexpr int kInches = 1;
  ByteWriter resource(ByteOrder::kBig);
  for (const int dpi : {params.DpiX, params.DpiY}) {
    resource.U32(std::clamp<int64_t>(dpi, 0, kMostDpi) * kFixedPointOne).U16(kInches).U16(kInches);
  }

  const ConstByteSpan old = params.JpegMarkers.GetMarkerData(index);
  const auto offset = FindResolutionResource(old, resource.Size());
  if (!offset) return;
  Bytes payload(old.begin(), old.end());
  CopyBytes(ByteSpan(payload).subspan(*offset), resource.Data());
  params.JpegMarkers.SetMarker(index, kMarkerApp13, payload);
}

}  // namespace kovra
