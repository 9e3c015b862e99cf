/*
 * Builds the description of a camera in steps, each working on the same Camera: the container's
 * fields, tidied names, defaults by maker, and then the camera table. The names have to be tidied
 * first, since the later steps compare them exactly. The table comes after the defaults so that
 * its rows have the last word. SeparateGreens is a step of its own, which rewrites the filter
 * pattern, multipliers and matrix together.
 */
#include "codecs/lib/raw/identify.h"

#include "codecs/lib/raw/camera_table.h"
#include "codecs/lib/raw/ciff.h"
#include "codecs/lib/raw/color_matrices.h"
#include "codecs/lib/raw/containers.h"
#include "codecs/lib/raw/model_tests.h"

namespace kovra::raw {
namespace {

constexpr std::string_view kShortMakes[] = {"Canon",   "NIKON",   "Kodak", "PENTAX",
                                            "MINOLTA", "Minolta", "Konica"};

// Kodak's compact cameras do not end their names with a zero.
constexpr size_t kKodakNameLength = 16;

void TidyName(std::string& name, size_t longest) {
  name.resize(std::min(name.size(), longest));
  // A name of nothing but spaces becomes empty, as npos + 1 is 0.
  name.resize(name.find_last_not_of(' ') + 1);
}

void NormalizeNames(Camera& camera) {
  // A copy, because the loop overwrites the make while still searching it.
  const std::string stated = camera.make;
  for (const std::string_view make : kShortMakes) {
    if (stated.find(make) != std::string::npos) camera.make = make;
  }
  const size_t longest = camera.make.starts_with("KODAK") ? kKodakNameLength : kNameLength;
  TidyName(camera.make, longest);
  TidyName(camera.model, longest);
  // The extra character is the space between the names: "NIKON D1" becomes "D1".
  if (camera.model.starts_with(camera.make)) camera.model.erase(0, camera.make.size() + 1);
}

// Two makers keep to their formats so well that even a model without a row can be read.
void ApplyMakersHabits(RawFile& file, Camera& camera) {
  if (camera.make == "NIKON") {
    camera.loader =
        RawNikonIsCompressed(file, camera) ? Loader::kNikonCompressed : Loader::kNikon12;
  } else if (camera.make == "Canon" && !IsCiff(file)) {
    camera.filters = kGrbg;
    camera.loader = Loader::kLosslessJpeg;
  } else if (camera.make == "Canon" && camera.rawSize.width > 0) {
    camera.loader = Loader::kCanonCompressed;
  }
}

}  // namespace

std::optional<Camera> IdentifyRaw(RawFile& file) {
  Camera camera;
  ParseContainer(file, camera);
  NormalizeNames(camera);
  if (camera.make.empty()) return std::nullopt;

  camera.size = camera.rawSize;
  ApplyMakersHabits(file, camera);
  ApplyCameraTable(file, camera);
  if (camera.loader == Loader::kNone || camera.size.IsEmpty()) return std::nullopt;

  // A side without a raw size has no margin: 512 by 0 with a picture of 501 by 242 becomes 512 by
  // 242.
  if (camera.rawSize.width == 0) camera.rawSize.width = camera.size.width;
  if (camera.rawSize.height == 0) camera.rawSize.height = camera.size.height;
  if (camera.colors == kMaxColors && !camera.matrix) camera.matrix = BuildCMYMatrix();
  return camera;
}

void SeparateGreens(Camera& camera) {
  if (camera.filters == kNoMosaic || camera.colors != 3) return;
  for (int row = 0; row < kPatternRows; ++row) {
    for (int column = 0; column < 2; ++column) {
      if (RawColorAt(camera.filters, row, column) == kGreen &&
          RawColorAt(camera.filters, row, column + 1) == kBlue) {
        // Each cell has two bits, so row 1, column 0 is at bit 4. The OR yields the second green
        // only because its number contains the bits of the first.
        camera.filters |= uint32_t{kSecondGreen} << (4 * row + 2 * column);
      }
    }
  }
  camera.colors = kMaxColors;
  camera.multipliers[kSecondGreen] = camera.multipliers[kGreen];
  if (!camera.matrix) return;
  // Halving keeps the sum of both greens: 0.5 becomes 0.25 and 0.25.
  for (auto& row : *camera.matrix) row[kSecondGreen] = row[kGreen] /= 2;
}

}  // namespace kovra::raw
