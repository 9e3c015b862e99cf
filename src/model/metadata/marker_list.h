// The application and comment segments of a JPEG image, kept from a load for the next save.
#pragma once

#include "platform/stream.h"

namespace kovra {

class TIOParamsVals;

inline constexpr uint8_t kMarkerApp0 = 0xE0;
inline constexpr uint8_t kMarkerApp1 = 0xE1;   // EXIF and XMP
inline constexpr uint8_t kMarkerApp2 = 0xE2;   // ICC profile
inline constexpr uint8_t kMarkerApp13 = 0xED;  // IPTC
inline constexpr uint8_t kMarkerApp14 = 0xEE;
inline constexpr uint8_t kMarkerApp15 = 0xEF;
inline constexpr uint8_t kMarkerComment = 0xFE;

// A segment's 16-bit length counts its own two bytes.
inline constexpr size_t kMaxMarkerPayload = 65533;

struct JpegMarker {
  uint8_t code = 0;
  Bytes payload;

  bool operator==(const JpegMarker&) const = default;
};

// An index outside the list raises std::out_of_range.
class TKvMarkerList {
 public:
  int Count() const { return static_cast<int>(markers_.size()); }
  auto begin() const { return markers_.begin(); }
  auto end() const { return markers_.end(); }

  ConstByteSpan GetMarkerData(int index) const { return markers_.at(index).payload; }
  uint8_t GetMarkerType(int index) const { return markers_.at(index).code; }
  int GetMarkerLength(int index) const { return static_cast<int>(GetMarkerData(index).size()); }

  // The first marker of this code, or -1.
  int IndexOf(uint8_t code) const;

  // Each refuses a payload that no segment can hold.
  bool AddMarker(uint8_t code, ConstByteSpan payload);
  bool SetMarker(int index, uint8_t code, ConstByteSpan payload);
  // Before the marker at the index, or last for the index Count().
  bool InsertMarker(int index, uint8_t code, ConstByteSpan payload);

  void DeleteMarker(int index);
  template <class Predicate>
  void DeleteMarkersIf(Predicate unwanted) {
    std::erase_if(markers_, unwanted);
  }
  void Clear() { markers_.clear(); }
  void Assign(const TKvMarkerList& source) { *this = source; }

  // The order of a file: by code, the EXIF block first of its code, and ICC chunks in sequence.
  void SortMarkers();
  int CompareMarkers(int i, int j) const;
  void ExchangeMarkers(int i, int j) { std::swap(markers_.at(i), markers_.at(j)); }

 private:
  std::vector<JpegMarker> markers_;
};

// Whether an APP1 payload holds EXIF data.
bool IsEXIFBlock(ConstByteSpan payload);

// Whether the list holds a chunk of a profile.
bool HasIccChunks(const TKvMarkerList& markers);

// Adds a profile in as many APP2 chunks as it takes. False, and nothing added, when it takes more
// than the chunks can count.
bool AddIccChunks(TKvMarkerList& markers, ConstByteSpan profile);

// Loads the profile of the JPEG data at the stream's position, if it has one, into InputICC. The
// position stays as it is.
void ReadJpegICC(TStream& stream, TIOParamsVals& params);

}  // namespace kovra
