/*
 * Fills a bitmap from headerless samples, in whatever arrangement the parameters describe.
 * DecodeRawPixels checks the request, derives from the pixel format how samples are placed, skips
 * the caller's header and then reads either mixed rows or one plane after another. Rows whose
 * channel order already fits are copied whole; the others, and all planes, go through
 * Interleave::Scatter.
 */
#include "codecs/raster/raw_pixels.h"

#include "model/byte_reader.h"

namespace kovra {
namespace {

// How the samples of a stored row go into the pixels of a bitmap's row.
struct Interleave {
  size_t sampleBytes;
  size_t channels;
  bool reversed;  // The file and the bitmap disagree on whether red or blue comes first.

  // Reversal exchanges the outer channels: 0, 1, 2 become 2, 1, 0, so green stays in place.
  size_t Place(size_t channel) const { return reversed ? channels - 1 - channel : channel; }

  // Takes every `step`th sample of `stored` for one channel.
  void Scatter(ByteSpan row, size_t channel, ConstByteSpan stored, size_t step) const {
    // For channel 0 of reversed 24-bit pixels the targets are bytes 2, 5, 8. The sources are 0, 3,
    // 6 in a mixed row (step 3) and 0, 1, 2 in a plane (step 1). The loop ends with whichever side
    // ends first, so neither row padding nor part of a sample is copied.
    size_t to = Place(channel) * sampleBytes;
    for (size_t from = 0; from + sampleBytes <= stored.size() && to < row.size();
         from += step * sampleBytes, to += channels * sampleBytes) {
      std::copy_n(&stored[from], sampleBytes, &row[to]);
    }
  }
};

Interleave InterleaveOf(TKvPixelFormat format, bool blueFirst) {
  Require(format != kvCIELab && format != kv32RGB, "Unsupported format of raw pixels");
  // kv24RGB keeps blue first and kvRGB48 keeps red first, so the same file order means opposite
  // things for them. Other formats are not reversed.
  return {.sampleBytes = format == kvRGB48 ? 2u : 1u,
          .channels = static_cast<size_t>(PixelFormatChannels(format)),
          .reversed = format == kv24RGB ? !blueFirst : format == kvRGB48 && blueFirst};
}

void ReadInterleaved(ByteReader& reader, TKvBitmap& bitmap, const Interleave& samples, int rowAlign,
                     TKvProgressRecord& progress) {
  // This is the length in the file, with its padding: 5 pixels of 24 bits aligned to 32 bits take
  // 16 bytes, not 15. The bitmap's own padding is left out of `row`.
  const int64_t rowLen = CalcRowLen(bitmap.GetWidth(), bitmap.GetBitCount(), rowAlign);
  RowProgress rows(progress, bitmap.GetHeight());
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    const ByteSpan row = bitmap.Row(y).first(bitmap.UsedRowLen());
    const ConstByteSpan stored = reader.TakeUpTo(rowLen);
    if (samples.reversed) {
      for (size_t channel = 0; channel < samples.channels; ++channel) {
        // Where the data has ended, the row may be shorter than the channel's offset, and subspan
        // must not start beyond its end.
        const size_t first = std::min(channel * samples.sampleBytes, stored.size());
        samples.Scatter(row, channel, stored.subspan(first), samples.channels);
      }
    } else {
      CopyBytes(row, stored);
    }
    rows.Report(y);
  }
}

void ReadPlanes(ByteReader& reader, TKvBitmap& bitmap, const Interleave& samples, int rowAlign,
                TKvProgressRecord& progress) {
  // A row of a plane holds one sample for each pixel, and is aligned by itself.
  const int64_t rowLen =
      CalcRowLen(bitmap.GetWidth(), 8 * static_cast<int>(samples.sampleBytes), rowAlign);
  RowProgress planes(progress, static_cast<double>(samples.channels));
  planes.Report(0);
  for (size_t channel = 0; channel < samples.channels; ++channel) {
    for (int y = 0; y < bitmap.GetHeight(); ++y) {
      samples.Scatter(bitmap.Row(y).first(bitmap.UsedRowLen()), channel, reader.TakeUpTo(rowLen),
                      1);
    }
    planes.Next();
  }
}

}  // namespace

void DecodeRawPixels(TStream& stream, TKvBitmap& bitmap, const TIOParamsVals& params,
                     TKvProgressRecord& progress) {
  AbortOnBadData(progress, [&] {
    const int rowAlign = params.RawPixelsRowAlign;
    Require(!bitmap.IsEmpty(), "Raw pixels need a bitmap of their size");
    Require(rowAlign > 0 && rowAlign % 8 == 0, "Impossible row alignment");
    const Interleave samples = InterleaveOf(bitmap.GetPixelFormat(), params.RawPixelsBGR);

    ByteReader reader(stream);
    reader.Skip(params.RawPixelsHeaderSize);
    bitmap.Full = false;
    // With a single channel both layouts are the same, and the simpler path serves.
    if (params.RawPixelsPlanar == RawPixelsLayout::kPlanar && samples.channels > 1) {
      ReadPlanes(reader, bitmap, samples, rowAlign, progress);
    } else {
      ReadInterleaved(reader, bitmap, samples, rowAlign, progress);
    }
  });
}

}  // namespace kovra
