/*
 * Reads the elements of a DICOM file one after another up to the pixel data that lies outside any
 * sequence, and then, for compressed images, gathers the fragments of one frame. ElementReader
 * works out the byte order and form of each header, TakeAttribute keeps what describes the image,
 * and the elements passed on the way also go to the tag list. The calls share one reader and
 * depend on its position: preamble first, then the data set, then the fragments.
 */
#include "codecs/lib/dicom/data_set.h"

#include <algorithm>
#include <optional>

#include "codecs/lib/dicom/dictionary.h"
#include "model/arithmetic.h"
#include "model/size_gate.h"
#include "platform/exceptions.h"
#include "platform/text.h"

namespace kovra {
namespace {

constexpr int kPreambleSize = 128;
constexpr std::string_view kSignature = "DICM";
constexpr uint16_t kMetaGroup = 0x0002;
constexpr uint32_t kUndefinedLength = 0xFFFFFFFF;
constexpr int kItemHeaderSize = 8;

enum : DicomTag {
  kTagTransferSyntax = 0x0002'0010,
  kTagSamplesPerPixel = 0x0028'0002,
  kTagPhotometric = 0x0028'0004,
  kTagPlanarConfiguration = 0x0028'0006,
  kTagNumberOfFrames = 0x0028'0008,
  kTagRows = 0x0028'0010,
  kTagColumns = 0x0028'0011,
  kTagBitsAllocated = 0x0028'0100,
  kTagBitsStored = 0x0028'0101,
  kTagPixelRepresentation = 0x0028'0103,
  kTagWindowCenter = 0x0028'1050,
  kTagWindowWidth = 0x0028'1051,
  kTagRescaleIntercept = 0x0028'1052,
  kTagRescaleSlope = 0x0028'1053,
  kTagPixelData = 0x7FE0'0010,
  kTagItem = 0xFFFE'E000,
  kTagSequenceEnd = 0xFFFE'E0DD,
};

struct ElementHeader {
  DicomTag tag;
  std::string vr;
  uint32_t length;
};

// Two 16-bit reads keep the group in the high half in either byte order: the little-endian bytes
// 28 00 10 00 give 0x00280010, where one 32-bit read would give 0x00100028.
DicomTag ReadTag(ByteReader& reader) {
  const DicomTag group = reader.U16();
  return group << 16 | reader.U16();
}

bool HasLongLength(std::string_view vr) {
  constexpr std::string_view kLong[] = {"OB", "OD", "OF", "OL", "OV", "OW", "SQ",
                                        "SV", "UC", "UN", "UR", "UT", "UV"};
  return std::ranges::find(kLong, vr) != std::end(kLong);
}

class ElementReader {
 public:
  explicit ElementReader(ByteReader& reader) : reader_(reader) {}

  ElementHeader Next(ByteOrder dataSetOrder) {
    // The meta group is little-endian even in a big-endian file, so the group is peeked at and the
    // order set anew for each element.
    const ConstByteSpan group = reader_.PeekUpTo(2);
    const bool meta = group.size() == 2 && Load<uint16_t>(group.data()) == kMetaGroup;
    reader_.SetOrder(meta ? ByteOrder::kLittle : dataSetOrder);

    const DicomTag tag = ReadTag(reader_);
    const std::string known(DictionaryVR(tag));
    // Items and delimiters carry no representation, and meta elements do. NamesItsVR is not called
    // for either, so the form is decided by the first ordinary element after the meta group.
    if (known == kItemVR || !(meta || NamesItsVR())) return {tag, known, reader_.U32()};

    const std::string named = reader_.Text(2);
    if (HasLongLength(named)) reader_.Skip(2);
    return {tag, known == kUnsettledVR ? named : known,
            HasLongLength(named) ? reader_.U32() : reader_.U16()};
  }

 private:
  // Files do not always keep to their transfer syntax, so the first element decides. Later on two
  // letters may as well be the low half of a length, and an explicit file may nest implicit data.
  bool NamesItsVR() {
    const bool letters =
        std::ranges::all_of(reader_.PeekUpTo(2), [](int c) { return c >= 'A' && c <= 'Z'; });
    if (std::exchange(first_, false)) explicit_ = letters;
    return letters && explicit_;
  }

