// Enhanced and Windows metafiles: their headers and the chain of their records. The system draws.
#pragma once

#include "platform/dib_section.h"
#include "platform/stream.h"

namespace kovra {

class ByteReader;

bool DetectEMF(TStream& stream);
bool DetectWMF(TStream& stream);

class TMetafile {
 public:
  // Takes either kind, placeable or not. Raises EBadData.
  explicit TMetafile(TStream& stream);

  bool Enhanced() const { return enhanced_; }

  // The chain of records, each checked to lie inside it, from the header on.
  ConstByteSpan Records() const { return records_; }

  // In pixels of the device that it was made for, or else of the screen.
  Size GetSize() const { return size_; }

  // Stretches the drawing over an area of this size, charging the call's budget before each
  // record with what the system will spend on it. Raises EBadData when the system cannot play it
  // or a record lies far beyond the area, and EOverBudget once the budget is spent.
  void Draw(DeviceContext canvas, Size size) const;

 private:
  void ReadEnhanced(ByteReader& reader);
  void ReadWindows(ByteReader& reader);

  bool enhanced_;
  Bytes records_;
  Size size_;
  Rect window_;
};

}  // namespace kovra
