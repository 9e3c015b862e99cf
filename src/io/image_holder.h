// The holder: an image in layers with its selection, IO engine and processor. It has no window.
#pragma once

#include <memory>

#include "io/image_io.h"
#include "model/layer.h"
#include "model/view.h"
#include "proc/image_proc.h"

namespace kovra {

// It starts with an empty 24-bit image in a platform bitmap, and is used by one thread.
class TImageView : public TKvLayeredView {
 public:
  TImageView();
  ~TImageView() override;

  // Each is created on first use.
  TImageIO& GetIO();
  TImageProc& GetProc();

  // ---- The image of the current layer

  TBitmap* GetBitmap() override;
  TKvBitmap* GetKvBitmap() override { return &GetCurrentLayer().Bitmap; }
  TKvBitmap* GetAlphaChannel() override { return GetKvBitmap()->GetAlphaChannel(); }
  bool HasAlphaChannel() override { return GetKvBitmap()->HasAlphaChannel(); }
  void RemoveAlphaChannel(bool merge) override;

  // While this is on, the image lies in a platform bitmap.
  bool LegacyBitmap() const { return legacyBitmap_; }
  void SetLegacyBitmap(bool legacy);

  // Both sides are below 2.
  bool IsEmpty();

  // These fill the image with the background; Blank first makes it 1 by 1.
  void Clear();
  void Blank();

  void SetBackground(TColor color) override;

  // ---- The selection

  TKvSelection& Selection() override { return selection_; }
  std::span<const Point> GetSelectionPoints() const { return selection_.Points; }
  int GetSelectionPointCount() const { return static_cast<int>(selection_.Points.size()); }
  void SaveSelectionToStream(TStream& stream) override;
  bool LoadSelectionFromStream(TStream& stream, SelectionFit fit) override;

  // ---- Layers. There is always one, and layer 0 lies beneath the others.

  int LayerCount() const override { return static_cast<int>(layers_.size()); }
  const TKvLayerList& Layers() const { return layers_; }
  TKvLayer& GetLayer(int index) override { return *layers_.at(index); }
  int CurrentLayerIndex() const override { return currentLayerIndex_; }
  TKvLayer& GetCurrentLayer() { return GetLayer(currentLayerIndex_); }

  // From a layer that is not selectable it moves down. An index out of range is ignored.
  virtual void SetCurrentLayer(int index);

  // The new layer lies on top, is current and has the current layer's kind of storage. AddLayer
  // gives it that layer's size and pixel format too, filled with the background. AddEmptyLayer,
  // for a reader to fill, keeps the rows of a platform bitmap in memory instead.
  int AddLayer();
  TKvLayer& AddEmptyLayer();

  // A mask goes with its layer. Nothing happens if no layer would be left.
  void RemoveLayer(int index);

  // Leaves layer 0, filled with the background.
  void ClearLayers();

  // Catches up with changes made to the platform bitmap directly, and sets the extent below.
  void SyncLayers();

  // Draws all layers into `destination`, which becomes kv24RGB and as large as they reach. What it
  // held stays beneath them.
  void MergeLayersTo(TKvBitmap& destination);

  // A failure also sets the engine's Aborting. The last layer of the file becomes current.
  bool LoadLayersFromFile(const WideString& fileName);
  bool LoadLayersFromStream(TStream& stream);

  int LayersExtentWidth = 0;
  int LayersExtentHeight = 0;

  // How layers are drawn.
  bool EnableAlphaChannel = true;
  TResampleFilter ZoomFilter = rfNone;

  // ---- Updates and events

  void LockUpdate() override { ++lockUpdateCount_; }
  int UnlockUpdate() override;
  int UnlockUpdateEx() override;
  void ImageChange() override;

  // The setters pass the event on to the engine and the processor.
  const TKvProgressEvent& GetOnProgress() const { return onProgress_; }
  const TNotifyEvent& GetOnFinishWork() const { return onFinishWork_; }
  const TKvSaveUndoEvent& GetOnSaveUndo() const { return onSaveUndo_; }
  void SetOnProgress(TKvProgressEvent event);
  void SetOnFinishWork(TNotifyEvent event);
  void SetOnSaveUndo(TKvSaveUndoEvent event);

  TNotifyEvent OnImageChange;

 private:
  TKvLayer& AppendLayer(TKvBitmap bitmap);
  void KeepOnlyFirstLayer();
  void SwitchToLayer(int index);

  TKvLayerList layers_;
  int currentLayerIndex_ = 0;
  bool legacyBitmap_ = true;
  TKvSelection selection_;
  int lockUpdateCount_ = 0;
  TKvProgressEvent onProgress_;
  TNotifyEvent onFinishWork_;
  TKvSaveUndoEvent onSaveUndo_;
  std::unique_ptr<TImageIO> io_;
  std::unique_ptr<TImageProc> proc_;
};

// A view whose engine and processor exist from the start.
class TImageHolder : public TImageView {
 public:
  TImageHolder() {
    GetIO();
    GetProc();
  }
};

}  // namespace kovra
