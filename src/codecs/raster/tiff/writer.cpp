#include "codecs/raster/imaging_annotations.h"
#include "codecs/raster/tiff/exif_tags.h"
#include "codecs/raster/tiff/strip_writer.h"
#include "codecs/raster/tiff/tiff.h"
#include "model/byte_writer.h"

namespace kovra {
namespace {

using namespace tiff;

// Where the new directory joins the chain.
struct Insertion {
  int64_t linkPosition;
  uint32_t nextOffset;
  int pageCount;
};

// Both leave the stream where the new data goes.

Insertion StartFile(TStream& stream) {
  const int64_t start = stream.Position();
  ByteWriter().Text("II").U16(kVersion).U32(0).WriteTo(stream);
  return {start + kFirstLinkOffset, 0, 1};
}

Insertion FindInsertion(TStream& stream, int page) {
  ByteReader reader(stream);
  const int64_t start = reader.Position();
  const std::optional<Header> header = ReadHeader(reader);
  Require(header && reader.Order() == ByteOrder::kLittle, "Not a little-endian TIFF file");
  const std::vector<ChainItem> chain = WalkChain(reader, 0, header->firstOffset);
  const int count = static_cast<int>(chain.size());
  if (page < 0 || page > count) page = count;

  const int64_t link = page > 0 ? chain[page - 1].linkPosition : start + kFirstLinkOffset;
  Require(link + kValueFieldSize <= reader.Size(), "The TIFF file is cut short");
  reader.SeekTo(reader.Size());
  return {link, page < count ? chain[page].offset : 0, count + 1};
}

void AddColorMap(DirectoryWriter& directory, std::span<const TRGBPixel> palette) {
  std::vector<int> values;
  for (const auto channel : {&TRGBPixel::Red, &TRGBPixel::Green, &TRGBPixel::Blue}) {
    for (const TRGBPixel& color : palette) values.push_back(color.*channel * 257);
  }
  directory.Shorts(kTagColorMap, values);
}

void AddImageTags(DirectoryWriter& directory, const StoredImage& image) {
  // Old-style JPEG is the coding of an EXIF thumbnail, which is no full-resolution image; for any
  // other page the tag's absence means 0 too.
  if (image.compressionCode != CompressionCode::kOldJpeg) directory.Long(kTagNewSubfileType, 0);
  directory.Long(kTagImageWidth, image.Pixels().GetWidth());
  directory.Long(kTagImageLength, image.Pixels().GetHeight());
  directory.Shorts(kTagBitsPerSample, std::vector<int>(image.samples, image.bits));
  directory.Short(kTagSamplesPerPixel, image.samples);
  directory.Short(kTagCompression, static_cast<int>(image.compressionCode));
  directory.Short(kTagPhotometric, static_cast<int>(image.photometric));
  if (image.hasAlpha) directory.Short(kTagExtraSamples, kUnassociatedAlpha);
  if (image.hasPredictor) directory.Short(kTagPredictor, kPredictorHorizontal);
  if (image.photometric == PhotometricCode::kPalette) AddColorMap(directory, image.Palette());
}

void AddPageTags(DirectoryWriter& directory, const TIOParamsVals& params) {
  directory.Text(kTagDocumentName, params.TiffDocumentName);
  directory.Text(kTagPageName, params.TiffPageName);
  if (params.TiffXPos != 0) directory.WholeRational(kTagXPosition, params.TiffXPos);
  if (params.TiffYPos != 0) directory.WholeRational(kTagYPosition, params.TiffYPos);
  if (params.TiffPageNumber >= 0 || params.TiffPageCount >= 0) {
    directory.Shorts(kTagPageNumber, std::array{params.TiffPageNumber, params.TiffPageCount});
  }
}

ColorModel ModelOf(PhotometricCode photometric) {
  switch (photometric) {
    case PhotometricCode::kWhiteIsZero:
    case PhotometricCode::kBlackIsZero: return ColorModel::kGray;
    case PhotometricCode::kSeparated: return ColorModel::kCmyk;
    case PhotometricCode::kCieLab: return ColorModel::kLab;
    default: return ColorModel::kRgb;
  }
}

// Also a profile that the system cannot open, which it would not have applied either.
bool Describes(const TKvICC& profile, const StoredImage& image) {
  return profile.Size() > 0 && !profile.Applied &&
         !profile.IsForAnother(ModelOf(image.photometric));
}

void AddMetadataBlocks(DirectoryWriter& directory, const StoredImage& image,
                       const TIOParamsVals& params) {
  directory.Add(kTagIptc, FieldType::kLong, params.IptcInfo.SaveToBuffer(IptcFraming::kBare));
  directory.Add(kTagXmp, FieldType::kByte, AsBytes(params.XmpInfo));
  if (params.ImagingAnnot) {
    directory.Add(kTagAnnotations, FieldType::kByte, SaveToStandardBuffer(*params.ImagingAnnot));
  }
  if (params.InputICC && Describes(*params.InputICC, image)) {
    directory.Add(kTagIccProfile, FieldType::kUndefined, params.InputICC->Data());
  }
}

// A page must state its resolution; the EXIF block of a JPEG file states the one that it had.
void AddResolution(DirectoryWriter& directory, const TIOParamsVals& params, bool isPage) {
  bool written = false;
  const auto add = [&](Tag tag, const ExifValue<double>& exif, int dpi) {
    if (exif.Present()) {
      directory.Rationals(tag, std::array{*exif});
    } else if (isPage) {
      directory.WholeRational(tag, dpi);
    }
    written = written || exif.Present() || isPage;
  };
  add(kTagXResolution, params.ExifXResolution, params.DpiX);
  add(kTagYResolution, params.ExifYResolution, params.DpiY);
  // Readers give the resolution in inches, whatever the unit of the file.
  if (written || params.ExifResolutionUnit.Present()) {
    directory.Short(kTagResolutionUnit, kUnitInch);
  }
}

void AddDescriptiveTags(DirectoryWriter& directory, const TIOParamsVals& params, bool isPage) {
  // After the load of a TIFF file only the TIFF field holds the description.
  const ExifValue<std::string>& description = params.ExifImageDescription;
  directory.Text(kTagImageDescription,
                 description.Present() ? *description : params.TiffImageDescription);
  AddResolution(directory, params, isPage);
  // The TIFF field alone may be left from an earlier image.
  constexpr int kLastOrientation = 8;
  const int orientation = params.TiffOrientation;
  if (params.ExifOrientation.Present() && orientation >= 1 && orientation <= kLastOrientation) {
    directory.Short(kTagOrientation, orientation);
  }
  WriteExifTags(directory, params);
}

}  // namespace

int EncodeTIFF(TStream& stream, const TKvBitmap* bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress, bool append) {
  int pageCount = 0;
  AbortOnBadData(progress, [&] {
    std::optional<StoredImage> image;
    if (bitmap != nullptr) image.emplace(*bitmap, params);
    const Insertion insertion =
        append ? FindInsertion(stream, params.TiffImageIndex) : StartFile(stream);

    DirectoryWriter directory(stream);
    AddDescriptiveTags(directory, params, image.has_value());
    if (image) {
      WriteImageData(directory, *image, params, progress);
      AddImageTags(directory, *image);
      AddPageTags(directory, params);
      AddMetadataBlocks(directory, *image, params);
    }
    // The link comes last, so that a failure leaves the pages of an existing file as they were.
    const uint32_t offset = directory.Finish(insertion.nextOffset);
    const PositionKeeper end(stream);
    stream.SetPosition(insertion.linkPosition);
    ByteWriter().U32(offset).WriteTo(stream);
    pageCount = insertion.pageCount;
  });
  return pageCount;
}

}  // namespace kovra
