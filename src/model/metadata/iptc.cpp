/*
 * Keeps a list of IPTC datasets and converts it to and from the binary block of a file. Loading
 * finds the first item, past a Photoshop header if there is one, and adds items until the block
 * ends or is damaged. Saving puts the items behind either that header or a version item of its
 * own.
 */
#include "model/metadata/iptc.h"

#include <cstdlib>

#include "model/byte_reader.h"
#include "model/byte_writer.h"

namespace kovra {
namespace {

constexpr char kTagMarker = 0x1C;
constexpr int kItemHeaderSize = 5;
constexpr uint16_t kExtendedLength = 0x8000;
constexpr int kExtendedLengthSize = 4;

constexpr int kApplicationRecord = 2;
constexpr int kVersionDataSet = 0;
constexpr uint8_t kRecordVersion[] = {0, 2};

constexpr std::string_view kResourcesSignature = "Photoshop 3.0";
constexpr std::string_view kIptcResource = "8BIM\x04\x04";
constexpr size_t kResourceSizeSize = 4;

void WriteItem(ByteWriter& out, int record, int number, ConstByteSpan data) {
  out.U8(kTagMarker).U8(record).U8(number);
  if (data.size() < kExtendedLength) {
    out.U16(std::ssize(data));
  } else {
    // The high bit says that the low bits count the bytes of the length that follows: 40000 bytes
    // of data are announced by 80 04 00 00 9C 40.
    out.U16(kExtendedLength | kExtendedLengthSize).U32(std::ssize(data));
  }
  out.Append(data);
}

// Past the IPTC resource's name and size, either of which may hold a byte like the tag marker.
// Empty when there is no such resource.
std::string_view FromIptcResource(std::string_view block) {
  const size_t resource = block.find(kIptcResource);
  const size_t name = resource + kIptcResource.size();
  if (resource == block.npos || name == block.size()) return {};
  // Counts the length byte and rounds up to even: an empty name takes 2 bytes, one of three
  // letters 4, one of four letters 6.
  const size_t paddedNameSize = (static_cast<uint8_t>(block[name]) + 2) / 2 * 2;
  return block.substr(std::min(name + paddedNameSize + kResourceSizeSize, block.size()));
}

ConstByteSpan FromFirstItem(std::string_view block) {
  if (block.starts_with(kResourcesSignature)) block = FromIptcResource(block);
  // Starts at the last of a run of markers, so 1C 1C 02 is read from its second byte. Without a
  // marker both searches give npos.
  const size_t afterMarkers = block.find_first_not_of(kTagMarker, block.find(kTagMarker));
  return afterMarkers != block.npos ? AsBytes(block.substr(afterMarkers - 1)) : ConstByteSpan();
}

}  // namespace

int TKvIPTCInfoList::AddData(int record, int dataSet, ConstByteSpan data) {
  items_.push_back({record, dataSet, Bytes(data.begin(), data.end())});
  UserChanged = true;
  return Count() - 1;
}

void TKvIPTCInfoList::Clear() {
  items_.clear();
  UserChanged = true;
}

void TKvIPTCInfoList::Assign(const TKvIPTCInfoList& source) {
  items_ = source.items_;
  UserChanged = true;
}

Bytes TKvIPTCInfoList::SaveToBuffer(IptcFraming framing) const {
  if (items_.empty()) return {};
  ByteWriter items(ByteOrder::kBig);
  for (const IptcDataSet& item : items_) {
    // A loaded version item is left out, or bare framing would hold two.
    const bool isVersion = item.record == kApplicationRecord && item.number == kVersionDataSet;
    if (!isVersion && !item.data.empty()) WriteItem(items, item.record, item.number, item.data);
  }

  ByteWriter block(ByteOrder::kBig);
  if (framing == IptcFraming::kResourceHeader) {
    block.Text(kResourcesSignature).U8(0).Text(kIptcResource);
    block.U16(0).U32(std::ssize(items.Data()));  // An empty name, and the size.
  } else {
    WriteItem(block, kApplicationRecord, kVersionDataSet, kRecordVersion);
  }
  // The size in the header was taken before this padding and does not count it.
  return block.Append(items.Data()).PadTo(2).Release();
}

void TKvIPTCInfoList::LoadFromBuffer(ConstByteSpan block) {
  Clear();
  if (block.empty()) return;
  ByteReader reader(FromFirstItem(AsText(block)), ByteOrder::kBig);
  while (reader.Remaining() >= kItemHeaderSize && reader.U8() == kTagMarker) {
    const int record = reader.U8();
    const int number = reader.U8();
    int64_t length = reader.U16();
    if (length >= kExtendedLength) {
      if (reader.Remaining() < kExtendedLengthSize) break;
      // Widened to 64 bits first, because the absolute value of the lowest 32-bit number does not
      // fit in 32.
      length = std::abs(int64_t{reader.I32()});
    }
    if (length > reader.Remaining()) break;
    AddData(record, number, reader.Take(length));
  }
  // Last, since Clear and AddData both set it.
  UserChanged = false;
}

}  // namespace kovra
