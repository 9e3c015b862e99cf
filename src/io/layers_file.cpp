// The layers file: a header, a description of every layer, and their images wherever those say.
#include "io/layers_file.h"

#include <map>

#include "codecs/lib/zlib_streams.h"
#include "io/detection.h"
#include "io/image_holder.h"
#include "model/signatures.h"
#include "model/size_gate.h"
#include "model/streams.h"
#include "model/work_budget.h"
#include "platform/file_stream.h"

namespace kovra {
namespace {

constexpr size_t kHeaderSize = 25;
constexpr TKvImageFormat kDeflatedRawBitmaps{-1};

// The versions that added fields to a description.
constexpr int kVersionWithNames = 3;
constexpr int kVersionWithSelectable = 4;
constexpr int kVersionWithDimming = 6;

// Reading a layer's description, making the layer with its identity and empty bitmap, and the
// engine's frame around its image: 6 to 8 us under Wine (64-bit), from a file or a block,
// measured over 100,000 layers that share one image of 1 x 1.
constexpr WorkUnits kLayerUnits = 8'000;
// Decoding a layer's image into fresh memory: 3.5 to 4.5 ns a byte of its bitmap, measured with
// layers of 2000 x 2000 that share one plain PNG.
constexpr WorkUnits kLayerDecodeUnitsPerByte = 4;
// Drawing a layer's pixel into the merged picture, or filling one of the picture's own: 4 ns,
// measured merging nine layers of 2000 x 2000, partly transparent or scaled.
constexpr WorkUnits kMergeUnitsPerPixel = 4;
// The layers together hold at most this many times the packed block of their merged picture, and
// the slack: a background and seven layers the size of it.
constexpr double kLayersPeakFactor = 8;
// Layers that share one image read it anew, in reads that cost a system call each from a file.
constexpr size_t kReadBufferSize = 64 << 10;

struct Header {
  int version;
  TKvImageFormat imageFormat;
  int layerCount;
};

struct Description {
  LayerSettings settings;
  int64_t imagePosition = 0;
};

struct Contents {
  TKvImageFormat imageFormat;
  std::vector<Description> layers;
};

std::optional<Header> ParseHeader(ConstByteSpan bytes) {
  ByteReader reader(bytes);
  if (bytes.size() < kHeaderSize || !reader.Match(kLayersSignature)) return {};
  const Header header{reader.I32(), TKvImageFormat{reader.I32()}, reader.I32()};
  return header.version > 0 ? std::optional(header) : std::nullopt;
}

LayerSettings ReadSettings(ByteReader& reader, int version) {
  const auto flag = [&] { return reader.U8() != 0; };
  LayerSettings layer;
  layer.Visible = flag();
  layer.BoxVisible = flag();
  layer.Transparency = reader.I32();
  layer.PosX = reader.I32();
  layer.PosY = reader.I32();
  layer.Cropped = flag();
  layer.Locked = flag();
  layer.Magnify = flag();
  layer.MagnifyRate = reader.F64();
  layer.MagnifyShape = MagnifierShape{reader.U8()};
  if (version >= kVersionWithNames) layer.MagnifySource = MagnifierSource{reader.U8()};
  layer.BlendOperation = TKvBlendOperation{reader.U8()};
  layer.Width = reader.I32();
  layer.Height = reader.I32();
  if (version >= kVersionWithNames) {
    layer.ResampleFilter = TResampleFilter{reader.U8()};
    layer.UseResampleFilter = flag();
    layer.Name = ReadLStringFromStream(reader);
    layer.UserData = reader.Copy(std::max(reader.I32(), 0));
    layer.IsMask = flag();
  }
  if (version >= kVersionWithSelectable) layer.Selectable = flag();
  if (version >= kVersionWithDimming) layer.DimOutsideWhenCurrent = flag();
  return layer;
}

Contents ReadContents(TStream& stream) {
  ByteReader reader(stream);
  const std::optional<Header> header = ParseHeader(reader.Take(kHeaderSize));
  Require(header && header->layerCount > 0, "Not a layers file");

  Contents contents{header->imageFormat};
  for (int i = 0; i < header->layerCount; ++i) {
    const Description layer{ReadSettings(reader, header->version),
                            static_cast<int64_t>(reader.U64())};
    Require(layer.imagePosition >= 0 && layer.imagePosition < reader.Size(),
            "A layer's image lies outside the file");
    contents.layers.push_back(layer);
  }
  return contents;
}

// What a layer's image will be, from its header alone.
struct ImageShape {
  Size size;
  int bitsPerPixel;
  int64_t mostRawRecordBytes = 0;

