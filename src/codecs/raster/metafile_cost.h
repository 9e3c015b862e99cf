// What the system's player will spend on each metafile record, from the record's geometry on the
// sheet, charged to the call's budget before the record is played.
#pragma once

#include <exception>
#include <vector>

#include "model/byte_reader.h"
#include "model/work_budget.h"
#include "platform/metafile_player.h"

namespace kovra {

// A point on the sheet, in pixels.
struct SheetPoint {
  double x = 0;
  double y = 0;
};

class RecordGeometry;

// Stops the playback before a record whose coordinates lie far beyond the sheet, or whose cost
// the budget cannot pay; Rethrow then raises what stopped it.
class RecordCharges final : public RecordGate {
 public:
  RecordCharges(bool enhanced, Size sheet) : enhanced_(enhanced), sheet_(sheet) {}

  bool Admit(ConstByteSpan record, const PlaybackState& state) override;
  bool Painted(int64_t pixels) override;
  void Rethrow() const;

 private:
  void ChargeEnhanced(ConstByteSpan record, const PlaybackState& state);
  bool FollowEnhancedState(uint32_t type, ByteReader& reader, RecordGeometry& geometry);
  void ChargeEnhancedSources(uint32_t type, ConstByteSpan record, ByteReader& reader,
                             RecordGeometry& geometry);
  void ChargeWindows(ConstByteSpan record, const PlaybackState& state);
  void ChargeWindowsSources(uint16_t function, ConstByteSpan record, ByteReader& reader,
                            RecordGeometry& geometry);
  // The drawing's edges go to the path while one is built.
  std::vector<std::pair<SheetPoint, SheetPoint>>* PathOrNull() {
    return inPath_ ? &path_ : nullptr;
  }
  void Save();
  void Restore(int64_t level);
  void Source(ConstByteSpan record, int64_t offset, int64_t length);
  void Text(RecordGeometry& geometry, int64_t characters);
  void ChargePath(RecordGeometry& geometry, bool fills, bool strokes);
  void GrowPath(size_t edgesBefore);
  void EndPathUse();

  bool enhanced_;
  Size sheet_;
  std::exception_ptr failure_;
  // One for each saved state of the context, and for the glyphs that the system caches.
  std::vector<MemoryCharge> saved_;
  std::vector<MemoryCharge> glyphs_;
  // The edges of the path being built, on the sheet.
  std::vector<std::pair<SheetPoint, SheetPoint>> path_;
  MemoryCharge pathHeld_;
  // What a record holds while it is played.
  MemoryCharge transient_;
  bool inPath_ = false;
};

}  // namespace kovra
