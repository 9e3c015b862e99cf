/*
 * Switches an attachment between its possible sources of an image and keeps both sides' links in
 * step. Attaching goes through Detach, which unregisters from the old view or picture control
 * before the new link is made. `bitmap_` points at the current image, while `own_` is set only
 * when that image is the attachment's own bitmap or its wrapper around a platform bitmap.
 */
#include "model/attachment.h"

namespace kovra {

// Each call removes its attachment from the list by way of Detach, which is what ends the loop.
TImage::~TImage() {
  while (!attachments_.empty()) attachments_.back()->AttachTImage(nullptr);
}

Attachment::Attachment(std::function<void()> onViewChange)
    : onViewChange_(std::move(onViewChange)) {
  Own(nullptr);
}

Attachment::~Attachment() { Detach(); }

void Attachment::AttachView(TKvView* view) {
  Detach();
  if (view == nullptr) return Own(nullptr);

  // The handler captures `this`, so it must be unregistered before the attachment goes away; the
  // destructor does so through Detach.
  handler_ = view->RegisterBitmapChangeHandler(
      [this](void* /*sender*/, bool destroying) { OnViewEvent(destroying); });
  view_ = view;
  FollowView();
}

void Attachment::AttachTImage(TImage* image) {
  if (image != nullptr) {
    // Detaching first keeps a control that is attached twice from listing this attachment twice.
    Detach();
    image->attachments_.push_back(this);
    image_ = image;
    Own(&image->Bitmap);
  } else if (image_ != nullptr) {
    AttachView(nullptr);
  } else if (view_ == nullptr && bitmap_ != nullptr) {
    bitmap_->FreeImage();
  }
}

void Attachment::AttachBitmap(TKvBitmap* bitmap) {
  if (bitmap == nullptr && (view_ != nullptr || image_ != nullptr)) return;
  // Detach would destroy the very bitmap being attached and leave `bitmap_` dangling.
  if (bitmap == own_.get() && OwnsBitmap()) return;
  Detach();
  bitmap_ = bitmap;
}

TKvBitmap* Attachment::Refresh() {
  // With a platform bitmap set, `bitmap_` is the wrapper in `own_`, so wrapping again touches no
  // one else's bitmap.
  if (platform_ != nullptr) bitmap_->AttachVclBitmap(platform_, false);
  return bitmap_;
}

void Attachment::Update() {
  if (platform_ != nullptr) bitmap_->RemoveAlphaChannel();
  if (view_ != nullptr) {
    view_->Update();
    view_->ImageChange();
  } else if (platform_ != nullptr) {
    platform_->Modified = true;
  }
}

void Attachment::Detach() {
  if (view_ != nullptr) view_->UnregisterBitmapChangeHandler(handler_);
  if (image_ != nullptr) std::erase(image_->attachments_, this);
  view_ = nullptr;
  image_ = nullptr;
  platform_ = nullptr;
  bitmap_ = nullptr;
  own_.reset();
}

void Attachment::Own(TBitmap* wrapped) {
  own_ = std::make_unique<TKvBitmap>();
  bitmap_ = own_.get();
  platform_ = wrapped;
  if (wrapped != nullptr) own_->AttachVclBitmap(wrapped, true);
}

void Attachment::FollowView() {
  TKvBitmap* bitmap = view_->GetKvBitmap();
  // A view without a TKvBitmap still has a platform bitmap, which gets wrapped instead.
  if (bitmap == nullptr) return Own(view_->GetBitmap());

  own_.reset();
  platform_ = nullptr;
  bitmap_ = bitmap;
}

void Attachment::OnViewEvent(bool destroying) {
  if (destroying) {
    // The view is walking its handlers, so this one must stay registered.
    view_ = nullptr;
    // Must be asked before Detach, which resets `own_`. If the bitmap was the view's, none is left
    // afterwards.
    const bool owned = OwnsBitmap();
    Detach();
    if (owned) Own(nullptr);
    return;
  }
  // Runs before the callback, so that the callback already finds the new bitmap.
  FollowView();
  if (onViewChange_) onViewChange_();
}

}  // namespace kovra
