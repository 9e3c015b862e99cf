/*
 * Writes a layered PSD file: header, palette and resources first, then the layer section, then the
 * merged image. Many lengths are known only after the data they describe, so zeros are written in
 * their place and filled in later by seeking back, which the stream has to allow. Channels of
 * layers and of the merged image alike pass through ChannelWriter, which packs rows and completes
 * its table of row lengths at the end. Failed requirements anywhere below EncodePSD end up in its
 * AbortOnBadData.
 */
#include "codecs/raster/psd/psd.h"
#include "codecs/raster/psd/resources.h"
#include "model/encoders.h"
#include "model/rgb_rows.h"
#include "model/size_gate.h"
#include "proc/palette_conversion.h"
#include "proc/resample.h"

namespace kovra {
namespace psd {
namespace {

constexpr size_t kLengthSize = 4;
// Packed rows are gathered up to about this many bytes, which spares the stream a write for each
// row.
constexpr size_t kBlockSize = 256 << 10;

ByteWriter Fields() { return ByteWriter(ByteOrder::kBig); }

// Overwrites bytes that were reserved earlier and returns to where the stream was, so that callers
// can go on appending. The fields must be as long as the reserved space, or they would run into
// the data behind it.
void WriteAt(TStream& stream, int64_t position, const ByteWriter& fields) {
  const int64_t end = stream.Position();
  stream.SetPosition(position);
  fields.WriteTo(stream);
  stream.SetPosition(end);
}

// Writes what `content` writes, after its length.
template <class Content>
void WriteWithLength(TStream& stream, Content content) {
  Fields().Zeros(kLengthSize).WriteTo(stream);
  const int64_t start = stream.Position();
  content();
  // The pad byte is written before the length is taken and so counts in it: 7 bytes of content are
  // stored as 8.
  if ((stream.Position() - start) % 2 != 0) Fields().U8(0).WriteTo(stream);
  const int64_t length = stream.Position() - start;
  Require(length <= UINT32_MAX, "The layers are too large for a PSD file");
  WriteAt(stream, start - static_cast<int64_t>(kLengthSize), Fields().U32(length));
}

// ---- Channels

// Channels that share a table of row lengths: those of the merged image, or one of a layer.
class ChannelWriter {
 public:
  // Reserves two bytes for each row. The heights of the bitmaps later given to Write must add up
  // to `rows`, or the table and the packed data no longer fit together.
  ChannelWriter(TStream& stream, int64_t rows) : stream_(stream) {
    Fields().U16(static_cast<int>(Compression::kPackBits)).WriteTo(stream);
    table_ = stream.Position();
    Fields().Zeros(BufferLength(rows * 2)).WriteTo(stream);
  }

  // Packs one channel, row by row. Successive calls extend the same list of lengths, so channels
  // have to be written in the order in which the file holds them.
  void Write(const TKvBitmap& bitmap, int channel, int bits) {
    Bytes samples(BufferLength(CalcRowLen(bitmap.GetWidth(), bits, 8)));
    Bytes packed;
    ByteWriter block;
    for (int y = 0; y < bitmap.GetHeight(); ++y) {
      GatherSamples(samples, bits, bitmap.Row(y), bitmap.GetPixelFormat(), channel);
      PackRow(samples, packed);
      // The table has 16 bits for each packed length.
      Require(packed.size() <= UINT16_MAX, "The rows are too long for a PSD file");
      packedLengths_.U16(std::ssize(packed));
      if (block.Append(packed).Size() < kBlockSize) continue;
      block.WriteTo(stream_);
      block.Clear();
    }
    // Writes the rows that did not fill a last block.
    block.WriteTo(stream_);
  }

  // To be called once, after the last Write; until then the table in the stream holds zeros.
  void Finish() { WriteAt(stream_, table_, packedLengths_); }

