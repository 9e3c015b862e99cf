#include "codecs/lib/jpeg2000/header.h"

#include <utility>

#include "codecs/lib/jpeg2000/jpeg2000.h"
#include "model/saturating.h"
#include "model/size_gate.h"

namespace kovra {
namespace {

constexpr std::string_view kSignatureBox{"\0\0\0\x0CjP  \r\n\x87\n", 12};
constexpr std::string_view kHeaderBox = "jp2h";
constexpr std::string_view kPaletteBox = "pclr";
constexpr std::string_view kComponentMapBox = "cmap";
constexpr std::string_view kChannelsBox = "cdef";
constexpr std::string_view kColorBox = "colr";
constexpr int kNamedColorMethod = 1;
constexpr std::string_view kCodeStreamBox = "jp2c";
constexpr std::string_view kStartAndSizeMarkers = "\xFF\x4F\xFF\x51";
constexpr int kCodingStyle = 0xFF52;
constexpr int kComponentCodingStyle = 0xFF53;
constexpr int kStartOfTilePart = 0xFF90;
constexpr int kStartOfData = 0xFF93;
constexpr int kEndOfCodeStream = 0xFFD9;

// Depths of more bits keep their top eight.
constexpr int kDeepest = 32;

// The pixels that one byte of a code stream stands for in real files: a blank area costs next to
// nothing, and a white page at 600 dots per inch takes a few hundred bytes. The coding has no most.
constexpr Density kDensity = Density::WithMargin(32768);

// A tile takes a tile-part header of 14 bytes at least.
constexpr int64_t kLeastTileBytes = 14;

constexpr int kMostLevels = 32;
constexpr int kWidestLog = 15;

// Of a component, in samples.
struct Extent {
  int64_t width = 0;
  int64_t height = 0;
};

int DepthOf(uint8_t field) { return (field & 0x7F) + 1; }

void TakeDepth(uint8_t field, J2000Header& header) {
  header.deepest = std::max(header.deepest, DepthOf(field));
  header.hasOneBit |= DepthOf(field) == 1;
}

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

J2000NamedSpace NamedSpace(uint32_t number) {
  using enum J2000NamedSpace;
  return number == 16 ? kSrgb : number == 17 ? kGray : number == 18 ? kSycc : kOther;
}

// The library heeds the first colour box alone.
void ReadColor(ByteReader& reader, J2000Header& header, bool& seen) {
  if (std::exchange(seen, true)) return;
  const int method = reader.U8();
  reader.Skip(2);  // The precedence and the approximation.
  header.namedSpace =
      method == kNamedColorMethod ? NamedSpace(reader.U32()) : J2000NamedSpace::kOther;
}

void ReadPalette(ByteReader& reader, J2000Header& header) {
  reader.Skip(2);  // The count of entries.
  header.paletteColumns = reader.U8();
  for (int i = 0; i < header.paletteColumns; ++i) {
    TakeDepth(reader.U8(), header);
  }
}

// Stops at the code stream, having read the palette if the header box holds one.
void ReadBoxes(ByteReader& reader, J2000Header& header) {
  bool seenColor = false;
  for (Box box; (box = NextBox(reader, reader.Size())).type != kCodeStreamBox;) {
    if (box.type == kHeaderBox) {
      for (Box inner; reader.Position() < box.end; reader.SeekTo(inner.end)) {
        inner = NextBox(reader, box.end);
        if (inner.type == kPaletteBox) ReadPalette(reader, header);
        if (inner.type == kColorBox) ReadColor(reader, header, seenColor);
        header.mapsChannels |= inner.type == kPaletteBox || inner.type == kComponentMapBox ||
                               inner.type == kChannelsBox;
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

// Of the image, and of its largest tile, whose corner may lie off the component's grid.
struct Extents {
  std::vector<Extent> image;
  std::vector<Extent> tile;
};

void ReadSizeSegment(ByteReader& reader, J2000Header& header, Extents& extents) {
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
  const int64_t tileAcross = std::min(tileWidth, right - std::max(left, tileLeft));
  const int64_t tileDown = std::min(tileHeight, bottom - std::max(top, tileTop));

  header.components = reader.U16();
  Require(header.components > 0, "An image without components");
  for (int i = 0; i < header.components; ++i) {
    TakeDepth(reader.U8(), header);
    const int stepAcross = reader.U8();
    const int stepDown = reader.U8();
    extents.image.push_back(
        {SamplesAlong(left, right, stepAcross), SamplesAlong(top, bottom, stepDown)});
    extents.tile.push_back({std::min(extents.image.back().width,
                                     CeilDiv(tileAcross, stepAcross) + (stepAcross > 1 ? 1 : 0)),
                            std::min(extents.image.back().height,
                                     CeilDiv(tileDown, stepDown) + (stepDown > 1 ? 1 : 0))});
  }
  Require(header.deepest <= kDeepest, "Components too deep to show");
  for (size_t i = 0; i < extents.image.size(); ++i) {
    header.samples.push_back(SaturatingMultiply(extents.image[i].width, extents.image[i].height));
    header.tileSamples.push_back(SaturatingMultiply(extents.tile[i].width, extents.tile[i].height));
  }
}

// The finest split into precincts and code blocks, as sides of a band, that any coding style of
// the stream asks for.
struct Partition {
  int levels = 0;
  int blockWidthLog = kWidestLog;
  int blockHeightLog = kWidestLog;
  int precinctWidthLog = kWidestLog;
  int precinctHeightLog = kWidestLog;
  bool transformsColors = false;
};

// Precincts may make the code blocks smaller: those of the finer resolutions take half of one.
void ReadCodingStyle(ByteReader& reader, bool hasPrecincts, Partition& partition) {
  const int levels = std::min<int>(reader.U8(), kMostLevels);
  const int widthLog = (reader.U8() & 0x0F) + 2;
  const int heightLog = (reader.U8() & 0x0F) + 2;
  reader.Skip(2);  // The coding and the transform.
  partition.levels = std::max(partition.levels, levels);
  for (int level = 0; level <= levels; ++level) {
    const int precinct = hasPrecincts ? reader.U8() : 0xFF;
    const int half = level > 0 ? 1 : 0;
    partition.precinctWidthLog =
        std::min(partition.precinctWidthLog, std::max((precinct & 0x0F) - half, 0));
    partition.precinctHeightLog =
        std::min(partition.precinctHeightLog, std::max((precinct >> 4) - half, 0));
  }
  partition.blockWidthLog =
      std::min({partition.blockWidthLog, widthLog, partition.precinctWidthLog});
  partition.blockHeightLog =
      std::min({partition.blockHeightLog, heightLog, partition.precinctHeightLog});
}

void ReadSegment(ByteReader& reader, int marker, int components, Partition& partition) {
  if (marker == kCodingStyle) {
    const bool hasPrecincts = (reader.U8() & 1) != 0;
    reader.Skip(3);  // The order and the layers.
    partition.transformsColors |= reader.U8() != 0;
    ReadCodingStyle(reader, hasPrecincts, partition);
  } else if (marker == kComponentCodingStyle) {
    reader.Skip(components > 0xFF ? 2 : 1);
    ReadCodingStyle(reader, (reader.U8() & 1) != 0, partition);
  }
}

// Of the main header and of every tile-part header, each tile-part giving where the next begins.
// The walk ends quietly where the data does not go on as it should; the library judges that.
Partition ReadPartition(ByteReader& reader, int components) {
  Partition partition;
  int64_t nextTilePart = 0;
  while (reader.Remaining() >= 4) {
    const int64_t start = reader.Position();
    const int marker = reader.U16();
    if (marker == kEndOfCodeStream) break;
    if (marker == kStartOfData) {
      if (nextTilePart <= start || nextTilePart > reader.Size()) break;
      reader.SeekTo(nextTilePart);
      continue;
    }
    const int64_t end = start + 2 + reader.U16();
    if (end > reader.Size() || end < reader.Position()) break;
    if (marker == kStartOfTilePart) {
      reader.Skip(2);  // The tile's number.
      const int64_t length = reader.U32();
      nextTilePart = length > 0 ? start + length : 0;
    } else {
      ReadSegment(reader, marker, components, partition);
    }
    reader.SeekTo(end);
  }
  return partition;
}

// Cells of 2 to the power of these sides in the bands of every level, and one more across and down
// where a band straddles their grid.
int64_t CellsOf(Extent extent, int levels, int widthLog, int heightLog) {
  int64_t cells = 0;
  for (int level = 0; level <= levels; ++level) {
    const int halvings = levels - level + (level > 0 ? 1 : 0);
    const int64_t across = CeilDiv(extent.width, int64_t{1} << halvings);
    const int64_t down = CeilDiv(extent.height, int64_t{1} << halvings);
    const int64_t perBand = SaturatingMultiply(CeilDiv(across, int64_t{1} << widthLog) + 1,
                                               CeilDiv(down, int64_t{1} << heightLog) + 1);
    cells = SaturatingAdd(cells, SaturatingMultiply(level > 0 ? 3 : 1, perBand));
  }
  return cells;
}

struct Cells {
  int64_t blocks = 0;
  int64_t precincts = 0;
};

Cells CellsOf(const std::vector<Extent>& extents, const Partition& partition) {
  Cells cells;
  for (const Extent& extent : extents) {
    cells.blocks = SaturatingAdd(
        cells.blocks,
        CellsOf(extent, partition.levels, partition.blockWidthLog, partition.blockHeightLog));
    cells.precincts = SaturatingAdd(
        cells.precincts,
        CellsOf(extent, partition.levels, partition.precinctWidthLog, partition.precinctHeightLog));
  }
  return cells;
}

}  // namespace

bool DetectJP2(TStream& stream) { return StartsWith(stream, kSignatureBox); }

bool DetectJ2K(TStream& stream) { return StartsWith(stream, kStartAndSizeMarkers); }

J2000Header ReadJ2000Header(TStream& stream) {
  const PositionKeeper keeper(stream);
  ByteReader reader(stream, ByteOrder::kBig);
  const int64_t start = reader.Position();
  J2000Header header;
  if (reader.Match(kSignatureBox)) ReadBoxes(reader, header);
  Extents extents;
  ReadSizeSegment(reader, header, extents);
  header.sizeSegmentEnd = reader.Position() - start;

  const Partition partition = ReadPartition(reader, header.components);
  header.transformsColors = partition.transformsColors;
  const Cells image = CellsOf(extents.image, partition);
  const Cells tile = CellsOf(extents.tile, partition);
  // Each tile cuts a block and a precinct of every band in two.
  const int64_t cut = SaturatingMultiply(SaturatingMultiply(header.tiles, header.components),
                                         3 * partition.levels + 1);
  header.blocks = SaturatingAdd(image.blocks, cut);
  header.precincts = SaturatingAdd(image.precincts, cut);
  header.tileBlocks = tile.blocks;
  header.tilePrecincts = tile.precincts;
  return header;
}

void RequireDecodable(const J2000Header& header, int64_t availableBytes) {
  // Each component takes a byte past the size segment at least: the header of the packet of a
  // tile that holds its samples, at their finest resolution.
  Require(header.components <= availableBytes - header.sizeSegmentEnd,
          "More components than the data can hold");
  Require(header.tiles * kLeastTileBytes <= availableBytes, "More tiles than the data can hold");
  RequirePlausibleSize(availableBytes, header.size, kDensity);
}

}  // namespace kovra
