// Playing metafile records through the system's graphics interface, which only Windows has.
#pragma once

#include "platform/bytes.h"
#include "platform/dib_section.h"

namespace kovra {

// How playing ended.
enum class Played : uint8_t { kDone, kRefused, kStopped };

// From a record's coordinates to the sheet's pixels: x' = xx x + xy y + dx, y' = yx x + yy y + dy.
struct Affine {
  double xx = 1, yx = 0, xy = 0, yy = 1, dx = 0, dy = 0;
};

// The drawing state in which the system is about to play a record, as it keeps it.
class PlaybackState {
 public:
  virtual Affine ToSheet() const = 0;
  // In the record's coordinates: the pen's width (0 for none, 1 for a pen of one pixel), the
  // font's height, and where the next line starts.
  virtual double PenWidth() const = 0;
  virtual double FontHeight() const = 0;
  virtual Point CurrentPosition() const = 0;

 protected:
  ~PlaybackState() = default;
};

// Consulted around each record that the system plays.
class RecordGate {
 public:
  // Before the record is played, with its bytes; false stops playing before it.
  virtual bool Admit(ConstByteSpan record, const PlaybackState& state) = 0;
  // After it, with the pixels of the sheet that it painted in; false stops playing.
  virtual bool Painted(int64_t pixels) = 0;

 protected:
  ~RecordGate() = default;
};

// The records must have been checked to lie inside the bytes. Both fill an area of this size, one
// record at a time. kRefused when the system refuses the metafile, kStopped when the gate did.
Played PlayEnhancedRecords(ConstByteSpan records, DeviceContext canvas, Size size,
                           RecordGate& gate);

// `window` is the part of the drawing's own coordinates to show, unless its records say otherwise.
Played PlayWindowsRecords(ConstByteSpan records, Rect window, DeviceContext canvas, Size size,
                          RecordGate& gate);

// The pixels that Windows records touch when they are played unscaled; empty when that is unknown.
Rect MeasureWindowsRecords(ConstByteSpan records);

}  // namespace kovra
