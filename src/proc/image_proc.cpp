/*
 * Runs the frame around each operation on the image. RunOnSelection goes through BeginStep and
 * EndStep, so that under a mask the worker changes a copy of the mask's box and the masked pixels
 * are then copied back; RunOnImage hands over the work bitmap itself. Both bring the bitmap into
 * an accepted format, save an undo entry when AutoUndo is on, and after the worker call Update and
 * then fire the finish events. ReachableFormat decides the format without changing anything, which
 * lets a step be refused before it leaves an undo entry.
 */
#include "proc/image_proc.h"

#include "platform/clipboard.h"

namespace kovra {
namespace {

// For each format, those that keep most of it, best first. A row ends at kvNoFormat.
constexpr TKvPixelFormat kPreferredFormats[kPixelFormatCount][6] = {
    /* kvNoFormat */ {},
    /* kv1g */ {kv8g, kv16g, kv32f, kv24RGB},
    /* kv8p */ {kv24RGB, kvCMYK, kvRGB48, kvCIELab},
    /* kv8g */ {kv16g, kv32f, kv24RGB, kvCMYK, kvRGB48},
    /* kv16g */ {kv32f, kv8g, kvRGB48, kv24RGB, kvCMYK},
    /* kv24RGB */ {kvCMYK, kvCIELab, kvRGB48, kv8p, kv16g, kv8g},
    /* kv32f */ {kv16g, kv8g, kv24RGB, kvRGB48, kvCIELab},
    /* kvCMYK */ {kv24RGB, kvRGB48, kvCIELab, kv8g},
    /* kvRGB48 */ {kv24RGB, kvCMYK, kvCIELab, kv16g},
    /* kvCIELab */ {kv24RGB, kvCMYK, kvRGB48, kv8g},
    /* kv32RGB */ {kv24RGB, kvCMYK, kvRGB48, kv8g},
};

// X2 and Y2 of a mask are inclusive, while the right and bottom of a Rect are not: X1 = 2 and X2 =
// 5 give a width of 4.
Rect BoxOf(const TKvMask& mask) { return {mask.X1, mask.Y1, mask.X2 + 1, mask.Y2 + 1}; }

bool SamePixelBytes(const TKvBitmap& a, const TKvBitmap& b) {
  if (a.GetSize() != b.GetSize() || a.GetBitCount() != b.GetBitCount()) return false;
  // Leaving here for empty bitmaps also keeps length - 1 below from wrapping around.
  if (a.IsEmpty() || &a == &b) return true;
  const size_t length = a.UsedRowLen();
  // Bits of the last byte that belong to no pixel: 10 pixels of 1 bit in a row of 2 bytes leave 16
  // - 10 = 6.
  const auto unusedBits = static_cast<int>(length * 8 - int64_t{a.GetWidth()} * a.GetBitCount());
  for (int y = 0; y < a.GetHeight(); ++y) {
    const ConstByteSpan rowA = a.Row(y).first(length);
    const ConstByteSpan rowB = b.Row(y).first(length);
    if (std::memcmp(rowA.data(), rowB.data(), length - 1) != 0) return false;
    // Pixels fill a byte from its high bits, so the shift drops the padding, which may differ
    // between equal images.
    if ((rowA.back() ^ rowB.back()) >> unusedBits != 0) return false;
  }
  return true;
}

}  // namespace

TColor TImageProc::Background() const {
  return AttachedView() != nullptr ? AttachedView()->Background() : backgroundColor_;
}

// With a view attached the processor's own colour is neither read nor changed, so it applies again
// once the view is gone.
void TImageProc::SetBackground(TColor color) {
  if (AttachedView() != nullptr) {
    AttachedView()->SetBackground(color);
  } else {
    backgroundColor_ = color;
  }
}

std::optional<TKvPixelFormat> TImageProc::ReachableFormat(PixelFormatSet allowed) const {
  if (WorkBitmap() == nullptr) return std::nullopt;
  const TKvPixelFormat current = WorkBitmap()->GetPixelFormat();
  // An image that is already acceptable passes even when AutoConvertFormat is off.
  if (allowed.IsEmpty() || allowed.Contains(current)) return current;
  if (!AutoConvertFormat) return std::nullopt;

  for (const TKvPixelFormat format : kPreferredFormats[static_cast<size_t>(current)]) {
    if (format != kvNoFormat && allowed.Contains(format)) return format;
  }
  // When no preferred format is allowed, the allowed one with the highest number is taken.
  for (int number = kPixelFormatCount - 1; number >= 0; --number) {
    const auto format = static_cast<TKvPixelFormat>(number);
    if (allowed.Contains(format)) return format;
  }
  return std::nullopt;
}

bool TImageProc::MakeConsistentBitmap(PixelFormatSet allowed) {
  const std::optional<TKvPixelFormat> format = ReachableFormat(allowed);
  // A format is found only when there is a work bitmap, so the pointer needs no check of its own.
  if (format && *format != WorkBitmap()->GetPixelFormat()) WorkBitmap()->SetPixelFormat(*format);
  return format.has_value();
}

bool TImageProc::PrepareBitmap(PixelFormatSet allowed) {
  attachment_.Refresh();
  return MakeConsistentBitmap(allowed);
}

TImageProc::SelectionArea TImageProc::GetSelectionArea() {
  SelectionArea result;
  if (const TKvBitmap* image = attachment_.Refresh()) result.area = Rect::Of(image->GetSize());
  if (TKvLayeredView* view = LayeredView()) {
    const TKvSelection& selection = view->Selection();
    // The mask is handed out even when nothing is selected, so a caller has to test it for
    // emptiness.
    result.mask = &selection.Mask;
    result.present = selection.Present;
    if (selection.Present) result.points = selection.Points;
    if (selection.Present && !selection.Mask.IsEmpty()) result.area = BoxOf(selection.Mask);
  }
  return result;
}

std::optional<TImageProc::Step> TImageProc::BeginStep(PixelFormatSet allowed, std::string caption) {
  // The snapshot comes before the conversion, but a step that cannot run leaves none.
  attachment_.Refresh();
  if (!ReachableFormat(allowed)) return std::nullopt;
  if (AutoUndo) SaveUndoCaption(std::move(caption), kvuImage);
  // Checks again, because a handler of OnSaveUndo may have run since the first check.
  if (!PrepareBitmap(allowed)) return std::nullopt;

  const SelectionArea selection = GetSelectionArea();
  Step step{WorkBitmap(), selection.area, selection.mask, std::nullopt};
  if (step.mask != nullptr && !step.mask->IsEmpty() && !step.image->IsEmpty()) {
    const Rect box = BoxOf(*step.mask);
    step.box = step.image->NewLike(box.GetSize(), step.image->GetPixelFormat());
    step.image->CopyRectTo(*step.box, box.left, box.top, 0, 0, box.Width(), box.Height());
    // The worker now counts from the corner of the box: a box from (10, 20) to (30, 50) becomes
    // the area (0, 0, 20, 30).
    step.area = Rect::Of(box.GetSize());
  }
  return step;
}

// Takes the step that BeginStep returned. Without a box the worker has already changed the image
// in place, and only the update remains.
void TImageProc::EndStep(Step step) {
  if (step.box) {
    const TKvBitmap* alpha = step.box->AlphaChannel();
    const bool alsoAlpha = alpha != nullptr && !alpha->Full;
    step.mask->CopyMaskedPixels(*step.image, *step.box, false, true, alsoAlpha);
    step.image->Full = false;
    if (alsoAlpha) step.image->GetAlphaChannel()->Full = false;
  }
  Update();
}

void TImageProc::DoFinishWork() {
  if (OnProgress) OnProgress(this, 100);
  if (OnFinishWork) OnFinishWork(this);
}

void TImageProc::RunOnSelection(PixelFormatSet allowed, std::string caption,
                                const SelectionWorker& worker) {
  std::optional<Step> step = BeginStep(allowed, std::move(caption));
  if (!step) return;
  TKvProgressRecord progress{OnProgress, this};
  worker(step->Target(), step->area, progress);
  EndStep(std::move(*step));
  DoFinishWork();
}

void TImageProc::RunOnImage(PixelFormatSet allowed, std::string caption,
                            const ImageWorker& worker) {
  if (!PrepareBitmap(allowed)) return;
  if (AutoUndo) SaveUndoCaption(std::move(caption), kvuImage);
  TKvProgressRecord progress{OnProgress, this};
  worker(*WorkBitmap(), progress);
  Update();
  DoFinishWork();
}

bool SameBitmapContent(const TKvBitmap& a, const TKvBitmap& b) {
  // The first test ensures that either both alpha channels exist or neither does, so the last one
  // can dereference them. Of the pixel formats only the bit count is compared.
  return a.HasAlphaChannel() == b.HasAlphaChannel() && SamePixelBytes(a, b) &&
         (!a.HasAlphaChannel() || SamePixelBytes(*a.AlphaChannel(), *b.AlphaChannel()));
}

unsigned RawClipboardFormat() {
  // The name is registered on the first call, and later calls return the same number.
  static const unsigned format = RegisterClipboardName("KOVRA RAW FORMAT");
  return format;
}

}  // namespace kovra
