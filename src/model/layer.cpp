/*
 * Sets up, copies and stores single layers, and finds the mask that belongs to one. Saving gathers
 * the whole record in memory, so that its length can be filled in before anything reaches the
 * stream; loading reads the same fields in the same order. A field added to one of the two must be
 * added to the other at the same place.
 */
#include "model/layer.h"

#include <cmath>

#include "model/byte_reader.h"
#include "model/byte_writer.h"
#include "model/streams.h"

namespace kovra {
namespace {

// Both directions use these sizes: the gaps are written as zeros and skipped when read.
constexpr size_t kLengthSize = 4;
constexpr size_t kGapBeforeRate = 7;
constexpr size_t kGapAfterMagnifier = 6;
constexpr size_t kUserDataReferenceSize = 4;

}  // namespace

TKvLayer::TKvLayer(TKvLayeredView* owner, TKvBitmap bitmap)
    : Owner(owner), Bitmap(std::move(bitmap)) {}

// 720 and -360 become 0, so a comparison with 0 finds every unrotated layer; 370 stays 370.
void TKvLayer::SetRotation(double angle) { Rotation = std::fmod(angle, 360) == 0 ? 0 : angle; }

void TKvLayer::ResetDefaults() {
  // Each setting not named here takes its default, and the user data is emptied. The name travels
  // through the temporary and is copied back.
  AssignSettings({.Name = std::move(Name)});
  Rotation = 0;
  RotationCenterX = RotationCenterY = 0.5;
  DrawGeometry = {};
}

// Owner, GUID and DrawGeometry stay those of this layer.
void TKvLayer::Assign(const TKvLayer& source) {
  Bitmap.Assign(source.Bitmap);
  AssignSettings(source);
}

void TKvLayer::SaveToStream(TStream& stream) const {
  ByteWriter record;
  record.Zeros(kLengthSize).Append(GUID).U32(Width).U32(Height);
  record.U8(Visible).U8(BoxVisible).U8(Selectable).U32(Transparency).U32(PosX).U32(PosY);
  record.U32(DrawRect.left).U32(DrawRect.top).U32(DrawRect.right).U32(DrawRect.bottom);
  record.U8(Cropped).U8(Locked).U8(Magnify).Zeros(kGapBeforeRate).F64(MagnifyRate);
  record.U8(static_cast<int>(MagnifyShape)).U8(static_cast<int>(MagnifySource));
  record.Zeros(kGapAfterMagnifier).U8(static_cast<int>(BlendOperation));
  record.Zeros(kUserDataReferenceSize).U8(static_cast<int>(ResampleFilter)).U8(UseResampleFilter);
  WriteLStringToStream(record, Name);
  record.U8(IsMask).U8(DimOutsideWhenCurrent);
  record.F64(Rotation).F64(RotationCenterX).F64(RotationCenterY);
  // The length counts its own four bytes.
  record.PatchU32(0, std::ssize(record.Data()));
  record.WriteTo(stream);
}

void TKvLayer::LoadFromStream(TStream& stream) {
  ByteReader record(stream);
  record.Skip(kLengthSize);
  record.Read(GUID);
  for (int* field : {&Width, &Height}) *field = record.I32();
  for (bool* flag : {&Visible, &BoxVisible, &Selectable}) *flag = record.U8() != 0;
  for (int* field : {&Transparency, &PosX, &PosY}) *field = record.I32();
  // Braces evaluate from left to right, which keeps the four reads in file order.
  DrawRect = {record.I32(), record.I32(), record.I32(), record.I32()};
  for (bool* flag : {&Cropped, &Locked, &Magnify}) *flag = record.U8() != 0;
  record.Skip(kGapBeforeRate);
  MagnifyRate = record.F64();
  MagnifyShape = MagnifierShape{record.U8()};
  MagnifySource = MagnifierSource{record.U8()};
  record.Skip(kGapAfterMagnifier);
  BlendOperation = TKvBlendOperation{record.U8()};
  record.Skip(kUserDataReferenceSize);
  ResampleFilter = TResampleFilter{record.U8()};
  UseResampleFilter = record.U8() != 0;
  Name = ReadLStringFromStream(record);
  for (bool* flag : {&IsMask, &DimOutsideWhenCurrent}) *flag = record.U8() != 0;
  for (double* field : {&Rotation, &RotationCenterX, &RotationCenterY}) *field = record.F64();
}

// For a photo, its mask and a text, index 0 gives layer 1, while 1 and 2 give null. The list still
// owns the result.
const TKvLayer* MaskOf(const TKvLayerList& layers, size_t index) {
  const bool masked =
      index + 1 < layers.size() && !layers[index]->IsMask && layers[index + 1]->IsMask;
  return masked ? layers[index + 1].get() : nullptr;
}

}  // namespace kovra
