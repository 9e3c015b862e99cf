/*
 * Turns the stored rows of PSD channels, raw or PackBits, into bitmap pixels. ChannelReader reads
 * the compression code and row lengths once, then hands out rows in file order, so successive
 * ReadInto calls take successive channels. PixelRules surrounds this: Begin picks the bitmap to
 * fill, and Finish applies the palette and transparency and converts if needed.
 */
#include "codecs/raster/psd/channel_reader.h"

#include "model/encoders.h"
#include "model/size_gate.h"

namespace kovra::psd {
namespace {

void ClearAlphaAtIndex(TKvBitmap& bitmap, int index) {
  TKvBitmap& alpha = *bitmap.GetAlphaChannel();
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    const uint8_t* pixel = std::as_const(bitmap).GetScanline(y);
    for (uint8_t& value : alpha.Pixels<uint8_t>(y)) value = *pixel++ == index ? 0 : value;
  }
}

}  // namespace

// Unlike most formats this one shows nothing of an image that is cut short, so the bound is exact.
void RequireRoomFor(int64_t availableBytes, Size size, int bitsPerPixel) {
  // The product is taken in doubles, so a huge area times the depth cannot overflow.
  const double bytes = static_cast<double>(size.Area()) * bitsPerPixel / 8;
  Require(bytes <= static_cast<double>(availableBytes) * kPackBitsExpansion,
          "The image is far larger than its data");
}

ChannelReader::ChannelReader(ByteReader& reader, int64_t length, Size size, int bits, int channels)
    : reader_(reader), end_(reader.Position() + length), size_(size) {
  Require(length <= reader.Remaining(), "A channel is cut short");
  const Compression compression{reader.U16()};
  Require(compression <= Compression::kPackBits, "Unsupported PSD compression");
  // Counts at most 8 bits, because a channel opened as 16-bit may turn out to hold bytes; see
  // HasShortRows.
  RequireRoomFor(length, size, std::min(bits, 8));
  if (compression == Compression::kPackBits) {
    const int64_t rows = int64_t{size.height} * channels;
    Require(rows * 2 <= length, "The table of rows is cut short");
    packedLengths_.resize(BufferLength(rows));
    for (uint16_t& packedLength : packedLengths_) packedLength = reader.U16();
  }
  SetBits(bits);
}

// Looks ahead without using up a row, so it belongs before the first ReadInto. With 10 raw rows of
// 10 samples at 16 bits, row_ has 20 bytes; if 100 bytes remain, 10 per row is short. The height
// must not be zero.
bool ChannelReader::HasShortRows() {
  if (packedLengths_.empty()) return (end_ - reader_.Position()) / size_.height < std::ssize(row_);
  return PackBitsDecode(reader_.PeekUpTo(packedLengths_[rowsRead_]), row_).produced < row_.size();
}

void ChannelReader::SetBits(int bits) {
  bits_ = bits;
  // The size of row_ is also the measure of a full row, so raw rows depend on it too.
  row_.resize(BufferLength(CalcRowLen(size_.width, bits, 8)));
}

// An unpacked row lives in row_ and is overwritten by the next call, so it must be used up first.
ConstByteSpan ChannelReader::NextRow() {
  const bool raw = packedLengths_.empty();
  const ConstByteSpan stored = reader_.Take(raw ? std::ssize(row_) : packedLengths_[rowsRead_++]);
  const ConstByteSpan row =
      raw ? stored : ByteSpan(row_).first(PackBitsDecode(stored, row_).produced);
  Require(row.size() == row_.size() && reader_.Position() <= end_, "A row is cut short");
  return row;
}

void ChannelReader::ReadInto(TKvBitmap& bitmap, int channel, RowProgress* progress) {
  const TKvPixelFormat format = bitmap.GetPixelFormat();
  for (int y = 0; y < size_.height; ++y) {
    const ConstByteSpan samples = NextRow();
    ScatterSamples(bitmap.Row(y), format, channel, samples, bits_);
    if (progress != nullptr) progress->Next();
  }
}

TKvBitmap& PixelRules::Begin(TKvBitmap& target, TKvBitmap& spare, Size size) const {
  TKvPixelFormat format = NativeFormatOf(header);
  const bool kept = native && target.CanHold(format);
  // Without native output, 16-bit formats drop to their 8-bit counterparts, and ScatterSamples
  // keeps the high byte.
  if (!kept && format == kvRGB48) format = kv24RGB;
  if (!kept && format == kv16g) format = kv8g;

  const bool direct = format == kv1g || format == kv24RGB || kept;
  TKvBitmap& decoded = direct ? target : spare;
  decoded.AllocateFresh(size, format);
  return decoded;
}

void PixelRules::Finish(TKvBitmap& target, TKvBitmap& decoded) const {
  if (header.mode == ColorMode::kIndexed) {
    decoded.SetPalette(palette);
    if (transparentIndex >= 0) ClearAlphaAtIndex(decoded, transparentIndex);
  }
  if (TKvBitmap* alpha = decoded.AlphaChannel()) alpha->UpdateFull();
  // The same address means Begin chose the target and nothing is left to convert. Otherwise
  // palette and alpha had to be set above, before the conversion reads them.
  if (&decoded == &target) return;
  target.AllocateFresh(decoded.GetSize(), kv24RGB);
  target.ConvertFrom(decoded);
}

}  // namespace kovra::psd
