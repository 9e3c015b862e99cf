/*
 * Decodes JPEG strips and tiles, and old-style images that are one JPEG stream. A segment is
 * decoded completely while its JpegRows is constructed, after which NextRow hands out the stored
 * rows and UnboundedWork tells what they cost. Old-style strips may lack headers of their own, so
 * their bytes are first joined with the shared ones; a whole stream is decoded straight into the
 * bitmap instead.
 */
#include "codecs/raster/tiff/jpeg_data.h"

#include "codecs/lib/jpeg/jpeg.h"
#include "model/byte_writer.h"
#include "model/settings.h"

namespace kovra::tiff {
namespace {

// Decodes a whole segment at once. The decoder gets a record of its own, because what it reports
// about the segment is not true of the image.
class JpegRows final : public RowSource {
 public:
  JpegRows(ConstByteSpan data, const TTIFFVars& vars, Size size, TIOParamsVals& params) {
    TKvMemStream stream(data);
    TKvMemStream tables(vars.JPEGTables);
    if (!params.InputICC) ReadJpegICC(stream, params);

    const bool colors = vars.JpegGivesColors();
    TIOParamsVals own;
    LocalProgress progress;
    rows_ = DecodeJpeg(stream, pixels_, own, progress,
                       {.TablesStream = vars.JPEGTables.empty() ? nullptr : &tables,
                        .NoColorTransform = !colors && vars.SegmentSamples() == 3,
                        .MaxRows = size.height,
                        .NativePixelFormat = !colors});
    // Old-style strips are pieces of a larger stream, which often end untidily.
    const bool enough = vars.Compression == CompressionCode::kOldJpeg && rows_ > size.height / 2;
    // Of an old-style strip 16 rows high, 9 decoded rows are enough and 8 are not; in the present
    // style an aborted decode is refused however many rows it gave.
    Require(enough || !progress.Aborted(), "Damaged JPEG data in a TIFF file");
    Require(pixels_.GetChannelCount() == vars.SegmentSamples() &&
                pixels_.GetWidth() >= std::min(size.width, vars.Width),
            "The JPEG data does not fit its TIFF directory");
    // A progressive file is charged for its full height, because its scans run over the whole
    // picture before rows are final; otherwise only the decoded rows count.
    work_ = std::ssize(data) + tables.Size() +
            int64_t{own.Width} * (own.JpegProgressive ? own.Height : rows_);
  }

  ConstByteSpan NextRow() override {
    if (next_ >= rows_) return {};
    return std::as_const(pixels_).Row(next_++).first(pixels_.UsedRowLen());
  }

  int64_t UnboundedWork() const override { return work_; }

 private:
  TKvBitmap pixels_;
  int64_t work_ = 0;
  int rows_ = 0;
  int next_ = 0;
};

ConstByteSpan TakeAt(ByteReader& reader, int64_t position, int64_t count) {
  // A position past the end is moved to the end, so a false offset finds no bytes there.
  reader.SeekTo(std::min(position, reader.Size()));
  return reader.TakeUpTo(count);
}

// The shared header, the scan header that only the first strip has, and the strip's own data.
Bytes AssembleOldStyleStrip(ByteReader& reader, const TTIFFVars& vars, const Segment& segment) {
  ByteWriter jpeg;
  if (vars.JPEGInterchangeFormat != 0) {
    jpeg.Append(
        TakeAt(reader, vars.Base + vars.JPEGInterchangeFormat, vars.JPEGInterchangeFormatLength));
  }
  const int64_t first = vars.Base + vars.Segments.offsets[0];
  const ConstByteSpan start = TakeAt(reader, first, 4);
  // The first strip already contains the scan header. The length after the marker does not count
  // the marker's own two bytes: a length of 12 means 14 bytes to copy.
  if (segment.index > 0 && start.size() == 4 && AsText(start).starts_with(kStartOfScan)) {
    jpeg.Append(TakeAt(reader, first, Load<uint16_t>(&start[2], ByteOrder::kBig) + 2));
  }
  return jpeg.Append(TakeAt(reader, segment.position, segment.byteCount)).Release();
}

}  // namespace

std::unique_ptr<RowSource> OpenJpegSegment(ByteReader& reader, const TTIFFVars& vars,
                                           const Segment& segment, TIOParamsVals& params) {
  if (vars.Compression == CompressionCode::kOldJpeg) {
    // The assembled bytes are a temporary that dies at the end of this statement, which is late
    // enough because the constructor does all the decoding.
    return std::make_unique<JpegRows>(AssembleOldStyleStrip(reader, vars, segment), vars,
                                      segment.size, params);
  }
  return std::make_unique<JpegRows>(TakeAt(reader, segment.position, segment.byteCount), vars,
                                    segment.size, params);
}

bool IsOneJpegStream(const TTIFFVars& vars) {
  const auto& [offsets, byteCounts] = vars.Segments;
  if (offsets.empty() || byteCounts.empty() || vars.IsTiled()) return true;
  if (vars.Width == 0 || vars.Height == 0) return true;
  // With a stream at 1000 of length 5000, a last strip at 5500 lies inside and means one stream;
  // one at 7000 lies outside and means separate strips.
  const int64_t intoStream = int64_t{offsets.back()} - vars.JPEGInterchangeFormat;
  return intoStream >= 0 && intoStream < vars.JPEGInterchangeFormatLength;
}

void DecodeOneJpegStream(TStream& stream, const TTIFFVars& vars, TKvBitmap& bitmap,
                         TIOParamsVals& params, TKvProgressRecord& progress) {
  uint32_t offset = vars.JPEGInterchangeFormat;
  // An offset of 0 stands for an absent tag; the first strip is then taken as the start of the
  // stream.
  if (offset == 0 && !vars.Segments.offsets.empty()) offset = vars.Segments.offsets[0];
  Require(offset != 0 && vars.Base + offset < stream.Size(), "No JPEG data in a TIFF file");
  stream.SetPosition(vars.Base + offset);
  if (!params.InputICC) ReadJpegICC(stream, params);

  TIOParamsVals own;
  DecodeJpeg(stream, bitmap, own, progress, {.InvertCMYK = true});
  if (progress.Aborted()) throw EAbort();
  params.Width = bitmap.GetWidth();
  params.Height = bitmap.GetHeight();
  if (!EnableColorProfiles || own.SamplesPerPixel != 3) return;
  for (int y = 0; y < params.Height; ++y) {
    const ByteSpan row = bitmap.Row(y);
    ColorConvertHook(row, iclBGR, row, iclBGR, params.Width, &params);
  }
}

}  // namespace kovra::tiff
