/*
 * Keeps one process-wide list of formats, filled from a constant table at its first use, and
 * answers lookups by type or by extension from it. A lookup goes through the rows in order, so an
 * earlier row wins over a later one. Adding or removing a row and updating the GIF entry change
 * that same list in place, with no lock here. The image count goes from the extension to a type,
 * and then to the type's codec or to the video service.
 */
#include "io/file_formats.h"

#include <algorithm>
#include <vector>

#include "io/built_in_codec.h"
#include "model/lzw_hooks.h"
#include "model/signatures.h"
#include "platform/video_file.h"

namespace kovra {
namespace {

enum class Use : uint8_t { kRead, kWrite, kBoth };
using enum Use;

// Holds plain pointers instead of the strings of TKvFileFormatEntry, so that the whole table can
// be constexpr. BuildFileFormatTable turns each item into a row.
struct BuiltInFormat {
  TKvImageFormat type;
  const char* name;
  const char* extensions;
  Use use;
  TKvOptionsPages pages = 0;
};

// Rows added at run time come behind these. One that lists PNG under a type of its own is not
// found by that extension while the built-in PNG row stands.
constexpr BuiltInFormat kBuiltInFormats[] = {
    {iifTIFF, "TIFF Bitmap", "TIF;TIFF;FAX;G3N;G3F;XIF", kBoth, kTiffOptionsPage},
    {iifGIF, "CompuServe Bitmap", "GIF", kBoth, kGifOptionsPage},
    {iifJPEG, "JPEG Bitmap", "JPG;JPEG;JPE;JIF", kBoth, kJpegOptionsPage},
    {iifPCX, "PaintBrush", "PCX", kBoth, kPcxOptionsPage},
    {iifBMP, "Windows Bitmap", "BMP;DIB;RLE", kBoth, kBmpOptionsPage},
    {iifICO, "Windows Icon", "ICO", kBoth},
    {iifCUR, "Windows Cursor", "CUR", kRead},
    {iifPNG, "Portable Network Graphics", "PNG", kBoth, kPngOptionsPage},
    {iifDICOM, "DICOM Bitmap", "DCM;DIC;DICOM", kRead},
    {iifWMF, "Windows Metafile", "WMF", kRead},
    {iifEMF, "Enhanced Windows Metafile", "EMF", kRead},
    {iifTGA, "Targa Bitmap", "TGA;TARGA;VDA;ICB;VST;PIX", kBoth, kTgaOptionsPage},
    {iifPXM, "Portable Pixmap, GrayMap, BitMap", "PXM;PPM;PGM;PBM", kBoth},
    {iifWBMP, "Wireless Bitmap", "WBMP", kBoth},
    {iifJP2, "JPEG2000", "JP2", kBoth, kJ2000OptionsPage},
    {iifJ2K, "JPEG2000 Code Stream", "J2K;JPC;J2C", kBoth, kJ2000OptionsPage},
    {iifPS, "PostScript Level 2", "PS;EPS", kWrite},
    {iifPDF, "Adobe PDF", "PDF", kWrite},
    {iifDCX, "Multipage PCX", "DCX", kBoth},
    {iifCameraRAW, "Camera RAW", "CRW;CR2;NEF;RAW;PEF;RAF;X3F;BAY;ORF;SRF;MRW;DCR;SR2", kRead},
    {iifPSD, "Photoshop PSD", "PSD", kBoth},
    // Dialogs offer to save these three, though the engine has no writer for them.
    {iifKVV, "Vectorial objects", kVectorObjectsExtension, kBoth},
    {iifLYR, "Layers", "LYR", kBoth},
    {iifALL, "Layers and objects", "ALL", kBoth},
};

void ReadableMark(TStream&, TKvBitmap&, TIOParamsVals&, TKvProgressRecord&, bool) {}
void WritableMark(TStream&, const TKvBitmap&, TIOParamsVals&, TKvProgressRecord&) {}
bool NeverMatches(TStream&, TKvImageFormat) { return false; }

using Table = std::list<TKvFileFormatEntry>;

Table BuildFileFormatTable() {
  Table table;
  for (const BuiltInFormat& format : kBuiltInFormats) {
    // A kRead item such as CUR gets a ReadProc and a null WriteProc, a kWrite item such as PDF the
    // reverse, and a kBoth item gets both.
    table.push_back({.FileType = format.type,
                     .FullName = format.name,
                     .Extensions = format.extensions,
                     .BuiltIn = true,
                     .OptionsPages = format.pages,
                     .ReadProc = format.use != kWrite ? ReadableMark : nullptr,
                     .WriteProc = format.use != kRead ? WritableMark : nullptr,
                     .TestProc = NeverMatches});
  }
  return table;
}

// The first call builds the list, and C++ makes other threads wait for that; later changes have no
// such guard. Being a std::list, it keeps pointers to the other rows valid when one is added or
// erased.
Table& Rows() {
  static Table table = BuildFileFormatTable();
  return table;
}

Table::iterator FindRow(TKvImageFormat type) {
  return std::find_if(Rows().begin(), Rows().end(),
                      [type](const TKvFileFormatEntry& row) { return row.FileType == type; });
}

// Rows with the same type share the extensions of the first.
std::vector<std::string_view> ExtensionsOf(TKvImageFormat type) {
  // The views point into the row's own string, so they hold only until that row is erased or its
  // text is changed.
  std::vector<std::string_view> extensions;
  const TKvFileFormatEntry* row = FindFileFormatByType(type);
  if (row == nullptr) return extensions;

  for (std::string_view rest = row->Extensions; !rest.empty();) {
    extensions.push_back(rest.substr(0, rest.find(';')));
    // With "TIF;TIFF" the first turn takes "TIF" and drops 4 characters, the semicolon included.
    // The last item has no semicolon behind it: 5 would go past the 4 that are left, so the
    // minimum stops at the end.
    rest.remove_prefix(std::min(extensions.back().size() + 1, rest.size()));
  }
  return extensions;
}

}  // namespace

const std::list<TKvFileFormatEntry>& FileFormatTable() { return Rows(); }

const TKvFileFormatEntry* FindFileFormatByType(TKvImageFormat type) {
  const auto row = FindRow(type);
  return row != Rows().end() ? &*row : nullptr;
}

const TKvFileFormatEntry* FindFileFormatByExtension(std::string_view extension) {
  if (extension.starts_with('.')) extension.remove_prefix(1);
  // An empty text or a lone dot fits no row, even if some list held an empty item between two
  // semicolons.
  if (extension.empty()) return nullptr;

  for (const TKvFileFormatEntry& row : Rows()) {
    // The list is fetched by type and not from this row, so extensions that only a second row of a
    // type has are not searched.
    for (const std::string_view listed : ExtensionsOf(row.FileType)) {
      if (SameText(listed, extension)) return &row;
    }
  }
  return nullptr;
}

TKvImageFormat FileTypeFromExtension(std::string_view extension) {
  const TKvFileFormatEntry* row = FindFileFormatByExtension(extension);
  return row != nullptr ? row->FileType : iifUnknown;
}

int FileFormatExtensionCount(TKvImageFormat type) {
  return static_cast<int>(ExtensionsOf(type).size());
}

std::string GetFileFormatExtension(TKvImageFormat type, int index) {
  const std::vector<std::string_view> extensions = ExtensionsOf(type);
  // The signed size allows a plain comparison with an int. GIF has one extension, so index 0 gives
  // "GIF", while -1 and 1 give an empty string.
  return index >= 0 && index < std::ssize(extensions) ? std::string(extensions[index]) : "";
}

int RegisterFileFormat(const TKvFileFormatEntry& entry) {
  Rows().push_back(entry);
  // With the 24 built-in rows in place, the first added row gets 24. Removing an earlier row moves
  // the later ones down, so the index is no lasting handle.
  return static_cast<int>(Rows().size()) - 1;
}

void UnregisterFileFormat(TKvImageFormat type) {
  // Only the first row of the type goes. If another has the same type, lookups find that one from
  // then on, with its own extensions.
  if (const auto row = FindRow(type); row != Rows().end()) Rows().erase(row);
}

void UpdateGIFFormatEntry() {
  const auto row = FindRow(iifGIF);
  // A GIF row that a caller registered keeps its own routines: the marks would replace them with
  // functions that do nothing.
  if (row == Rows().end() || !row->BuiltIn) return;
  row->ReadProc = GIFLZWDecodeHook != nullptr ? ReadableMark : nullptr;
  row->WriteProc = GIFLZWEncodeHook != nullptr ? WritableMark : nullptr;
}

int GetFileImageCount(const WideString& fileName) {
  const TKvImageFormat type = FileTypeFromExtension(ExtractFileExt(fileName));
  // Video has no row: the system's video service counts the frames of what it can open.
  if (type == iifUnknown || type == iifAVI) {
    const std::unique_ptr<VideoFile> video = VideoFile::Open(fileName);
    return video != nullptr ? video->Info().frameCount : 0;
  }
  const auto countImages = CodecOf(type).countImages;
  // A codec without a counter is taken to hold one image, so a BMP file counts as 1 without being
  // opened.
  return countImages != nullptr ? countImages(fileName) : 1;
}

}  // namespace kovra
