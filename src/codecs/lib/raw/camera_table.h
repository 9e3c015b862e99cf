// The table of cameras: what their files do not say about their sensors.
#pragma once

#include <string_view>

#include "codecs/lib/raw/camera.h"
#include "codecs/lib/raw/raw_file.h"

namespace kovra::raw {

struct NamePattern {
  enum class Kind : uint8_t { kExact, kAnyCase, kPrefix, kPart };

  constexpr NamePattern(const char* name = "", Kind how = Kind::kExact) : text(name), kind(how) {}

  std::string_view text;  // Empty for any name.
  Kind kind;
};

constexpr NamePattern AnyCase(const char* name) { return {name, NamePattern::Kind::kAnyCase}; }
constexpr NamePattern Begins(const char* name) { return {name, NamePattern::Kind::kPrefix}; }
constexpr NamePattern Contains(const char* name) { return {name, NamePattern::Kind::kPart}; }

// A file must meet every condition that is given.
struct CameraMatch {
  NamePattern model;
  std::string_view twin;  // Another model that is the same camera.
  NamePattern make;
  NamePattern secondModel;
  Size rawSize;
  bool (*test)(RawFile&) = nullptr;
};

// What a row leaves out stays as the file or the defaults have it.
struct CameraRow {
  CameraMatch match;
  std::string_view trueMake;
  std::string_view trueModel;
  Size size;  // A negative side is that much less than the file's.
  Size rawSize;
  Point margin;
  int dataOffset = 0;
  int colors = 0;
  std::optional<uint32_t> filters;
  Loader loader = Loader::kNone;
  WordFormat words;
  Multipliers multipliers{};
  const ColorMatrix* matrix = nullptr;
  int black = 0;
  int maximum = 0;
  int verticalMagnification = 0;
  int curveLength = 0;
  int gainsOffset = 0;  // Of big-endian gains for red, blue and the two greens.
  bool complementary = false;
  void (*refine)(RawFile&, Camera&) = nullptr;  // For what no fixed value can say.
};

// Only the first row that matches applies.
void ApplyFirstMatch(std::span<const CameraRow> rows, RawFile& file, Camera& camera);

void ApplyCameraTable(RawFile& file, Camera& camera);
void ApplyKodakTables(RawFile& file, Camera& camera);

}  // namespace kovra::raw
