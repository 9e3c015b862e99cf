/*
 * Decodes one frame of a DICOM stream into a bitmap. DecodeDICOM reads the data set, fills the
 * parameters and, unless only these are wanted, checks the coding and the size before it touches a
 * frame. ReadImage goes on from where the data set left the reader: plain, lossless and run-length
 * samples pass through a Frame and StoreFrame, while baseline JPEG is decoded straight into the
 * bitmap. Windowing and inversion work on the finished bitmap, in that order.
 */
#include <functional>
#include <optional>

#include "codecs/lib/dicom/data_set.h"
#include "codecs/lib/dicom/dicom.h"
#include "codecs/lib/dicom/levels.h"
#include "codecs/lib/jpeg/jpeg.h"
#include "codecs/lib/lossless_jpeg.h"
#include "model/encoders.h"
#include "model/size_gate.h"
#include "platform/file_stream.h"
#include "proc/adjust.h"
#include "proc/fill.h"

namespace kovra {
namespace {

// The samples of one frame, or of some of its rows, and where the bytes of each lie among them.
struct Frame {
  // A coding that makes at most `bytesPerByte` of one byte, or plain samples without one.
  Frame(const TDICOMContext& image, int64_t available, std::optional<double> bytesPerByte,
        int sampleBytes, int rows)
      : area(BufferLength(int64_t{image.size.width} * rows)), wide(sampleBytes == 2) {
    const int pixelBytes = image.samplesPerPixel * sampleBytes;
    // Comes before the buffer is allocated, so that a tiny file that declares a huge image fails
    // here. The whole image is weighed, even when the buffer is for one row. A coding that makes
    // 60 bytes of one gives 10 pixels of 6 bytes.
    RequirePlausibleSize(
        available, image.size,
        bytesPerByte ? Density::Most(*bytesPerByte / pixelBytes) : Density::Plain(8 * pixelBytes));
    bytes.resize(BufferLength(int64_t{image.size.width} * rows * pixelBytes));
    pixelStep = pixelBytes;
    channelStep = sampleBytes;
  }

