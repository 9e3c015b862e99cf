/*
 * Runs encoders and decoders on memory streams and turns what they must all satisfy into assertion
 * results. Encoded and Decoded each perform one complete run in their constructor and keep the
 * bitmap or file, the parameters and the abort flag. The checks combine them: round trips over
 * pixel formats and depths, files cut short, disks that fill up, and handlers that abort. Each
 * check returns at its first failure, with a message that says what went wrong.
 */
#include "support/codec.h"

#include <cmath>

#include "model/work_budget.h"
#include "support/files.h"
#include "support/paths.h"

namespace kovra {
namespace {

using testing::AssertionFailure;
using testing::AssertionResult;
using testing::AssertionSuccess;

// A width of 37 is no multiple of 8, so one-bit rows end in a partly used byte.
constexpr Size kPictureSize = {37, 24};

// Every length within the headers and at the very end, and about two hundred between.
std::vector<size_t> LengthsBelow(size_t size) {
  std::vector<size_t> lengths;
  for (size_t length = 0; length < size; ++length) {
    // The "| 1" keeps the step from being 0 for files under 200 bytes, and makes it odd, so the
    // cuts do not all fall on even offsets. A file of 10000 bytes gets a step of 51. The full size
    // itself is never in the list.
    if (length < 160 || size - length <= 24 || length % (size / 200 | 1) == 0)
      lengths.push_back(length);
  }
  return lengths;
}

// Black and white blocks, which a file of any depth can hold.
TKvBitmap BlockPicture(TKvPixelFormat format) {
  // The blocks are painted in 24-bit colour and converted afterwards, so every format starts from
  // the same picture.
  TKvBitmap bitmap(kPictureSize, kv24RGB, kvMemory);
  bitmap.FillRect(0, 0, 15, 7, clWhite);
  bitmap.FillRect(24, 8, 36, 23, clWhite);
  bitmap.SetPixelFormat(format);
  return bitmap;
}

// Infinite when either side aborts.
double RoundTripDifference(Encoder encoder, Decoder decoder, const TKvBitmap& picture,
                           const ParamsSetUp& setUp) {
  const Encoded written(encoder, picture, setUp);
  const Decoded read(decoder, written.file);
  // Infinity exceeds any finite limit, so callers need no separate test for an abort.
  return written.aborted || read.aborted ? INFINITY : MeanDifference(read.bitmap, picture);
}

// Aborts at its second report.
class ImpatientProgress : public LocalProgress {
 public:
  ImpatientProgress() {
    // The handler captures this object's address, so the object must stay where it was
    // constructed.
    ProgressHandler = [this](void*, int) {
      if (++reports_ == 2) Abort();
    };
  }

  // A count of 1 means too few reports to reach the abort, and 3 that the codec went on reporting
  // after it.
  bool WasObeyed() const { return Aborted() && reports_ == 2; }

