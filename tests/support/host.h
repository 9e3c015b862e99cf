// A host's side of the exports: the blocks that go in, and the packed bitmaps that come out.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "model/bitmap.h"
#include "platform/memory.h"

namespace kovra {

// A packed bitmap, taken apart after its layout was checked against kovra.h.
struct Dib {
  TKvBitmap image;
  int bitCount = 0;
  Point pixelsPerMetre;
};

GlobalBlock FileBlock(const std::filesystem::path& path);

// Calls an export that hands out a block. A failure must leave the variable alone.
GlobalBlock BlockFrom(const std::function<int(GlobalHandle*)>& call);

// Nothing when the export fails.
std::optional<Dib> DibFrom(const std::function<int(GlobalHandle*)>& call);

// The image that kovra4Read gives; empty when it fails.
TKvBitmap HostRead(const std::filesystem::path& path);

}  // namespace kovra