  ByteReader& reader_;
  bool first_ = true;
  bool explicit_ = false;
};

void TakeTransferSyntax(std::string_view syntax, TDICOMContext& image) {
  constexpr std::string_view kRoot = "1.2.840.10008.1.2.";
  // Implicit little-endian is the root without its last dot, so it returns here and keeps the
  // defaults, as "1" does below. "1.2.840.10008.1.2.4.50" is cut to "4.50".
  if (!syntax.starts_with(kRoot)) return;
  syntax.remove_prefix(kRoot.size());
  if (syntax == "2") {
    image.order = ByteOrder::kBig;
  } else if (syntax == "5") {
    image.coding = DicomCoding::kRunLength;
  } else if (syntax == "4.50") {
    image.coding = DicomCoding::kBaselineJpeg;
  } else if (syntax == "4.57" || syntax == "4.70") {
    image.coding = DicomCoding::kLosslessJpeg;
  } else if (syntax != "1") {
    image.coding = DicomCoding::kUnsupported;
  }
}

void TakeAttribute(DicomTag tag, ConstByteSpan value, TDICOMContext& image) {
  // A value of any other length than two bytes counts as 0.
  const int number = value.size() == 2 ? Load<uint16_t>(value.data(), image.order) : 0;
  const std::string_view text = Trim(UpToZero(AsText(value)));
  const auto real = [&](double& field) {
    field = StrToFloatAnySeparator(text.substr(0, text.find('\\')), field);
  };
  switch (tag) {
    case kTagTransferSyntax: TakeTransferSyntax(text, image); break;
    case kTagSamplesPerPixel: image.samplesPerPixel = number; break;
    case kTagPhotometric: image.photometric = UpperCase(text); break;
    case kTagPlanarConfiguration: image.planar = number == 1; break;
    case kTagNumberOfFrames: image.frames = std::max(StrToIntDef(text, 1), 1); break;
    case kTagRows: image.size.height = number; break;
    case kTagColumns: image.size.width = number; break;
    case kTagBitsAllocated: image.bitsAllocated = number; break;
    case kTagBitsStored: image.bitsStored = number; break;
    case kTagPixelRepresentation: image.isSigned = number == 1; break;
    case kTagWindowCenter: real(image.windowCenter); break;
    case kTagWindowWidth: real(image.windowWidth); break;
    case kTagRescaleIntercept: real(image.rescaleIntercept); break;
    case kTagRescaleSlope: real(image.rescaleSlope); break;
    default: break;
  }
}

// The bytes of the next item, or nothing when there is no other.
std::optional<ConstByteSpan> NextItem(ByteReader& reader) {
  if (reader.Remaining() < kItemHeaderSize || ReadTag(reader) != kTagItem) return std::nullopt;
  return reader.TakeUpTo(reader.U32());
}

}  // namespace

bool SkipDicomPreamble(ByteReader& reader) {
  constexpr size_t kLength = kPreambleSize + kSignature.size();
  // Only peeks, so that a stream without these 132 bytes stays where it was and can be read from
  // its first element.
  const std::string_view head = AsText(reader.PeekUpTo(kLength));
  if (head.size() < kLength || !head.ends_with(kSignature)) return false;
  reader.Skip(kLength);
  return true;
}

TDICOMContext ReadDicomDataSet(ByteReader& reader, TKvDICOMTags& tags) {
  TDICOMContext image;
  ElementReader elements(reader);
  // A sequence or item with a length is one value. The content of any other follows it in the list.
  int64_t openSequences = 0;
  while (!reader.AtEnd()) {
    const ElementHeader element = elements.Next(image.order);
    const bool undefined = element.length == kUndefinedLength;
    // Pixel data within an open sequence, such as that of a thumbnail, is an ordinary value.
    // Stopping before the copy leaves the reader at the first sample or item, and an undefined
    // length is what marks the data as encapsulated.
    if (element.tag == kTagPixelData && openSequences == 0) {
      image.hasPixelData = true;
      image.encapsulated = undefined;
      break;
    }
    Bytes value = reader.Copy(undefined ? 0 : element.length);
    if (openSequences == 0) TakeAttribute(element.tag, value, image);
    // Items are not counted, since only the sequence's own delimiter lowers the count: a sequence
    // of undefined length makes it 1, its items leave it so, and the delimiter brings it back to
    // 0.
    if (undefined && element.vr != kItemVR) ++openSequences;
    if (element.tag == kTagSequenceEnd && openSequences > 0) --openSequences;
    tags.AddTag(element.tag >> 16, element.tag & 0xFFFF, element.vr, std::move(value));
  }
  // The order matters: with 12 bits stored and none allocated, 16 are assumed; with 8 allocated
  // and none stored, 8. With neither, both stay 0.
  if (image.bitsStored == 0) image.bitsStored = image.bitsAllocated;
  if (image.bitsAllocated == 0) image.bitsAllocated = CeilDiv(image.bitsStored, 8) * 8;
  return image;
}

Bytes ReadDicomFragments(ByteReader& reader, const TDICOMContext& image, int& frame) {
  const std::optional<ConstByteSpan> table = NextItem(reader);
  Require(table.has_value(), "The pixel data has no offset table");
  const int listed = static_cast<int>(std::min<size_t>(table->size() / 4, image.frames));

  const int64_t first = reader.Position();
  int64_t end = reader.Size();
  if (listed > 0) {
    frame = std::clamp(frame, 0, listed - 1);
    const auto start = [&](int index) {
      return first + Load<uint32_t>(&(*table)[size_t{4} * index]);
    };
    // The last frame, or one whose successor does not start later, gets no end from the table and
    // runs until something other than an item comes.
    if (frame + 1 < listed && start(frame + 1) > start(frame)) end = start(frame + 1);
    reader.SeekTo(start(frame));
  }

  // Each fragment goes straight from the stream to its place, so its bytes are held only once.
  Bytes joined;
  while (reader.Position() < end) {
    if (reader.Remaining() < kItemHeaderSize || ReadTag(reader) != kTagItem) break;
    const int64_t length = std::min<int64_t>(reader.U32(), reader.Remaining());
    // Where no table marks the next frame, its start-of-image marker does.
    if (!joined.empty() && listed < image.frames &&
        AsText(reader.PeekUpTo(std::min<int64_t>(length, 2))) == "\xFF\xD8")
      break;
    const size_t at = joined.size();
    joined.resize(at + BufferLength(length));
    reader.ReadOrZero(ByteSpan(joined).subspan(at));
    // Run-length data has one fragment for each frame, so with several frames the first one read
    // is complete.
    if (image.coding == DicomCoding::kRunLength && image.frames > 1) break;
  }
  Require(!joined.empty(), "The frame has no fragment");
  return joined;
}

}  // namespace kovra
