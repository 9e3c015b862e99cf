/*
 * Builds EMF and WMF files in a byte buffer, one record after the other, and fills in the totals
 * of their headers last. The constructors write headers with zeros where sizes and counts belong.
 * Whatever is added then goes through Record, which derives each record's size and keeps the
 * running count or the longest length. Finish appends the closing record, patches the totals and
 * gives the buffer away, so it comes last and once.
 */
#include "support/metafile_records.h"

#include <algorithm>

namespace kovra {
namespace {

constexpr uint32_t kEmrHeader = 1;
constexpr uint32_t kEmrEof = 14;
constexpr uint32_t kEmrSelectObject = 37;
constexpr uint32_t kEmrCreatePen = 38;
constexpr uint32_t kEmrMoveTo = 27;
constexpr uint32_t kEmrLineTo = 54;
constexpr uint32_t kEmrCreateFont = 82;
constexpr int kPixelsPerMillimetre = 10;

void Put(ByteWriter& out, Rect box) {
  out.U32(box.left).U32(box.top).U32(box.right).U32(box.bottom);
}

}  // namespace

EmfWriter::EmfWriter(Size sheet) {
  const Size millimetres{sheet.width / kPixelsPerMillimetre, sheet.height / kPixelsPerMillimetre};
  // The header is 88 bytes long, its own type and size included. The two zeros after the version
  // lie at offsets 48 and 52, where Finish puts the file's size and the number of records.
  file_.U32(kEmrHeader).U32(88);
  Put(file_, Rect::Of(sheet));
  // The frame is in hundredths of a millimetre: 200 pixels are 20 millimetres and become 2000. A
  // remainder below ten pixels is dropped, so 205 pixels give the same.
  Put(file_, {0, 0, millimetres.width * 100, millimetres.height * 100});
  file_.Text(" EMF").U32(0x10000).U32(0).U32(0).U16(1000).U16(0).U32(0).U32(0).U32(0);
  file_.U32(sheet.width).U32(sheet.height).U32(millimetres.width).U32(millimetres.height);
}

EmfWriter& EmfWriter::Record(uint32_t type, const std::function<void(ByteWriter&)>& fields) {
  // The fields go to a buffer of their own because the size comes before them in the file. It
  // counts the 8 bytes of type and size and the padding: 10 bytes of fields are padded to 12 and
  // give 20.
  ByteWriter record;
  fields(record);
  record.PadTo(4);
  file_.U32(type).U32(8 + record.Size()).Append(record.Data());
  ++records_;
  return *this;
}

EmfWriter& EmfWriter::Box(uint32_t type, Rect box) {
  return Record(type, [&](ByteWriter& out) { Put(out, box); });
}

EmfWriter& EmfWriter::Points(uint32_t type, const std::vector<Point>& points) {
  return Record(type, [&](ByteWriter& out) {
    // The bounds of the shape are left empty.
    Put(out, {});
    out.U32(points.size());
    for (const Point& point : points) out.U32(point.x).U32(point.y);
  });
}

EmfWriter& EmfWriter::Pen(uint32_t handle, int width) {
  return Record(kEmrCreatePen,
                [&](ByteWriter& out) { out.U32(handle).U32(0).U32(width).U32(0).U32(0); });
}

EmfWriter& EmfWriter::Font(uint32_t handle, int height) {
  return Record(kEmrCreateFont, [&](ByteWriter& out) {
    out.U32(handle).U32(height).Zeros(16).U32(400).Zeros(8);
    const std::u16string_view face = u"Liberation Sans";
    for (const char16_t c : face) out.U16(c);
    // The name takes 64 bytes whatever its length: 15 characters fill 30, and 34 zeros follow,
    // which also end the string.
    out.Zeros(64 - 2 * face.size());
  });
}

EmfWriter& EmfWriter::Select(uint32_t handle) {
  return Record(kEmrSelectObject, [&](ByteWriter& out) { out.U32(handle); });
}

EmfWriter& EmfWriter::MoveTo(Point point) {
  return Record(kEmrMoveTo, [&](ByteWriter& out) { out.U32(point.x).U32(point.y); });
}

EmfWriter& EmfWriter::LineTo(Point point) {
  return Record(kEmrLineTo, [&](ByteWriter& out) { out.U32(point.x).U32(point.y); });
}

EmfWriter& EmfWriter::Text(Point at, std::u16string_view text) {
  // The offset of the string from the start of the record: the 8 bytes of type and size, and the
  // 68 written before the characters. It must change with those fields.
  constexpr int kFixed = 76;
  return Record(kEmrTextOutW, [&](ByteWriter& out) {
    Put(out, {});
    out.U32(1).U32(0).U32(0);  // The graphics mode, and scales that are unused.
    out.U32(at.x).U32(at.y).U32(text.size()).U32(kFixed).U32(0);
    Put(out, {});
    // No array of character spacings follows the text.
    out.U32(0);
    for (const char16_t c : text) out.U16(c);
  });
}

namespace {

// Room in the table of objects for any test's few.
constexpr int kWmfObjects = 16;

void PutWindowsHeader(ByteWriter& out) {
  out.U16(1).U16(9).U16(0x0300).U32(0).U16(kWmfObjects).U32(0).U16(0);
}

}  // namespace

WmfWriter::WmfWriter() { PutWindowsHeader(file_); }

WmfWriter::WmfWriter(Rect frame, int unitsPerInch) {
  file_.U32(0x9AC6CDD7).U16(0).U16(frame.left).U16(frame.top).U16(frame.right).U16(frame.bottom);
  file_.U16(unitsPerInch).Zeros(6);
  // Finish patches relative to the standard header, which here lies behind the 22 bytes of the
  // placeable one.
  start_ = file_.Size();
  PutWindowsHeader(file_);
}

WmfWriter& WmfWriter::Record(uint16_t function, std::initializer_list<int> parameters) {
  // Sizes are in 16-bit words: two for the size itself, one for the function, and one for each
  // parameter. Two parameters make 5.
  const size_t words = 3 + parameters.size();
  file_.U32(words).U16(function);
  for (const int parameter : parameters) file_.U16(parameter);
  longest_ = std::max(longest_, words);
  return *this;
}

Bytes WmfWriter::Finish() {
  // The closing record counts towards the size and the longest record, so it is written before
  // both are patched.
  Record(0, {});
  // The size is in words too, and leaves out a placeable header. With no records but the last it
  // is (18 + 6) / 2 = 12.
  file_.PatchU32(start_ + 6, (file_.Size() - start_) / 2);
  file_.PatchU32(start_ + 12, longest_);
  return file_.Release();
}

Bytes EmfWriter::Finish() {
  // The last field repeats the record's own size, 8 + 12 = 20, and has to stay at the very end of
  // the file.
  Record(kEmrEof, [](ByteWriter& out) { out.U32(0).U32(16).U32(20); });
  // The count that goes in beside the size includes the header, for which records_ starts at 1,
  // and the closing record just added.
  file_.PatchU32(48, file_.Size());
  file_.PatchU32(52, records_);
  return file_.Release();
}

}  // namespace kovra
