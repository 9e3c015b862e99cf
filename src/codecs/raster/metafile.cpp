/*
 * Loads a metafile into memory and works out its size in pixels, then plays it on request. Loading
 * walks the chain of records to its end record, goes back and copies just the bytes walked, and
 * corrects the header to suit the copy. Only then are the dimensions taken, from the frame of an
 * enhanced file or the window of a Windows one. Drawing hands the copy to the system's player
 * along with a RecordCharges, which can stop playback and keeps the reason.
 */
#include "codecs/raster/metafile.h"

#include <climits>
#include <cstdlib>

#include "codecs/raster/metafile_cost.h"
#include "model/byte_reader.h"
#include "platform/exceptions.h"
#include "platform/metafile_player.h"
#include "platform/system_info.h"

namespace kovra {
namespace {

constexpr uint32_t kEmfHeaderRecord = 1;
constexpr uint32_t kEmfEndRecord = 14;
constexpr int kEmfFrameOffset = 24;
constexpr int kEmfSignatureOffset = 40;
constexpr int kEmfLengthOffset = 48;
constexpr int kEmfDeviceOffset = 72;
// The end of the device's size in pixels and in millimetres, 72 + 16 bytes, which ReadEnhanced
// needs.
constexpr int kEmfLeastHeader = 88;
constexpr std::string_view kEmfSignature = " EMF";

constexpr std::string_view kPlaceableKey = "\xD7\xCD\xC6\x9A";
// The key, 2 skipped bytes, four 16-bit window coordinates, the units per inch and 6 more skipped
// bytes: 4 + 2 + 8 + 2 + 6.
constexpr size_t kPlaceableSize = 22;
constexpr size_t kWmfHeaderSize = 18;
constexpr int kWmfLengthOffset = 6;
constexpr uint16_t kWmfEndRecord = 0;
constexpr uint16_t kWmfWindowExtentRecord = 0x020C;

// length x numerator / denominator, to the nearest pixel.
int Scaled(int64_t length, int64_t numerator, int64_t denominator) {
  Require(numerator > 0 && denominator > 0, "Impossible metafile scale");
  // Doubles keep the product from overflowing, and the absolute value gives a mirrored frame a
  // positive size.
  const double pixels = static_cast<double>(std::abs(length)) * static_cast<double>(numerator) /
                        static_cast<double>(denominator);
  // Capped before the cast, because converting a double that an int cannot hold is undefined.
  return static_cast<int>(std::min<double>(pixels + 0.5, INT_MAX));
}

// The system believes the length of a record, so each must lie inside the file. This leaves the
// reader after the last one.
void CheckEnhancedRecords(ByteReader& reader) {
  for (uint32_t type = 0; type != kEmfEndRecord;) {
    type = reader.U32();
    const uint32_t length = reader.U32();
    // The length counts its own 8-byte head. A smaller one would wrap in the subtraction below: 4
    // - 8 gives 4,294,967,292.
    Require(length >= 8 && length % 4 == 0, "Impossible record length");
    reader.Skip(length - 8);
  }
}

// The same for Windows records. Returns the first window extent that they set, if any.
Size CheckWindowsRecords(ByteReader& reader) {
  Size extent;
  for (uint16_t function = 1; function != kWmfEndRecord;) {
    // Counted in 16-bit words, so 5 means 10 bytes, of which 6 are the head; doubling a 32-bit
    // count needs 64 bits.
    const int64_t length = int64_t{2} * reader.U32();
    function = reader.U16();
    ByteReader arguments(reader.Take(length - 6));
    // Parameters are stored last first, hence the height before the width. An extent of zero
    // counts as none, so a later record may still set it.
    if (function == kWmfWindowExtentRecord && extent == Size{}) {
      extent.height = arguments.I16();
      extent.width = arguments.I16();
    }
  }
  return extent;
}

}  // namespace

bool DetectEMF(TStream& stream) {
  const Bytes head = PeekBytes(stream, kEmfSignatureOffset + kEmfSignature.size());
  // The size is tested first, since neither the load nor substr may go past the end of a short
  // head.
  return head.size() > kEmfSignatureOffset && Load<uint32_t>(head.data()) == kEmfHeaderRecord &&
         AsText(head).substr(kEmfSignatureOffset) == kEmfSignature;
}

bool DetectWMF(TStream& stream) {
  const Bytes head = PeekBytes(stream, kPlaceableSize + kWmfHeaderSize);
  const size_t start = AsText(head).starts_with(kPlaceableKey) ? kPlaceableSize : 0;
  const auto word = [&](size_t index) { return Load<uint16_t>(&head[start + 2 * index]); };
  // The size test must stay first, as word() reads the head unchecked. This is stricter than
  // ReadWindows, which also takes type 2 and does not look at the last word.
  return head.size() >= start + kWmfHeaderSize && word(0) == 1 && word(1) == kWmfHeaderSize / 2 &&
         word(8) == 0;
}

// Whatever is not recognised as enhanced goes to ReadWindows, which raises if it is no metafile
// either.
TMetafile::TMetafile(TStream& stream) : enhanced_(DetectEMF(stream)) {
  ByteReader reader(stream);
  if (enhanced_) {
    ReadEnhanced(reader);
  } else {
    ReadWindows(reader);
  }
}

void TMetafile::ReadEnhanced(ByteReader& reader) {
  const int64_t start = reader.Position();
  CheckEnhancedRecords(reader);
  const int64_t length = reader.Position() - start;
  reader.SeekTo(start);
  records_ = reader.Copy(length);
  Require(Load<uint32_t>(&records_[4]) >= kEmfLeastHeader, "The header is too short");
  // The measured length replaces the stated one, so the header agrees with the copy even if bytes
  // followed the end record.
  Store<uint32_t>(&records_[kEmfLengthOffset], static_cast<uint32_t>(length));

  // The frame is in hundredths of a millimetre.
  ByteReader header(records_);
  header.SeekTo(kEmfFrameOffset);
  const int64_t left = header.I32(), top = header.I32(), right = header.I32(),
                bottom = header.I32();
  header.SeekTo(kEmfDeviceOffset);
  const Size pixels{header.I32(), header.I32()};
  const Size millimetres{header.I32(), header.I32()};
  // A frame 21,000 wide on a device of 1,920 pixels and 480 mm gives 21,000 x 1,920 / 48,000 = 840
  // pixels. A device size of zero raises in Scaled.
  size_ = {Scaled(right - left, pixels.width, int64_t{100} * millimetres.width),
           Scaled(bottom - top, pixels.height, int64_t{100} * millimetres.height)};
}

void TMetafile::ReadWindows(ByteReader& reader) {
  const ScreenResolution screen = GetScreenResolution();
  int unitsPerInch = 0;
  const bool placeable = reader.Match(kPlaceableKey);
  if (placeable) {
    reader.Skip(2);
    // Braces evaluate from left to right, so the coordinates are read in their stored order.
    window_ = {reader.I16(), reader.I16(), reader.I16(), reader.I16()};
    unitsPerInch = reader.U16();
    reader.Skip(6);  // Reserved, and a checksum that real files often get wrong.
  }

  const int64_t start = reader.Position();
  const uint16_t type = reader.U16();
  Require((type == 1 || type == 2) && reader.U16() == kWmfHeaderSize / 2, "Not a metafile");
  reader.SeekTo(start + kWmfHeaderSize);
  const Size extent = CheckWindowsRecords(reader);
  const int64_t length = reader.Position() - start;
  reader.SeekTo(start);
  records_ = reader.Copy(length);
  Store<uint16_t>(records_.data(), 1);  // It lies in memory now.
  // The header counts in 16-bit words, so 100 bytes are stored as 50.
  Store<uint32_t>(&records_[kWmfLengthOffset], static_cast<uint32_t>(length / 2));

  if (!placeable) window_ = extent != Size{} ? Rect::Of(extent) : MeasureWindowsRecords(records_);
  // At 1,440 units per inch and 96 dpi, a window 1,440 wide becomes 96 pixels. With no units
  // stated the resolution cancels out, and one unit is one pixel.
  size_ = {Scaled(window_.Width(), screen.x, unitsPerInch > 0 ? unitsPerInch : screen.x),
           Scaled(window_.Height(), screen.y, unitsPerInch > 0 ? unitsPerInch : screen.y)};
}

void TMetafile::Draw(DeviceContext canvas, Size size) const {
  RecordCharges charges(enhanced_, size);
  const Played played = enhanced_ ? PlayEnhancedRecords(records_, canvas, size, charges)
                                  : PlayWindowsRecords(records_, window_, canvas, size, charges);
  // Comes before the check of the result, so that a failed charge surfaces as its own exception,
  // such as a spent budget, and not as a metafile that cannot be played.
  charges.Rethrow();
  Require(played == Played::kDone, "The metafile cannot be played");
}

}  // namespace kovra
