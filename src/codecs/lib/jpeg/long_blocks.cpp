#include "codecs/lib/jpeg/long_blocks.h"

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
  if (IsPhotoshopSegment(markers, first)) {
    while (IsPhotoshopSegment(markers, end)) ++end;
  }
  return {first, end - first};
}

}  // namespace

Bytes JoinPhotoshopSegments(const TKvMarkerList& markers) {
  const auto [first, count] = PhotoshopRun(markers);
  Bytes joined;
  for (int i = first; i < first + count; ++i) {
    const ConstByteSpan payload = markers.GetMarkerData(i);
    joined.insert(joined.end(), payload.begin() + (i > first ? kPhotoshopIdentifier.size() : 0),
                  payload.end());
  }
  return joined;
}

void PutPhotoshopSegments(TKvMarkerList& markers, ConstByteSpan payload) {
  auto [at, count] = PhotoshopRun(markers);
  if (at < 0) at = markers.Count();
  while (count-- > 0) markers.DeleteMarker(at);

  // Only resources have a way to continue.
  if (!AsText(payload).starts_with(kPhotoshopIdentifier)) {
    if (!payload.empty()) markers.InsertMarker(at, kMarkerApp13, payload);
    return;
  }
  for (size_t done = 0; done < payload.size(); ++at) {
    Bytes segment;
    if (done > 0) segment.assign(kPhotoshopIdentifier.begin(), kPhotoshopIdentifier.end());
    const size_t share = std::min(kMaxMarkerPayload - segment.size(), payload.size() - done);
    segment.insert(segment.end(), payload.begin() + done, payload.begin() + done + share);
    markers.InsertMarker(at, kMarkerApp13, segment);
    done += share;
  }
}

}  // namespace kovra
