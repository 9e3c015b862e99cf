/*
 * Makes small metafiles, by recording them through GDI or by writing their records byte by byte,
 * reads them with the library, and checks the pictures that come back. Most builders return the
 * bytes of a file; `Saved` puts them on disk, and `HostRead` or `TImageIO::ImportMetafile` reads
 * them from there. The result is held against a box drawn by hand, an expected size, or
 * `SystemSheet`, on which GDI plays the same file. Other tests bound the time and memory of a
 * load, and check that counts which do not fit their record are refused.
 */
#include <chrono>

#include "io/detection.h"
#include "io/image_io.h"
#include "model/byte_writer.h"
#include "support/files.h"
#include "support/host.h"
#include "support/images.h"
#include "support/memory.h"
#include "support/metafile_records.h"
#include "support/paths.h"
// The Windows headers come last: their macros rename methods of the model.
#include "platform/win32/api.h"

namespace kovra {
namespace {

// A Windows colour keeps red in its low byte, so this is blue 0xC0, green 0x40 and red 0x10.
// `CreateSolidBrush` takes it as it stands.
constexpr TColor kBlue = 0xC04010;

// On a sheet of 200 x 100 units, a blue box that leaves the right half and the top quarter free.
void Paint(HDC context) {
  const HBRUSH brush = CreateSolidBrush(kBlue);
  SelectObject(context, brush);
  PatBlt(context, 0, 25, 100, 75, PATCOPY);
  // GDI does not delete a brush that a context still holds, so a stock brush takes its place
  // first.
  SelectObject(context, GetStockObject(WHITE_BRUSH));
  DeleteObject(brush);
}

// Draws the box of `Paint` in proportion to `size` and allows a small mean difference, so that the
// rounding of an edge does not fail the test. For 400 x 200 the box starts at row 50 and ends near
// column 199.
testing::AssertionResult ShowsTheBox(const TKvBitmap& actual, Size size) {
  TKvBitmap expected(size, kv24RGB);
  expected.Fill(clWhite);
  expected.FillRect(0, size.height / 4, size.width / 2 - 1, size.height, kBlue);
  const double difference = MeanDifference(actual, expected);
  if (difference < 3) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << testing::PrintToString(actual.GetSize()) << " differs by " << difference;
}

Bytes Enhanced() {
  const HDC screen = GetDC(nullptr);
  // The frame is wanted in hundredths of a millimetre, so pixels are converted by the size and
  // resolution that the screen reports. On a screen 508 mm and 1920 pixels wide, 200 pixels become
  // 200 * 50,800 / 1920, rounded to 5292.
  const auto frame = [&](int pixels, int millimetres, int resolution) {
    return MulDiv(pixels, 100 * GetDeviceCaps(screen, millimetres),
                  GetDeviceCaps(screen, resolution));
  };
  const RECT sheet{0, 0, frame(200, HORZSIZE, HORZRES), frame(100, VERTSIZE, VERTRES)};
  const HDC context = CreateEnhMetaFileW(screen, nullptr, &sheet, nullptr);
  ReleaseDC(nullptr, screen);
  Paint(context);
  // Closing the metafile ends the context and yields the handle to read from; `Owned` deletes that
  // once the bytes are copied.
  const Owned<HENHMETAFILE, DeleteEnhMetaFile> metafile(CloseEnhMetaFile(context));
  // Without a buffer the call returns the number of bytes needed, which sizes the buffer for the
  // second call.
  Bytes bytes(GetEnhMetaFileBits(metafile.get(), 0, nullptr));
  GetEnhMetaFileBits(metafile.get(), static_cast<UINT>(bytes.size()), bytes.data());
  return bytes;
}

// With `setsWindow` the records state an extent of 200 x 100. Without it the file says nothing of
// its size, as there is no placeable header either, and a reader has just the drawing to go by.
Bytes Windows(bool setsWindow) {
  const HDC context = CreateMetaFileW(nullptr);
  if (setsWindow) SetWindowExtEx(context, 200, 100, nullptr);
  Paint(context);
  const Owned<HMETAFILE, DeleteMetaFile> metafile(CloseMetaFile(context));
  Bytes bytes(GetMetaFileBitsEx(metafile.get(), 0, nullptr));
  GetMetaFileBitsEx(metafile.get(), static_cast<UINT>(bytes.size()), bytes.data());
  return bytes;
}

// Puts the 22 bytes of a placeable header before records that state no extent, so the size must
// come from the header: a frame from 0, 0 to 200, 100 and its units per inch. At 48 units per inch
// the test expects 400 x 200, which is 96 pixels to the inch. The last six bytes, the reserved
// field and the checksum, stay zero.
Bytes Placeable(int unitsPerInch) {
  ByteWriter file;
  file.U32(0x9AC6CDD7).U16(0).U16(0).U16(0).U16(200).U16(100).U16(unitsPerInch).Zeros(6);
  return file.Append(Windows(false)).Release();
}

// A second call with the same name writes over the first file, so a file must be read before its
// name is used again.
std::filesystem::path Saved(const char* name, ConstByteSpan bytes) {
  WriteFileBytes(ScratchPath(name), bytes);
  return ScratchPath(name);
}

TEST(Metafile, IsPlayedAtItsOwnSize) {
  const struct {
    const char* name;
    Bytes bytes;
    TKvImageFormat type;
    Size size;
  } kCases[] = {{"a.emf", Enhanced(), iifEMF, {200, 100}},
                {"misnamed.wmf", Enhanced(), iifEMF, {200, 100}},
                {"plain.wmf", Windows(true), iifWMF, {200, 100}},
                {"placeable.wmf", Placeable(48), iifWMF, {400, 200}}};
  // The misnamed case shows that the contents, not the extension, decide the format.
  for (const auto& c : kCases) {
    EXPECT_TRUE(ShowsTheBox(HostRead(Saved(c.name, c.bytes)), c.size)) << c.name;
    TKvMemStream stream(c.bytes);
    EXPECT_EQ(DetectStreamFormat(stream), c.type) << c.name;

    // The header still declares the full length, so a file that lacks its last 30 bytes must be
    // refused whole, not shown in part.
    const ConstByteSpan cut = ConstByteSpan(c.bytes).first(c.bytes.size() - 30);
    EXPECT_TRUE(HostRead(Saved(c.name, cut)).IsEmpty()) << c.name;
  }
  // With no stated size, the picture is as wide as what is painted: the box, 100 units, give or
  // take a pixel. The assertion stops the test before it looks up a pixel in a picture of another
  // size.
  const TKvBitmap bare = HostRead(Saved("bare.wmf", Windows(false)));
  ASSERT_NEAR(bare.GetWidth(), 100, 1);
  EXPECT_EQ(bare.GetPixelRGB(50, 50), ColorToRGBPixel(kBlue));
}

TEST(Metafile, IsScaledAsAskedAndTransparentWhereUnpainted) {
  TImageIO engine;
  engine.SetBackground(clWhite);
  const WideString name = WideName(Saved("a.emf", Enhanced()));
  // A height of -1 follows from the width: the sheet is twice as wide as high, so 400 gives 200.
  // The last argument asks for the alpha channel.
  engine.ImportMetafile(name, 400, -1, true);
  EXPECT_TRUE(ShowsTheBox(*engine.KvBitmap(), {400, 200}));
  // Column 50 of row 150 lies in the box, which covers the left 200 columns from row 50 down;
  // column 350 lies in the half left free.
  EXPECT_EQ(engine.KvBitmap()->GetAlphaValue(50, 150), 255);
  EXPECT_EQ(engine.KvBitmap()->GetAlphaValue(350, 150), 0);
  EXPECT_EQ(engine.Params.FileType, iifEMF);

  // Both sides shrink by one factor when the longer passes 16,000: 40,000 x 100 times 0.4 is
  // 16,000 x 40. The shape asked for is kept, not that of the file.
  engine.ImportMetafile(name, 40'000, 100, false);
  EXPECT_EQ(engine.KvBitmap()->GetSize(), (Size{16'000, 40}));
  EXPECT_FALSE(engine.KvBitmap()->HasAlphaChannel());
}

// A sheet of this many pixels of the screen, each way, which the same box fills many times over.
Bytes FilledOver(bool enhanced, int side, int boxes) {
  const HDC screen = GetDC(nullptr);
  // Written as the units per inch of the placeable header, this makes one unit one pixel of the
  // screen, so both kinds of file describe a sheet of `side` pixels.
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  const RECT frame{
      0, 0, MulDiv(side, 100 * GetDeviceCaps(screen, HORZSIZE), GetDeviceCaps(screen, HORZRES)),
      MulDiv(side, 100 * GetDeviceCaps(screen, VERTSIZE), GetDeviceCaps(screen, VERTRES))};
  const HDC context =
      enhanced ? CreateEnhMetaFileW(screen, nullptr, &frame, nullptr) : CreateMetaFileW(nullptr);
  ReleaseDC(nullptr, screen);
  // Each box adds one short record but paints the whole sheet again, so the work grows far faster
  // than the file. `side` must stay within 32,767, as coordinates in a Windows metafile are signed
  // 16-bit numbers.
  for (int i = 0; i < boxes; ++i) Rectangle(context, 0, 0, side, side);
  if (enhanced) {
    const Owned<HENHMETAFILE, DeleteEnhMetaFile> metafile(CloseEnhMetaFile(context));
    Bytes bytes(GetEnhMetaFileBits(metafile.get(), 0, nullptr));
    GetEnhMetaFileBits(metafile.get(), static_cast<UINT>(bytes.size()), bytes.data());
    return bytes;
  }
  const Owned<HMETAFILE, DeleteMetaFile> metafile(CloseMetaFile(context));
  Bytes records(GetMetaFileBitsEx(metafile.get(), 0, nullptr));
  GetMetaFileBitsEx(metafile.get(), static_cast<UINT>(records.size()), records.data());
  ByteWriter file;
  file.U32(0x9AC6CDD7).U16(0).U16(0).U16(0).U16(side).U16(side).U16(dpi).Zeros(6);
  return file.Append(records).Release();
}

// Each takes under 2 s alone, and the unbounded playback took 10 s to minutes; the limit leaves
// room for a machine that runs other tests beside it.
TEST(Metafile, PaintsAtMostItsBudget) {
  constexpr int64_t kFewMegabytes = 16 << 20;
  constexpr auto kMostTime = std::chrono::seconds(4);
  const struct {
    int side;
    int boxes;
    bool loads;
  } kCases[] = {{8000, 4, true}, {8000, 200, false}, {16'000, 20'000, false}};
  // Four boxes on 8000 x 8000 paint 256 million pixels and must load; 200 boxes paint 12.8
  // thousand million and must be refused, in the same time.
  for (const auto& c : kCases) {
    for (const bool enhanced : {false, true}) {
      const auto path =
          Saved(enhanced ? "boxes.emf" : "boxes.wmf", FilledOver(enhanced, c.side, c.boxes));
      // The file is built and written before the clock starts, so that only the reading is timed.
      const auto start = std::chrono::steady_clock::now();
      TKvBitmap read;
      const int64_t memory = MemoryRise([&] { read = HostRead(path); });
      const auto took = std::chrono::steady_clock::now() - start;
      EXPECT_EQ(read.IsEmpty(), !c.loads) << c.boxes << (enhanced ? " EMF" : " WMF");
      EXPECT_LT(took, kMostTime) << c.boxes << (enhanced ? " EMF" : " WMF");
      // The sheet's canvas; and for a picture, its mask, the block handed out and the test's copy.
      const int64_t canvas = int64_t{3} * c.side * c.side;
      // For a side of 8000 the canvas is 192,000,000 bytes, so a picture may take 576,000,000 and
      // a refused file 192,000,000, each with 16 MiB to spare.
      EXPECT_LT(memory, (c.loads ? 3 : 1) * canvas + kFewMegabytes)
          << c.boxes << (enhanced ? " EMF" : " WMF");
    }
  }
}

// The sheet of the hand-written records below. A file that loads must come back at exactly this
// size, and a refused one at 0 x 0.
constexpr Size kSmallSheet{100, 100};

// A triangle whose record declares `count` points.
Bytes EnhancedTriangle(int count) {
  return EmfWriter(kSmallSheet)
      .Record(kEmrPolygon,
              [&](ByteWriter& out) {
                // The 16 zero bytes are the record's bounds. Three points follow whatever `count`
                // says: (10, 10), (90, 10) and (50, 90).
                out.Zeros(16).U32(count);
                for (const int x : {10, 90, 50}) out.U32(x).U32(x == 50 ? 90 : 10);
              })
      .Finish();
}

// Two triangles, whose record declares `shapes` shapes.
Bytes EnhancedTriangles(int shapes) {
  return EmfWriter(kSmallSheet)
      .Record(kEmrPolyPolygon16,
              [&](ByteWriter& out) {
                // After the bounds come the number of shapes, the total of 6 points, and one count
                // for each shape. Only the first of these varies: with 100,000 the list of counts
                // itself would run through the points and past the end.
                out.Zeros(16).U32(shapes).U32(6).U32(3).U32(3);
                for (const int y : {10, 60}) out.U16(10).U16(y).U16(90).U16(y).U16(50).U16(y + 30);
              })
      .Finish();
}

Bytes EnhancedText(int count) {
  // Where the characters start, from the start of the record: 8 bytes of type and size, then 16 +
  // 4 + 8 + 8 + 4 + 4 + 24 bytes of fields before the text.
  constexpr int kTextAt = 76;
  return EmfWriter(kSmallSheet)
      .Record(kEmrTextOutW,
              [&](ByteWriter& out) {
                out.Zeros(16).U32(1).Zeros(8).U32(10).U32(10).U32(count).U32(kTextAt).Zeros(24);
                for (const char16_t c : std::u16string_view(u"Words")) out.U16(c);
              })
      .Finish();
}

// A rectangle of a region, painted with the brush in use; its header declares `count` of them.
Bytes EnhancedRegion(int count) {
  constexpr int kHeaderBytes = 32, kRectangle = 1;
  return EmfWriter(kSmallSheet)
      .Select(StockObject(kBlackBrush))
      .Record(kEmrPaintRgn,
              [&](ByteWriter& out) {
                // The size of the region's data is that of its header and one rectangle, 48 bytes,
                // whatever `count` declares.
                out.Zeros(16).U32(kHeaderBytes + 16);
                out.U32(kHeaderBytes).U32(kRectangle).U32(count).U32(16);
                // The first round writes the bounds that end the region's header, the second the
                // one rectangle, which fills them.
                for (int i = 0; i < 2; ++i) out.U32(10).U32(10).U32(90).U32(90);
              })
      .Finish();
}

Bytes WindowsTriangle(int count) {
  return WmfWriter(Rect::Of(kSmallSheet), 96)
      .Record(kWmfPolygon, {count, 10, 10, 90, 10, 50, 90})
      .Finish();
}

// The parameters are 16-bit words with the low byte first, so 'W' | 'o' << 8 puts the two letters
// in reading order. The start is found behind the text, so a count too large also moves the place
// where it is looked for.
Bytes WindowsText(int count) {
  // "Words", padded to whole words, then where it starts.
  return WmfWriter(Rect::Of(kSmallSheet), 96)
      .Record(kWmfTextOut, {count, 'W' | 'o' << 8, 'r' | 'd' << 8, 's', 10, 10})
      .Finish();
}

// The system would read the points, shapes, characters or rectangles past the record's end.
TEST(Metafile, RefusesRecordsWhoseCountsRunPastTheirEnd) {
  // Each bad file has a sound twin that differs in nothing but the count, so a refusal can be put
  // down to the count.
  const struct {
    const char* name;
    Bytes file;
    bool loads;
  } kCases[] = {{"polygon", EnhancedTriangle(1000), false},
                {"polygons", EnhancedTriangles(100'000), false},
                {"text", EnhancedText(10'000), false},
                {"region", EnhancedRegion(1'000'000), false},
                {"Windows polygon", WindowsTriangle(1000), false},
                {"Windows text", WindowsText(10'000), false},
                {"sound polygon", EnhancedTriangle(3), true},
                {"sound polygons", EnhancedTriangles(2), true},
                {"sound text", EnhancedText(5), true},
                {"sound region", EnhancedRegion(1), true},
                {"sound Windows polygon", WindowsTriangle(3), true},
                {"sound Windows text", WindowsText(5), true}};
  for (const auto& c : kCases) {
    // The Windows metafiles are saved under this name too, since the contents decide the format.
    const TKvBitmap read = HostRead(Saved("counts.emf", c.file));
    EXPECT_EQ(read.GetSize(), c.loads ? kSmallSheet : Size{}) << c.name;
  }
}

// A white sheet on which the system plays metafiles itself.
class SystemSheet {
 public:
  explicit SystemSheet(Size size) : size_(size), context_(CreateCompatibleDC(nullptr)) {
    // The negative height puts the top row first in memory, in the order in which `Compare` walks
    // the image. At 24 bits the pixels can be compared byte for byte with the library's.
    BITMAPINFO format{.bmiHeader = {.biSize = sizeof(BITMAPINFOHEADER),
                                    .biWidth = size.width,
                                    .biHeight = -size.height,
                                    .biPlanes = 1,
                                    .biBitCount = 24}};
    bitmap_.reset(CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits_, nullptr, 0));
    SelectObject(context_.get(), bitmap_.get());
  }

  // As the library does: the frame of a placeable one over the whole sheet.
  void PlayWindows(ConstByteSpan records, Rect frame) {
    // `records` must begin at the plain header: a placeable one is no part of what GDI takes here,
    // so the caller cuts it off.
    const Owned<HMETAFILE, DeleteMetaFile> metafile(
        SetMetaFileBitsEx(static_cast<UINT>(records.size()), records.data()));
    const HDC context = context_.get();
    PatBlt(context, 0, 0, size_.width, size_.height, WHITENESS);
    // The mapping set below would otherwise stay in the context and shift the next clearing of the
    // sheet.
    const int saved = SaveDC(context);
    // This mode comes before the extents, because GDI ignores them in the modes whose scale is
    // fixed.
    SetMapMode(context, MM_ANISOTROPIC);
    SetWindowOrgEx(context, frame.left, frame.top, nullptr);
    SetWindowExtEx(context, frame.Width(), frame.Height(), nullptr);
    SetViewportExtEx(context, size_.width, size_.height, nullptr);
    PlayMetaFile(context, metafile.get());
    RestoreDC(context, saved);
    // GDI may hold drawing back in a batch, so it must be flushed before the bitmap's memory is
    // read directly.
    GdiFlush();
  }

  // Clears the sheet first, since one sheet serves a whole folder of files, and then stretches the
  // file's frame over all of it.
  void Play(const std::filesystem::path& path) {
    const Owned<HENHMETAFILE, DeleteEnhMetaFile> metafile(GetEnhMetaFileW(path.c_str()));
    PatBlt(context_.get(), 0, 0, size_.width, size_.height, WHITENESS);
    const RECT area{0, 0, size_.width, size_.height};
    PlayEnhMetaFile(context_.get(), metafile.get(), &area);
    GdiFlush();
  }

  // The rows of the image that differ from the sheet's, and those that differ from white.
  std::pair<int, int> Compare(const TKvBitmap& image) const {
    // The bytes of a row's pixels without its padding, whose contents mean nothing. `image` must
    // have the sheet's size and 24 bits to a pixel; the tests assert the size before they call
    // this.
    const size_t bytes = size_t{3} * size_.width;
    const Bytes white(bytes, 0xFF);
    std::pair<int, int> rows;
    for (int y = 0; y < size_.height; ++y) {
      const ConstByteSpan row = image.Row(y).first(bytes);
      rows.first += !std::ranges::equal(row, ConstByteSpan(Row(y), bytes));
      // Counted because two blank sheets would also agree: a test needs no row that differs from
      // the system's, and at least one that is not white.
      rows.second += !std::ranges::equal(row, white);
    }
    return rows;
  }

 private:
  const uint8_t* Row(int y) const {
    // Rows of a DIB section start at multiples of four bytes: 1403 pixels take 4209 bytes, so the
    // next row starts at 4212.
    return static_cast<const uint8_t*>(bits_) + y * ((size_t{3} * size_.width + 3) & ~size_t{3});
  }

  Size size_;
  Owned<HDC, DeleteDC> context_;
  Owned<HBITMAP, DeleteObject> bitmap_;
  // Points into the memory of `bitmap_`, which frees it.
  void* bits_ = nullptr;
};

TEST(Metafile, ReadsEveryMapModeAsTheSystemDrawsIt) {
  // At their own size (an A4 sheet at the resolution that they were made for), and a tenth of it.
  const struct {
    const char* folder;
    int width;
    Size size;
  } kCases[] = {{"metafile/origin", -1, {14'031, 9'921}}, {"metafile/moved", 1403, {1403, 992}}};
  for (const auto& c : kCases) {
    SystemSheet sheet(c.size);
    for (const auto& file : std::filesystem::directory_iterator(FixturePath(c.folder))) {
      TImageIO engine;
      engine.SetBackground(clWhite);
      engine.ImportMetafile(WideName(file.path()), c.width, -1, false);
      ASSERT_EQ(engine.KvBitmap()->GetSize(), c.size) << file.path();
      sheet.Play(file.path());
      const auto [different, painted] = sheet.Compare(*engine.KvBitmap());
      EXPECT_EQ(different, 0) << file.path();
      EXPECT_GT(painted, 0) << file.path();
    }
  }
}

// Old drawing programs wrote pattern brushes with a device's bitmap, whose header is shorter than
// that of a device-independent one.
TEST(Metafile, ReadsAnOldStylePatternBrushAsTheSystemDrawsIt) {
  // A row takes whole 16-bit words, so eight pixels of one bit occupy two bytes, of which the
  // first holds the pixels: 0x55AA is stored as AA, then 55.
  constexpr int kOldPattern = 3, kBitmapType = 0, kSide = 8, kRowBytes = 2,
                kOnePlaneOfOneBit = 0x0101;
  WmfWriter writer(Rect::Of(kSmallSheet), 96);
  writer.Record(kWmfDibCreatePatternBrush,
                {kOldPattern, 0, kBitmapType, kSide, kSide, kRowBytes, kOnePlaneOfOneBit,
                 // The rows of a checkerboard.
                 0x55AA, 0x55AA, 0xAA55, 0xAA55, 0x55AA, 0x55AA, 0xAA55, 0xAA55});
  // The brush is the first object created, so it is number 0. The rectangle's parameters run
  // backwards: bottom, right, top, left.
  const Bytes file =
      writer.Record(kWmfSelectObject, {0}).Record(kWmfRectangle, {90, 90, 10, 10}).Finish();
  const Size size{kSmallSheet.width * 3, kSmallSheet.height * 3};
  TImageIO engine;
  engine.SetBackground(clWhite);
  engine.ImportMetafile(WideName(Saved("pattern.wmf", file)), size.width, -1, false);
  ASSERT_EQ(engine.KvBitmap()->GetSize(), size);
  SystemSheet sheet(size);
  // Skips the 22 bytes of the placeable header, whose frame is passed separately.
  sheet.PlayWindows(ConstByteSpan(file).subspan(22), Rect::Of(kSmallSheet));
  const auto [different, painted] = sheet.Compare(*engine.KvBitmap());
  EXPECT_EQ(different, 0);
  EXPECT_GT(painted, 0);
}

}  // namespace
}  // namespace kovra
