// The holder's list of layers.
#include "io/image_holder.h"
#include "proc/layer_drawing.h"

namespace kovra {

void TImageView::SetCurrentLayer(int index) {
  if (index >= 0 && index < LayerCount() && index != currentLayerIndex_) SwitchToLayer(index);
}

// RemoveLayer calls this even when the index stays the same, since that number can then stand for
// another layer. Layer 0 ends the descent even if it is not selectable.
void TImageView::SwitchToLayer(int index) {
  while (index > 0 && !GetLayer(index).Selectable) --index;
  currentLayerIndex_ = index;
  CallBitmapChangeHandlers();
  Update();
}

TKvLayer& TImageView::AppendLayer(TKvBitmap bitmap) {
  layers_.push_back(std::make_unique<TKvLayer>(this, std::move(bitmap)));
  SetCurrentLayer(LayerCount() - 1);
  return *layers_.back();
}

int TImageView::AddLayer() {
  const TKvBitmap& model = *GetKvBitmap();
  AppendLayer(model.NewLike(model.GetSize(), model.GetPixelFormat()));
  // Clear fills the current layer, so it has to follow AppendLayer; before it, the old layer would
  // be wiped.
  Clear();
  return LayerCount() - 1;
}

TKvLayer& TImageView::AddEmptyLayer() {
  TKvBitmap bitmap = GetKvBitmap()->NewLike({}, kv24RGB);
  // A file can hold more layers than the process has handles of movable global memory, of
  // which each platform bitmap takes one.
  if (bitmap.GetLocation() == kvTBitmap) bitmap.SetLocation(kvMemory);
  return AppendLayer(std::move(bitmap));
}

void TImageView::RemoveLayer(int index) {
  if (index < 0 || index >= LayerCount()) return;
  const int count = index + 1 < LayerCount() && GetLayer(index + 1).IsMask ? 2 : 1;
  if (count == LayerCount()) return;

  layers_.erase(layers_.begin() + index, layers_.begin() + index + count);
  // With layers 0 to 4, the last one current and a mask at 2, removing 1 erases two, and 4 - 2 = 2
  // is the same layer in its new place. Had the mask been current, max would give 1, the layer
  // that moved into the gap. The min matters when the top layer goes.
  if (currentLayerIndex_ >= index) {
    SwitchToLayer(std::min(std::max(currentLayerIndex_ - count, index), LayerCount() - 1));
  }
}

void TImageView::KeepOnlyFirstLayer() {
  // Switching comes first, so that the current index does not point past the shortened list.
  SetCurrentLayer(0);
  layers_.resize(1);
}

void TImageView::ClearLayers() {
  if (LayerCount() > 1) GetLayer(0).ResetDefaults();
  KeepOnlyFirstLayer();
  Clear();
}

void TImageView::SyncLayers() {
  GetKvBitmap()->SyncFromVclBitmap();
  LayersExtentWidth = GetLayer(0).Bitmap.GetWidth();
  LayersExtentHeight = GetLayer(0).Bitmap.GetHeight();
}

void TImageView::MergeLayersTo(TKvBitmap& destination) {
  // Drawing done directly on the current layer's platform bitmap has to be taken in before the
  // layers are measured and drawn.
  SyncLayers();
  const Size extent = MergedExtent(layers_);
  destination.SetPixelFormat(kv24RGB);
  destination.Resize(extent.width, extent.height, Background(), 255, Placement::kStart,
                     Placement::kStart);
  DrawLayers(layers_, destination, {Background(), EnableAlphaChannel, ZoomFilter});
  Update();
}

}  // namespace kovra
