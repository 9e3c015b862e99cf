// Layers files for tests, built field by field.
#pragma once

#include "codecs/lib/zlib_streams.h"
#include "model/byte_writer.h"
#include "model/layer.h"
#include "model/signatures.h"

namespace kovra {

// The format of a file whose images are deflated raw bitmap records.
inline constexpr int kRawLayerImages = -1;

struct FileLayer {
  Bytes image;
  LayerSettings settings;
};

inline void AppendDescription(ByteWriter& file, int version, const LayerSettings& s) {
  file.U8(s.Visible).U8(s.BoxVisible).U32(s.Transparency).U32(s.PosX).U32(s.PosY).U8(s.Cropped);
  file.U8(s.Locked).U8(s.Magnify).F64(s.MagnifyRate).U8(static_cast<int>(s.MagnifyShape));
  if (version >= 3) file.U8(static_cast<int>(s.MagnifySource));
  file.U8(static_cast<int>(s.BlendOperation)).U32(s.Width).U32(s.Height);
  if (version >= 3) {
    file.U8(static_cast<int>(s.ResampleFilter)).U8(s.UseResampleFilter);
    file.U32(s.Name.size()).Text(s.Name).U32(s.UserData.size()).Append(s.UserData).U8(s.IsMask);
  }
  if (version >= 4) file.U8(s.Selectable);
  if (version >= 6) file.U8(s.DimOutsideWhenCurrent);
}

// The images come in reverse order, so that only their positions can find them.
inline Bytes LayersFile(int version, int format, const std::vector<FileLayer>& layers) {
  ByteWriter file;
  file.Text(kLayersSignature).U32(version).U32(format).U32(layers.size());
  std::vector<size_t> positionFields;
  for (const FileLayer& layer : layers) {
    AppendDescription(file, version, layer.settings);
    positionFields.push_back(file.Size());
    file.Zeros(8);
  }
  for (size_t i = layers.size(); i-- > 0;) {
    file.PatchU32(positionFields[i], file.Size());
    file.Append(layers[i].image);
  }
  return file.Release();
}

// Layers alike, which all show one image.
inline Bytes LayersFileSharingImage(int version, int format, ConstByteSpan image, int count,
                                    const LayerSettings& settings = {}) {
  ByteWriter file;
  file.Text(kLayersSignature).U32(version).U32(format).U32(count);
  const size_t descriptionSize = [&] {
    ByteWriter description;
    AppendDescription(description, version, settings);
    return description.Size() + 8;
  }();
  const uint64_t imagePosition = file.Size() + descriptionSize * count;
  for (int i = 0; i < count; ++i) {
    AppendDescription(file, version, settings);
    file.U32(static_cast<uint32_t>(imagePosition)).U32(static_cast<uint32_t>(imagePosition >> 32));
  }
  return file.Append(image).Release();
}

// A run-length BMP of a few bytes whose rows are the temporary file's: they end at once, but the
// image declares 4 x 167,772,043 pixels of full colour (2 GB of rows).
inline Bytes TallRunLengthBmp() {
  constexpr int kRunLength8 = 1;
  constexpr int kColors = 2;
  constexpr int kDataOffset = 14 + 40 + 4 * kColors;
  const uint8_t kEndOfBitmap[] = {0, 1};
  ByteWriter file;
  file.Text("BM").U32(kDataOffset + sizeof kEndOfBitmap).U32(0).U32(kDataOffset);
  file.U32(40).U32(4).U32(167'772'043).U16(1).U16(8).U32(kRunLength8).U32(sizeof kEndOfBitmap);
  file.U32(0).U32(0).U32(kColors).U32(0);
  file.U32(0x00FF0000).U32(0x000000FF);
  return file.Append(kEndOfBitmap).Release();
}

inline Bytes DeflatedRaw(const TKvBitmap& picture) {
  ByteWriter record;
  record.Text(kRawBitmapSignature).U32(0).U32(0).U32(picture.GetWidth()).U32(picture.GetHeight());
  record.U8(static_cast<int>(picture.GetPixelFormat())).Zeros(42).U32(32);
  for (int y = 0; y < picture.GetHeight(); ++y) record.Append(picture.Row(y));
  TMemoryStream deflated;
  TZCompressionStream(deflated, ZCompressionLevel::kDefault).WriteBuffer(record.U8(0).Data());
  return ByteWriter().U32(deflated.Size()).Append(deflated.Memory()).Release();
}

}  // namespace kovra
