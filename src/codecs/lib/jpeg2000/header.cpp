#include "codecs/lib/jpeg2000/header.h"

#include "codecs/lib/jpeg2000/jpeg2000.h"
#include "model/size_gate.h"

namespace kovra {
namespace {

constexpr std::string_view kSignatureBox{"\0\0\0\x0CjP  \r\n\x87\n", 12};
constexpr std::string_view kHeaderBox = "jp2h";
constexpr std::string_view kPaletteBox = "pclr";
constexpr std::string_view kCodeStreamBox = "jp2c";
constexpr std::string_view kStartAndSizeMarkers = "\xFF\x4F\xFF\x51";

// The conversions show one component or three. One more, such as an alpha, is decoded and left.
constexpr int kMostComponents = 4;

// Depths of more bits keep their top eight.
constexpr int kDeepest = 32;

// A tile takes a tile-part header of 14 bytes at least, and the library 10 KB for each.
constexpr int64_t kLeastTileBytes = 14;

int DepthOf(uint8_t field) { return (field & 0x7F) + 1; }

bool StartsWith(TStream& stream, std::string_view signature) {
  return AsText(PeekBytes(stream, signature.size())) == signature;
}

struct Box {
  std::string type;
  int64_t end = 0;
};

// A box of length 0 runs to the end of the data.
Box NextBox(ByteReader& reader, int64_t limit) {
  const int64_t start = reader.Position();
  int64_t length = reader.U32();
  Box box = {.type = reader.Text(4)};
  if (length == 1) length = static_cast<int64_t>(reader.U64());
  if (length == 0) length = limit - start;
  Require(length >= reader.Position() - start && length <= limit - start, "Impossible box length");
  box.end = start + length;
  return box;
}

void ReadPalette(ByteReader& reader, J2000Header& header) {
  reader.Skip(2);  // The count of entries.
  header.paletteColumns = reader.U8();
  for (int i = 0; i < header.paletteColumns; ++i) {
    header.deepest = std::max(header.deepest, DepthOf(reader.U8()));
  }
}

// Stops at the code stream, having read the palette if the header box holds one.
void ReadBoxes(ByteReader& reader, J2000Header& header) {
  for (Box box; (box = NextBox(reader, reader.Size())).type != kCodeStreamBox;) {
    if (box.type == kHeaderBox) {
      for (Box inner; reader.Position() < box.end; reader.SeekTo(inner.end)) {
        inner = NextBox(reader, box.end);
        if (inner.type == kPaletteBox) ReadPalette(reader, header);
      }
    }
    reader.SeekTo(box.end);
  }
}

int64_t TilesAcross(int64_t imageEnd, int64_t firstTileStart, int64_t tileLength) {
  Require(tileLength > 0 && firstTileStart < imageEnd, "Impossible tile size");
  return CeilDiv(imageEnd - firstTileStart, tileLength);
}

// The samples of a component, which has one on every `step`th point of the grid.
int64_t SamplesAlong(int64_t start, int64_t end, int step) {
  Require(step > 0, "Impossible component step");
  return CeilDiv(end, step) - CeilDiv(start, step);
}

void ReadSizeSegment(ByteReader& reader, J2000Header& header) {
  Require(reader.Match(kStartAndSizeMarkers), "Not a JPEG 2000 image");
  reader.Skip(4);  // The segment's length and the capabilities.

  std::array<int64_t, 8> grid;
  for (int64_t& value : grid) value = reader.U32();
  const auto [right, bottom, left, top, tileWidth, tileHeight, tileLeft, tileTop] = grid;
  header.size = CheckedSize(right - left, bottom - top);
  const int64_t across = TilesAcross(right, tileLeft, tileWidth);
  const int64_t down = TilesAcross(bottom, tileTop, tileHeight);
  Require(across <= 0xFFFF && down <= 0xFFFF, "Too many tiles");
  header.tiles = across * down;

  header.components = reader.U16();
  for (int i = 0; i < header.components; ++i) {
    header.deepest = std::max(header.deepest, DepthOf(reader.U8()));
    const int stepAcross = reader.U8();
    const int stepDown = reader.U8();
    header.samples += SamplesAlong(left, right, stepAcross) * SamplesAlong(top, bottom, stepDown);
  }
}

}  // namespace

bool DetectJP2(TStream& stream) { return StartsWith(stream, kSignatureBox); }

bool DetectJ2K(TStream& stream) { return StartsWith(stream, kStartAndSizeMarkers); }

J2000Header ReadJ2000Header(TStream& stream) {
  const PositionKeeper keeper(stream);
  ByteReader reader(stream, ByteOrder::kBig);
  J2000Header header;
  if (reader.Match(kSignatureBox)) ReadBoxes(reader, header);
  ReadSizeSegment(reader, header);
  header.samples += header.paletteColumns * header.size.Area();
  return header;
}

void RequireDecodable(const J2000Header& header, int64_t availableBytes) {
  Require(header.components > 0 && header.components <= kMostComponents &&
              header.paletteColumns <= kMostComponents,
          "Too many components to show");
  Require(header.deepest <= kDeepest, "Components too deep to show");
  Require(header.tiles * kLeastTileBytes <= availableBytes, "More tiles than the data can hold");
  const double samplesPerPixel =
      static_cast<double>(header.samples) / static_cast<double>(header.size.Area());
  RequirePlausibleSize(availableBytes, header.size, kJpeg2000Density / samplesPerPixel);
}

}  // namespace kovra
