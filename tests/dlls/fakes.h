// What the test DLLs are told to do, and what they saw. Each exports its record as `Script`.
#pragma once

#include "platform/bytes.h"
#include "platform/text.h"

namespace kovra {

// fake_lmopen.dll plays the sibling file-dialog library.
struct SiblingScript {
  WideString choice;
  int dialogResult = 0;
  int openResult = 0;

  Bytes block;
  WideString openedName;
  int openFlags = 0;
};

// fake_clip_art.dll plays the clip-art browser.
struct BrowserScript {
  WideString pick;  // Empty for none.
  bool fails = false;

  WideString calls;
  int references = 0;
};

}  // namespace kovra
