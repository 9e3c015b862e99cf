/*
 * Runs the JPEG reader and writer, their metadata handling and the decompressor class below them
 * against fixtures and against files patched in memory. Decode and Encode adapt the library calls
 * to the signature that the shared codec helpers take, and a read then yields a bitmap, parameters
 * and an abort flag. Many cases cut or rebuild a fixture at its markers: FF DB opens the
 * quantization tables, FF C0, C2 or CA the frame, FF DA a scan, and FF D9 ends the image. The
 * tests on damaged and oversized files also bound the time and memory that a refusal may take.
 */
#include "codecs/lib/jpeg/jpeg.h"

#include <chrono>

#include "codecs/lib/jpeg/library.h"
#include "codecs/lib/jpeg/markers.h"
#include "model/byte_reader.h"
#include "model/byte_writer.h"
#include "support/codec.h"
#include "support/files.h"
#include "support/memory.h"
#include "support/paths.h"

namespace kovra {
namespace {

using namespace std::string_view_literals;

constexpr Size kPictureSize = {61, 47};
// The library's number for the warning whose text the last test spells out.
constexpr int kPrematureEnd = 117;

void Decode(TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params, TKvProgressRecord& progress,
            bool paramsOnly) {
  // The native format is passed on from the parameters, so a test chooses it through its decode
  // options. RequireFirstRow is set for all reads made this way, and the tests on data that ends
  // early count on it.
  DecodeJpeg(stream, bitmap, params, progress,
             {.ParamsOnly = paramsOnly,
              .ReadMetadata = true,
              .ReadICC = true,
              .NativePixelFormat = params.NativePixelFormat,
              .RequireFirstRow = true});
}

void Encode(TStream& stream, const TKvBitmap& bitmap, TIOParamsVals& params,
            TKvProgressRecord& progress) {
  EncodeJpeg(stream, bitmap, params, progress);
}

Bytes Jpeg(const std::string& name) { return ReadFileBytes(FixturePath("jpeg/" + name + ".jpg")); }
TKvBitmap Pixels(const std::string& name) {
  return ReadNetpbm(FixturePath("jpeg/" + name + ".ppm"));
}

// Gives npos if the marker is absent. Callers that add an offset to the result therefore need a
// fixture that holds the marker.
size_t Find(ConstByteSpan file, std::string_view marker) { return AsText(file).find(marker); }

int ScansIn(ConstByteSpan file) {
  int scans = 0;
  // Stepping on by one after a match keeps the search from finding it again. Coded data puts a
  // zero after each FF byte, so it cannot imitate the marker, but the same two bytes within a
  // metadata segment would be counted.
  for (size_t at = 0; (at = AsText(file).find("\xFF\xDA", at)) != std::string_view::npos; ++at) {
    ++scans;
  }
  return scans;
}

TEST(Jpeg, ReadsWhatOtherDecodersRead) {
  for (const char* name :
       {"plain", "gray", "rgb", "progressive", "restart", "arithmetic", "arithmetic-progressive",
        "scans", "interlaced", "cut", "cut-progressive"}) {
    EXPECT_TRUE(ReadsAs(Decode, Jpeg(name), Pixels(name))) << name;
  }
  // Inks are converted to RGB here, and a level may be off by 1. The native reads below keep gray
  // and CMYK as they are.
  EXPECT_TRUE(ReadsAs(Decode, Jpeg("ycck"), Pixels("ycck"), 1));
  EXPECT_EQ(Decoded(Decode, Jpeg("gray"), {.native = true}).bitmap.GetPixelFormat(), kv8g);
  EXPECT_EQ(Decoded(Decode, Jpeg("ycck"), {.native = true}).bitmap.GetPixelFormat(), kvCMYK);
}

TEST(Jpeg, DescribesTheFile) {
  const Decoded inks(Decode, Jpeg("ycck"), {.paramsOnly = true});
  EXPECT_EQ(inks.params.JpegColorSpace, JpegColorSpaceKind::kYCbCrK);
  EXPECT_EQ(inks.params.SamplesPerPixel, 4);
  EXPECT_EQ((Size{inks.params.Width, inks.params.Height}), kPictureSize);
  EXPECT_TRUE(inks.bitmap.IsEmpty());

  // Densities per centimetre are multiplied by 2.54 and cut to whole numbers: 118 gives 299.72,
  // read as 299, and 59 gives 149.86, read as 149.
  const Decoded metric(Decode, Jpeg("centimetres"));
  EXPECT_EQ((Size{metric.params.DpiX, metric.params.DpiY}), (Size{299, 149}));
  EXPECT_EQ(metric.params.JpegMarkers.Count(), 0);

  // A file that ends early still gives a picture; the loss shows only in the warning count and
  // code.
  const Decoded cut(Decode, Jpeg("cut-progressive"));
  EXPECT_TRUE(cut.params.JpegProgressive);
  EXPECT_GT(cut.params.JpegWarningCount, 0);
  EXPECT_EQ(cut.params.JpegWarningCode, kPrematureEnd);
}

TEST(Jpeg, ScalesDownAsFarAsTheWantedSizeAllows) {
  // The width decides here: an eighth of 47 rows would still cover the wanted 5. A quarter of 61
  // columns is 15.25, enough for 15 but not for 16, where the scale falls back to a half.
  const auto wanting = [](int width) {
    return DecodeOptions{.setUp = [=](TIOParamsVals& params) {
      params.JpegScale = JpegScaleKind::kAutomatic;
      params.Width = width;
      params.Height = 5;
    }};
  };
  EXPECT_TRUE(SameColors(Decoded(Decode, Jpeg("plain"), wanting(15)).bitmap, Pixels("quarter")));
  EXPECT_EQ(Decoded(Decode, Jpeg("plain"), wanting(16)).params.JpegScaleUsed, 2);
}

TEST(Jpeg, ReadsMetadataAndActsOnItWhenAsked) {
  const Decoded tagged(Decode, Jpeg("tagged"));
  EXPECT_EQ(tagged.params.ExifMake, "Acme");
  EXPECT_EQ(tagged.params.DpiX, 72);
  EXPECT_GT(tagged.params.IptcInfo.Count(), 0);
  EXPECT_NE(tagged.params.XmpInfo.find("Label"), std::string::npos);
  EXPECT_TRUE(tagged.params.InputICC);
  EXPECT_EQ(tagged.bitmap.GetSize(), kPictureSize);

  // The orientation in the metadata turns the picture by a quarter, so 61 x 47 becomes 47 x 61.
  const DecodeOptions upright = {
      .setUp = [](TIOParamsVals& params) { params.JpegAdjustOrientation = true; }};
  EXPECT_EQ(Decoded(Decode, Jpeg("tagged"), upright).bitmap.GetSize(), (Size{47, 61}));
  const DecodeOptions small = {
      .setUp = [](TIOParamsVals& params) { params.SetThumbnailRequested(true); }};
  EXPECT_EQ(Decoded(Decode, Jpeg("tagged"), small).bitmap.GetSize(), (Size{12, 16}));

  // Without a thumbnail the image is read from where it began.
  TMemoryStream stream(ByteWriter().Zeros(500).Append(Jpeg("plain")).Release());
  // A return to 0 instead of 500 would fail, since the image would then start beyond the reach of
  // the search for its first marker.
  stream.SetPosition(500);
  TKvBitmap bitmap;
  TIOParamsVals params;
  LocalProgress progress;
  params.SetThumbnailRequested(true);
  DecodeJpeg(stream, bitmap, params, progress);
  EXPECT_TRUE(SameColors(bitmap, Pixels("plain")));
}

// The resource holds the resolution in 16.16 fixed point.
TEST(Jpeg, PutsTheResolutionIntoTheSavedPhotoshopResource) {
  Decoded tagged(Decode, Jpeg("tagged"));
  // The whole part has 16 bits, so 100,000 is held at 65535 and stored as 0xFFFF0000.
  tagged.params.SetDpi(100'000, 150);
  StoreJpegMetadata(tagged.params);
  const TKvMarkerList& markers = tagged.params.JpegMarkers;
  const ConstByteSpan resources = markers.GetMarkerData(markers.IndexOf(kMarkerApp13));
  ByteReader reader(resources, ByteOrder::kBig);
  // The 12 bytes are the signature (4), the id (2), the empty name with its padding (2) and the
  // size (4). The 4 bytes skipped later are two 16-bit units between the horizontal and the
  // vertical resolution.
  reader.Skip(static_cast<int64_t>(Find(resources, "8BIM\x03\xED")) + 12);  // An empty name.
  EXPECT_EQ(reader.U32(), 0xFFFF0000);
  reader.Skip(4);
  EXPECT_EQ(reader.U32(), 150u << 16);
}

// Names are a length byte and text, even in all; data is even too. Nothing outside the resolution
// resource changes, and one that the segment does not hold whole stays as it is. Another program's
// resource of the same id comes first, and stays too.
TEST(Jpeg, WritesTheResolutionIntoItsResourceAlone) {
  // `size` is written as given, whatever `data` holds, so a case can declare more than is there.
  // PadTo evens the length of the whole segment; that evens each name and each data block because
  // both headers are even, 14 and 6 bytes.
  const auto resource = [](ByteWriter& out, std::string_view signature, int id,
                           std::string_view name, ConstByteSpan data, int64_t size) {
    out.Text(signature).U16(id).U8(std::ssize(name)).Text(name).PadTo(2);
    out.U32(size).Append(data).PadTo(2);
  };
  const Bytes old(16, 0xAA);
  const Bytes written = ByteWriter(ByteOrder::kBig)
                            .U32(300 << 16)
                            .U16(1)
                            .U16(1)
                            .U32(150 << 16)
                            .U16(1)
                            .U16(1)
                            .Release();
  const Bytes other(600, 'T');
  // A resource changes only if it has the Photoshop header and all 16 bytes. Declaring 20 with 16
  // held is cut short, and 8 is too small for both resolutions.
  const struct {
    std::string_view header;
    std::string_view name;
    int64_t size;
    size_t held;
    bool changed;
  } cases[] = {
      {"Photoshop 3.0\0"sv, "R", 16, 16, true},   {"Photoshop 3.0\0"sv, "", 16, 16, true},
      {"Photoshop 3.0\0"sv, "Res", 16, 16, true}, {"Photoshop 3.0\0"sv, "R", 20, 16, false},
      {"Photoshop 3.0\0"sv, "R", 8, 8, false},    {"Other\0"sv, "R", 16, 16, false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const auto segment = [&](ConstByteSpan resolution) {
      ByteWriter out(ByteOrder::kBig);
      out.Text(test.header);
      resource(out, "PHUT", 1005, "", old, std::ssize(old));
      resource(out, "8BIM", 1011, "P", AsBytes("flags"), 5);
      resource(out, "8BIM", 1005, test.name, resolution.first(test.held), test.size);
      // Left out after a resource that is cut short, because its bytes would otherwise pass for
      // the missing ones and make that resource whole.
      if (std::cmp_equal(test.held, test.size)) {
        resource(out, "8BIM", 1016, "", other, std::ssize(other));
      }
      return out.Release();
    };
    TIOParamsVals params;
    params.JpegMarkers.AddMarker(kMarkerApp13, segment(old));
    params.SetDpi(300, 150);
    UpdateAPP13Resolution(params);
    const ConstByteSpan saved = params.JpegMarkers.GetMarkerData(0);
    // Both segments come from the same builder, so a stray change to a neighbouring resource, a
    // name or the padding fails the comparison too.
    EXPECT_EQ(Bytes(saved.begin(), saved.end()), segment(test.changed ? written : old));
  }
}

TEST(Jpeg, TakesSeparateTablesARowLimitAndSamplesAsCoded) {
  const Bytes file = Jpeg("rgb");
  const ConstByteSpan all = file;
  // The tables must come before the frame in this fixture. What lies between the two offsets goes
  // into the tables stream alone, so the image cannot be decoded without it.
  const size_t tablesAt = Find(file, "\xFF\xDB");
  const size_t frameAt = Find(file, "\xFF\xC0");
  TMemoryStream tables(ByteWriter().Append(all.first(frameAt)).Text("\xFF\xD9").Release());
  TMemoryStream image(
      ByteWriter().Append(all.first(tablesAt)).Append(all.subspan(frameAt)).Release());

  for (const int limit : {10, 48}) {
    TKvBitmap bitmap;
    TIOParamsVals params;
    LocalProgress progress;
    image.SetPosition(0);
    // A limit of 10 returns 10 rows and no abort. A limit of 48 exceeds the 47 rows there are: all
    // are returned, and the read counts as aborted.
    EXPECT_EQ(DecodeJpeg(image, bitmap, params, progress,
                         {.TablesStream = &tables, .NoColorTransform = true, .MaxRows = limit}),
              std::min(limit, 47));
    EXPECT_EQ(progress.Aborted(), limit > 47);
    const TRGBPixel color = Pixels("rgb").GetPixel24(2, 2);
    // Without the transform the samples stay in their coded order, so red and blue change places
    // against the usual read.
    EXPECT_EQ(bitmap.GetPixel24(2, 2), MakeRGBPixel(color.Blue, color.Green, color.Red));
  }
}

TEST(Jpeg, FindsWhereAnImageStartsAndEnds) {
  const Bytes file = Jpeg("tagged");
  // The first marker may start at offset 99 at the latest. The stream length is still found behind
  // 100 bytes, leaves out the text after the image, and does not move the position.
  for (const int lead : {99, 100}) {
    TMemoryStream stream(ByteWriter().Zeros(lead).Append(file).Text("more").Release());
    EXPECT_EQ(FindJpegSOI(stream), lead == 99 ? 99 : -1);
    EXPECT_EQ(JpegStreamLength(stream), lead + std::ssize(file));
    EXPECT_EQ(stream.Position(), 0);
    EXPECT_EQ(Decoded(Decode, stream.Memory()).aborted, lead == 100);
  }
  TMemoryStream cut(Jpeg("cut"));
  // Without an end marker the image extends to the end of the stream.
  EXPECT_EQ(JpegStreamLength(cut), cut.Size());
}

TEST(Jpeg, WithstandsHostileFiles) {
  EXPECT_TRUE(SurvivesTruncation(Decode, Jpeg("restart")));

  Bytes huge = Jpeg("progressive");
  // Height and width follow the marker (2 bytes), the segment length (2) and the precision (1).
  // Both become 0xF0F0, or 61,680, in either byte order.
  Store<uint32_t>(&huge[Find(huge, "\xFF\xC2") + 5], 0xF0F0F0F0);
  EXPECT_TRUE(Decoded(Decode, huge).aborted);
}

// Without coded data the library would make up a grey picture, and for the adaptive coder not even
// warn. Data that covers the first row of blocks gives a picture, however little else it holds:
// here half of the last scan.
TEST(Jpeg, RefusesDataThatEndsWithinTheFirstRowOfBlocks) {
  // The offset of the first coded byte: the length after the marker counts itself but not the
  // marker, so a length of 12 puts the data 14 bytes after the start of the scan.
  const auto scanData = [](ConstByteSpan file, bool last = false) {
    const size_t scan = last ? AsText(file).rfind("\xFF\xDA") : Find(file, "\xFF\xDA");
    return scan + 2 + Load<uint16_t>(&file[scan + 2], ByteOrder::kBig);
  };
  const auto ended = [](ConstByteSpan bytes) {
    return ByteWriter().Append(bytes).Text("\xFF\xD9").Release();
  };
  for (const char* name : {"plain", "progressive", "arithmetic", "arithmetic-progressive"}) {
    const Bytes file = Jpeg(name);
    const ConstByteSpan header = ConstByteSpan(file).first(scanData(file));
    EXPECT_TRUE(Decoded(Decode, header).aborted) << name;
    EXPECT_TRUE(Decoded(Decode, ended(header)).aborted) << name;
    // A restart and fill bytes are no data either.
    EXPECT_TRUE(
        Decoded(Decode, ByteWriter().Append(header).Text("\xFF\xD0\xFF\xFF").Release()).aborted)
        << name;
    // Cuts midway between the start of the last scan's data and the end of the file. Earlier scans
    // of a progressive file stay whole.
    const Decoded half(Decode, ConstByteSpan(file).first((scanData(file, true) + file.size()) / 2));
    EXPECT_FALSE(half.aborted) << name;
    EXPECT_EQ(half.bitmap.GetSize(), kPictureSize) << name;
  }
  // Only the Huffman decoders tell where the data ran out.
  for (const char* name : {"plain", "progressive"}) {
    const Bytes file = Jpeg(name);
    EXPECT_TRUE(Decoded(Decode, ended(ConstByteSpan(file).first(scanData(file) + 8))).aborted)
        << name;
  }
}

// Each scan is a pass over the whole image, so the scans are counted first, and the blocks that
// they decode. The adaptive coder decodes every block of a scan that has run out of data.
TEST(Jpeg, RefusesTooManyScansAtOnceWhateverTheSize) {
  // Repeats the last scan, which refines the luminance.
  const auto withScans = [](const char* name, int count, Size size) {
    const Bytes file = Jpeg(name);
    const ConstByteSpan body = ConstByteSpan(file).first(file.size() - 2);
    const ConstByteSpan last = body.subspan(AsText(body).rfind("\xFF\xDA"));
    ByteWriter writer(ByteOrder::kBig);
    writer.Append(body);
    // Adds scans until the file has `count` of them. A lower count, such as 0, adds none and
    // leaves the fixture's own scans.
    for (int scans = ScansIn(body); scans < count; ++scans) writer.Append(last);
    Bytes bytes = writer.Text("\xFF\xD9").Release();
    // The fixture has one of the two frame markers. The other gives npos, the largest value, so
    // the minimum picks the one that exists.
    const size_t frame = std::min(Find(bytes, "\xFF\xC2"), Find(bytes, "\xFF\xCA"));
    Store<uint16_t>(&bytes[frame + 5], size.height, ByteOrder::kBig);
    Store<uint16_t>(&bytes[frame + 7], size.width, ByteOrder::kBig);
    return bytes;
  };
  // Less than the coefficients that the library would keep for any image refused here.
  constexpr int64_t kRefusalMemory = 16 << 20;
  // True only if the read aborts, within a second, and without taking the memory that the
  // coefficients would need.
  const auto refusedAtOnce = [](const Bytes& file) {
    const auto start = std::chrono::steady_clock::now();
    bool aborted = false;
    const int64_t memory = MemoryRise([&] { aborted = Decoded(Decode, file).aborted; });
    return aborted && std::chrono::steady_clock::now() - start < std::chrono::seconds(1) &&
           memory < kRefusalMemory;
  };
  // The limit on scans is exact and holds for a tiny picture too: 256 load and 257 do not.
  EXPECT_FALSE(Decoded(Decode, withScans("progressive", 256, kPictureSize)).aborted);
  EXPECT_TRUE(Decoded(Decode, withScans("progressive", 257, kPictureSize)).aborted);
  EXPECT_TRUE(refusedAtOnce(withScans("progressive", 3000, {8192, 8192})));

  // 255 scans are within the limit on their number, so the blocks must cause the refusal. At 8192
  // x 8192 each added scan covers 1024 x 1024 luminance blocks, over a million.
  for (const char* name : {"progressive", "arithmetic-progressive"}) {
    EXPECT_TRUE(refusedAtOnce(withScans(name, 255, {8192, 8192}))) << name;
    EXPECT_TRUE(refusedAtOnce(withScans(name, 255, {20'000, 20'000}))) << name;
  }
  // No more scans than the most, whose added refinements of the luminance alone pass the budget.
  constexpr Size kSize = {4096, 2048};
  constexpr int64_t kLuminanceBlocks = kSize.width / 8 * (kSize.height / 8);
  // The division rounds down, so one scan more is what takes the added ones past the budget. Each
  // covers 512 x 256 = 131,072 blocks.
  const int scans = ScansIn(Jpeg("arithmetic-progressive")) +
                    static_cast<int>(kWorkPerCall / kWorkPerScanBlock / kLuminanceBlocks) + 1;
  // Were the count above the limit, the refusal below would prove nothing about the budget.
  ASSERT_LE(scans, kMostJpegScans);
  EXPECT_TRUE(refusedAtOnce(withScans("arithmetic-progressive", scans, kSize)));
  // The same size with the fixture's own scans loads, so the size alone is not the reason.
  EXPECT_FALSE(Decoded(Decode, withScans("arithmetic-progressive", 0, kSize)).aborted);
}

TEST(Jpeg, WritesEveryPixelFormatAndStopsWhenItMust) {
  // JPEG is lossy, so pictures are compared by their mean difference, not for equality.
  EXPECT_TRUE(StoresEveryPixelFormat(Encode, Decode, {.meanDifference = 12}));
  EXPECT_TRUE(AbortsOnFullDisk(Encode, TestPicture({20, 20})));
  EXPECT_TRUE(StopsWhenAsked(Encode, Decode));
  EXPECT_TRUE(Encoded(Encode, TKvBitmap()).aborted);
  // The frame header stores the width in 16 bits, which cannot hold 70,000.
  EXPECT_TRUE(Encoded(Encode, TKvBitmap({70'000, 1}, kv1g)).aborted);
}

TEST(Jpeg, TheDecompressorTakesItsBytesFromAnywhere) {
  const Bytes file = Jpeg("tagged");
  JpegDecompressor jpeg;
  // Hands out 7 bytes at a time, so markers and segments are split across buffers, and an empty
  // span once all is read. The spans point into `file`, which has to outlive the decompressor's
  // reads.
  jpeg.JpegSetFillInputBuffer([rest = ConstByteSpan(file)]() mutable {
    const size_t count = std::min<size_t>(7, rest.size());
    return std::exchange(rest, rest.subspan(count)).first(count);
  });
  // The calls must come in this order, and the output size is asked for after the start. Starting
  // again after the finish throws.
  jpeg.JpegReadHeader(true);
  jpeg.JpegStartDecompress();
  TKvBitmap bitmap({jpeg.JpegOutputWidth(), jpeg.JpegOutputHeight()}, kv24RGB);
  for (int y = 0; y < bitmap.GetHeight(); ++y) jpeg.JpegReadScanlines(bitmap.Row(y));
  jpeg.JpegFinishDecompress();
  EXPECT_TRUE(SameColors(bitmap, Pixels("plain")));
  EXPECT_THROW(jpeg.JpegStartDecompress(), EKvJpegException);
}

TEST(Jpeg, MessagesLeaveOutTheirValues) {
  EXPECT_EQ(JpegMessageText(kPrematureEnd), "Corrupt JPEG data: premature end of data segment");
  // The library's text has two placeholders for the bytes found; each is shown as a question mark,
  // as no values are at hand.
  EXPECT_EQ(JpegMessageText(53), "Not a JPEG file: starts with ? ?");
  EXPECT_EQ(JpegMessageText(124), "Corrupted");
}

}  // namespace
}  // namespace kovra
