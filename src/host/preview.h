// What the open dialog shows of a file: a small picture and three lines of text.
#pragma once

#include <optional>

#include "model/bitmap.h"
#include "platform/text.h"

namespace kovra {

struct Preview {
  TKvBitmap picture;  // kv24RGB, with the image in its middle.
  std::string format;
  std::string size;
  std::string resolution;
};

// The picture has the size of the box. A larger image shrinks to fit, in its own proportions, and
// `margin` fills the rest. Nothing when the file cannot be read, for whatever reason.
std::optional<Preview> LoadPreview(const WideString& fileName, Size box, TColor margin);

}  // namespace kovra