 private:
  TStream& stream_;
  int64_t table_;
  ByteWriter packedLengths_ = Fields();
};

// ---- Layers

// A document has one palette for all its layers.
void MapToPalette(TKvBitmap& bitmap, const ColorTable& palette) {
  // The nearest colour is searched once for each palette entry, and each pixel then costs one
  // lookup. The indexes change in place, while the bitmap's own palette stays as it was.
  std::array<uint8_t, 256> nearest{};
  std::ranges::transform(bitmap.Palette(), nearest.begin(), [&](TRGBPixel color) {
    return static_cast<uint8_t>(NearestPaletteIndex(palette, color));
  });
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    for (uint8_t& index : bitmap.Pixels<uint8_t>(y)) index = nearest[index];
  }
}

// A layer as the caller has it.
struct SourceLayer {
  // These are references, so the caller's layers and settings must outlive the writing.
  const LayerSettings& settings;
  const TKvBitmap& bitmap;
  Size size;  // As shown, and empty without pixels.
};

SourceLayer SourceOf(const TKvLayer& layer) {
  // A layer without pixels and one that is shown at no size are treated alike: their channels are
  // written with no rows.
  const bool empty = layer.Bitmap.IsEmpty() || layer.ShownSize().IsEmpty();
  return {layer, layer.Bitmap, empty ? Size{} : layer.ShownSize()};
}

// One layer record of the file. A mask has no record of its own but becomes a further channel of
// the layer it belongs to.
struct StoredLayer {
  SourceLayer image;
  std::optional<SourceLayer> mask;
};

std::vector<StoredLayer> PairWithMasks(const TKvLayerList& layers) {
  std::vector<StoredLayer> stored;
  for (size_t i = 0; i < layers.size(); ++i) {
    // Masks are passed over here, because MaskOf finds them from their layer.
    if (layers[i]->IsMask) continue;
    stored.push_back({SourceOf(*layers[i])});
    if (const TKvLayer* mask = MaskOf(layers, i)) stored.back().mask.emplace(SourceOf(*mask));
  }
  return stored;
}

// The pixels of a layer, or of its alpha channel, at its shown size and in this format: `source`
// itself, or a copy in `spare`.
const TKvBitmap& Prepared(const SourceLayer& layer, const TKvBitmap& source, TKvPixelFormat format,
                          TKvBitmap& spare) {
  // Both callers pass a fresh bitmap as `spare`, so this stands for a picture without rows.
  if (layer.size.IsEmpty()) return spare;
  if (source.GetSize() == layer.size) {
    // The assignment belongs to the last branch alone: `spare` is filled when the formats differ,
    // and is then what the function returns. The result may thus refer to `spare`, which must live
    // as long as it is used.
    return source.GetPixelFormat() == format ? source : spare = source.ConvertedCopy(format);
  }
  const TResampleFilter filter =
      layer.settings.UseResampleFilter ? layer.settings.ResampleFilter : rfNone;
  TKvProgressRecord silent;
  // Resampling works in the format of the source, and its result is converted at the end.
  spare.AllocateFresh(layer.size, source.GetPixelFormat());
  if (source.IsAlpha) {
    ResampleGray8Filtered(source, spare, filter);
  } else {
    ResampleFiltered(source, spare, filter, silent);
  }
  spare.SetPixelFormat(format);
  return spare;
}

// Writes the layer records and then their channels. The two lists at the end run in parallel:
// AppendRecord notes where each channel's length belongs, and WriteChannels adds the lengths in
// the same order, which is alpha, colours, mask. Changing that order in one of them means changing
// it in the other.
class LayerWriter {
 public:
  LayerWriter(TStream& stream, const TKvBitmap& merged, const Header& header)
      : stream_(stream), merged_(merged), header_(header) {}

  // The records come first but hold the lengths of the channels, so they are written twice.
  void Write(const std::vector<StoredLayer>& layers, TKvProgressRecord& progress) {
    Require(layers.size() <= INT16_MAX, "Too many layers for a PSD file");
    const int64_t start = stream_.Position();
    ByteWriter records = Fields().U16(std::ssize(layers));
    for (const StoredLayer& layer : layers) AppendRecord(records, layer);
    records.WriteTo(stream_);

    RowProgress done(progress, static_cast<double>(layers.size()));
    for (int index = 0; const StoredLayer& layer : layers) {
      WriteChannels(layer);
      done.Report(index++);
    }
    // The second write differs from the first in the lengths alone, so it covers exactly the same
    // bytes.
    for (size_t i = 0; i < lengths_.size(); ++i) records.PatchU32(lengthFields_[i], lengths_[i]);
    WriteAt(stream_, start, records);
  }

