/*
 * Reads the layer section of a PSD, either into a list of layers and masks or just for the
 * transparency of a single layer. ReadRecords parses all records first and works out where every
 * channel's data lies, because the data follows the last record. After that, channels are opened
 * by seeking, in whatever order the code wants them. Colour goes through PixelRules; alpha and
 * masks are read apart by ReadLevels as 8-bit bitmaps.
 */
#include "codecs/raster/psd/layer_reader.h"

#include <cstdlib>

#include "model/size_gate.h"

namespace kovra::psd {
namespace {

struct ChannelEntry {
  int id = 0;
  int64_t length = 0;
  // Not stored in the file; ReadRecords fills it in.
  int64_t position = 0;
};

struct Bounds {
  Point position;
  Size size;
};

struct LayerRecord {
  // The result points into `channels`, so it lasts as long as that vector is unchanged. With
  // duplicate ids the first entry wins.
  const ChannelEntry* Find(int id) const {
    const auto entry = std::ranges::find(channels, id, &ChannelEntry::id);
    return entry != channels.end() ? &*entry : nullptr;
  }
  const ChannelEntry* Mask() const {
    // A mask channel with an empty rectangle counts as no mask, which keeps zero sizes away from
    // ReadLevels.
    return maskBounds.size.IsEmpty() ? nullptr : Find(kMaskChannelId);
  }

