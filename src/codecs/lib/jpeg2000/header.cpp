#include "codecs/lib/jpeg2000/header.h"

#include "codecs/lib/jpeg2000/jpeg2000.h"
#include "model/size_gate.h"

namespace kovra {
namespace {

constexpr std::string_view kSignatureBox{"\0\0\0\x0CjP  \r\n\x87\n", 12};
constexpr std::string_view kCodeStreamBox = "jp2c";
constexpr std::string_view kStartAndSizeMarkers = "\xFF\x4F\xFF\x51";

// A blank area costs next to nothing: a white page at 600 dots per inch takes a few hundred bytes.
constexpr double kSamplesPerByte = 32768;

bool StartsWith(TStream& stream, std::string_view signature) {
  return AsText(PeekBytes(stream, signature.size())) == signature;
}

void EnterCodeStreamBox(ByteReader& reader) {
  while (true) {
    const int64_t start = reader.Position();
    int64_t length = reader.U32();
    const bool found = reader.Text(4) == kCodeStreamBox;
    if (length == 1) length = static_cast<int64_t>(reader.U64());
    if (found) return;
    Require(length >= reader.Position() - start, "Impossible box length");
    reader.Skip(length - (reader.Position() - start));
  }
}

int64_t TilesAcross(int64_t imageEnd, int64_t firstTileStart, int64_t tileLength) {
  Require(tileLength > 0 && firstTileStart < imageEnd, "Impossible tile size");
  return CeilDiv(imageEnd - firstTileStart, tileLength);
}

}  // namespace

bool DetectJP2(TStream& stream) { return StartsWith(stream, kSignatureBox); }

bool DetectJ2K(TStream& stream) { return StartsWith(stream, kStartAndSizeMarkers); }

J2000Header ReadJ2000Header(TStream& stream) {
  const PositionKeeper keeper(stream);
  ByteReader reader(stream, ByteOrder::kBig);
  if (reader.Match(kSignatureBox)) EnterCodeStreamBox(reader);
  Require(reader.Match(kStartAndSizeMarkers), "Not a JPEG 2000 image");
  reader.Skip(4);  // The segment's length and the capabilities.

  std::array<int64_t, 8> grid;
  for (int64_t& value : grid) value = reader.U32();
  const auto [right, bottom, left, top, tileWidth, tileHeight, tileLeft, tileTop] = grid;
  const int64_t across = TilesAcross(right, tileLeft, tileWidth);
  const int64_t down = TilesAcross(bottom, tileTop, tileHeight);
  Require(across <= 0xFFFF && down <= 0xFFFF, "Too many tiles");
  return {.size = CheckedSize(right - left, bottom - top),
          .components = reader.U16(),
          .precision = (reader.U8() & 0x7F) + 1,
          .tiles = across * down};
}

void RequirePlausible(const J2000Header& header, int64_t availableBytes) {
  // Every component of every tile takes a byte at least, and a kilobyte in the library.
  Require(header.components > 0 && header.tiles * header.components <= availableBytes,
          "More tiles than the data can hold");
  RequirePlausibleSize(availableBytes, header.size, kSamplesPerByte / header.components);
}

}  // namespace kovra
