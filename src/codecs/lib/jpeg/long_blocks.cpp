/*
 * Joins metadata that is spread over several segments of a marker list, and splits it again when
 * it is stored. Photoshop resources form an unbroken run of APP13 segments, put together in list
 * order. An XMP extension is instead matched to its main packet by digest and assembled by offset,
 * so its segments may stand anywhere and in any order. Both writers remove the old segments first
 * and insert the new ones from the same place, and they write the layout that the readers here
 * expect.
 */
#include "codecs/lib/jpeg/long_blocks.h"

#include <algorithm>

#include "codecs/raster/tiff/exif_block.h"
#include "model/byte_reader.h"
#include "model/byte_writer.h"
#include "model/metadata/xmp_packet.h"

namespace kovra {
namespace {

using namespace std::string_view_literals;

constexpr std::string_view kPhotoshopIdentifier = "Photoshop 3.0\0"sv;

bool IsPhotoshopSegment(const TKvMarkerList& markers, int index) {
  return index < markers.Count() && markers.GetMarkerType(index) == kMarkerApp13 &&
         AsText(markers.GetMarkerData(index)).starts_with(kPhotoshopIdentifier);
}

// The first APP13 segment and the count of those that it and its continuations take.
std::pair<int, int> PhotoshopRun(const TKvMarkerList& markers) {
  const int first = markers.IndexOf(kMarkerApp13);
  if (first < 0) return {first, 0};
  int end = first + 1;
  // A first segment without the identifier counts as a run of one, and nothing continues it.
  if (IsPhotoshopSegment(markers, first)) {
    while (IsPhotoshopSegment(markers, end)) ++end;
  }
  return {first, end - first};
}

// Each segment of an extension holds its digest, its length and the offset of its share.
constexpr std::string_view kExtensionIdentifier = "http://ns.adobe.com/xmp/extension/\0"sv;
constexpr size_t kDigestSize = 32;
// 35 bytes of identifier, 32 of digest and two numbers of 4 bytes make 75.
constexpr size_t kExtensionHeaderSize = kExtensionIdentifier.size() + kDigestSize + 2 * 4;

bool IsExtension(const JpegMarker& marker) {
  return marker.code == kMarkerApp1 && marker.payload.size() >= kExtensionHeaderSize &&
         AsText(marker.payload).starts_with(kExtensionIdentifier);
}

int IndexOfXmp(const TKvMarkerList& markers) {
  for (int i = 0; i < markers.Count(); ++i) {
    if (markers.GetMarkerType(i) == kMarkerApp1 && GetXMPPacket(markers.GetMarkerData(i))) return i;
  }
  return -1;
}

// Nothing unless the shares of that digest cover the length that they give.
std::optional<std::string> ExtensionOf(const TKvMarkerList& markers, std::string_view digest) {
  struct Share {
    uint32_t offset;
    std::string_view data;
  };
  std::vector<Share> shares;
  std::optional<uint32_t> length;
  for (const JpegMarker& marker : markers) {
    if (!IsExtension(marker)) continue;
    ByteReader reader(ConstByteSpan(marker.payload).subspan(kExtensionIdentifier.size()),
                      ByteOrder::kBig);
    if (AsText(reader.Take(kDigestSize)) != digest) continue;
    const uint32_t full = reader.U32();
    const uint32_t offset = reader.U32();
    // The first share of the digest sets the length; shares that disagree are left out.
    if (length.value_or(full) != full) continue;
    length = full;
    shares.push_back({offset, AsText(reader.Take(reader.Remaining()))});
  }
  if (!length) return std::nullopt;

  // In order of offset, one pass finds any gap. With shares of 100 bytes at 0 and 50 at 100, the
  // cover grows to 100 and then 150; had the second stood at 120, the extension would be refused.
  std::ranges::sort(shares, {}, &Share::offset);
  uint64_t covered = 0;
  for (const Share& share : shares) {
    if (share.offset > covered) return std::nullopt;
    // A repeated or overlapping share can end before the cover does, so the maximum is kept. The
    // sum has 64 bits and cannot wrap.
    covered = std::max<uint64_t>(covered, share.offset + share.data.size());
  }
  if (covered < *length) return std::nullopt;
  // Allocated only once the shares are known to cover it, so a false length in a small file claims
  // no memory.
  std::string extension(*length, '\0');
  for (const Share& share : shares) {
    if (share.offset >= *length) break;
    // Both sides are clipped alike, so the text keeps its length. Where shares overlap, the one
    // with the later offset wins.
    extension.replace(share.offset, std::min<size_t>(share.data.size(), *length - share.offset),
                      share.data.substr(0, *length - share.offset));
  }
  return extension;
}

}  // namespace

Bytes JoinPhotoshopSegments(const TKvMarkerList& markers) {
  const auto [first, count] = PhotoshopRun(markers);
  Bytes joined;
  // Without an APP13 segment this runs from -1 to -1, so not at all.
  for (int i = first; i < first + count; ++i) {
    const ConstByteSpan payload = markers.GetMarkerData(i);
    // Continuations lose their identifier, and the first keeps it.
    joined.insert(joined.end(), payload.begin() + (i > first ? kPhotoshopIdentifier.size() : 0),
                  payload.end());
  }
  return joined;
}

void PutPhotoshopSegments(TKvMarkerList& markers, ConstByteSpan payload) {
  auto [at, count] = PhotoshopRun(markers);
  // The index stays right during the removal, as each later segment moves up into it.
  if (at < 0) at = markers.Count();
  while (count-- > 0) markers.DeleteMarker(at);

  // Only resources have a way to continue.
  if (!AsText(payload).starts_with(kPhotoshopIdentifier)) {
    if (!payload.empty()) markers.InsertMarker(at, kMarkerApp13, payload);
    return;
  }
  for (size_t done = 0; done < payload.size(); ++at) {
    Bytes segment;
    // The payload brings the identifier for the first segment itself. One that is 100 bytes over
    // the limit gives a full segment and a second of 14 + 100 bytes.
    if (done > 0) segment.assign(kPhotoshopIdentifier.begin(), kPhotoshopIdentifier.end());
    const size_t share = std::min(kMaxMarkerPayload - segment.size(), payload.size() - done);
    segment.insert(segment.end(), payload.begin() + done, payload.begin() + done + share);
    markers.InsertMarker(at, kMarkerApp13, segment);
    done += share;
  }
}

std::optional<std::string> JoinXmpSegments(const TKvMarkerList& markers) {
  const int index = IndexOfXmp(markers);
  if (index < 0) return std::nullopt;
  const std::string_view packet = *GetXMPPacket(markers.GetMarkerData(index));
  const std::optional<std::string> digest = ExtensionDigest(packet);
  const std::optional<std::string> extension =
      digest ? ExtensionOf(markers, *digest) : std::nullopt;
  // An incomplete extension is ignored, and the main packet is returned alone.
  return extension ? WithExtension(packet, *extension) : std::string(packet);
}

void PutXmpSegments(TKvMarkerList& markers, std::string_view packet) {
  // Comes before the search, because removing segments shifts the indexes. The packet must not be
  // a view into this list.
  markers.DeleteMarkersIf(IsExtension);
  int at = IndexOfXmp(markers);
  if (at >= 0) {
    markers.DeleteMarker(at);
  } else {
    at = markers.Count();
  }
  const size_t room = kMaxMarkerPayload - kXmpIdentifier.size();
  if (packet.size() <= room) {
    markers.InsertMarker(at, kMarkerApp1, SaveXMPToBuffer(packet));
    return;
  }

  const SplitXmp split = SplitXmpPacket(packet, room);
  markers.InsertMarker(at, kMarkerApp1, SaveXMPToBuffer(split.packet));
  const std::string_view extension = split.extension;
  const size_t shareSize = kMaxMarkerPayload - kExtensionHeaderSize;
  // Each segment repeats the full length and gives its own offset. An extension of two and a half
  // shares takes three segments, placed in order after the main packet.
  for (size_t offset = 0; offset < extension.size(); offset += shareSize) {
    ByteWriter segment(ByteOrder::kBig);
    segment.Text(kExtensionIdentifier).Text(split.digest);
    segment.U32(static_cast<int64_t>(extension.size())).U32(static_cast<int64_t>(offset));
    segment.Text(extension.substr(offset, shareSize));
    markers.InsertMarker(++at, kMarkerApp1, segment.Data());
  }
}

}  // namespace kovra
