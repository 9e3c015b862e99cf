/*
 * Decodes one image by cutting it into a grid of cells and passing each cell's rows from a row
 * source to a converter, which writes them into the bitmap. Old-style JPEG branches off first: a
 * single whole stream goes to its own decoder, and strips get their tags rewritten before the grid
 * and converter read them. The bitmap must be allocated before the first row is converted, and the
 * segments share one allowance that bounds the decoding work.
 */
#include "codecs/raster/tiff/image_data.h"

#include "codecs/raster/tiff/jpeg_data.h"
#include "codecs/raster/tiff/row_converter.h"
#include "model/size_gate.h"

namespace kovra::tiff {
namespace {

constexpr int kMaxThumbnailSide = 400;

// How the segments cover the image. Strips are tiles as wide as the image.
struct Grid {
  // Members are initialised in the order of their declaration, so image and cell must stay
  // declared above across and down, which are computed from them.
  explicit Grid(const TTIFFVars& vars)
      : image(CheckedSize(vars.Width, vars.Height)),
        cell(vars.IsTiled() ? CheckedSize(vars.TileWidth, vars.TileLength)
                            : Size{vars.Width, vars.RowsPerStrip}),
        across(CeilDiv(image.width, cell.width)),
        down(CeilDiv(image.height, cell.height)),
        planes(vars.IsPlanar() ? vars.SamplesPerPixel : 1) {}

  int64_t CellCount() const { return int64_t{across} * down; }

  // The part of a segment that lies inside the image.
  Rect Area(int64_t index) const {
    // With an image of 100 by 70 and tiles of 32 by 32, across is 4, so index 7 gives column 3 and
    // row 1: left 96, top 32, right 100 and bottom 64.
    const int left = static_cast<int>(index % across) * cell.width;
    const int top = static_cast<int>(index / across) * cell.height;
    return {left, top, left + std::min(cell.width, image.width - left),
            top + std::min(cell.height, image.height - top)};
  }

  Size image;
  Size cell;
  int across;
  int down;
  int planes;
};

bool IsOldStyleJpeg(const TTIFFVars& vars) {
  // An interchange offset alone is enough, whatever compression the directory names; an absent
  // process tag reads as 0 and passes.
  return (vars.Compression == CompressionCode::kOldJpeg || vars.JPEGInterchangeFormat != 0) &&
         vars.JPEGProc <= kJpegProcBaseline;
}

// The tags of old-style files are unreliable, and the decoder gives colours whatever they say.
void DescribeAsJpegColors(TTIFFVars& vars) {
  vars.Compression = CompressionCode::kOldJpeg;
  vars.Photometric = PhotometricCode::kYCbCr;
  vars.SamplesPerPixel = 3;
  vars.BitsPerSample = 8;
  vars.Predictor = kPredictorNone;
}

void Allocate(int64_t streamSize, const TTIFFVars& vars, const Grid& grid,
              const RowConverter& converter, TKvBitmap& bitmap) {
  const TKvPixelFormat format = converter.Format();
  Require(!vars.IsTiled() || (format != kvCMYK && format != kvRGB48), "Unsupported TIFF tiles");
  Require(!vars.Segments.offsets.empty(), "A TIFF image without data");

  // The parts of tiles that stick out to the right are decoded too.
  const Size decoded = CheckedSize(int64_t{grid.across} * grid.cell.width, grid.image.height);
  // Two tiles 64 wide over an image 100 wide are judged as 128 pixels, before the bitmap is
  // allocated.
  RequirePlausibleSize(streamSize, decoded, DensityOf(vars));
  AllocateFor(streamSize, bitmap, grid.image, format, DensityOf(vars));
  if (format == kv8p) bitmap.SetPalette(vars.Palette);
  if (converter.WantsAlphaChannel()) bitmap.GetAlphaChannel()->Full = false;
  if (format == kv1g && IsFax(vars.Compression) &&
      std::ssize(vars.Segments.offsets) < grid.CellCount()) {
    // With fewer segments than cells, some areas get no row at all, and in a fax these should look
    // like blank paper.
    bitmap.Fill(clWhite);
  }
}

// Thousands of tiny strips may all name the same costly JPEG data, which would take hours.
int64_t WorkAllowance(int64_t streamSize, const Grid& grid) {
  constexpr int64_t kAlwaysAllowed = 1 << 26;
  constexpr int kPerPixel = 64;
  return kAlwaysAllowed + streamSize + kPerPixel * grid.image.Area();
}

void DecodeSegments(ByteReader& reader, const TTIFFVars& vars, const Grid& grid,
                    RowConverter& converter, TKvBitmap& bitmap, TIOParamsVals& params,
                    TKvProgressRecord& progress) {
  const int64_t listed = std::ssize(vars.Segments.offsets);
  // A planar table lists the cells of one plane before those of the next: 12 offsets in 3 planes
  // give 4 per plane, and cell 1 of plane 2 is entry 9.
  const int64_t perPlane = listed / grid.planes;
  RowProgress rows(progress, static_cast<double>(grid.image.height) * grid.across * grid.planes);
  int64_t allowance = WorkAllowance(reader.Size(), grid);
  bool anyData = false;
  for (int64_t cell = 0; cell < std::min(perPlane, grid.CellCount()); ++cell) {
    const Rect area = grid.Area(cell);
    for (int plane = 0; plane < grid.planes; ++plane) {
      const Segment segment = LocateSegment(vars, static_cast<size_t>(plane * perPlane + cell),
                                            {grid.cell.width, area.Height()}, reader.Size());
      const std::unique_ptr<RowSource> source = OpenSegment(reader, vars, segment, params);
      // A source may have done its work while being opened, so the allowance can be overdrawn by
      // one segment before decoding stops.
      allowance -= source->UnboundedWork();
      Require(allowance >= 0, "The TIFF data is far larger than its image");
      for (int y = area.top; y < area.bottom; ++y) {
        const ConstByteSpan row = source->NextRow();
        // The rows that a segment lacks keep what Allocate left there, and decoding goes on with
        // the next plane or cell.
        if (row.empty()) break;
        anyData = anyData || segment.byteCount > 0;
        converter.Convert(row, plane, bitmap, {area.left, y}, area.Width());
        rows.Next();
      }
    }
  }
  Require(anyData, "A TIFF image without data");
}

}  // namespace

void DecodeImageData(TStream& stream, TTIFFVars vars, TKvBitmap& bitmap, TIOParamsVals& params,
                     TKvProgressRecord& progress, const TiffReadOptions& options) {
  Require(!options.ThumbnailMode || std::max(vars.Width, vars.Height) <= kMaxThumbnailSide,
          "Too large for a thumbnail");
  if (IsOldStyleJpeg(vars)) {
    if (IsOneJpegStream(vars)) return DecodeOneJpegStream(stream, vars, bitmap, params, progress);
    DescribeAsJpegColors(vars);
  } else {
    Require(vars.Compression != CompressionCode::kOldJpeg, "Unsupported JPEG process");
  }

  const Grid grid(vars);
  RowConverter converter(vars, params, bitmap, options.IgnoreAlpha);
  ByteReader reader(stream);
  Allocate(reader.Size() - vars.Base, vars, grid, converter, bitmap);
  DecodeSegments(reader, vars, grid, converter, bitmap, params, progress);
  if (bitmap.HasAlphaChannel()) bitmap.AlphaChannel()->UpdateFull();
}

}  // namespace kovra::tiff
