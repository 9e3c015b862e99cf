// The marks that imaging applications draw on a TIFF page: lines, texts, notes and images.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "model/bitmap.h"

namespace kovra {

class TIOParamsVals;

enum class ImagingMarkType : int32_t {
  kEmbeddedImage = 1,
  kImageReference = 2,
  kStraightLine = 3,
  kFreehandLine = 4,
  kTypedText = 7,
  kTextFromFile = 8,
  kTextStamp = 9,
  kNote = 10,
};

struct TKvImagingObject {
  static constexpr size_t kAttributesSize = 164;
  static constexpr size_t kFontHeightOffset = 48;

  TKvImagingObject() = default;
  TKvImagingObject(const TKvImagingObject& source);
  TKvImagingObject(TKvImagingObject&&) = default;
  TKvImagingObject& operator=(TKvImagingObject&&) = default;

  ImagingMarkType Type() const { return ImagingMarkType(Load<uint32_t>(Attributes.data())); }
  int FontHeight() const {
    return static_cast<int>(Load<uint32_t>(&Attributes[kFontHeightOffset]));
  }
  void SetFontHeight(int height) { Store<uint32_t>(&Attributes[kFontHeightOffset], height); }

  std::array<uint8_t, kAttributesSize> Attributes{};  // As stored in the file.
  std::vector<Point> Points;
  std::string Text;
  std::optional<TKvBitmap> Image;
};

// Their stored form is in codecs/raster/imaging_annotations.h.
struct TKvImagingAnnot {
  void Clear() { Objects.clear(); }
  void Assign(const TKvImagingAnnot& source) { Objects = std::vector(source.Objects); }

  TIOParamsVals* Parent = nullptr;
  bool UserChanged = false;
  std::vector<TKvImagingObject> Objects;
};

}  // namespace kovra
