// How the engine reads and writes PSD, whose layers go into and come from an attached holder.
#include "codecs/raster/psd/psd.h"

#include "io/built_in_codec.h"
#include "io/image_holder.h"
#include "model/alpha_rows.h"
#include "proc/layer_drawing.h"

namespace kovra {
namespace {

// Null when no view is attached, and also when the attached one is not a TImageView.
TImageView* HolderOf(const CodecCall& call) {
  return dynamic_cast<TImageView*>(call.engine.AttachedView());
}

// Null unless the file's layers are wanted and have somewhere to go.
TImageView* TakerOfLayers(const CodecCall& call) {
  return call.params.PsdLoadLayers && !call.paramsOnly ? HolderOf(call) : nullptr;
}

// The reset comes first, since the layer may be a reused one with settings of its own. The new
// alpha channel starts at zero, so nothing of the sheet shows.
void MakeTransparentSheet(TKvLayer& layer, Size size) {
  layer.ResetDefaults();
  layer.Locked = true;
  layer.Bitmap.AllocateFresh(size, kv24RGB);
  NewAlphaChannel(layer.Bitmap);
}

// The list must not be empty. With PsdReplaceLayers the first target is the holder's layer 0, and
// each later one is added. Three layers whose first lies at (10, 5) then make four: the sheet in
// layer 0 and three added ones. With the first at (0, 0) there is no sheet, and they make three.
void TakeLayers(TImageView& holder, TKvLayerList& layers, const TIOParamsVals& params) {
  bool reuseFirst = params.PsdReplaceLayers;
  const auto nextTarget = [&]() -> TKvLayer& {
    return std::exchange(reuseFirst, false) ? holder.GetLayer(0) : holder.AddEmptyLayer();
  };
  if (layers.front()->Position() != Point{}) {
    MakeTransparentSheet(nextTarget(), {params.Width, params.Height});
  }
  for (std::unique_ptr<TKvLayer>& layer : layers) {
    TKvLayer& target = nextTarget();
    target.AssignSettings(*layer);
    target.Bitmap.TakeImage(std::move(layer->Bitmap));
    // Frees each source layer as soon as its image has moved on; the list is left with null
    // pointers.
    layer.reset();
  }
}

void ReadPSD(CodecCall& call) {
  TImageView* holder = TakerOfLayers(call);
  if (holder == nullptr) {
    return DecodePSD(call.stream, call.bitmap, call.params, call.progress, call.paramsOnly,
                     {.AlphaOfOnlyLayer = !call.params.ThumbnailRequested});
  }
  if (call.params.PsdReplaceLayers) holder->ClearLayers();
  TKvLayerList layers;
  DecodePSD(call.stream, *holder->GetKvBitmap(), call.params, call.progress, false,
            {.Layers = &layers, .LayersOnly = true});
  // TakeLayers looks at the first layer at once, so an empty list must not reach it.
  if (layers.empty() || call.progress.Aborted()) return;
  AbortOnBadData(call.progress, [&] { TakeLayers(*holder, layers, call.params); });
}

// The frame drops the alpha channel of the bitmap that it is given, which a layer that stays
// beneath the new ones must keep.
void LoadPSD(CodecCall& call) {
  if (TakerOfLayers(call) == nullptr) return call.engine.ReadInFrame(kPsdCodec, call);
  // With a holder, ReadPSD decodes into the holder's bitmap and never touches the call's own, so
  // an empty one is enough for the frame.
  TKvBitmap spare;
  CodecCall forLayers{call.engine, call.stream, spare, call.params, call.progress, call.fileName};
  call.engine.ReadInFrame(kPsdCodec, forLayers);
}

void WritePSD(CodecCall& call) {
  TImageView* holder = HolderOf(call);
  if (holder == nullptr) return EncodePSD(call.stream, call.bitmap, call.params, call.progress);

  const TKvBitmap& first = holder->GetLayer(0).Bitmap;
  // A single plain layer is already the merged picture, so its bitmap is written directly and no
  // merged copy is made.
  const bool plain = IsOnePlainLayer(holder->Layers());
  AbortOnBadData(call.progress, [&] {
    TKvBitmap merged;
    if (!plain) {
      holder->MergeLayersTo(merged);
      // Gives the merged picture the pixel format of the first layer, as it would have if that
      // layer were written directly.
      merged.SetPixelFormat(first.GetPixelFormat());
    }
    EncodePSD(call.stream, plain ? first : merged, call.params, call.progress, holder->Layers());
  });
}

}  // namespace

constexpr BuiltInCodec kPsdCodec{
    .type = iifPSD,
    .detect = DetectPSD,
    .read = ReadPSD,
    .write = WritePSD,
    .load = LoadPSD,
    .failedOpenAborts = false,
};

}  // namespace kovra
