// The lists of file types that the dialogs offer: "description|patterns|description|patterns".
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "platform/text.h"

namespace kovra {

struct FileFilter {
  WideStringView description;
  WideStringView patterns;  // Separated by semicolons.

  // That of the first pattern, with its dot.
  std::string FirstExtension() const;
  bool Lists(std::string_view extension) const;
};

inline constexpr FileFilter kAllGraphicsFilter{
    u"All Graphics Files",
    u"*.bmp;*.gif;*.pcx;*.jpg;*.jpeg;*.jpe;*.wmf;*.emf;*.tif;*.tiff;*.fax;*.g3n;*.g3f;*.dib;*.rle;"
    u"*.ico;*.cur;*.png;*.tga;*.targa;*.vda;*.icb;*.vst;*.pix;*.pxm;*.ppm;*.pgm;*.pbm;*.jp2;*.j2k;"
    u"*.jpc"};
inline constexpr FileFilter kBmpFilter{u"Windows Bitmap (BMP;DIB;RLE)", u"*.bmp;*.dib;*.rle"};
inline constexpr FileFilter kGifFilter{u"CompuServe Bitmap (GIF)", u"*.gif"};
inline constexpr FileFilter kJpegFilter{u"JPEG Bitmap (JPG;JPEG;JPE)", u"*.jpg;*.jpeg;*.jpe"};
inline constexpr FileFilter kTiffFilter{u"TIFF Bitmap (TIF;TIFF;FAX;G3N;G3F)",
                                        u"*.tif;*.tiff;*.fax;*.g3n;*.g3f"};
inline constexpr FileFilter kPngFilter{u"Portable Network Graphics (PNG)", u"*.png"};
inline constexpr FileFilter kWmfFilter{u"Windows Metafile (WMF)", u"*.wmf"};
inline constexpr FileFilter kEmfFilter{u"Enhanced Windows Metafile (EMF)", u"*.emf"};
inline constexpr FileFilter kTgaFilter{u"Targa Bitmap (TGA;TARGA;VDA;ICB;VST;PIX)",
                                       u"*.tga;*.targa;*.vda;*.icb;*.vst;*.pix"};
inline constexpr FileFilter kPxmFilter{u"Portable Pixmap, GreyMap, BitMap (PXM;PPM;PGM;PBM)",
                                       u"*.pxm;*.ppm;*.pgm;*.pbm"};
inline constexpr FileFilter kJp2Filter{u"JPEG2000 (JP2)", u"*.jp2"};
inline constexpr FileFilter kJ2kFilter{u"JPEG2000 Code Stream (J2K;JPC)", u"*.j2k;*.jpc"};
inline constexpr FileFilter kPcxFilter{u"PaintBrush (PCX)", u"*.pcx"};
inline constexpr FileFilter kIcoFilter{u"Windows Icon (ICO)", u"*.ico"};
inline constexpr FileFilter kCurFilter{u"Windows Cursor (CUR)", u"*.cur"};

// What the open exports offer.
inline constexpr FileFilter kOpenGraphicsFilters[] = {
    kAllGraphicsFilter, kBmpFilter, kGifFilter, kJpegFilter, kTiffFilter, kPngFilter, kWmfFilter,
    kEmfFilter,         kTgaFilter, kPxmFilter, kJp2Filter,  kJ2kFilter,  kPcxFilter};

// What the host's own open dialog offers for graphics when the caller names nothing: the same with
// icons and cursors, and TIFF under the name that dialog has always given it.
inline constexpr FileFilter kHostGraphicsFilters[] = {
    kAllGraphicsFilter,
    kBmpFilter,
    kGifFilter,
    kJpegFilter,
    {u"TIFF Bitmap (TIFF;TIFF;FAX;G3N;G3F)", kTiffFilter.patterns},
    kPngFilter,
    kWmfFilter,
    kEmfFilter,
    kIcoFilter,
    kCurFilter,
    kTgaFilter,
    kPxmFilter,
    kJp2Filter,
    kJ2kFilter,
    kPcxFilter};

// Every pair ends with a bar. Each description passes through `describe`, as a translation.
using DescribeFilter = std::function<WideString(WideStringView description)>;
WideString JoinFilters(std::span<const FileFilter> filters, const DescribeFilter& describe = {});

// The result points into the text, whose last bar may be missing.
std::vector<FileFilter> SplitFilters(WideStringView text);

enum class FileUse : uint8_t { kOpen, kSave };

// A pair for each format of the table that can be read, or written.
WideString FiltersOfFormatTable(FileUse use);

}  // namespace kovra
