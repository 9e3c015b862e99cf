/*
 * Keeps the marker segments of a JPEG file as a list, puts them in order, and splits an ICC
 * profile into APP2 segments or joins it again. One segment cannot hold a long profile, so each
 * chunk carries a signature, its sequence number and the number of chunks. AddIccChunks writes
 * these, while ReadJpegICC collects them straight from a stream and hands the joined profile to
 * the parameters.
 */
#include "model/metadata/marker_list.h"

#include <map>
#include <numeric>

#include "model/arithmetic.h"
#include "model/byte_reader.h"
#include "model/byte_writer.h"
#include "model/metadata/jpeg_walk.h"
#include "model/params.h"
#include "model/quick_sort.h"

namespace kovra {
namespace {

using namespace std::string_view_literals;

// The literal's suffix keeps the closing zero, which makes 12 characters, so the sequence number
// follows directly.
constexpr std::string_view kIccSignature = "ICC_PROFILE\0"sv;
constexpr size_t kIccSequenceOffset = 12;
constexpr size_t kIccChunkCountOffset = 13;
constexpr size_t kIccDataOffset = 14;

bool IsIccChunk(int code, ConstByteSpan payload) {
  // The size is tested so that callers may read the sequence and count bytes of a chunk without a
  // check of their own.
  return code == kMarkerApp2 && payload.size() >= kIccDataOffset &&
         AsText(payload).starts_with(kIccSignature);
}

// By sequence number.
std::map<int, Bytes> CollectIccChunks(TStream& stream) {
  const PositionKeeper keeper(stream);
  ByteReader reader(stream, ByteOrder::kBig);
  std::map<int, Bytes> chunks;
  WalkJpegMarkers(reader, [&](int code, int64_t length) {
    if (IsJpegFrameHeader(code)) return false;  // The profile comes before the image.
    if (code != kMarkerApp2) return true;
    const ConstByteSpan payload = reader.TakeUpTo(length);
    // Sequence numbers start at 1, so a chunk numbered 0 is ignored.
    if (!IsIccChunk(code, payload) || payload[kIccSequenceOffset] == 0) return true;
    chunks[payload[kIccSequenceOffset]].assign(payload.begin() + kIccDataOffset, payload.end());
    // Stops as soon as there are as many different numbers as this chunk announces. A repeated
    // number replaces the earlier chunk and does not add to the count.
    return chunks.size() != payload[kIccChunkCountOffset];
  });
  return chunks;
}

}  // namespace

int TKvMarkerList::IndexOf(uint8_t code) const {
  const auto found =
      std::find_if(begin(), end(), [&](auto& marker) { return marker.code == code; });
  return found != end() ? static_cast<int>(found - begin()) : -1;
}

bool TKvMarkerList::AddMarker(uint8_t code, ConstByteSpan payload) {
  if (payload.size() > kMaxMarkerPayload) return false;
  markers_.push_back({code, Bytes(payload.begin(), payload.end())});
  return true;
}

bool TKvMarkerList::SetMarker(int index, uint8_t code, ConstByteSpan payload) {
  if (payload.size() > kMaxMarkerPayload) return false;
  markers_.at(index) = {code, Bytes(payload.begin(), payload.end())};
  return true;
}

bool TKvMarkerList::InsertMarker(int index, uint8_t code, ConstByteSpan payload) {
  // An index equal to Count() is allowed and appends.
  if (index < 0 || index > Count()) throw std::out_of_range("No such marker");
  if (payload.size() > kMaxMarkerPayload) return false;
  markers_.insert(begin() + index, {code, Bytes(payload.begin(), payload.end())});
  return true;
}

void TKvMarkerList::DeleteMarker(int index) {
  // at() throws for a bad index before anything is erased; the difference of addresses is the
  // index again.
  markers_.erase(begin() + (&markers_.at(index) - markers_.data()));
}

int TKvMarkerList::CompareMarkers(int i, int j) const {
  const JpegMarker& a = markers_.at(i);
  const JpegMarker& b = markers_.at(j);
  // Chunks of a profile share one code, so their sequence numbers decide between them.
  if (IsIccChunk(a.code, a.payload) && IsIccChunk(b.code, b.payload)) {
    return a.payload[kIccSequenceOffset] - b.payload[kIccSequenceOffset];
  }
  return a.code - b.code;
}

void TKvMarkerList::SortMarkers() {
  // Equals keep their order, since long data continues from one segment into the next of its code.
  std::vector<int> arrival(markers_.size());
  std::iota(arrival.begin(), arrival.end(), 0);
  QuickSortWithCallbacks(
      Count(),
      [&](int i, int j) {
        const int order = CompareMarkers(i, j);
        return order != 0 ? order : arrival[i] - arrival[j];
      },
      [&](int i, int j) {
        ExchangeMarkers(i, j);
        // The arrival numbers move along with their markers, or the tie-break above would compare
        // those of other markers.
        std::swap(arrival[i], arrival[j]);
      });

  // The others of its code keep their order behind it: a reader takes the first XMP packet.
  const int first = IndexOf(kMarkerApp1);
  // Without an APP1 marker `first` is -1 and the loop does not run.
  for (int i = first + 1; first >= 0 && i < Count(); ++i) {
    if (GetMarkerType(i) == kMarkerApp1 && IsEXIFBlock(GetMarkerData(i))) {
      // Moves the EXIF block to the front and those between back by one: XMP, XMP, EXIF becomes
      // EXIF, XMP, XMP.
      std::rotate(markers_.begin() + first, markers_.begin() + i, markers_.begin() + i + 1);
    }
  }
}

// The zero is part of the comparison, five bytes in all. XMP packets share the APP1 code, so the
// code alone would not do.
bool IsEXIFBlock(ConstByteSpan payload) { return AsText(payload).starts_with("Exif\0"sv); }

bool HasIccChunks(const TKvMarkerList& markers) {
  return std::ranges::any_of(
      markers, [](const JpegMarker& marker) { return IsIccChunk(marker.code, marker.payload); });
}

bool AddIccChunks(TKvMarkerList& markers, ConstByteSpan profile) {
  constexpr size_t kChunkSize = kMaxMarkerPayload - kIccDataOffset;
  // The sequence number and the count have one byte each.
  constexpr size_t kMostChunks = UINT8_MAX;
  const size_t count = CeilDiv(profile.size(), kChunkSize);
  // An empty profile or one too long is refused before any marker is added, so the list never gets
  // a part of one.
  if (count == 0 || count > kMostChunks) return false;
  for (size_t i = 0; i < count; ++i) {
    ByteWriter chunk;
    chunk.Text(kIccSignature).U8(static_cast<int>(i + 1)).U8(static_cast<int>(count));
    chunk.Append(
        profile.subspan(i * kChunkSize, std::min(kChunkSize, profile.size() - i * kChunkSize)));
    // Cannot be refused for its size: the 14 bytes of header and a full chunk make exactly the
    // largest payload.
    markers.AddMarker(kMarkerApp2, chunk.Data());
  }
  return true;
}

void ReadJpegICC(TStream& stream, TIOParamsVals& params) {
  Bytes profile;
  // The map runs in order of sequence number, so chunks that the file holds out of order are still
  // joined correctly.
  for (const auto& [sequence, chunk] : CollectIccChunks(stream)) {
    profile.insert(profile.end(), chunk.begin(), chunk.end());
  }
  // A file without a profile leaves the one in the parameters as it was.
  if (!profile.empty()) params.GetInputICC().LoadFromBuffer(profile);
}

}  // namespace kovra
