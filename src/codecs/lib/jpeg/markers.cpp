#include "codecs/lib/jpeg/markers.h"

#include "codecs/raster/tiff/exif_block.h"
#include "codecs/raster/tiff/exif_tags.h"
#include "model/byte_reader.h"
#include "model/byte_writer.h"
#include "model/params.h"

namespace kovra {
namespace {

using PayloadTest = bool (*)(ConstByteSpan payload);

bool IsXMPBlock(ConstByteSpan payload) { return GetXMPPacket(payload).has_value(); }

int IndexOfApp1(const TKvMarkerList& markers, PayloadTest wanted) {
  for (int i = 0; i < markers.Count(); ++i) {
    if (markers.GetMarkerType(i) == kMarkerApp1 && wanted(markers.GetMarkerData(i))) return i;
  }
  return -1;
}

// The resolution of the JFIF header holds, unless it is the 1 : 1 that stands for none.
bool LoadExif(TIOParamsVals& params) {
  const int index = params.JpegMarkers.IndexOf(kMarkerApp1);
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

void StoreIptc(const TKvIPTCInfoList& iptc, TKvMarkerList& markers) {
  if (!iptc.UserChanged && (iptc.Count() == 0 || markers.Count() > 0)) return;
  const Bytes block = iptc.SaveToBuffer(IptcFraming::kResourceHeader);
  const int index = markers.IndexOf(kMarkerApp13);
  if (index < 0) {
    if (!block.empty()) markers.AddMarker(kMarkerApp13, block);
  } else if (block.empty() || !markers.SetMarker(index, kMarkerApp13, block)) {
    markers.DeleteMarker(index);
  }
}

// An empty block only removes the old one.
void ReplaceApp1(TKvMarkerList& markers, PayloadTest isOld, ConstByteSpan block) {
  if (const int index = IndexOfApp1(markers, isOld); index >= 0) markers.DeleteMarker(index);
  if (!block.empty()) markers.AddMarker(kMarkerApp1, block);
}

// Where the data of the resolution resource begins, if it has room for so many bytes.
std::optional<size_t> FindResolutionResource(ConstByteSpan payload, int64_t size) {
  constexpr std::string_view kResource = "8BIM\x03\xED";
  const size_t start = AsText(payload).find(kResource);
  if (start == std::string_view::npos) return {};

  ByteReader reader(payload, ByteOrder::kBig);
  reader.SeekTo(static_cast<int64_t>(start + kResource.size()));
  if (reader.Remaining() < 2) return {};
  reader.SkipUpTo(reader.U16());  // The name.
  if (reader.Remaining() < 4 + size || reader.U32() < size) return {};
  return static_cast<size_t>(reader.Position());
}

}  // namespace

bool LoadJpegMetadata(TIOParamsVals& params) {
  const TKvMarkerList& markers = params.JpegMarkers;
  if (const int index = markers.IndexOf(kMarkerApp13); index >= 0) {
    params.IptcInfo.LoadFromBuffer(markers.GetMarkerData(index));
  }
  const bool hasExif = LoadExif(params);
  if (const int index = IndexOfApp1(markers, IsXMPBlock); index >= 0) {
    LoadXMPFromBuffer(markers.GetMarkerData(index), params);
  }
  return hasExif;
}

void StoreJpegMetadata(TIOParamsVals& params) {
  TKvMarkerList& markers = params.JpegMarkers;
  UpdateAPP13Resolution(params);
  StoreIptc(params.IptcInfo, markers);
  if (params.ExifPresent || tiff::HasExifFields(params)) {
    ReplaceApp1(markers, IsEXIFBlock, SaveEXIFToBuffer(params));
  }
  if (!params.XmpInfo.empty()) ReplaceApp1(markers, IsXMPBlock, SaveXMPToBuffer(params));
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
  const auto offset = FindResolutionResource(old, static_cast<int64_t>(resource.Size()));
  if (!offset) return;
  Bytes payload(old.begin(), old.end());
  CopyBytes(ByteSpan(payload).subspan(*offset), resource.Data());
  params.JpegMarkers.SetMarker(index, kMarkerApp13, payload);
}

}  // namespace kovra
