// The interfaces through which the IO engine and the processor reach the holder of their image.
#pragma once

#include <array>
#include <functional>
#include <list>
#include <vector>

#include "model/mask.h"

namespace kovra {

class TKvLayer;

using TKvBitmapChangeEvent = std::function<void(void* sender, bool destroying)>;

class TKvView {
 public:
  // Null stands for no registration.
  using HandlerHandle = const TKvBitmapChangeEvent*;

  TKvView() = default;
  TKvView(const TKvView&) = delete;
  TKvView& operator=(const TKvView&) = delete;
  // Tells every handler that is still registered.
  virtual ~TKvView();

  TColor Background() const { return background_; }
  virtual void SetBackground(TColor color) { background_ = color; }

  // A resolution of 0 is ignored.
  int DpiX() const { return dpiX_; }
  int DpiY() const { return dpiY_; }
  virtual void SetDpiX(int dpi);
  virtual void SetDpiY(int dpi);
  virtual void SetDpi(int x, int y);

  // A view offers its image in at least one of these forms.
  virtual TBitmap* GetBitmap() { return nullptr; }
  virtual TKvBitmap* GetKvBitmap() { return nullptr; }

  virtual TKvBitmap* GetAlphaChannel() = 0;
  virtual bool HasAlphaChannel() = 0;
  virtual void RemoveAlphaChannel(bool merge) = 0;

  // Locks nest, and both ways to unlock return the count that is left. Only UnlockUpdate updates.
  virtual void LockUpdate() = 0;
  virtual int UnlockUpdate() = 0;
  virtual int UnlockUpdateEx() = 0;

  // The request to show the image anew, and the news that it changed.
  virtual void Update() {}
  virtual void ImageChange() {}

  // Handlers learn that the view has another bitmap, or is going away.
  HandlerHandle RegisterBitmapChangeHandler(TKvBitmapChangeEvent handler);
  void UnregisterBitmapChangeHandler(HandlerHandle handle);
  virtual void CallBitmapChangeHandlers();

 private:
  TColor background_ = clBtnFace;
  int dpiX_ = 0;
  int dpiY_ = 0;
  std::list<TKvBitmapChangeEvent> handlers_;
};

struct TKvSelection {
  TKvMask Mask;
  std::vector<Point> Points;
  std::array<int32_t, 4> State{};  // Belongs to whoever edits the polygon.
  bool Present = false;
};

// How a saved selection is brought into an image.
enum class SelectionFit : uint8_t { kAsSaved, kMoveInside, kFollowLayer };

// A view with a selection and layers.
class TKvLayeredView : public TKvView {
 public:
  virtual TKvSelection& Selection() = 0;
  virtual void SaveSelectionToStream(TStream& stream) = 0;
  virtual bool LoadSelectionFromStream(TStream& stream, SelectionFit fit) = 0;

  virtual int LayerCount() const = 0;
  virtual int CurrentLayerIndex() const = 0;
  virtual TKvLayer& GetLayer(int index) = 0;
};

}  // namespace kovra
