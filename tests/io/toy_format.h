// A small format for tests to register: "TOY!", a width and a height of one byte, and 24-bit rows.
#pragma once

#include "io/file_formats.h"
#include "model/byte_reader.h"
#include "model/byte_writer.h"

namespace kovra {

inline constexpr TKvImageFormat kToyType{1000};

// The sides are single bytes, so at most 255, and a 3 x 2 picture takes 6 + 2 * 9 = 24 bytes in
// all. With paramsOnly the bitmap is not touched.
inline void ReadToy(TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
                    TKvProgressRecord& progress, bool paramsOnly) {
  ByteReader reader(stream);
  // Stands outside AbortOnBadData, so a wrong signature raises out of ReadToy, unlike a failure
  // while the rows are read.
  Require(reader.Match("TOY!"), "Not a toy");
  params.Width = reader.U8();
  params.Height = reader.U8();
  if (paramsOnly) return;

  bitmap.AllocateFresh({params.Width, params.Height}, kv24RGB);
  AbortOnBadData(progress, [&] {
    RowProgress rows(progress, params.Height);
    for (int y = 0; y < params.Height; ++y) {
      reader.Read(BytesOf(bitmap.Pixels<TRGBPixel>(y)));
      rows.Next();
    }
  });
}

// The bitmap must be 24-bit, as its rows are taken as TRGBPixel, with sides of at most 255 to fit
// the header.
inline void WriteToy(TStream& stream, const TKvBitmap& bitmap, TIOParamsVals& /*params*/,
                     TKvProgressRecord& progress) {
  AbortOnBadData(progress, [&] {
    ByteWriter().Text("TOY!").U8(bitmap.GetWidth()).U8(bitmap.GetHeight()).WriteTo(stream);
    RowProgress rows(progress, bitmap.GetHeight());
    for (int y = 0; y < bitmap.GetHeight(); ++y) {
      stream.WriteBuffer(BytesOf(bitmap.Pixels<TRGBPixel>(y)));
      rows.Next();
    }
  });
}

inline Bytes ToyFile(const TKvBitmap& bitmap) {
  TMemoryStream stream;
  TIOParamsVals params;
  TKvProgressRecord progress;
  WriteToy(stream, bitmap, params, progress);
  return stream.Release();
}

// Registers the format, for the extensions TOY and PLAY, as long as it lives.
class ToyFormat {
 public:
  ToyFormat() {
    RegisterFileFormat({.FileType = kToyType,
                        .FullName = "Toy",
                        .Extensions = "TOY;PLAY",
                        .ReadProc = ReadToy,
                        .WriteProc = WriteToy,
                        .TestProc = [](TStream& stream, TKvImageFormat type) {
                          // The type is compared first, so the stream is read only when this
                          // format is the one asked about.
                          return type == kToyType && ByteReader(stream).Match("TOY!");
                        }});
  }
  // A copy would unregister the type when destroyed, while the first object still counts on it.
  ToyFormat(const ToyFormat&) = delete;
  ToyFormat& operator=(const ToyFormat&) = delete;
  ~ToyFormat() { UnregisterFileFormat(kToyType); }
};

}  // namespace kovra
