/*
 * Ties an image to the parameters, worker thread and events that loads and saves share. Start and
 * StartCounting queue an operation, or run it in place once earlier ones have ended. RunAndFinish
 * frames the work itself: it resets Aborting, and fires the finish event whether the work returns
 * or throws. Aborting serves both as the request to stop and as the sign of failure, so it is read
 * after the work too. Attaching another image waits for the thread, which may still be using the
 * present one.
 */
#include "io/image_io.h"

#include "codecs/raster/pages/pdf.h"
#include "codecs/raster/pages/postscript.h"
#include "model/work_budget.h"

namespace kovra {

TImageIO::TImageIO() : attachment_([this] { FollowViewResolution(); }), Params(this) {}

TImageIO::~TImageIO() {
  thread_.Wait();
  // Only after the wait, since a save that is still running could be adding to these documents.
  ClosePSFile();
  ClosePDFFile();
}

TBitmap* TImageIO::GetBitmap() {
  TKvBitmap* bitmap = KvBitmap();
  if (bitmap != nullptr && bitmap->GetLocation() == kvTBitmap) return &bitmap->GetVclBitmap();
  return attachment_.PlatformBitmap();
}

void TImageIO::SetAttachedView(TKvView* view) {
  thread_.Wait();
  attachment_.AttachView(view);
}

void TImageIO::SetAttachedTImage(TImage* image) {
  thread_.Wait();
  attachment_.AttachTImage(image);
}

void TImageIO::AttachBitmap(TKvBitmap* bitmap) {
  thread_.Wait();
  attachment_.AttachBitmap(bitmap);
}

TColor TImageIO::GetBackground() const {
  return AttachedView() != nullptr ? AttachedView()->Background() : ownBackground_;
}

void TImageIO::SetBackground(TColor color) {
  // With a view attached, ownBackground_ keeps its value and counts again once the view is gone.
  if (AttachedView() == nullptr) {
    ownBackground_ = color;
  } else if (PassBackgroundToView) {
    AttachedView()->SetBackground(color);
  }
}

void TImageIO::SetDefaultDitherMethod(TKvDitherMethod method) {
  if (KvBitmap() != nullptr) KvBitmap()->DitherMethod = method;
  defaultDitherMethod_ = method;
}

bool TImageIO::MakeConsistentBitmap(std::initializer_list<TKvPixelFormat> allowedFormats) {
  const TKvBitmap* bitmap = attachment_.Refresh();
  if (bitmap == nullptr) return false;
  return allowedFormats.size() == 0 ||
         std::count(allowedFormats.begin(), allowedFormats.end(), bitmap->GetPixelFormat()) > 0;
}

void TImageIO::PassResolutionToView() {
  if (AttachedView() != nullptr) AttachedView()->SetDpi(Params.DpiX, Params.DpiY);
}

void TImageIO::FollowViewResolution() {
  Params.SetDpiX(AttachedView()->DpiX());
  Params.SetDpiY(AttachedView()->DpiY());
}

TIOParamsVals* TImageIO::TakeAcquiredBitmap(const TKvBitmap& bitmap) {
  if (!MakeConsistentBitmap()) return nullptr;
  bool handled = false;
  DoAcquireBitmap(bitmap, handled);
  // The handler has dealt with the image itself, so the engine's own image and Params stay as they
  // were.
  if (handled) return nullptr;

  KvBitmap()->Assign(bitmap);
  // AdjustDPI goes by these, and they still describe the previous image.
  Params.Width = bitmap.GetWidth();
  Params.Height = bitmap.GetHeight();
  if (AutoAdjustDPI) AdjustDPI();
  Update();
  return &Params;
}

void TImageIO::DoAcquireBitmap(const TKvBitmap& bitmap, bool& handled) {
  if (OnAcquireBitmap) OnAcquireBitmap(this, bitmap, handled);
}

void TImageIO::WaitThreads(bool abort) {
  if (!abort) return thread_.Wait();
  // Each operation framed by RunAndFinish clears Aborting as it begins, so setting that alone
  // would stop just the running one. This flag makes ClearAborting set it again for those still
  // queued. It is raised first, or an operation starting between the two lines could clear the
  // request and miss the flag.
  stopping_ = true;
  Aborting = true;
  thread_.Wait();
  stopping_ = false;
}

// In this order, a request to stop that arrives between the two lines is not lost.
void TImageIO::ClearAborting() {
  Aborting = false;
  if (stopping_) Aborting = true;
}

void TImageIO::Start(std::function<void()> operation) {
  if (GoesAsync()) return thread_.Add(std::move(operation));
  thread_.Wait();
  operation();
}

int TImageIO::StartCounting(const std::function<int()>& load) {
  if (GoesAsync()) {
    thread_.Add(load);
    // The load's own count is not available here, as it runs later on the worker.
    return kCountUnknown;
  }
  thread_.Wait();
  return load();
}

void TImageIO::RunAndFinish(const std::function<void()>& work) {
  const OwnBudgetScope budget;
  ClearAborting();
  try {
    work();
    // A charge that failed inside a rescue still fails the whole operation.
    if (CallBudget().Spent()) Aborting = true;
  } catch (...) {
    // No caller will see the exception, so the finish event must already see the failure.
    if (IsInsideAsyncThread()) Aborting = true;
    DoFinishWork();
    throw;
  }
  // Outside the try block, so that an exception from a finish handler does not fire the event
  // twice.
  DoFinishWork();
}

// The record points back into this engine and must not outlive it.
TKvProgressRecord TImageIO::NewProgressRecord() {
  return {.ProgressHandler = [this](void* sender, int percent) { DoProgress(sender, percent); },
          .Sender = this,
          .AbortFlag = &Aborting};
}

void TImageIO::AbortAndFinish() {
  Aborting = true;
  DoFinishWork();
}

void TImageIO::DoProgress(void* sender, int percent) {
  if (OnProgress) OnProgress(sender, percent);
}

void TImageIO::DoFinishWork() {
  // Reported after a failure as well, so 100 percent does not mean success; Aborting tells that.
  DoProgress(this, 100);
  if (OnFinishWork) OnFinishWork(this);
}

}  // namespace kovra
