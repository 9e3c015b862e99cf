// The layers file: a header, a description of every layer, and their images wherever those say.
#include "io/layers_file.h"

#include "codecs/lib/zlib_streams.h"
#include "io/detection.h"
#include "io/image_holder.h"
#include "model/signatures.h"
#include "model/size_gate.h"
#include "model/streams.h"
#include "platform/file_stream.h"
#include "proc/layer_drawing.h"

namespace kovra {
namespace {

constexpr size_t kHeaderSize = 25;
constexpr TKvImageFormat kDeflatedRawBitmaps{-1};

// The versions that added fields to a description.
constexpr int kVersionWithNames = 3;
constexpr int kVersionWithSelectable = 4;
constexpr int kVersionWithDimming = 6;

// Deflated rows of one bit, which no layer image beats by far.
constexpr Density kDensity = Density::WithMargin(kDeflateExpansion * kUncompressedDensity);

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

void ReadRawBitmap(TStream& stream, TKvBitmap& bitmap) {
  ByteReader reader(stream);
  Require(bitmap.LoadRaw(InflateBuffer(reader.Take(reader.I32()))), "A layer's image is damaged");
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

  void Run(TStream& stream, TKvImageFormat format) {
    if (format == iifUnknown) format = DetectStreamFormat(stream);
    Require(format != iifLYR && format != iifALL, "A layer's image has layers itself");
    engine_.LoadFromStreamFormat(stream, format);
    engine_.WaitThreads();
  }

 private:
  TImageIO& engine_;
  TNotifyEvent onFinishWork_;
  bool native_;
  bool psdLoadLayers_;
};

void ReadImage(TStream& stream, TKvImageFormat format, TImageIO& engine, TKvLayer& layer) {
  if (format == kDeflatedRawBitmaps) {
    ReadRawBitmap(stream, layer.Bitmap);
  } else {
    LayerImageLoad(engine, layer.IsMask).Run(stream, format);
  }
  Require(!engine.Aborting && !layer.Bitmap.IsEmpty(), "A layer's image does not load");
}

// A few bytes can place or stretch a layer so that merging it would fill the disk, and many layers
// can share one image.
class PixelBudget {
 public:
  explicit PixelBudget(int64_t fileSize) : fileSize_(fileSize) {}

  void Spend(Size size) {
    constexpr int kRowLength = 1 << 16;
    if (size.IsEmpty()) return;
    spent_ += size.Area();
    RequirePlausibleSize(fileSize_, CheckedSize(kRowLength, CeilDiv(spent_, kRowLength)), kDensity);
  }

 private:
  int64_t fileSize_;
  int64_t spent_ = 0;
};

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
    const Contents contents = ReadContents(stream);
    const PositionKeeper afterDescriptions(stream);
    PixelBudget budget(stream.Size());
    KeepOnlyFirstLayer();
    for (const Description& description : contents.layers) {
      TKvLayer& layer = &description == &contents.layers.front() ? GetLayer(0) : AddEmptyLayer();
      layer.ResetDefaults();
      layer.AssignSettings(description.settings);
      stream.SetPosition(description.imagePosition);
      ReadImage(stream, contents.imageFormat, engine, layer);
      budget.Spend(layer.Bitmap.GetSize());
      // Scaling brings every row of the image to the shown width first.
      const Size shown = layer.ShownSize();
      budget.Spend({shown.width, std::max(shown.height, layer.Bitmap.GetHeight())});
    }
    budget.Spend(MergedExtent(layers_));
  });
  SyncLayers();
  engine.Params.Width = LayersExtentWidth;
  engine.Params.Height = LayersExtentHeight;
  Update();
  return !engine.Aborting;
}

}  // namespace kovra
