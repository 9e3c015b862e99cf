// TKvBitmap: the raw bitmap record that a layers file may embed.
#include "model/bitmap.h"
#include "model/byte_reader.h"
#include "model/signatures.h"
#include "model/size_gate.h"
#include "platform/exceptions.h"

namespace kovra {
namespace {

// Holds the settings until the whole record has been read, so that a bad record never reaches the
// bitmap.
struct RawHeader {
  ColorTable palette{};
  Size size;
  TKvPixelFormat format = kvNoFormat;
  bool full = false;
  int quantizeColors = 0;
  double displayMin = 0;
  double displayMax = 0;
  std::array<int, 4> offsets{};
  bool colorAdjust = false;
  int contrast = 0;
  int rowAlign = 0;
};

// The reads follow the layout of the record, so their order must not change. Every value that
// later determines a size or an index is checked here first.
RawHeader ReadHeader(ByteReader& reader) {
  constexpr int kWidestAlignment = 4096;
  // The integer after the signature must not be negative; its value is not kept.
  Require(reader.Match(kRawBitmapSignature) && reader.I32() >= 0, "Not a raw bitmap record");

  RawHeader header;
  const uint32_t paletteLen = reader.U32();
  Require(paletteLen <= header.palette.size(), "Impossible palette length");
  // Entries beyond the stored length keep their initial zeros.
  reader.Read(BytesOf(std::span(header.palette).first(paletteLen)));

  // The width is read in a statement of its own because C++ does not fix the order in which
  // arguments are evaluated. Two reads within the call could swap width and height.
  const int width = reader.I32();
  header.size = CheckedSize(width, reader.I32());
  const uint8_t format = reader.U8();
  Require(format > 0 && format < kPixelFormatCount, "Unknown pixel format");
  header.format = static_cast<TKvPixelFormat>(format);

  header.full = reader.U8() != 0;
  header.quantizeColors = reader.I32();
  header.displayMin = reader.F64();
  header.displayMax = reader.F64();
  for (int& offset : header.offsets) offset = reader.I32();
  header.colorAdjust = reader.U8() != 0;
  header.contrast = reader.I32();
  header.rowAlign = reader.I32();
  // Accepts multiples of 8 from 8 to 4096.
  Require(header.rowAlign > 0 && header.rowAlign <= kWidestAlignment && header.rowAlign % 8 == 0,
          "Impossible row alignment");
  return header;
}

TKvBitmap ReadRows(ByteReader& reader, const TKvBitmap& model, Size size, TKvPixelFormat format,
                   int rowAlign) {
  const int64_t rowLen = CalcRowLen(size.width, PixelFormatBitCount(format), rowAlign);
  // This check comes before the allocation, so a short record with a huge size costs no memory.
  // Dividing avoids the overflow that rowLen * height could cause: 1000 remaining bytes and 300
  // rows allow 3 bytes each. The height must not be 0.
  Require(rowLen <= reader.Remaining() / size.height, "The rows are cut short");
  TKvBitmap bitmap = model.NewLike(size, format);
  for (int y = 0; y < size.height; ++y) CopyBytes(bitmap.Row(y), reader.Take(rowLen));
  return bitmap;
}

void ApplySettings(const RawHeader& header, TKvBitmap& bitmap) {
  bitmap.Full = header.full;
  bitmap.QuantizeColors = header.quantizeColors;
  bitmap.DisplayMin = header.displayMin;
  bitmap.DisplayMax = header.displayMax;
  bitmap.RedOffset = header.offsets[0];
  bitmap.GreenOffset = header.offsets[1];
  bitmap.BlueOffset = header.offsets[2];
  bitmap.FourthOffset = header.offsets[3];
  bitmap.ColorAdjust = header.colorAdjust;
  bitmap.Contrast = header.contrast;
}

}  // namespace

// Everything is read into a separate image first. This bitmap changes only from TakeImage on, so
// data that fails with EBadData while being read leaves it as it was and gives false.
bool TKvBitmap::LoadRaw(TStream& stream) try {
  ByteReader reader(stream);
  const RawHeader header = ReadHeader(reader);
  TKvBitmap image = ReadRows(reader, *this, header.size, header.format, header.rowAlign);
  image.SetPalette(header.palette);
  if (reader.U8() != 0) {
    // An alpha channel has the usual alignment, whatever its image has.
    image.AttachAlphaChannel(ReadRows(reader, TKvBitmap(), header.size, kv8g, 32));
    image.AlphaChannel()->Full = reader.U8() != 0;
  }
  TakeImage(std::move(image));
  // The settings come last and go to this bitmap itself, so they have the final word over whatever
  // TakeImage leaves in them.
  ApplySettings(header, *this);
  return true;
} catch (const EBadData&) {
  return false;
}

// Works out from the header alone how long the record can be. Unlike LoadRaw it lets the exception
// for a bad header through to the caller.
TKvBitmap::RawShape TKvBitmap::PeekRaw(ConstByteSpan head) {
  ByteReader reader(head);
  const RawHeader header = ReadHeader(reader);
  const int64_t height = header.size.height;
  // The height is held in 64 bits, so these products are not computed in int.
  const int64_t rows =
      CalcRowLen(header.size.width, PixelFormatBitCount(header.format), header.rowAlign) * height;
  const int64_t alpha = CalcRowLen(header.size.width, 8, 32) * height;
  // Each set of rows is followed by a flag.
  return {header.size, header.format, reader.Position() + rows + 1 + alpha + 1};
}

bool TKvBitmap::LoadRaw(ConstByteSpan block) {
  TKvMemStream stream(block);
  return LoadRaw(stream);
}

}  // namespace kovra
