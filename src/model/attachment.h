// Where the IO engine or the processor finds the image that it works on.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "model/view.h"

namespace kovra {

class Attachment;

// A picture control: somebody else's platform bitmap.
class TImage {
 public:
  TImage() = default;
  TImage(const TImage&) = delete;
  TImage& operator=(const TImage&) = delete;
  // Leaves whoever is still attached with an empty bitmap of their own.
  ~TImage();

  TBitmap Bitmap;

 private:
  friend class Attachment;
  std::vector<Attachment*> attachments_;
};

// The image is a bitmap of its own, a view's, a picture control's or a caller's, one at a time.
class Attachment {
 public:
  // `onViewChange` runs after the attached view has switched to another bitmap.
  explicit Attachment(std::function<void()> onViewChange = {});
  Attachment(const Attachment&) = delete;
  Attachment& operator=(const Attachment&) = delete;
  ~Attachment();

  // Null gives an empty bitmap of its own.
  void AttachView(TKvView* view);
  // Null frees the image, unless it is a view's.
  void AttachTImage(TImage* image);
  // Null leaves no image at all, unless a view or a picture control is attached.
  void AttachBitmap(TKvBitmap* bitmap);

  TKvView* View() const { return view_; }
  TImage* Image() const { return image_; }

  // Null when there is no image, as after the end of the view that held it.
  TKvBitmap* Bitmap() const { return bitmap_; }
  bool OwnsBitmap() const { return own_ != nullptr; }

  // The platform bitmap that Bitmap() wraps, for a picture control or a view that offers no more.
  TBitmap* PlatformBitmap() const { return platform_; }

  // As Bitmap(), after catching up with changes made to the platform bitmap directly.
  TKvBitmap* Refresh();

  // Tells whoever shows the image that it changed. A platform bitmap keeps no alpha channel.
  void Update();

 private:
  void Detach();
  void Own(TBitmap* wrapped);
  void FollowView();
  void OnViewEvent(bool destroying);

  std::function<void()> onViewChange_;
  TKvView* view_ = nullptr;
  TKvView::HandlerHandle handler_ = nullptr;
  TImage* image_ = nullptr;
  TBitmap* platform_ = nullptr;
  std::unique_ptr<TKvBitmap> own_;
  TKvBitmap* bitmap_ = nullptr;
};

}  // namespace kovra
