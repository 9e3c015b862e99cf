// The process-wide table of file formats: names, extensions, and formats added at run time.
#pragma once

#include <list>
#include <string>

#include "model/bitmap.h"
#include "model/image_format.h"
#include "model/params.h"
#include "model/progress.h"

namespace kovra {

// A set of pages of the format-options dialog.
using TKvOptionsPages = uint16_t;
inline constexpr TKvOptionsPages kJpegOptionsPage = 1 << 2;
inline constexpr TKvOptionsPages kTiffOptionsPage = 1 << 3;
inline constexpr TKvOptionsPages kGifOptionsPage = 1 << 4;
inline constexpr TKvOptionsPages kBmpOptionsPage = 1 << 5;
inline constexpr TKvOptionsPages kPcxOptionsPage = 1 << 6;
inline constexpr TKvOptionsPages kPngOptionsPage = 1 << 7;
inline constexpr TKvOptionsPages kTgaOptionsPage = 1 << 8;
inline constexpr TKvOptionsPages kJ2000OptionsPage = 1 << 9;

using TKvReadProc = void (*)(TStream&, TKvBitmap&, TIOParamsVals&, TKvProgressRecord&,
                             bool paramsOnly);
// The bitmap is kv24RGB or kv1g.
using TKvWriteProc = void (*)(TStream&, const TKvBitmap&, TIOParamsVals&, TKvProgressRecord&);
using TKvTestProc = bool (*)(TStream&, TKvImageFormat type);

struct TKvFileFormatEntry {
  TKvImageFormat FileType = iifUnknown;
  std::string FullName;
  std::string Extensions;  // Without dots, in capitals, separated by semicolons.

  // The routines of a built-in row do nothing: they only mark it as readable or writable.
  bool BuiltIn = false;
  TKvOptionsPages OptionsPages = 0;
  TKvReadProc ReadProc = nullptr;
  TKvWriteProc WriteProc = nullptr;
  TKvTestProc TestProc = nullptr;
};

const std::list<TKvFileFormatEntry>& FileFormatTable();

// The first row that fits, or null. An extension may have its dot, and its case does not matter.
const TKvFileFormatEntry* FindFileFormatByType(TKvImageFormat type);
const TKvFileFormatEntry* FindFileFormatByExtension(std::string_view extension);
TKvImageFormat FileTypeFromExtension(std::string_view extension);

int FileFormatExtensionCount(TKvImageFormat type);
// Empty when there is no such extension.
std::string GetFileFormatExtension(TKvImageFormat type, int index);

// These three change the table, and must not overlap loads and saves on other threads.
// Appends a row and returns its index.
int RegisterFileFormat(const TKvFileFormatEntry& entry);
void UnregisterFileFormat(TKvImageFormat type);
// Marks GIF as readable and writable as far as its LZW hooks are set.
void UpdateGIFFormatEntry();

// The pages or frames of a file, by its extension. A file of an extension that no format has is
// counted as a video: 0 when it is none.
int GetFileImageCount(const WideString& fileName);

// The same for one format. The GIF count is 0 for a file that cannot be read; the others raise.
int GetGIFImageCount(const WideString& fileName);
int GetTIFFPageCount(const WideString& fileName);
int GetDCXPageCount(const WideString& fileName);
int GetICOImageCount(const WideString& fileName);

// The format of the last load or save, for display: "PaintBrush (PCX) Uncompressed".
std::string GetFormatDescription(const TIOParamsVals& params);

}  // namespace kovra