  Bounds bounds;
  Bounds maskBounds;
  std::vector<ChannelEntry> channels;
  LayerSettings settings;
};

Bounds ReadBounds(ByteReader& reader) {
  const int top = reader.I32();
  const int left = reader.I32();
  // The file gives top, left, bottom, right. The differences are taken in 64 bits, since two
  // extreme 32-bit edges would overflow an int. Edges 10, -5, 110, 45 make a size of 50 by 100 at
  // (-5, 10); inverted edges make an empty size.
  const int64_t height = int64_t{reader.I32()} - top;
  const int64_t width = int64_t{reader.I32()} - left;
  return {{left, top}, width > 0 && height > 0 ? CheckedSize(width, height) : Size{}};
}

// Further blocks follow the name, for effects, text and the like.
void ReadExtraData(ConstByteSpan data, LayerRecord& record) {
  if (data.empty()) return;
  ByteReader reader(data, ByteOrder::kBig);
  // The mask data gets a reader of its own, so whatever follows its bounds is passed over and the
  // outer reader still stands at the blending ranges.
  ByteReader mask(reader.Take(reader.U32()), ByteOrder::kBig);
  if (!mask.AtEnd()) record.maskBounds = ReadBounds(mask);
  reader.Skip(reader.U32());  // The blending ranges.
  record.settings.Name = reader.Text(reader.U8());
}

LayerRecord ReadRecord(ByteReader& reader) {
  constexpr int kBlendModeSize = 8;
  LayerRecord record{.bounds = ReadBounds(reader)};
  for (int count = reader.U16(); count > 0; --count) {
    // The braces guarantee that the id is read before the length. Plain function arguments would
    // leave that order open.
    record.channels.push_back({reader.I16(), reader.U32()});
  }
  reader.Skip(kBlendModeSize);

  LayerSettings& settings = record.settings;
  settings.PosX = record.bounds.position.x;
  settings.PosY = record.bounds.position.y;
  settings.Transparency = reader.U8();
  settings.Cropped = reader.U8() == 0;
  settings.Visible = (reader.U8() & kLayerIsHidden) == 0;
  reader.Skip(1);
  // Taking the whole block by its length puts the reader at the next record, however little of the
  // block is parsed.
  ReadExtraData(reader.Take(reader.U32()), record);
  return record;
}

std::vector<LayerRecord> ReadRecords(ByteReader& reader) {
  std::vector<LayerRecord> records;
  for (int count = ReadLayerCount(reader); count > 0; --count)
    records.push_back(ReadRecord(reader));

  int64_t position = reader.Position();
  for (LayerRecord& record : records) {
    for (ChannelEntry& channel : record.channels) {
      // Each channel starts where the previous one ended, across records too. From 1000, lengths
      // 50 and 70 give 1000 and 1050, and the next record begins at 1120. Layers without pixels
      // must be counted as well, or all later positions would shift.
      channel.position = std::exchange(position, position + channel.length);
    }
  }
  return records;
}

ChannelReader OpenChannel(ByteReader& reader, const ChannelEntry& entry, Size size, int bits) {
  reader.SeekTo(entry.position);
  return {reader, entry.length, size, bits};
}

// A channel that stands by itself, as kv8g.
TKvBitmap ReadLevels(ByteReader& reader, const ChannelEntry& entry, Size size, int bits) {
  // Separate levels take at least a byte per sample, even in a 1-bit document.
  ChannelReader channel = OpenChannel(reader, entry, size, std::max(bits, 8));
  // Some writers keep the masks of a 16-bit document in bytes.
  if (channel.HasShortRows()) channel.SetBits(8);
  TKvBitmap levels(size, kv8g);
  channel.ReadInto(levels, 0);
  levels.UpdateFull();
  return levels;
}

const ChannelEntry* AlphaOf(const LayerRecord& record, const PixelRules& rules) {
  return rules.TakesAlphaChannel() ? record.Find(kAlphaChannelId) : nullptr;
}

// Must hold before ReadLayer, which dereferences the entry of channel 0 unchecked.
bool HasPixels(const LayerRecord& record) {
  return !record.bounds.size.IsEmpty() && record.Find(0) != nullptr;
}

std::unique_ptr<TKvLayer> ReadLayer(ByteReader& reader, const LayerRecord& record,
                                    const PixelRules& rules) {
  const Size size = record.bounds.size;
  const int bits = rules.header.bits;
  auto layer = std::make_unique<TKvLayer>();
  layer->AssignSettings(record.settings);

  // The first channel must be there before any memory is taken.
  ChannelReader first = OpenChannel(reader, *record.Find(0), size, bits);
  TKvBitmap spare;
  TKvBitmap& decoded = rules.Begin(layer->Bitmap, spare, size);
  first.ReadInto(decoded, 0);
  // The decoded format sets how many colour channels are required: ids 0 to 2 for RGB. Other ids
  // in the record are ignored, except alpha below.
  for (int id = 1; id < decoded.GetChannelCount(); ++id) {
    Require(record.Find(id) != nullptr, "A layer lacks a colour channel");
    OpenChannel(reader, *record.Find(id), size, bits).ReadInto(decoded, id);
  }
  // Alpha is attached before Finish, which may still clear values in it and convert the bitmap.
  if (const ChannelEntry* alpha = AlphaOf(record, rules)) {
    decoded.AttachAlphaChannel(ReadLevels(reader, *alpha, size, bits));
  }
  rules.Finish(layer->Bitmap, decoded);
  return layer;
}

// The caller must have found Mask() to be non-null. The mask keeps its own position, which may
// differ from the layer's.
std::unique_ptr<TKvLayer> ReadMask(ByteReader& reader, const LayerRecord& record, int bits) {
  const auto [position, size] = record.maskBounds;
  auto mask = std::make_unique<TKvLayer>(nullptr, ReadLevels(reader, *record.Mask(), size, bits));
  mask->AssignSettings({.PosX = position.x, .PosY = position.y, .Visible = false, .IsMask = true});
  return mask;
}

// The layer's alpha values where it lies on an image of this size, and transparent elsewhere.
TKvBitmap PlacedAlpha(ByteReader& reader, const LayerRecord& record, const PixelRules& rules,
                      Size imageSize) {
  const auto [at, size] = record.bounds;
  TKvBitmap placed(imageSize, kv8g);
  if (const ChannelEntry* alpha = AlphaOf(record, rules)) {
    ReadLevels(reader, *alpha, size, rules.header.bits)
        .CopyRectTo(placed, 0, 0, at.x, at.y, size.width, size.height);
  } else {
    // No alpha channel means the layer's whole rectangle is opaque. The far corner is inclusive: a
    // layer at x 10 and 20 wide fills 10 to 29.
    placed.FillRect(at.x, at.y, at.x + size.width - 1, at.y + size.height - 1, 255);
  }
  placed.UpdateFull();
  return placed;
}

}  // namespace

int ReadLayerCount(ByteReader& reader) {
  // A negative count says that the merged image's first further channel is its transparency.
  return reader.U32() > 0 ? std::abs(reader.I16()) : 0;
}

void ReadLayers(ByteReader& reader, const PixelRules& rules, TKvLayerList& layers,
                TKvProgressRecord& progress) {
  const std::vector<LayerRecord> records = ReadRecords(reader);
  RowProgress done(progress, static_cast<double>(records.size()));
  for (int index = 0; const LayerRecord& record : records) {
    if (HasPixels(record)) {
      layers.push_back(ReadLayer(reader, record, rules));
      if (record.Mask() != nullptr) layers.push_back(ReadMask(reader, record, rules.header.bits));
    }
    // Skipped layers are reported too, so progress still runs over all records.
    done.Report(index++);
  }
}

void TakeAlphaOfOnlyLayer(ByteReader& reader, const PixelRules& rules, TKvBitmap& merged) try {
  const std::vector<LayerRecord> records = ReadRecords(reader);
  if (records.size() != 1 || !HasPixels(records[0]) || records[0].Mask() != nullptr) return;

  const LayerRecord& record = records[0];
  const Size size = merged.GetSize();
  // A layer that does not cover the image exactly leaves transparent parts, so alpha is made even
  // if the layer stores none.
  if (record.bounds.position != Point{} || record.bounds.size != size) {
    merged.AttachAlphaChannel(PlacedAlpha(reader, record, rules, size));
  } else if (const ChannelEntry* alpha = AlphaOf(record, rules)) {
    // ReadLevels finishes before anything is attached, so damaged data throws while the merged
    // image is still as it was.
    merged.AttachAlphaChannel(ReadLevels(reader, *alpha, size, rules.header.bits));
  } else if (rules.header.mode != ColorMode::kIndexed) {
    merged.RemoveAlphaChannel();  // Its further channel is no more than a saved selection.
  }
} catch (const EBadData&) {
  // The merged image is whole without a layer that is damaged or deflated.
}

}  // namespace kovra::psd
