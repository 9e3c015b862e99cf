/*
 * Reads one page of a TIFF stream into a bitmap and its parameters, and tells whether a stream is
 * a TIFF or a camera raw file built like one. DecodeTIFF hands the stream to ReadPage, which
 * checks the header, walks the chain of directories, picks the page that the parameters ask for
 * and copies its tags into them. The image variables that come back are checked and then moved
 * into DecodeImageData, so the parameters are filled before a pixel is decoded. The two detectors
 * share TestFirstDirectory, which looks at the first directory alone and leaves the stream where
 * it was.
 */
#include "codecs/raster/imaging_annotations.h"
#include "codecs/raster/tiff/decompressors.h"
#include "codecs/raster/tiff/exif_tags.h"
#include "codecs/raster/tiff/image_data.h"
#include "codecs/raster/tiff/tiff.h"
#include "model/settings.h"
#include "proc/orientation.h"

namespace kovra {
namespace {

using namespace tiff;

// Copies the layout of the page into the parameters, where a later save can find it.
void DescribeImage(const TTIFFVars& vars, TIOParamsVals& params) {
  params.Width = vars.Width;
  params.Height = vars.Height;
  params.BitsPerSample = vars.BitsPerSample;
  params.SamplesPerPixel = vars.SamplesPerPixel;
  params.ColorMap = vars.Palette;
  params.TiffLittleEndian = vars.Order == ByteOrder::kLittle;
  params.TiffCompression = vars.CompressionKind;
  params.TiffPlanarConfig = vars.PlanarConfig;
  params.TiffFillOrder = static_cast<int>(vars.BitOrder);
  // Codes up to kYCbCr are cast straight across, so both enums must number them alike. Lab is
  // mapped by name, and another code leaves TiffPhotometric as it was.
  if (vars.Photometric <= PhotometricCode::kYCbCr) {
    params.TiffPhotometric = static_cast<TiffPhotometricKind>(vars.Photometric);
  } else if (vars.Photometric == PhotometricCode::kCieLab) {
    params.TiffPhotometric = TiffPhotometricKind::kCieLab;
  }
}

// Only what the page states becomes an EXIF field. A page without a resolution has none.
double ReadOrientationAndResolution(const Directory& page, TIOParamsVals& params) {
  // A stated orientation goes through the EXIF setter. A page without one counts as 1, set on the
  // TIFF side only.
  if (page.Find(kTagOrientation) != nullptr) {
    params.SetExifOrientation(static_cast<int>(page.Integer(kTagOrientation)));
  } else {
    params.SetTiffOrientation(1);
  }
  // The unit defaults to inches for the arithmetic, but is stored only if the page has the tag.
  const uint32_t unit = page.Integer(kTagResolutionUnit, kUnitInch);
  if (page.Find(kTagResolutionUnit) != nullptr) params.ExifResolutionUnit = static_cast<int>(unit);
  // Resolutions are kept per inch: 100 dots per centimetre become 100 * 2.54 = 254.
  const double factor = unit == kUnitCentimetre ? 2.54 : 1;
  // Clears what an earlier image left, since the setters below run only for tags that are present.
  params.SetDpi(0, 0);
  if (page.Find(kTagXResolution) != nullptr) {
    params.SetExifXResolution(page.Real(kTagXResolution) * factor);
  }
  if (page.Find(kTagYResolution) != nullptr) {
    params.SetExifYResolution(page.Real(kTagYResolution) * factor);
  }
  return factor;
}

void ReadPageTags(const Directory& page, TIOParamsVals& params) {
  params.TiffDocumentName = page.Text(kTagDocumentName);
  params.TiffImageDescription = page.Text(kTagImageDescription);
  params.TiffPageName = page.Text(kTagPageName);
  // The default of UINT32_MAX turns into -1 in the cast, so a missing page number or count can be
  // told from a real zero.
  params.TiffPageNumber = static_cast<int>(page.IntegerAt(kTagPageNumber, 0, UINT32_MAX));
  params.TiffPageCount = static_cast<int>(page.IntegerAt(kTagPageNumber, 1, UINT32_MAX));
  const double factor = ReadOrientationAndResolution(page, params);
  params.TiffXPos = Trunc(page.Real(kTagXPosition) * factor);
  params.TiffYPos = Trunc(page.Real(kTagYPosition) * factor);
}

void ReadMetadataBlocks(const Directory& page, TIOParamsVals& params) {
  params.IptcInfo.LoadFromBuffer(page.Data(kTagIptc));

  const Entry* xmp = page.Find(kTagXmp);
  // XMP under another field type is ignored, and the text is then emptied rather than kept from an
  // earlier image.
  const bool hasXmp =
      xmp != nullptr && (xmp->type == FieldType::kByte || xmp->type == FieldType::kUndefined);
  params.XmpInfo = hasXmp ? AsText(page.Data(*xmp)) : "";

  // An empty block skips the loader, so the annotations in the parameters stay as they are. The
  // colour profile below is treated the same way.
  if (const ConstByteSpan block = page.Data(kTagAnnotations); !block.empty()) {
    LoadFromStandardBuffer(params.GetImagingAnnot(), block);
  }
  if (const ConstByteSpan profile = page.Data(kTagIccProfile); !profile.empty()) {
    params.GetInputICC().LoadFromBuffer(profile);
  }
}

// Fills the parameters from the chosen page; nothing when the file has no such page.
std::optional<TTIFFVars> ReadPage(TStream& stream, int64_t base, TIOParamsVals& params,
                                  int& pageCount) {
  // Version 43 marks BigTIFF, whose directories use 8-byte offsets and so cannot be walked by this
  // code.
  constexpr int kBigTiffVersion = 43;
  ByteReader reader(stream);
  const std::optional<Header> header = ReadHeader(reader);
  Require(header && header->version != kBigTiffVersion, "Not a TIFF file");
  // A header without a first directory is a file with no pages, not bad data: the caller gets a
  // count of 0.
  if (header->firstOffset == 0) return std::nullopt;

  const std::vector<ChainItem> chain = WalkChain(reader, base, header->firstOffset);
  Require(!chain.empty(), "The TIFF directory is missing");
  // Set before the index is checked, so that a caller who asks for page 5 of 3 still learns that
  // there are 3.
  pageCount = static_cast<int>(chain.size());
  if (params.TiffImageIndex < 0 || params.TiffImageIndex >= pageCount) return std::nullopt;

  Directory page(reader, base, chain[params.TiffImageIndex].offset);
  // A negative sub-index means the page itself. An offset of zero also stays with the page instead
  // of failing.
  if (params.TiffSubIndex >= 0) {
    const uint32_t offset = page.IntegerAt(kTagSubIfds, params.TiffSubIndex);
    if (offset != 0) page = page.At(offset);
  }
  TTIFFVars vars = ReadImageVars(page);
  DescribeImage(vars, params);
  params.SetImageCount(pageCount);
  ReadPageTags(page, params);
  ReadExifTags(page, params);
  ReadMetadataBlocks(page, params);
  return vars;
}

// Runs a test on the first directory, and keeps the position.
template <class Test>
bool TestFirstDirectory(TStream& stream, Test test) {
  // Puts the stream back on every way out, including an exception.
  const PositionKeeper keeper(stream);
  ByteReader reader(stream);
  const int64_t base = BufferedReadRelative ? reader.Position() : 0;
  const std::optional<Header> header = ReadHeader(reader);
  if (!header || reader.AtEnd()) return false;
  // Fetched before the directory is built, while the reader still stands right behind the header.
  const uint8_t afterHeader = reader.U8();
  return test(Directory(reader, base, header->firstOffset), afterHeader);
}

// Type and count must match too, so a tag with the right number but another shape is not taken as
// evidence.
bool HasEntry(const Directory& directory, Tag tag, FieldType type, uint32_t count) {
  const Entry* entry = directory.Find(tag);
  return entry != nullptr && entry->type == type && entry->count == count;
}

}  // namespace

// Returns the number of pages, even when the chosen page does not exist or the data turns out bad
// after the chain was walked. The count lives outside the lambda for that reason.
int DecodeTIFF(TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress, bool paramsOnly, const TiffReadOptions& options) {
  int pageCount = 0;
  AbortOnBadData(progress, [&] {
    const int64_t base = options.RelativeOffsets ? stream.Position() : 0;
    std::optional<TTIFFVars> vars = ReadPage(stream, base, params, pageCount);
    if (!vars) return;
    // These checks also guard a read of parameters only, so such a read fails for an image that
    // could not be decoded for these reasons.
    Require(!vars->MixedDepths, "TIFF samples of differing depths");
    Require(options.ThumbnailMode || (vars->Width > 0 && vars->Height > 0), "An empty TIFF image");
    Require(vars->Compression != CompressionCode::kLzw || LzwDecoderOf(params) != nullptr,
            "No LZW decoder");
    if (paramsOnly) return;

    // The variables are moved away here and must not be used afterwards.
    DecodeImageData(stream, std::move(*vars), bitmap, params, progress, options);
    // Turning comes last, because rows are decoded at the positions that the file gives them.
    if (params.TiffAdjustOrientation) ApplyEXIFOrientation(bitmap, params.TiffOrientation);
  });
  if (params.InputICC && params.InputICC->HasTransform()) params.InputICC->FreeTransform();
  return pageCount;
}

// Offsets count from the current position of the stream. Without a valid header the answer is 0.
int TIFFPageCount(TStream& stream) {
  ByteReader reader(stream);
  const int64_t base = reader.Position();
  const std::optional<Header> header = ReadHeader(reader);
  return header ? static_cast<int>(WalkChain(reader, base, header->firstOffset).size()) : 0;
}

bool DetectTIFF(TStream& stream) {
  return TestFirstDirectory(stream, [](const Directory& first, uint8_t afterHeader) {
    constexpr uint8_t kCameraRawMark = 0xBA;
    // A big-endian file with this byte behind its header is refused even if it has both size tags.
    if (first.Order() == ByteOrder::kBig && afterHeader == kCameraRawMark) return false;
    return first.Find(kTagImageWidth) != nullptr && first.Find(kTagImageLength) != nullptr;
  });
}

// Accepts any of three signs: a DNG version, a sensor-type photometric code, or the TIFF/EP layout
// below.
bool DetectTIFFRaw(TStream& stream) {
  return TestFirstDirectory(stream, [](const Directory& first, uint8_t) {
    constexpr uint32_t kPreviewSideLimit = 200;
    if (HasEntry(first, kTagDngVersion, FieldType::kByte, 4)) return true;
    if (HasEntry(first, kTagPhotometric, FieldType::kShort, 1)) {
      const auto code = static_cast<PhotometricCode>(first.Integer(kTagPhotometric));
      if (code == PhotometricCode::kColorFilterArray || code == PhotometricCode::kLinearRaw) {
        return true;
      }
    }
    // The first directory must point to others and hold only a small preview. A 160 by 120 image
    // passes, while one that is 200 wide does not.
    return first.Find(kTagSubIfds) != nullptr && first.Find(kTagTiffEpStandardId) != nullptr &&
           first.Integer(kTagImageWidth) < kPreviewSideLimit &&
           first.Integer(kTagImageLength) < kPreviewSideLimit;
  });
}

}  // namespace kovra
