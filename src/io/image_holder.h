// The holder: an image with its selection, its IO engine and its processor. It has no window.
#pragma once

#include <memory>

#include "io/image_io.h"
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

  // ---- The image

  TBitmap* GetBitmap() override;
  TKvBitmap* GetKvBitmap() override { return &bitmap_; }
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

  // ---- Selection and layers

  TKvSelection& Selection() override { return selection_; }
  std::span<const Point> GetSelectionPoints() const { return selection_.Points; }
  int GetSelectionPointCount() const { return static_cast<int>(selection_.Points.size()); }
  void SaveSelectionToStream(TStream& stream) override;
  bool LoadSelectionFromStream(TStream& stream, SelectionFit fit) override;

  int LayerCount() const override { return 1; }
  int CurrentLayerIndex() const override { return 0; }
  TKvBitmap& LayerBitmap(int) override { return bitmap_; }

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
  Point CurrentLayerPosition() const { return {}; }

  TKvBitmap bitmap_{{}, kv24RGB, kvTBitmap};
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
