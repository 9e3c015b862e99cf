/*
 * Writes a bitmap as a GIF file with a single frame, in the order screen, control extension,
 * descriptor, pixels, comments, trailer. EncodeGIF checks the encoder and the area and indexes the
 * image before it writes a byte, so a failure there leaves the stream untouched. The helpers fill
 * a ByteWriter in memory, which must reach the stream before the encoder runs, since that writes
 * the pixels to the stream itself. The indexed image ties the parts together: its depth, colours
 * and transparent colour settle the version, the table and the control flags.
 */
#include "codecs/raster/gif/gif.h"
#include "codecs/raster/gif/indexed_image.h"
#include "model/rgb_table.h"
#include "proc/palette_conversion.h"

namespace kovra {
namespace {

constexpr size_t kCommentBlockSize = 255;

// Gives the frame's edges on the screen. A position and its length may sum to 65535 at most, which
// is what a 16-bit field holds: a width of 100 allows a position up to 65435.
Rect FrameArea(const TKvBitmap& bitmap, const TIOParamsVals& params) {
  Require(!bitmap.IsEmpty(), "There is no image to write");
  const auto endOf = [](int position, int length) {
    Require(position >= 0 && position <= UINT16_MAX - length, "The image does not fit a GIF file");
    return position + length;
  };
  return {params.GifXPos, params.GifYPos, endOf(params.GifXPos, bitmap.GetWidth()),
          endOf(params.GifYPos, bitmap.GetHeight())};
}

void WriteScreen(ByteWriter& writer, Rect area, const GifIndexedImage& image,
                 const TIOParamsVals& params) {
  const bool oldVersion = params.GifVersion.starts_with(kGif87Version) && !image.transparentColor;
  // The table holds 2 << sizeField colours, so 3 bits give a field of 2 and a table of 8.
  const int sizeField = image.bits - 1;
  writer.Text(oldVersion ? kGif87Version : kGif89Version).U16(area.right).U16(area.bottom);
  writer.U8(kGifHasColorTable | sizeField << kGifColorResolutionShift | sizeField);

  ColorTable table = PaddedPalette(image.colors);
  int background = NearestPaletteIndex(image.colors, params.GifBackground);
  if (image.transparentColor) {
    table[image.TransparentIndex()] = *image.transparentColor;
    if (params.GifBackground == *image.transparentColor) background = image.TransparentIndex();
  }
  writer.U8(background).U8(0);
  WriteRgbTable(writer, table, size_t{1} << image.bits);
}

void WriteControl(ByteWriter& writer, const GifIndexedImage& image, const TIOParamsVals& params) {
  const int disposal = static_cast<int>(params.GifAction) & kGifDisposalMask;
  writer.U8(kGifExtension).U8(kGifControlLabel).U8(kGifControlSize);
  writer.U8(disposal << kGifDisposalShift | (image.transparentColor ? kGifTransparent : 0));
  writer.U16(std::clamp<int>(params.GifDelayTime, 0, UINT16_MAX));
  writer.U8(image.transparentColor ? image.TransparentIndex()
                                   : NearestPaletteIndex(image.colors, params.GifTransparentColor));
  writer.U8(0);
}

void WriteDescriptor(ByteWriter& writer, Rect area, bool interlaced) {
  writer.U8(kGifImage).U16(area.left).U16(area.top).U16(area.Width()).U16(area.Height());
  writer.U8(interlaced ? kGifInterlaced : 0);
}

// All lines share one extension. A line of 300 bytes becomes sub-blocks of 255 and 45, and an
// empty line writes nothing, since a length of 0 would end the extension early.
void WriteComments(ByteWriter& writer, const StringList& comments) {
  writer.U8(kGifExtension).U8(kGifCommentLabel);
  for (const std::string& line : comments)
    WriteGifSubBlocks(writer, AsBytes(line), kCommentBlockSize);
  writer.U8(0);
}

}  // namespace

void EncodeGIF(TStream& stream, const TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress) {
  AbortOnBadData(progress, [&] {
    RowProgress percent(progress, 100);
    percent.Report(0);
    const TGIFLZWEncodeProc encode = params.GifLzwEncoder ? params.GifLzwEncoder : GIFLZWEncodeHook;
    Require(encode != nullptr, "There is no LZW encoder");
    const Rect area = FrameArea(bitmap, params);
    const GifIndexedImage image = IndexForGIF(bitmap, params);
    params.GifTransparent = image.transparentColor.has_value();
    percent.Report(kGifPercentBefore);

    ByteWriter head;
    WriteScreen(head, area, image, params);
    WriteControl(head, image, params);
    WriteDescriptor(head, area, params.GifInterlaced);
    head.WriteTo(stream);
    percent.Report(kGifPercentAfter);
    encode(stream, bitmap.GetSize(), params.GifInterlaced, image.indexes, image.bits);

    ByteWriter tail;
    WriteComments(tail, params.GifComments);
    tail.U8(kGifTrailer).WriteTo(stream);
    progress.Report(100);
  });
}

}  // namespace kovra
