// The IPTC datasets of an image, and the binary block that carries them in a file.
#pragma once

#include "platform/bytes.h"

namespace kovra {

struct IptcDataSet {
  int record = 0;
  int number = 0;
  Bytes data;

  bool operator==(const IptcDataSet&) const = default;
};

enum class IptcFraming : uint8_t {
  kBare,            // As in a TIFF tag or a PSD resource.
  kResourceHeader,  // As in a JPEG APP13 segment.
};

class TKvIPTCInfoList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  int GetRecordNumber(int index) const { return items_.at(index).record; }
  int GetDataSetNumber(int index) const { return items_.at(index).number; }
  const std::vector<IptcDataSet>& Items() const { return items_; }

  // Returns the new item's index.
  int AddData(int record, int dataSet, ConstByteSpan data);
  void Clear();
  void Assign(const TKvIPTCInfoList& source);

  // Empty when there are no items.
  Bytes SaveToBuffer(IptcFraming framing) const;

  // Takes either framing, and keeps the items that come before any damage.
  void LoadFromBuffer(ConstByteSpan block);

  // The items are no longer those of the last block loaded.
  bool UserChanged = false;

 private:
  std::vector<IptcDataSet> items_;
};

}  // namespace kovra