 private:
  int reports_ = 0;
};

}  // namespace

ParamsSetUp WithSamples(int bitsPerSample, int samplesPerPixel) {
  // The values are captured by copy, since the function is called after this one has returned.
  return [=](TIOParamsVals& params) {
    params.BitsPerSample = bitsPerSample;
    params.SamplesPerPixel = samplesPerPixel;
  };
}

Decoded::Decoded(Decoder decoder, ConstByteSpan file, const DecodeOptions& options)
    : bitmap(BitmapIn(options.location)) {
  params.NativePixelFormat = options.native;
  // Runs after the native flag is set, so a caller's function can override that too. An empty
  // function must not be called, as that throws.
  if (options.setUp) options.setUp(params);
  TKvMemStream stream(file);
  LocalProgress progress;
  // As one call of the exports would.
  const OwnBudgetScope budget;
  decoder(stream, bitmap, params, progress, options.paramsOnly);
  // The flag is copied out because the progress object ends with the constructor. An exception
  // from the decoder is not caught here and reaches the test.
  aborted = progress.Aborted();
}

Decoded::Decoded(Decoder decoder, const std::filesystem::path& path, const DecodeOptions& options)
    : Decoded(decoder, ReadFileBytes(path), options) {}

Encoded::Encoded(Encoder encoder, const TKvBitmap& bitmap, const ParamsSetUp& setUp) {
  if (setUp) setUp(params);
  TMemoryStream stream;
  LocalProgress progress;
  encoder(stream, bitmap, params, progress);
  aborted = progress.Aborted();
  // The bytes are kept even after an abort, so callers have to look at the flag before they use
  // the file.
  file = stream.Release();
}

std::filesystem::path Encoded::SaveAs(const std::filesystem::path& name) const {
  // The caller gets the path inside the scratch folder, not the name it passed.
  const std::filesystem::path path = ScratchPath(name);
  WriteFileBytes(path, file);
  return path;
}

AssertionResult SameVisibleColors(const TKvBitmap& actual, const TKvBitmap& expected) {
  TKvBitmap visible = actual.ConvertedCopy(kv24RGB);
  // With different sizes the loop is skipped, because its coordinates could lie outside the
  // expected picture; SameColors then compares the two as they are.
  const TKvBitmap* alpha =
      actual.GetSize() == expected.GetSize() ? expected.AlphaChannel() : nullptr;
  for (int y = 0; alpha != nullptr && y < actual.GetHeight(); ++y) {
    for (int x = 0; x < actual.GetWidth(); ++x) {
      // Giving the pixel its expected colour makes it match for certain. Only alpha 0 is excused:
      // a pixel of alpha 1 must still have the right colour.
      if (alpha->GetPixel8(x, y) == 0) visible.SetPixel24(x, y, expected.GetPixelRGB(x, y));
    }
  }
  return SameColors(visible, expected);
}

AssertionResult ReadsAs(Decoder decoder, ConstByteSpan file, const TKvBitmap& expected,
                        int tolerance) {
  for (const TKvLocation location : kAllLocations) {
    for (const bool native : {false, true}) {
      const Decoded read(decoder, file, {location, native});
      AssertionResult result = read.aborted ? AssertionFailure() << "the read aborts"
                                            : SameColors(read.bitmap, expected, tolerance);
      if (!result)
        return result << " in storage " << static_cast<int>(location) << ", native " << native;
    }
  }
  return AssertionSuccess();
}

AssertionResult SurvivesTruncation(Decoder decoder, ConstByteSpan file,
                                   const DecodeOptions& options) {
  // The complete file supplies the size that a shortened one must reach if it does not abort.
  // Colours are not compared, so missing rows may hold anything.
  const Decoded whole(decoder, file, options);
  if (whole.aborted) return AssertionFailure() << "the whole file aborts";
  for (const size_t length : LengthsBelow(file.size())) {
    // A block of its own lets the sanitizer see a read past the cut.
    const Decoded cut(decoder, Bytes(file.begin(), file.begin() + length), options);
    if (!cut.aborted && cut.bitmap.GetSize() != whole.bitmap.GetSize())
      return AssertionFailure() << length << " bytes succeed without an image of the full size";
  }
  return AssertionSuccess();
}

AssertionResult AbortsOnFullDisk(Encoder encoder, const TKvBitmap& bitmap,
                                 const ParamsSetUp& setUp) {
  const Encoded whole(encoder, bitmap, setUp);
  if (whole.aborted) return AssertionFailure() << "the write aborts with room to spare";
  // Each amount of room is smaller than the finished file, so every one of these writes has to
  // abort.
  for (const size_t room : LengthsBelow(whole.file.size())) {
    FullDiskStream disk(room);
    // Fresh parameters for each run, as the encoder can change the ones it is given.
    TIOParamsVals params;
    if (setUp) setUp(params);
    LocalProgress progress;
    encoder(disk, bitmap, params, progress);
    if (!progress.Aborted()) return AssertionFailure() << "success with room for only " << room;
  }
  return AssertionSuccess();
}

AssertionResult StopsWhenAsked(Encoder encoder, Decoder decoder) {
  // The codec has to report at least twice over these 100 rows, or the check fails.
  TKvBitmap bitmap = TestPicture({40, 100});
  TIOParamsVals params;
  TMemoryStream output;
  ImpatientProgress writing;
  encoder(output, bitmap, params, writing);
  if (!writing.WasObeyed()) return AssertionFailure() << "the writer does not stop";

  // The aborted output is of no use for reading, so the picture is encoded again in full. This
  // must come before the decoder runs, which overwrites the bitmap.
  TMemoryStream input(Encoded(encoder, bitmap).file);
  ImpatientProgress reading;
  decoder(input, bitmap, params, reading, false);
  if (!reading.WasObeyed()) return AssertionFailure() << "the reader does not stop";
  return AssertionSuccess();
}

AssertionResult StoresEveryPixelFormat(Encoder encoder, Decoder decoder,
                                       const RoundTripOptions& options) {
  struct Depth {
    int bits, samples;
  };
  constexpr Depth kLeftOver[] = {{1, 1}, {2, 1}, {4, 1}, {8, 1},  {16, 1}, {8, 2},
                                 {1, 3}, {5, 3}, {8, 3}, {16, 3}, {8, 4}};
  // White is not quite white in kvCIELab, and a file of few bits rounds it.
  constexpr double kLabSlack = 4;

  for (const TKvPixelFormat format : kAllPixelFormats) {
    for (const Depth depth : kLeftOver) {
      // Below 8 bits or 3 samples the file cannot hold the test picture's colours, so black and
      // white blocks take its place.
      const bool colorful = options.keepsColors && depth.bits >= 8 && depth.samples >= 3;
      TKvBitmap picture = colorful ? TestPicture(kPictureSize, format) : BlockPicture(format);
      for (const bool withAlpha : {false, true}) {
        // The same picture is used for both passes, so the one without alpha must come first. A
        // single pixel in the bottom left corner becomes transparent.
        if (withAlpha) picture.SetAlphaValue(0, kPictureSize.height - 1, 0);
        const double difference =
            RoundTripDifference(encoder, decoder, picture, [&](TIOParamsVals& params) {
              // The leftover depth is set first, so that the options have the last word.
              WithSamples(depth.bits, depth.samples)(params);
              if (options.setUp) options.setUp(params);
            });
        // With the default options the limit is 1, and 1 + 4 = 5 for kvCIELab.
        if (difference <= options.meanDifference + (format == kvCIELab ? kLabSlack : 0)) continue;
        return AssertionFailure() << testing::PrintToString(format) << " as " << depth.samples
                                  << " x " << depth.bits << " bits, alpha " << withAlpha
                                  << ", differs by " << difference;
      }
    }
  }
  return AssertionSuccess();
}

}  // namespace kovra
