/*
 * Joins a stack of layers and a selection with an IO engine and a processor that are built on
 * demand. Image calls act on the current layer's bitmap, so switching layers redirects them. Event
 * handlers are kept here as well as in the two helpers: a getter copies them in when it builds its
 * helper, and a setter reaches the helpers that already exist.
 */
#include "io/image_holder.h"

#include "io/selection_stream.h"
#include "model/settings.h"

namespace kovra {

TImageView::TImageView() {
  // GetLayer looks layers up with a bounds check that throws, so layer 0 has to exist before the
  // current image is asked for.
  layers_.push_back(std::make_unique<TKvLayer>(this, TKvBitmap({}, kv24RGB, kvTBitmap)));
  layers_[0]->BoxVisible = false;
  layers_[0]->Locked = true;
  TKvView::SetDpi(DefaultDpiX, DefaultDpiY);
  selection_.Mask.Allocate(0, 0, 1);
}

TImageView::~TImageView() {
  // A worker thread may still be using any part of the holder.
  if (io_) io_->WaitThreads();
}

TImageIO& TImageView::GetIO() {
  if (!io_) {
    io_ = std::make_unique<TImageIO>();
    io_->SetAttachedView(this);
    io_->OnProgress = onProgress_;
    io_->OnFinishWork = onFinishWork_;
  }
  return *io_;
}

TImageProc& TImageView::GetProc() {
  if (!proc_) {
    proc_ = std::make_unique<TImageProc>();
    proc_->SetAttachedView(this);
    proc_->OnProgress = onProgress_;
    proc_->OnFinishWork = onFinishWork_;
    proc_->OnSaveUndo = onSaveUndo_;
  }
  return *proc_;
}

TBitmap* TImageView::GetBitmap() {
  TKvBitmap& bitmap = *GetKvBitmap();
  // Both tests are needed: a layer from AddEmptyLayer can lie in memory while legacyBitmap_ is
  // true.
  return legacyBitmap_ && bitmap.GetLocation() == kvTBitmap ? &bitmap.GetVclBitmap() : nullptr;
}

void TImageView::RemoveAlphaChannel(bool merge) {
  GetKvBitmap()->RemoveAlphaChannel(merge, Background());
}

void TImageView::SetLegacyBitmap(bool legacy) {
  if (legacy == legacyBitmap_) return;
  GetKvBitmap()->SetLocation(legacy ? kvTBitmap : kvFile);
  // Set before the handlers run, because GetBitmap tests it.
  legacyBitmap_ = legacy;
  CallBitmapChangeHandlers();
  Update();
}

bool TImageView::IsEmpty() {
  const Size size = GetKvBitmap()->GetSize();
  // Blank leaves 1 by 1, which counts as empty; 1 by 5 does not.
  return size.width < 2 && size.height < 2;
}

void TImageView::Clear() {
  GetKvBitmap()->Fill(Background());
  RemoveAlphaChannel(false);
  Update();
}

void TImageView::Blank() {
  GetKvBitmap()->Resize(1, 1, 0, 0, Placement::kStart, Placement::kStart);
  Clear();
}

void TImageView::SetBackground(TColor color) {
  TKvView::SetBackground(color);
  Update();
  ImageChange();
}

void TImageView::SaveSelectionToStream(TStream& stream) {
  WriteSelection(stream, selection_, GetCurrentLayer().Position());
}

bool TImageView::LoadSelectionFromStream(TStream& stream, SelectionFit fit) {
  // If reading throws, the old selection stays and no update follows.
  selection_ = ReadSelection(stream, fit, GetKvBitmap()->GetSize(), GetCurrentLayer().Position());
  Update();
  return true;
}

int TImageView::UnlockUpdate() {
  // After two locks the first unlock leaves 1 and updates nothing, and the second reaches 0 and
  // updates. A surplus unlock stays at 0 and updates again.
  if (UnlockUpdateEx() == 0) Update();
  return lockUpdateCount_;
}

int TImageView::UnlockUpdateEx() { return lockUpdateCount_ = std::max(lockUpdateCount_ - 1, 0); }

void TImageView::ImageChange() {
  if (OnImageChange) OnImageChange(this);
}

void TImageView::SetOnProgress(TKvProgressEvent event) {
  onProgress_ = std::move(event);
  if (io_) io_->OnProgress = onProgress_;
  if (proc_) proc_->OnProgress = onProgress_;
}

void TImageView::SetOnFinishWork(TNotifyEvent event) {
  onFinishWork_ = std::move(event);
  if (io_) io_->OnFinishWork = onFinishWork_;
  if (proc_) proc_->OnFinishWork = onFinishWork_;
}

void TImageView::SetOnSaveUndo(TKvSaveUndoEvent event) {
  onSaveUndo_ = std::move(event);
  if (proc_) proc_->OnSaveUndo = onSaveUndo_;
}

}  // namespace kovra