  int64_t BitmapBytes() const {
    return SaturatingMultiply(CalcRowLen(size.width, bitsPerPixel), size.height);
  }
};

ImageShape PeekRawBitmap(TStream& stream) {
  {
    ByteReader reader(stream);
    reader.Skip(sizeof(int32_t));
  }
  TZDecompressionStream inflated(stream);
  Bytes head(TKvBitmap::kLongestRawHeader);
  head.resize(inflated.Read(head));
  const TKvBitmap::RawShape raw = TKvBitmap::PeekRaw(head);
  return {raw.size, PixelFormatBitCount(raw.format), raw.mostRecordBytes};
}

void ReadRawBitmap(TStream& stream, TKvBitmap& bitmap, int64_t mostRecordBytes) {
  ByteReader reader(stream);
  TKvMemStream deflated(reader.Take(reader.I32()));
  // The record lies beside the bitmap that is made of it, and can inflate to far more than it says.
  const MemoryCharge held = CallBudget().Hold(mostRecordBytes);
  TZDecompressionStream inflated(deflated);
  Bytes record(BufferLength(mostRecordBytes + 1));
  record.resize(inflated.Read(record));
  // Whatever follows the longest record that the header allows is left unread.
  const bool whole = std::ssize(record) > mostRecordBytes || inflated.Ended();
  Require(whole && bitmap.LoadRaw(record), "A layer's image is damaged");
}

// While this lives, the engine loads the image of one layer and tells nobody that it has finished.
class LayerImageLoad {
 public:
  LayerImageLoad(TImageIO& engine, bool isMask)
      : engine_(engine),
        onFinishWork_(std::exchange(engine.OnFinishWork, nullptr)),
        native_(engine.NativePixelFormat()),
        psdLoadLayers_(std::exchange(engine.Params.PsdLoadLayers, false)) {
    if (isMask) engine.SetNativePixelFormat(true);
  }
  LayerImageLoad(const LayerImageLoad&) = delete;
  LayerImageLoad& operator=(const LayerImageLoad&) = delete;
  ~LayerImageLoad() {
    engine_.OnFinishWork = std::move(onFinishWork_);
    engine_.SetNativePixelFormat(native_);
    engine_.Params.PsdLoadLayers = psdLoadLayers_;
  }

  // The size that the image's header declares, and as many bits a pixel as its bitmap may take.
  ImageShape Peek(TStream& stream, TKvImageFormat format) {
    format = KnownFormat(stream, format);
    engine_.ParamsFromStreamFormat(stream, format);
    const TIOParamsVals& params = engine_.Params;
    Require(!engine_.Aborting, "A layer's image is damaged");
    return {CheckedSize(params.Width, params.Height), MostBitsPerPixel(params)};
  }

  void Run(TStream& stream, TKvImageFormat format) {
    engine_.LoadFromStreamFormat(stream, KnownFormat(stream, format));
    engine_.WaitThreads();
  }

 private:
  // A native format can keep 16 bits of each of four samples; any other gives at most full colour,
  // and alpha where the samples have it.
  int MostBitsPerPixel(const TIOParamsVals& params) const {
    const int samples = params.SamplesPerPixel;
    if (params.BitsPerSample * samples == 1) return 1;
    if (engine_.NativePixelFormat()) return 64;
    return samples == 2 || samples == 4 ? 32 : 24;
  }

  static TKvImageFormat KnownFormat(TStream& stream, TKvImageFormat format) {
    if (format == iifUnknown) format = DetectStreamFormat(stream);
    Require(format != iifLYR && format != iifALL, "A layer's image has layers itself");
    return format;
  }

