// The processor: operations on the image of a holder or a caller, with undo, selections and events.
#pragma once

#include <optional>

#include "model/attachment.h"
#include "model/progress.h"
#include "proc/flip.h"
#include "proc/preview_settings.h"
#include "proc/resample.h"
#include "proc/rotate.h"
#include "proc/undo_stack.h"

namespace kovra {

using TKvSaveUndoEvent = std::function<void(void* sender, TKvUndoSource source)>;

// It runs on its caller's thread and catches nothing. Without an image, or with one that cannot be
// brought into a format that it takes, an operation does nothing and fires no event.
class TImageProc : public PreviewSettings {
 public:
  // As the background of an operation, this stands for the processor's.
  static constexpr TColor kOwnBackground = -1;

  virtual ~TImageProc() = default;

  // ---- The image: at first an empty one of its own

  TKvView* AttachedView() const { return attachment_.View(); }
  void SetAttachedView(TKvView* view) { attachment_.AttachView(view); }
  TImage* AttachedTImage() const { return attachment_.Image(); }
  void SetAttachedTImage(TImage* image) { attachment_.AttachTImage(image); }
  void AttachBitmap(TKvBitmap* bitmap) { attachment_.AttachBitmap(bitmap); }
  TKvBitmap* WorkBitmap() const { return attachment_.Bitmap(); }

  // The view's, when one is attached.
  TColor Background() const;
  void SetBackground(TColor color);

  // ---- Operations on the selection, or on the whole image when nothing is selected

  void Fill(TRGBPixel color);
  void Negative();
  void ConvertToGray();

  // In per cent; 0 changes nothing.
  void AdjustBrightnessContrastSaturation(int brightness, int contrast, int saturation);

  // ---- Operations on the whole image

  void Clear();
  void Flip(TKvFlipDirection direction);

  // In degrees, counter-clockwise.
  void Rotate(double angle, bool antiAlias = false, TKvRotateQuality antialiasMode = kvrqBicubic,
              TColor background = kOwnBackground);

  // Puts the picture on an opaque canvas of another size, in the background colour.
  void ImageResize(int newWidth, int newHeight, Placement horizAlign, Placement vertAlign);

  // A side of 0 stays as it is, and one of -1 keeps the proportions. Two negative ones do nothing.
  void Resample(int newWidth, int newHeight, TResampleFilter filter);
  void ResampleTo(TKvBitmap& dest, int newWidth, int newHeight, TResampleFilter filter);

  // Fewer than 3 colours give kv1g, by threshold or by dither; up to 1024 stay kv24RGB.
  void ConvertTo(int numColors, bool thresholdMode);
  void ConvertToPalette(int numColors, std::span<TRGBPixel> palette, bool thresholdMode);

  // ---- Undo and redo. Position 0 is the newest entry, and a restored entry stays on its stack.

  virtual void SaveUndo(TKvUndoSource source) { SaveUndoAs({}, source); }
  void SaveUndoCaption(std::string caption, TKvUndoSource source);
  virtual void Undo(bool redoIt) { UndoAt(0, redoIt); }
  virtual void UndoAt(int position, bool redoIt);
  void DiscardUndoAt(int position) { undo_.Discard(position); }
  void ClearAllUndo() { undo_.Clear(); }

  // Index 0 is the oldest entry.
  int UndoCount() const { return undo_.Count(); }
  TKvUndoSource GetUndoSource(int index) const;
  std::string GetUndoCaption(int index) const;

  virtual void SaveRedo(TKvUndoSource source);
  virtual void Redo() { RedoAt(0); }
  virtual void RedoAt(int position);
  virtual void DiscardRedo() { redo_.Discard(0); }
  void ClearAllRedo() { redo_.Clear(); }

  // ---- The frame around an operation. An empty set allows every format.

  struct SelectionArea {
    Rect area;                      // The whole image when nothing is selected.
    const TKvMask* mask = nullptr;  // The view's, when it has selections at all.
    std::span<const Point> points;
    bool present = false;
  };

  // A worker changes `area` of Target(), which under a selection is a copy of the mask's box.
  struct Step {
    TKvBitmap& Target() { return box ? *box : *image; }

    TKvBitmap* image;
    Rect area;
    const TKvMask* mask;
    std::optional<TKvBitmap> box;
  };

  bool PrepareBitmap(PixelFormatSet allowed);
  bool MakeConsistentBitmap(PixelFormatSet allowed);
  SelectionArea GetSelectionArea();
  std::optional<Step> BeginStep(PixelFormatSet allowed, std::string caption);
  void EndStep(Step step);
  void Update() { attachment_.Update(); }
  virtual void DoFinishWork();

  // ---- Settings and events

  bool AutoUndo = true;
  bool AutoConvertFormat = true;
  int UndoLimit = 1;  // For each stack; 0 turns both off.
  TKvLocation UndoLocation = kvFile;

  TKvProgressEvent OnProgress;
  TNotifyEvent OnFinishWork;
  TKvSaveUndoEvent OnSaveUndo;

 private:
  using SelectionWorker = std::function<void(TKvBitmap&, Rect, TKvProgressRecord&)>;
  using ImageWorker = std::function<void(TKvBitmap&, TKvProgressRecord&)>;

  // The whole frame, around the worker of one operation.
  void RunOnSelection(PixelFormatSet allowed, std::string caption, const SelectionWorker& worker);
  void RunOnImage(PixelFormatSet allowed, std::string caption, const ImageWorker& worker);

  TKvLayeredView* LayeredView() const { return dynamic_cast<TKvLayeredView*>(AttachedView()); }
  std::optional<TKvPixelFormat> ReachableFormat(PixelFormatSet allowed) const;

  void SaveUndoAs(std::string caption, TKvUndoSource source);
  bool SaveOn(UndoStack& stack, TKvUndoSource source, std::string caption);
  TKvBitmap Snapshot() const;
  void Restore(const UndoEntry& entry);

  Attachment attachment_;
  TColor backgroundColor_ = clBlack;
  UndoStack undo_;
  UndoStack redo_;
};

// Compares the sizes, the bytes of the pixels and the alpha channels.
bool SameBitmapContent(const TKvBitmap& a, const TKvBitmap& b);

// The clipboard format in which views exchange images; 0 where there is no clipboard.
unsigned RawClipboardFormat();

}  // namespace kovra
