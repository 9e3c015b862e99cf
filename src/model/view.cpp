/*
 * Keeps a view's resolution and its list of change handlers, which are called on a change of
 * bitmap and on destruction.
 */
#include "model/view.h"

namespace kovra {

TKvView::~TKvView() {
  // A handler may unregister itself while it runs.
  for (const TKvBitmapChangeEvent& handler : std::exchange(handlers_, {})) handler(this, true);
}

void TKvView::SetDpiX(int dpi) {
  if (dpi != 0) dpiX_ = dpi;
}

void TKvView::SetDpiY(int dpi) {
  if (dpi != 0) dpiY_ = dpi;
}

void TKvView::SetDpi(int x, int y) {
  SetDpiX(x);
  SetDpiY(y);
}

TKvView::HandlerHandle TKvView::RegisterBitmapChangeHandler(TKvBitmapChangeEvent handler) {
  // List nodes stay put while others come and go, so the element's address can serve as the
  // handle.
  return &handlers_.emplace_back(std::move(handler));
}

void TKvView::UnregisterBitmapChangeHandler(HandlerHandle handle) {
  handlers_.remove_if([&](const TKvBitmapChangeEvent& handler) { return &handler == handle; });
}

void TKvView::CallBitmapChangeHandlers() {
  // The loop walks a copy, so handlers may register or unregister during the round.
  for (const TKvBitmapChangeEvent& handler : std::list(handlers_)) handler(this, false);
}

}  // namespace kovra