 private:
  // A document of one bit has no depth in which to keep transparency.
  bool StoresAlpha(const StoredLayer& layer) const {
    // AppendRecord and WriteChannels both go by this answer; if they differed, the lengths would
    // land at the wrong channels.
    return layer.image.bitmap.HasAlphaChannel() && header_.bits > 1;
  }

  static void AppendBounds(ByteWriter& out, const SourceLayer& layer) {
    // Added in 64 bits, so that a position near the largest int does not overflow before it can be
    // refused.
    const int64_t bottom = int64_t{layer.settings.PosY} + layer.size.height;
    const int64_t right = int64_t{layer.settings.PosX} + layer.size.width;
    Require(std::max(bottom, right) <= INT32_MAX, "A layer lies too far out for a PSD file");
    // The order is top, left, bottom, right, and the last two lie just outside the layer: a height
    // of 10 at PosY 5 gives 5 and 15.
    out.U32(layer.settings.PosY).U32(layer.settings.PosX).U32(bottom).U32(right);
  }

  static ByteWriter ExtraData(const StoredLayer& layer) {
    // Four bounds of 4 bytes, and the 4 zeros after them.
    constexpr int kMaskDataSize = 20;
    constexpr size_t kLongestName = 255;
    ByteWriter data = Fields().U32(layer.mask ? kMaskDataSize : 0);
    if (layer.mask) {
      AppendBounds(data, *layer.mask);
      data.Zeros(4);  // Black around the mask, no flags, and padding.
    }
    // A single byte holds the length of the name.
    const std::string name = layer.image.settings.Name.substr(0, kLongestName);
    data.U32(0).U8(std::ssize(name)).Text(name);  // No blending ranges come before the name.
    while (data.Size() % 4 != 0) data.U8(1);
    return data;
  }

  void AppendRecord(ByteWriter& out, const StoredLayer& layer) {
    std::vector<int> ids;
    if (StoresAlpha(layer)) ids.push_back(kAlphaChannelId);
    for (int id = 0; id < header_.channels; ++id) ids.push_back(id);
    if (layer.mask) ids.push_back(kMaskChannelId);

    AppendBounds(out, layer.image);
    out.U16(std::ssize(ids));
    for (const int id : ids) {
      // The size after the id has been added is the offset of the length that follows. In the
      // first record that is 22: the layer count (2), the bounds (16), the channel count (2) and
      // the id (2).
      lengthFields_.push_back(out.U16(id).Size());
      out.Zeros(kLengthSize);
    }
    const LayerSettings& settings = layer.image.settings;
    // Each layer is stored with the normal blend mode, and the zero after the opacity means that
    // it is not clipped.
    out.Text(kBlockSignature).Text("norm").U8(ClampByte(settings.Transparency)).U8(0);
    out.U8(settings.Visible ? 0 : kLayerIsHidden).U8(0);
    const ByteWriter extra = ExtraData(layer);
    out.U32(std::ssize(extra.Data())).Append(extra.Data());
  }

  void WriteChannels(const StoredLayer& layer) {
    const SourceLayer& image = layer.image;
    if (StoresAlpha(layer)) WriteLevels(image, *image.bitmap.AlphaChannel());

    TKvBitmap spare;
    const TKvBitmap* colors = &Prepared(image, image.bitmap, merged_.GetPixelFormat(), spare);
    // Indexes mean something only with the document's one palette, so a layer with other colours
    // must have its own indexes translated.
    if (header_.mode == ColorMode::kIndexed && colors->Palette() != merged_.Palette()) {
      // MapToPalette changes pixels in place, and these may still be the caller's.
      if (colors != &spare) spare.CopyFromTKvBitmap(*colors);
      MapToPalette(spare, merged_.Palette());
      colors = &spare;
    }
    for (int id = 0; id < header_.channels; ++id) WriteChannel(*colors, id, header_.bits);

    if (layer.mask) WriteLevels(*layer.mask, layer.mask->bitmap);
  }

