/*
 * Writes a bitmap as binary PBM, PGM or PPM. ChooseForm decides once, and both the header and the
 * pixel rows follow that choice, so the size of the samples agrees with the maximum that the
 * header states. Write errors gather in one flag, which EncodePXM turns into an abort at the end.
 */
#include "codecs/raster/pxm/pxm.h"
#include "model/bit_rows.h"
#include "model/color_convert.h"
#include "model/rgb_rows.h"
#include "model/size_gate.h"
#include "model/streams.h"
#include "proc/palette_conversion.h"

namespace kovra {
namespace {

enum class Form : uint8_t { kBilevel, kGray, kColor, kDeepColor };

// The tests run from the narrowest form to the widest, with 24-bit colour for what remains. A kv1g
// bitmap is bilevel whatever the parameters say. An empty ColorMap passes the test for grays, so
// SamplesPerPixel alone then decides.
Form ChooseForm(const TKvBitmap& bitmap, const TIOParamsVals& params) {
  // After a paletted file the one sample is an index, and does not mean that the image is gray.
  const bool oneSample =
      params.SamplesPerPixel == 1 &&
      std::ranges::all_of(params.ColorMap, [](TRGBPixel c) { return c == GrayPixel(c.Red); });
  const TKvPixelFormat format = bitmap.GetPixelFormat();
  if (format == kv1g || (oneSample && params.BitsPerSample == 1)) return Form::kBilevel;
  if (oneSample && params.BitsPerSample == 8) return Form::kGray;
  const bool deep = params.BitsPerSample == 16 && params.SamplesPerPixel == 3;
  return deep || format == kvRGB48 ? Form::kDeepColor : Form::kColor;
}

std::string HeaderText(Form form, Size size, const std::vector<std::string>& comments) {
  std::string text = form == Form::kBilevel ? "P4 " : form == Form::kGray ? "P5 " : "P6 ";
  for (std::string comment : comments) {
    // What followed a line break would be taken for the size.
    std::ranges::replace_if(
        comment, [](char c) { return c == '\r' || c == '\n'; }, ' ');
    // The break in front puts the '#' at the start of a line, and the one behind keeps the size
    // out of the comment.
    text += "\n# " + comment + "\n";
  }
  text += std::to_string(size.width) + " " + std::to_string(size.height);
  // A bilevel header has no maximum. Exactly one white-space byte follows the last number, because
  // the samples begin right after it: a colour image of 4 by 2 starts with "P6 4 2 255" and a line
  // break.
  return text + (form == Form::kBilevel ? "\n" : form == Form::kDeepColor ? " 65535\n" : " 255\n");
}

// Writes what convert(row, y) puts into a buffer of one row, for every row.
template <class Convert>
void WriteRows(TStream& stream, bool& failed, Size size, int bitsPerPixel,
               TKvProgressRecord& progress, Convert convert) {
  // Rows end on whole bytes, so 10 bilevel pixels take 2. The buffer is reused, and `convert` has
  // to fill all of it, or parts of the row before would be written again.
  Bytes row(BufferLength(CalcRowLen(size.width, bitsPerPixel, 8)));
  RowProgress rows(progress, size.height);
  for (int y = 0; y < size.height; ++y) {
    convert(ByteSpan(row), y);
    SafeStreamWrite(stream, failed, row);
    rows.Next();
  }
}

void WritePixels(TStream& stream, bool& failed, const TKvBitmap& bitmap, Form form,
                 TIOParamsVals& params, TKvProgressRecord& progress) {
  const Size size = bitmap.GetSize();
  RgbRows colors(bitmap);
  switch (form) {
    case Form::kBilevel: {
      const BilevelImage bits(bitmap);
      return WriteRows(stream, failed, size, 1, progress, [&](ByteSpan row, int y) {
        CopyBytes(row, bits->Row(y));
        // In the file a set bit is black, while in the bitmap it is white.
        InvertBytes(row);
      });
    }
    case Form::kGray:
      return WriteRows(stream, failed, size, 8, progress, [&](ByteSpan row, int y) {
        DefaultColorConvert(BytesOf(colors[y]), iclBGR, row, iclGray8, size.width, &params);
      });
    case Form::kColor:
      return WriteRows(stream, failed, size, 24, progress,
                       [&](ByteSpan row, int y) { CopySwapRedBlue(row, BytesOf(colors[y])); });
    case Form::kDeepColor: {
      const BitmapAs deep(bitmap, kvRGB48);
      return WriteRows(stream, failed, size, 48, progress, [&](ByteSpan row, int y) {
        CopyBytes(row, deep->Row(y));
        // The file stores the high byte of a sample first. Red, green and blue already have the
        // order of the file, so no channels are exchanged here, unlike in 24-bit colour.
        for (uint16_t& word : SpanOf<uint16_t>(row)) word = SwapWord(word);
      });
    }
  }
}

}  // namespace

void EncodePXM(TStream& stream, const TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress) {
  AbortOnBadData(progress, [&] {
    Require(!bitmap.IsEmpty(), "There is no image to write");
    const Form form = ChooseForm(bitmap, params);
    bool failed = false;
    SafeStreamWrite(stream, failed,
                    AsBytes(HeaderText(form, bitmap.GetSize(), params.PxmComments)));
    WritePixels(stream, failed, bitmap, form, params, progress);
    if (failed) progress.Abort();
  });
}

}  // namespace kovra
