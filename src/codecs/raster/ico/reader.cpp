/*
 * Decodes one image of an icon or cursor file into a bitmap, or only its parameters. DecodeEntry
 * serves both kinds: it picks the entry, seeks to its image and hands over to ReadImage. That
 * corrects the bitmap header from the entry, then reads the colour rows and last the mask, and
 * each step must leave the reader where the next begins. The mask goes into the alpha channel and,
 * below 24 bits, into the colours of the hidden pixels too.
 */
#include "codecs/raster/bmp/bmp.h"
#include "codecs/raster/ico/directory.h"
#include "codecs/raster/ico/ico.h"
#include "model/bit_rows.h"
#include "model/resolution.h"
#include "model/size_gate.h"

namespace kovra {
namespace {

constexpr uint32_t kLongestBitmapHeader = 124;
constexpr int kTrustedSideLimit = 2048;
constexpr int kColorEntrySize = 4;
constexpr int kDefaultBitCount = 24;

// The entry's own bit count, else that of its colours; below 1 when it has neither.
int BitCountOf(const IconEntry& entry, IconKind kind) {
  // A cursor keeps the y of its hot spot in this field, so only its colour count can tell the
  // depth.
  const bool stated = kind == IconKind::kIcon && entry.bitCount > 0;
  return stated ? entry.bitCount : ColorCountToBits(entry.colorCount);
}

void ListSizes(std::span<const IconEntry> entries, TIOParamsVals& params) {
  params.IcoSizes = {};
  for (size_t i = 0; i < std::min(entries.size(), params.IcoSizes.size()); ++i) {
    const int bitCount = BitCountOf(entries[i], IconKind::kIcon);
    params.IcoSizes[i] = entries[i].size;
    params.IcoBitCount[i] = bitCount > 0 ? bitCount : kDefaultBitCount;
  }
}

// The height in a bitmap's header counts the rows of the mask too.
Size ChooseSize(const IconEntry& entry, Size stated, IconKind kind) {
  const Size size = {stated.width, stated.height / 2};
  // For an icon the header wins when the widths differ and its sides are below the limit: an entry
  // of 32 x 32 with a header of 48 x 96 gives 48 x 48. Otherwise the entry wins, and the header
  // fills in a side that the entry leaves at 0.
  if (kind == IconKind::kIcon && size.width != entry.size.width && size.width != 0 &&
      std::max(stated.width, stated.height) < kTrustedSideLimit) {
    return size;
  }
  return {entry.size.width != 0 ? entry.size.width : size.width,
          entry.size.height != 0 ? entry.size.height : size.height};
}

// Headers count their colours carelessly, so one is believed only when the entry's length agrees.
int64_t ColorTableLen(const IconEntry& entry, const BmpHeader& header, IconKind kind) {
  // For 32 x 32 at 4 bits a colour row takes 16 bytes and a mask row 4, so the rows take 640. With
  // a header of 40 bytes and 16 colours, the entry must state 40 + 64 + 640 = 744 for the header's
  // count to be believed.
  const int64_t rowBytes =
      (header.RowLen() + CalcRowLen(header.size.width, 1)) * header.size.height;
  const int64_t stated = std::ssize(header.colors);
  if (entry.byteCount == header.headerSize + stated * kColorEntrySize + rowBytes) return stated;
  if (header.bitCount > 8) return 0;
  if (kind == IconKind::kIcon || entry.colorCount == 0) return 1 << header.bitCount;
  return entry.colorCount == UINT8_MAX ? 256 : entry.colorCount;
}

// Gives the header of the colour rows, and leaves the reader at them.
BmpHeader ReadImageHeader(ByteReader& reader, const IconEntry& entry, IconKind kind) {
  BmpHeader header = ReadBmpHeader(reader);
  Require(header.headerSize <= kLongestBitmapHeader, "The icon holds no bitmap");
  if (header.bitCount == 0) header.bitCount = BitCountOf(entry, kind);
  Require(header.bitCount > 0 && header.bitCount <= 32, "Invalid icon depth");
  const Size size = ChooseSize(entry, header.size, kind);
  header.size = CheckedSize(size.width, size.height);
  RequirePlausibleSize(reader.Remaining(), header.size);
  // The colour rows are taken to run from the bottom up whatever the header says, as ReadMask
  // takes those of the mask.
  header.topDown = false;

  // The reader stands behind the table as the header counts it. Going back and reading again with
  // the length from ColorTableLen, which needs the size and depth settled above, puts it at the
  // colour rows.
  reader.SeekTo(reader.Position() - header.colorTableSize);
  ReadBmpColors(reader, header, static_cast<size_t>(ColorTableLen(entry, header, kind)));
  return header;
}

void Describe(const BmpHeader& header, TIOParamsVals& params) {
  // Unlike bitmap files, icons of 16 bits count as full colour.
  DescribeImageOfDepth(params, header.size, header.bitCount == 16 ? 24 : header.bitCount);
  SetDpiFromPixelsPerMetre(params, header.pixelsPerMetreX, header.pixelsPerMetreY);
  if (header.bitCount <= 8) params.ColorMap = header.colors;
}

bool CanDecode(const BmpHeader& header) {
  if (header.coding == BmpCoding::kBitFields) return header.bitCount == 16 || header.bitCount == 32;
  return header.coding == BmpCoding::kNone && ConvertsBmpDepth(header.bitCount);
}

// Makes the mask the alpha channel, and calls hide(row, x) for each pixel that it covers.
template <class Hide>
void ReadMask(ByteReader& reader, TKvBitmap& bitmap, Hide hide) {
  TKvBitmap& alpha = *bitmap.GetAlphaChannel();
  Bytes mask(static_cast<size_t>(CalcRowLen(bitmap.GetWidth(), 1)));
  for (int y = bitmap.GetHeight() - 1; y >= 0; --y) {
    reader.ReadOrZero(mask);
    const ByteSpan row = bitmap.Row(y);
    const ByteSpan opacity = alpha.Pixels<uint8_t>(y);
    for (int x = 0; x < bitmap.GetWidth(); ++x) {
      opacity[x] = GetRowBit(mask.data(), x) ? 0 : 255;
      if (opacity[x] == 0) hide(row, x);
    }
  }
}

// Expects the reader just behind the colour rows. A 32-bit image keeps its own alpha unless that
// is missing or all zero, which would hide every pixel; at 24 bits the mask is not read.
void ApplyMask(ByteReader& reader, const BmpHeader& header, TRGBPixel background,
               TKvBitmap& bitmap) {
  if (header.bitCount == 1) {
    // A masked pixel shows the background, or inverts it if the file has its bit set.
    const bool flip = (background == kWhite) != header.HasLighterFirst();
    // With a white background and HasLighterFirst false, flip is true: a masked bit of 0 becomes
    // 1, and one of 1 becomes 0.
    ReadMask(reader, bitmap, [&](ByteSpan row, int x) {
      SetRowBit(row.data(), x, GetRowBit(row.data(), x) != flip);
    });
  } else if (header.bitCount < 24) {
    ReadMask(reader, bitmap, [&](ByteSpan row, int x) { SpanOf<TRGBPixel>(row)[x] = background; });
  } else if (header.bitCount == 32 &&
             (!bitmap.HasAlphaChannel() || bitmap.AlphaChannel()->IsAllZero())) {
    ReadMask(reader, bitmap, [](ByteSpan, int) {});
  }
}

// The reader stands at the entry's image.
void ReadImage(ByteReader& reader, const IconEntry& entry, IconKind kind, TKvBitmap& bitmap,
               TIOParamsVals& params, TKvProgressRecord& progress, bool paramsOnly) {
  const BmpHeader header = ReadImageHeader(reader, entry, kind);
  Describe(header, params);
  if (paramsOnly) return;

  Require(CanDecode(header), "Unsupported icon depth or compression");
  Require(!reader.AtEnd(), "The icon has no pixels");
  // Every depth but 1 becomes 24-bit colour, which lets ApplyMask write TRGBPixel values for
  // images of 4 and 8 bits.
  AllocateFor(reader, bitmap, header.size, header.bitCount == 1 ? kv1g : kv24RGB,
              Density::Plain(header.bitCount));
  ReadBmpRows(reader, header, bitmap, progress);
  const bool cursor = kind == IconKind::kCursor;
  ApplyMask(reader, header, cursor ? params.CurBackground : params.IcoBackground, bitmap);

  if (TKvBitmap* alpha = bitmap.AlphaChannel()) {
    alpha->UpdateFull();
    if (alpha->Full && !cursor) bitmap.RemoveAlphaChannel();
  }
}

void DecodeEntry(TStream& stream, IconKind kind, TKvBitmap& bitmap, TIOParamsVals& params,
                 TKvProgressRecord& progress, bool paramsOnly) {
  AbortOnBadData(progress, [&] {
    ByteReader reader(stream);
    const int64_t start = reader.Position();
    std::vector<IconEntry> entries = ReadIconDirectory(reader);
    Require(!entries.empty(), "The file has no image");
    const int index = kind == IconKind::kIcon ? params.IcoImageIndex : params.CurImageIndex;
    // Checked against the whole directory, before the icon entries without a size are dropped. If
    // one of 3 entries is dropped, index 2 passes here but fails the later check, while index 3
    // returns without a change.
    if (index < 0 || index >= std::ssize(entries)) return;

    if (kind == IconKind::kIcon) {
      std::erase_if(entries, [](const IconEntry& entry) { return entry.size.IsEmpty(); });
      ListSizes(entries, params);
      Require(index < std::ssize(entries), "The icon has no such image");
    } else {
      params.CurXHotSpot = entries[index].HotSpot().x;
      params.CurYHotSpot = entries[index].HotSpot().y;
    }
    // Offsets count from the start of the directory, which need not be the start of the stream.
    reader.SeekTo(start + entries[index].offset);
    ReadImage(reader, entries[index], kind, bitmap, params, progress, paramsOnly);
  });
}

}  // namespace

void DecodeICO(TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress, bool paramsOnly) {
  if (AsText(PeekBytes(stream, kBmpSignature.size())) == kBmpSignature) {
    DecodeBMP(stream, bitmap, params, progress,
              BmpReadOptions{.DataSize = stream.Remaining(), .ParamsOnly = paramsOnly});
  } else {
    DecodeEntry(stream, IconKind::kIcon, bitmap, params, progress, paramsOnly);
  }
}

void DecodeCUR(TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress, bool paramsOnly) {
  DecodeEntry(stream, IconKind::kCursor, bitmap, params, progress, paramsOnly);
}

}  // namespace kovra