  void WriteLevels(const SourceLayer& layer, const TKvBitmap& source) {
    TKvBitmap spare;
    // A mask in a document of one bit is still written with 8 bits; in deeper documents it takes
    // their depth.
    WriteChannel(Prepared(layer, source, kv8g, spare), 0, std::max(header_.bits, 8));
  }

  void WriteChannel(const TKvBitmap& bitmap, int channel, int bits) {
    // Taken before ChannelWriter starts, because the length of a channel includes its compression
    // code and its table. A channel without rows is therefore 2 bytes long, not 0.
    const int64_t start = stream_.Position();
    ChannelWriter writer(stream_, bitmap.GetHeight());
    writer.Write(bitmap, channel, bits);
    writer.Finish();
    lengths_.push_back(stream_.Position() - start);
  }

  TStream& stream_;
  const TKvBitmap& merged_;
  Header header_;
  std::vector<size_t> lengthFields_;  // Of every channel, within the records.
  std::vector<int64_t> lengths_;
};

// ---- The document

void WriteHead(TStream& stream, const TKvBitmap& merged, const Header& header,
               const TIOParamsVals& params) {
  ByteWriter head = Fields();
  AppendHeader(head, header);
  head.U32(header.mode == ColorMode::kIndexed ? kPaletteSize : 0);
  if (header.mode == ColorMode::kIndexed) {
    // The palette is stored by planes: all the red values, then the green, then the blue.
    for (const auto primary : {&TRGBPixel::Red, &TRGBPixel::Green, &TRGBPixel::Blue}) {
      for (const TRGBPixel& color : merged.Palette()) head.U8(color.*primary);
    }
  }
  const Bytes resources = BuildResources(merged, header.mode, params);
  head.U32(std::ssize(resources)).Append(resources).WriteTo(stream);
}

void WriteMergedImage(TStream& stream, const TKvBitmap& merged, const Header& header,
                      TKvProgressRecord& progress) {
  // One writer serves all channels, since the merged image has a single table in front of its
  // first row. Three channels of 100 rows need 300 entries, or 600 bytes.
  ChannelWriter writer(stream, header.height * header.channels);
  RowProgress done(progress, header.channels);
  for (int channel = 0; channel < header.channels; ++channel) {
    writer.Write(merged, channel, header.bits);
    done.Report(channel);
  }
  writer.Finish();
}

}  // namespace
}  // namespace psd

void EncodePSD(TStream& stream, const TKvBitmap& merged, TIOParamsVals& params,
               TKvProgressRecord& progress, const TKvLayerList& layers) {
  using namespace psd;
  AbortOnBadData(progress, [&] {
    Require(!merged.IsEmpty(), "No image");
    const TKvPixelFormat format =
        merged.GetPixelFormat() == kv32RGB ? kv24RGB : merged.GetPixelFormat();
    const Header header = HeaderFor(merged.GetSize(), format);
    const BitmapAs image(merged, format);

    const LayerSettings plain;
    std::vector<StoredLayer> stored = PairWithMasks(layers);
    // With no layers, or with nothing but masks, the merged image becomes the one layer. `plain`
    // is declared outside because the layer keeps a reference to it.
    if (stored.empty()) stored.push_back({{plain, merged, merged.GetSize()}});

    WriteHead(stream, *image, header, params);
    WriteWithLength(stream, [&] {
      // The outer length covers the layers with their own length and the global mask after them;
      // the inner one covers just the layers.
      WriteWithLength(stream, [&] { LayerWriter(stream, *image, header).Write(stored, progress); });
      Fields().U32(0).WriteTo(stream);  // No global mask.
    });
    WriteMergedImage(stream, *image, header, progress);
  });
}

}  // namespace kovra