  TImageIO& engine_;
  TNotifyEvent onFinishWork_;
  bool native_;
  bool psdLoadLayers_;
};

ImageShape PeekImage(TStream& stream, TKvImageFormat format, TImageIO& engine, bool isMask) {
  const PositionKeeper keeper(stream);
  if (format == kDeflatedRawBitmaps) return PeekRawBitmap(stream);
  return LayerImageLoad(engine, isMask).Peek(stream, format);
}

void ReadImage(TStream& stream, TKvImageFormat format, TImageIO& engine, TKvLayer& layer,
               const ImageShape& shape) {
  if (format == kDeflatedRawBitmaps) {
    ReadRawBitmap(stream, layer.Bitmap, shape.mostRawRecordBytes);
  } else {
    LayerImageLoad(engine, layer.IsMask).Run(stream, format);
  }
  Require(!engine.Aborting && !layer.Bitmap.IsEmpty(), "A layer's image does not load");
  Require(layer.Bitmap.GetSize().Area() <= shape.size.Area(),
          "A layer's image is larger than its header says");
}

// The shapes of all layers' images, of which many layers may share one.
std::vector<ImageShape> PeekImages(TStream& stream, const Contents& contents, TImageIO& engine) {
  std::map<std::pair<int64_t, bool>, ImageShape> known;
  std::vector<ImageShape> shapes;
  for (const Description& layer : contents.layers) {
    const std::pair key{layer.imagePosition, layer.settings.IsMask};
    auto found = known.find(key);
    if (found == known.end()) {
      stream.SetPosition(layer.imagePosition);
      found = known.emplace(key, PeekImage(stream, contents.imageFormat, engine, key.second)).first;
    }
    shapes.push_back(found->second);
  }
  return shapes;
}

// Everything that the layers will hold and take, charged before the first is decoded: the layers
// themselves, their bitmaps, and drawing them all into one picture, which scaling makes larger
// where a layer is shown at a size of its own. Returns the charge of the bitmaps.
MemoryCharge ChargeLayers(const Contents& contents, const std::vector<ImageShape>& shapes) {
  WorkBudget& budget = CallBudget();
  budget.Spend(std::ssize(contents.layers), kLayerUnits);

  int64_t bytes = 0;
  int64_t largest = 0;
  int64_t drawn = 0;
  int64_t right = 1;
  int64_t bottom = 1;
  for (size_t i = 0; i < shapes.size(); ++i) {
    const LayerSettings& layer = contents.layers[i].settings;
    const Size image = shapes[i].size;
    const int64_t width = layer.Width != 0 ? layer.Width : image.width;
    const int64_t height = layer.Height != 0 ? layer.Height : image.height;
    bytes = SaturatingAdd(bytes, shapes[i].BitmapBytes());
    largest = std::max(largest, shapes[i].BitmapBytes());
    if (width > 0 && height > 0) {
      drawn =
          SaturatingAdd(drawn, SaturatingMultiply(width, std::max(height, int64_t{image.height})));
    }
    drawn = SaturatingAdd(drawn, image.Area());
    if (i == 0 || !layer.Cropped) {
      right = std::max(right, layer.PosX + width);
      bottom = std::max(bottom, layer.PosY + height);
    }
  }
  const Size merged = CheckedSize(right, bottom);
  budget.Spend(SaturatingAdd(drawn, merged.Area()), kMergeUnitsPerPixel);
  // The largest layer is decoded as an image of its own would be.
  budget.Spend(bytes - largest, kLayerDecodeUnitsPerByte);
  budget.ExpectResult(merged, kv24RGB, kLayersPeakFactor);
  return budget.Hold(bytes);
}

}  // namespace

bool DetectLYR(TStream& stream) { return ParseHeader(PeekBytes(stream, kHeaderSize)).has_value(); }

bool DetectKVV(TStream& stream) {
  const Bytes head = PeekBytes(stream, kVectorObjectsSignature.size() + 1);
  return head.size() > kVectorObjectsSignature.size() &&
         AsText(head).starts_with(kVectorObjectsSignature) && head.back() >= '1' &&
         head.back() <= 'N';
}

bool DetectALL(TStream& stream) {
  const PositionKeeper keeper(stream);
  uint8_t field[4];
  if (stream.Read(field) != sizeof field) return false;
  const int64_t objects = Load<uint32_t>(field);
  if (objects > stream.Size() || !DetectLYR(stream)) return false;
  stream.SetPosition(objects);
  return DetectKVV(stream);
}

bool TImageView::LoadLayersFromFile(const WideString& fileName) {
  TKvWideFileStream stream(fileName);
  return LoadLayersFromStream(stream);
}

bool TImageView::LoadLayersFromStream(TStream& stream) {
  TImageIO& engine = GetIO();
  engine.WaitThreads();
  engine.Aborting = false;
  AbortOnBadData(engine.NewProgressRecord(), [&] {
    TKvBufferedReadStream source(stream, kReadBufferSize, /*relative=*/false);
    const Contents contents = ReadContents(source);
    const PositionKeeper afterDescriptions(source);
    const std::vector<ImageShape> shapes = PeekImages(source, contents, engine);
    const MemoryCharge held = ChargeLayers(contents, shapes);
    KeepOnlyFirstLayer();
    for (size_t i = 0; i < contents.layers.size(); ++i) {
      TKvLayer& layer = i == 0 ? GetLayer(0) : AddEmptyLayer();
      layer.ResetDefaults();
      layer.AssignSettings(contents.layers[i].settings);
      source.SetPosition(contents.layers[i].imagePosition);
      ReadImage(source, contents.imageFormat, engine, layer, shapes[i]);
    }
  });
  SyncLayers();
  engine.Params.Width = LayersExtentWidth;
  engine.Params.Height = LayersExtentHeight;
  Update();
  return !engine.Aborting;
}

}  // namespace kovra
