// The least that an engine or a processor can attach to.
#pragma once

#include "model/view.h"

namespace kovra {

class TestView final : public TKvView {
 public:
  TBitmap* GetBitmap() override { return platformBitmap; }
  TKvBitmap* GetKvBitmap() override { return platformBitmap == nullptr ? current : nullptr; }
  TKvBitmap* GetAlphaChannel() override { return current->GetAlphaChannel(); }
  bool HasAlphaChannel() override { return current->HasAlphaChannel(); }
  void RemoveAlphaChannel(bool merge) override { current->RemoveAlphaChannel(merge); }
  void LockUpdate() override {}
  int UnlockUpdate() override { return 0; }
  int UnlockUpdateEx() override { return 0; }
  void ImageChange() override { ++changes; }

  TKvBitmap bitmap;
  TKvBitmap* current = &bitmap;
  TBitmap* platformBitmap = nullptr;  // When set, it is all that the view offers.
  int changes = 0;
};

}  // namespace kovra
