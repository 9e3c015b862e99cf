/*
 * Builds the display text from the format's row in the table and a detail picked by type from the
 * parameters. Each detail that is not empty brings its own leading space, so an empty one leaves
 * no blank behind the closing bracket.
 */
#include <initializer_list>

#include "io/file_formats.h"

namespace kovra {
namespace {

template <class Option>
std::string NameOf(Option option, std::initializer_list<const char*> names) {
  // The names must stand in the order of the option's values: 5 in the TIFF list gives " LZW". A
  // value past the list gives an empty text, and so does a negative one, which becomes a huge
  // size_t.
  const auto index = static_cast<size_t>(option);
  return index < names.size() ? names.begin()[index] : "";
}

std::string DetailOf(const TIOParamsVals& params) {
  switch (params.FileType) {
    case iifTIFF:
      return NameOf(params.TiffCompression,
                    {" Uncompressed", " Huffman", " Group 3 Fax", " Group 3 Fax 2D", " Group 4 Fax",
                     " LZW", " Jpeg v.5", " Jpeg", " PackBits RLE", " ZIP", " Deflate"});
    case iifGIF: return params.GifInterlaced ? " Interlaced" : "";
    case iifJPEG:
      return NameOf(params.JpegColorSpace, {"", " Gray level", " YCbCr", " CMYK", " YCbCrK"});
    case iifPCX: return params.PcxCompressed ? "" : " Uncompressed";
    case iifBMP: return NameOf(params.BmpVersion, {" ver.1", " ver.3", " OS/2 v.1", " OS/2 v.2"});
    case iifPNG: return params.PngInterlaced ? " Interlaced" : "";
    case iifTGA: return params.TgaCompressed ? " Compressed" : " Uncompressed";
    case iifJP2:
    case iifJ2K: return NameOf(params.J2000ColorSpace, {" Gray level", " RGB", " YCbCr"});
    case iifCameraRAW: return " (" + params.RawCamera + ")";
    default: return "";
  }
}

}  // namespace

std::string GetFormatDescription(const TIOParamsVals& params) {
  const TKvFileFormatEntry* row = FindFileFormatByType(params.FileType);
  // Without a row there is neither a name nor an extension to show, so the detail stands alone.
  if (row == nullptr) return DetailOf(params);
  return row->FullName + " (" + UpperCase(GetFileFormatExtension(params.FileType, 0)) + ")" +
         DetailOf(params);
}

}  // namespace kovra
