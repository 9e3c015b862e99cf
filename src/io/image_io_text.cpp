// The engine's saves of an image as text.
#include <algorithm>

#include "io/image_io.h"
#include "model/encoders.h"
#include "model/number_text.h"
#include "model/streams.h"
#include "platform/replacing_file_stream.h"

namespace kovra {
namespace {

void WriteByteList(TStream& file, ConstByteSpan bytes, const std::string& indent,
                   std::string_view prefix, std::string_view closing) {
  constexpr size_t kFullLine = 70;
  std::string line;
  // The list must not be empty, as the last byte is written apart, with closing in place of a
  // comma. SaveToText stops before this on an empty image.
  for (const uint8_t byte : bytes.first(bytes.size() - 1)) {
    line.append(prefix).append(HexByte(byte)).append(",");
    // Without the indent, a full line holds 18 bytes of the form $FF, (72 characters) or 15 of the
    // form 0xFF, (75 characters).
    if (line.size() > kFullLine) {
      WriteLineCRLF(file, indent + line);
      line.clear();
    }
  }
  WriteLineCRLF(file, indent + line.append(prefix).append(HexByte(bytes.back())).append(closing));
}

void WriteDeclaration(TStream& file, ConstByteSpan bytes, std::string name) {
  // The dot cannot stand in an identifier: "logo.png" declares logo_png and logo_png_Size.
  if (const size_t dot = name.find('.'); dot != std::string::npos) name[dot] = '_';
  WriteLineCRLF(file, "const");
  WriteLineCRLF(file, "  " + name + "_Size = " + std::to_string(bytes.size()) + ";");
  WriteLineCRLF(file, "  " + name + " : array [0.." + name + "_Size-1] of byte = (");
  WriteByteList(file, bytes, "    ", "$", ");");
}

void WriteEncoded(TStream& file, TMemoryStream& image, TKvTextFormat format, WideStringView name) {
  constexpr int kBase64Line = 76;
  if (format == TKvTextFormat::kByteArray) {
    WriteDeclaration(file, image.Memory(), Narrow(name));
  } else if (format == TKvTextFormat::kHexList) {
    WriteLineCRLF(file, "\\\\ Size=" + std::to_string(image.Size()));
    WriteByteList(file, image.Memory(), "", "0x", "");
  } else {
    // The save has left the position at the end.
    image.SetPosition(0);
    Base64EncodeStreamToText(image, file, kBase64Line);
  }
}

void WriteCharacterPicture(TStream& file, const TKvBitmap& bitmap) {
  constexpr std::string_view kShades = "W@#*+:., ";
  std::string line;
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    line.clear();
    for (const TRGBPixel pixel : bitmap.Pixels<TRGBPixel>(y)) {
      // Nine shades from dark to light: gray 0 gives W, 128 gives 128 * 9 / 255 = 4, the plus
      // sign, and 255 gives 9, which is cut to 8, the space.
      line += kShades[std::min(RGBPixelToGray(pixel) * kShades.size() / 255, kShades.size() - 1)];
    }
    WriteLineCRLF(file, line);
  }
}

}  // namespace

void TImageIO::SaveToText(const WideString& fileName, TKvImageFormat imageFormat,
                          TKvTextFormat textFormat) {
  WaitThreads();
  ReplacingFileStream file(fileName);
  if (textFormat == TKvTextFormat::kCharacterPicture) {
    if (!MakeConsistentBitmap({kv24RGB})) return file.Commit();
    WriteCharacterPicture(file, *KvBitmap());
  } else {
    TMemoryStream image;
    SaveToStream(image, imageFormat);
    // The save may still be writing into image on the worker thread, so nothing may read it before
    // this wait.
    WaitThreads();
    if (image.Size() == 0) Aborting = true;
    // No Commit on this path, and Params.FileName keeps its old value.
    if (Aborting) return;
    WriteEncoded(file, image, textFormat, fileName);
  }
  file.Commit();
  Params.FileName = fileName;
}

}  // namespace kovra