  Bytes bytes;
  size_t area;
  bool wide;
  size_t pixelStep = 0;
  size_t channelStep = 0;
  size_t lowByte = 0;
  size_t highByte = 1;
};

Frame ReadPlainFrame(ByteReader& reader, const TDICOMContext& image) {
  Require(!reader.AtEnd(), "The image has no pixels");
  Frame frame(image, reader.Remaining(), std::nullopt, image.bitsAllocated / 8, image.size.height);
  reader.ReadOrZero(frame.bytes);
  // Interleaved 8-bit RGB has a pixel step of 3 and a channel step of 1. As planes of 100 pixels
  // it has a pixel step of 1 and a channel step of 100.
  if (image.planar) {
    frame.pixelStep = frame.channelStep;
    frame.channelStep *= frame.area;
  }
  if (frame.wide && image.order == ByteOrder::kBig) std::swap(frame.lowByte, frame.highByte);
  return frame;
}

Frame ReadLosslessFrame(ConstByteSpan data, const TDICOMContext& image) {
  const LosslessJpegFrame coded = LosslessJpegDecoder(data).Frame();
  // The buffer below is sized from the declared image but filled from the coded one, so the two
  // must agree first.
  Require(coded.size == image.size && coded.components == image.samplesPerPixel,
          "The frame is not the image that was declared");
  const int sampleBytes = coded.precision == 8 ? 1 : 2;
  Frame frame(image, std::ssize(data), kLosslessJpegDensity * sampleBytes, sampleBytes,
              image.size.height);
  const ByteSpan bytes = frame.bytes;
  Require(frame.wide ? DecodeLosslessJpeg(data, SpanOf<uint16_t>(bytes))
                     : DecodeLosslessJpeg(data, bytes),
          "The frame cannot be decoded");
  return frame;
}

// What the frame is decoded into: the JPEG decoder gives grays of eight bits whatever is stored.
TKvPixelFormat FrameFormat(const TDICOMContext& image) {
  if (image.samplesPerPixel == 3) return kv24RGB;
  return image.bitsStored > 8 && image.coding != DicomCoding::kBaselineJpeg ? kv16g : kv8g;
}

// The rows follow one another in the frame, or each is left there by `refill`.
void StoreFrame(const Frame& frame, const TDICOMContext& image, TKvBitmap& bitmap,
                TKvProgressRecord& progress, const std::function<void()>& refill = {}) {
  // Only gray can be deep here, because RequireSupported holds three channels to 8 stored bits.
  // Two bytes for each sample would otherwise run past the end of a 24-bit row.
  const bool deep = image.bitsStored > 8;
  const int channels = image.samplesPerPixel;
  bitmap.AllocateFresh(image.size, FrameFormat(image));

  // Plain bytes are not stretched afterwards, so they are moved to the top here.
  const int shift = image.coding == DicomCoding::kPlain && !deep ? 8 - image.bitsStored : 0;
  RowProgress rows(progress, image.size.height);
  size_t at = 0;
  for (int y = 0; y < image.size.height; ++y) {
    if (refill) {
      refill();
      at = 0;
    }
    uint8_t* out = bitmap.GetScanline(y);
    for (int x = 0; x < image.size.width; ++x, at += frame.pixelStep) {
      for (int channel = 0; channel < channels; ++channel) {
        // Plain samples of 6 stored bits are shifted by 2, so that 63 becomes 252.
        const uint8_t* sample = &frame.bytes[at + channel * frame.channelStep];
        *out++ = static_cast<uint8_t>(sample[frame.lowByte] << shift);
        // A lossless frame of precision 8 has one byte for each sample even if the image declares
        // more stored bits, so there is no high byte to read.
        if (deep) *out++ = frame.wide ? sample[frame.highByte] : 0;
      }
    }
    rows.Next();
  }
  // The samples come red first, and the bitmap keeps blue first.
  TKvProgressRecord silent = progress.Silent();
  if (channels == 3) ReorderChannels(bitmap, "RGB", silent);
}

// Each byte of a pixel has a segment of its own, a sample's high byte first. The segments are
// decoded side by side, a row at a time.
void ReadRunLengthFrame(ConstByteSpan data, const TDICOMContext& image, TKvBitmap& bitmap,
                        TKvProgressRecord& progress) {
  Frame row(image, std::ssize(data), kPackBitsExpansion, image.bitsAllocated / 8, 1);
  ByteReader header(data);
  header.Skip(4);  // The number of segments.
  std::vector<PackBitsReader> segments;
  // The buffer holds one row, with `area` bytes for each byte of a pixel, so this runs twice for
  // 16-bit gray and three times for 8-bit RGB.
  for (size_t start = 0; start < row.bytes.size(); start += row.area) {
    const size_t offset = header.U32();
    Require(offset > 0, "A segment is missing");
    // An offset past the end gives an empty segment, since a subspan may not start beyond its
    // span.
    segments.emplace_back(data.subspan(std::min(offset, data.size())));
  }
  row.pixelStep = 1;
  row.channelStep *= row.area;
  // In a 16-bit row of 100 pixels, bytes 0 to 99 are the high bytes and 100 to 199 the low ones,
  // so a sample's low byte lies 100 after its high one.
  row.lowByte = row.wide ? row.area : 0;
  row.highByte = 0;
  StoreFrame(row, image, bitmap, progress, [&] {
    for (size_t i = 0; i < segments.size(); ++i)
      segments[i].Read(ByteSpan(row.bytes).subspan(i * row.area, row.area));
  });
}

void ReadBaselineFrame(ConstByteSpan data, const TDICOMContext& image, TKvBitmap& bitmap,
                       const TKvProgressRecord& progress) {
  TKvMemStream stream(data);
  TIOParamsVals ownParams;
  TKvProgressRecord silent = progress.Silent();
  // The first pass reads only the parameters, so that a frame of another size is refused before it
  // is decoded. They go into a record of their own and leave the caller's alone.
  DecodeJpeg(stream, bitmap, ownParams, silent, {.ParamsOnly = true});
  Require(Size{ownParams.Width, ownParams.Height} == image.size,
          "The frame is not the image that was declared");

  stream.SetPosition(0);
  DecodeJpeg(stream, bitmap, ownParams, silent,
             {.ApplyICC = true, .ReadICC = true, .NativePixelFormat = true});
  // The decoder notes an abort in the silent record, which the caller does not look at. Without
  // the exception ReadImage would go on to stretch an unfinished bitmap.
  if (silent.Aborted()) throw EAbort();
}

void RequireSupported(const TDICOMContext& image) {
  const bool plain = image.coding == DicomCoding::kPlain;
  const bool baseline = image.coding == DicomCoding::kBaselineJpeg;
  Require(image.hasPixelData, "The file has no pixel data");
  // Plain data must have a defined length and compressed data an undefined one; any other pairing
  // is refused.
  Require(image.coding != DicomCoding::kUnsupported && image.encapsulated != plain,
          "Unsupported transfer syntax");

  const std::string& colors = image.photometric;
  const bool gray =
      image.samplesPerPixel == 1 && (colors.empty() || colors.starts_with("MONOCHROME"));
  const bool rgb = image.samplesPerPixel == 3 && (colors.empty() || colors == "RGB" ||
                                                  (baseline && colors.starts_with("YBR_FULL")));
  Require(gray || rgb, "Unsupported photometric interpretation");
  // The baseline decoder settles its own sample size. For the others, RGB may be allocated 16 bits
  // but may store no more than 8.
  Require(baseline || ((image.bitsAllocated == 8 || image.bitsAllocated == 16) &&
                       image.bitsStored <= (gray ? image.bitsAllocated : 8)),
          "Unsupported sample size");
}

void ReadImage(ByteReader& reader, const TDICOMContext& image, TKvBitmap& bitmap,
               TIOParamsVals& params, TKvProgressRecord& progress) {
  const bool gray = image.samplesPerPixel == 1;
  // This start value holds for the two JPEG codings, where only gray is stretched. Plain data is
  // stretched if it stores more than 8 bits, whatever the window says, and run-length data in any
  // case, RGB included.
  bool stretched = gray;
  if (image.coding == DicomCoding::kPlain) {
    StoreFrame(ReadPlainFrame(reader, image), image, bitmap, progress);
    stretched = image.bitsStored > 8;
  } else {
    int frame = params.ImageIndex;
    const Bytes data = ReadDicomFragments(reader, image, frame);
    // Tells the caller which frame was really read, since an index past the offset table has been
    // limited to its last entry.
    params.SetImageIndex(frame);
    if (image.coding == DicomCoding::kBaselineJpeg) {
      ReadBaselineFrame(data, image, bitmap, progress);
    } else if (image.coding == DicomCoding::kLosslessJpeg) {
      StoreFrame(ReadLosslessFrame(data, image), image, bitmap, progress);
    } else {
      ReadRunLengthFrame(data, image, bitmap, progress);
      stretched = true;
    }
  }
  if (stretched) WindowAndStretch(bitmap, image);
  // MONOCHROME1 shows its lowest value as white. The inversion follows the stretch, which maps low
  // values to dark levels.
  if (image.photometric == "MONOCHROME1") InvertBitmapWords(bitmap);
}

void Describe(const TDICOMContext& image, TIOParamsVals& params) {
  params.SetImageCount(image.frames);
  // The frame count is set even without pixel data; the other parameters then keep what they held.
  if (!image.hasPixelData) return;
  params.Width = image.size.width;
  params.Height = image.size.height;
  params.BitsPerSample = image.bitsStored;
  params.SamplesPerPixel = image.samplesPerPixel;
  params.ColorMap.clear();
}

}  // namespace

bool DetectDICOM(TStream& stream) {
  const PositionKeeper keeper(stream);
  ByteReader reader(stream);
  return SkipDicomPreamble(reader);
}

void DecodeDICOM(TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
                 TKvProgressRecord& progress, bool paramsOnly) {
  AbortOnBadData(progress, [&] {
    ByteReader reader(stream);
    // The result is ignored on purpose: DetectDICOM insists on the preamble, but a stream without
    // one is read here from its first element.
    SkipDicomPreamble(reader);
    const TDICOMContext image = ReadDicomDataSet(reader, params.DicomTags);
    Describe(image, params);
    // Leaves before the support check, so an image whose coding cannot be decoded is still
    // described.
    if (paramsOnly) return;
    RequireSupported(image);
    // Only grays are read into memory first, to be turned into colours there.
    const bool direct = image.samplesPerPixel == 3 || bitmap.CanHold(kv16g);
    // The result is weighed as it would be handed out before a frame is read, let alone decoded.
    RequireDeliverable(image.size, direct ? FrameFormat(image) : kv24RGB);
    if (direct) return ReadImage(reader, image, bitmap, params, progress);

    TKvBitmap native;
    ReadImage(reader, image, native, params, progress);
    if (native.IsEmpty()) return bitmap.Assign(native);
    // Straight into the bitmap, which would otherwise take a copy of the colours.
    bitmap.AllocateFresh(native.GetSize(), kv24RGB);
    bitmap.ConvertFrom(native);
  });
}

int DICOMFrameCountStream(TStream& stream) {
  const PositionKeeper keeper(stream);
  TKvBitmap none;
  TIOParamsVals params;
  LocalProgress progress;
  DecodeDICOM(stream, none, params, progress, /*paramsOnly=*/true);
  // Bad data ends in an aborted record and not in an exception, and is turned into 0 here.
  return progress.Aborted() ? 0 : params.ImageCount;
}

int DICOMFrameCount(const WideString& fileName) {
  TKvWideFileStream stream(fileName);
  return DICOMFrameCountStream(stream);
}

}  // namespace kovra
