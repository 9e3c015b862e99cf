// What the processor keeps for a host's dialog of previews. The library itself reads none of it.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "model/dialog_settings.h"
#include "platform/color.h"

namespace kovra {

class TKvBitmap;

// An empty name and a size of 0 stand for the system's own.
struct TFont {
  std::string Name;
  int Size = 0;
  TColor Color = clBlack;
};

// The values of the dialog's controls, by their names.
using TIPDialogParams = std::map<std::string, double>;

using TKvPreviewEvent = std::function<void(void* sender, TKvBitmap& preview)>;

struct PreviewSettings {
  TMsgLanguage MsgLanguage = msSystem;
  uint8_t PreviewsParams = 0;  // A set of bits whose meaning belongs to the dialog.
  TFont PreviewFont;
  TKvPreviewEvent OnPreview;
  TIPDialogParams DialogParams;
};

}  // namespace kovra
