// One ICC colour profile, and the conversion of pixels from it to another.
#pragma once

#include <array>
#include <string>

#include "model/color_convert.h"
#include "platform/color_management.h"
#include "platform/stream.h"

namespace kovra {

// Without the system's colour management a profile is kept as bytes, but is never valid.
class TKvICC {
 public:
  // Two values of the caller's own; a change in them makes the transform anew.
  using TransformKeys = std::array<int, 2>;

  TKvICC() = default;
  TKvICC(const TKvICC& source) { Assign(source); }
  TKvICC& operator=(const TKvICC& source) {
    Assign(source);
    return *this;
  }

  void LoadFromBuffer(ConstByteSpan profile);

  // The system's own sRGB profile, of which no bytes are kept.
  void LoadStandardRGB();

  // The copy has no transform and is not applied.
  void Assign(const TKvICC& source);
  void Clear();

  ConstByteSpan Data() const { return data_; }
  int Size() const { return static_cast<int>(data_.size()); }
  void SaveToStream(TStream& stream, bool withoutSize) const;

  // True when the profile is for gray, RGB, CMYK or Lab pixels, and `model` is not that one. The
  // profile of a file that was read as colours may still describe its inks or grays.
  bool IsForAnother(ColorModel model) const;

  bool IsValid() const { return profile_ != nullptr; }
  void OpenProfile();
  void CloseProfile();

  // Writes only iclBGR. False when it converted nothing. The transform is kept for the next call.
  bool TransformPixels(const TKvICC& dest, ConstByteSpan in, TKvColorLayout inFormat, ByteSpan out,
                       TKvColorLayout outFormat, int pixelCount, TransformKeys keys = {});
  bool HasTransform() const { return transform_ != nullptr; }
  void FreeTransform();

  // A transform was used and freed, so the image's pixels have left this profile.
  bool Applied = false;
  std::string Copyright;
  std::string Description;

 private:
  void ReadTexts();

  Bytes data_;
  bool standard_ = false;
  std::unique_ptr<ColorProfile> profile_;
  std::unique_ptr<ColorTransform> transform_;
  TKvColorLayout transformInFormat_ = iclRGB;
  TransformKeys transformKeys_{};
};

}  // namespace kovra
