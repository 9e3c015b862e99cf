#include <chrono>

#include "model/byte_writer.h"
#include "model/work_budget.h"
#include "support/files.h"
#include "support/host.h"
#include "support/memory.h"
#include "support/metafile_records.h"
#include "support/paths.h"

namespace kovra {
namespace {

constexpr Size kSheet{1000, 1000};
constexpr Size kLargestSheet{16'000, 16'000};
constexpr int kFarOff = 1 << 20;

// What the budget allows a call on the 64-bit build; the 32-bit one has been as quick.
constexpr auto kMostTime = std::chrono::seconds(2);

struct Case {
  const char* name;
  Bytes file;
  bool loads;
  Size sheet = kSheet;
};

// Each case is read alone, and must end as it says within the time that the budget allows, holding
// no more than the canvas and its mask (twice the block, as the peak table says), the budget's
// slack and two copies of the file's records; a picture also holds the block handed out and the
// test's copy of it.
void ExpectEachReads(std::span<const Case> cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path path = ScratchPath("budget.emf");
    WriteFileBytes(path, c.file);
    TKvBitmap read;
    const auto start = std::chrono::steady_clock::now();
    const int64_t memory = MemoryRise([&] { read = HostRead(path); });
    EXPECT_LT(std::chrono::steady_clock::now() - start, kMostTime);
    EXPECT_EQ(read.IsEmpty(), !c.loads);
    const int64_t block = int64_t{3} * c.sheet.Area();
    const auto file = static_cast<int64_t>(c.file.size());
    EXPECT_LT(memory, (c.loads ? 4 : 2) * block + kPeakSlackBytes + 2 * file);
  }
}

Rect Around(Point centre, int radius) {
  return {centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius};
}

// An arc, chord or pie inside `box`, from its right to its left.
Bytes Curve(uint32_t type, Rect box) {
  EmfWriter emf(kSheet);
  emf.Select(StockObject(kNullBrush));
  emf.Record(type, [&](ByteWriter& out) {
    out.U32(box.left).U32(box.top).U32(box.right).U32(box.bottom);
    out.U32(box.right)
        .U32((box.top + box.bottom) / 2)
        .U32(box.left)
        .U32((box.top + box.bottom) / 2);
  });
  return emf.Finish();
}

Bytes Shape(uint32_t type, Rect box, bool filled) {
  EmfWriter emf(kSheet);
  if (!filled) emf.Select(StockObject(kNullBrush));
  return emf.Box(type, box).Finish();
}

Bytes AngleArc(Point centre, int radius) {
  constexpr float kFullTurn = 360;
  EmfWriter emf(kSheet);
  emf.MoveTo(centre).Record(kEmrAngleArc, [&](ByteWriter& out) {
    out.U32(centre.x).U32(centre.y).U32(radius).U32(0).U32(std::bit_cast<uint32_t>(kFullTurn));
  });
  return emf.Finish();
}

Bytes RoundRect(Rect box, int corner) {
  EmfWriter emf(kSheet);
  emf.Record(kEmrRoundRect, [&](ByteWriter& out) {
    out.U32(box.left).U32(box.top).U32(box.right).U32(box.bottom).U32(corner).U32(corner);
  });
  return emf.Finish();
}

Bytes WideLine(int width) {
  return EmfWriter(kSheet).Pen(1, width).Select(1).MoveTo({0, 500}).LineTo({1000, 500}).Finish();
}

// One ellipse of ±`radius` units, on a window of 10 x 10 units that fills the sheet: 78 bytes.
Bytes WindowsEllipse(int radius) {
  constexpr int kAnisotropic = 8;
  return WmfWriter(Rect::Of(kSheet), 96)
      .Record(kWmfSetMapMode, {kAnisotropic})
      .Record(kWmfSetWindowExt, {10, 10})
      .Record(kWmfEllipse, {radius, radius, -radius, -radius})
      .Finish();
}

Bytes Triangles(int side) {
  EmfWriter emf(kSheet);
  for (int i = 0; i < 3; ++i) {
    emf.Points(kEmrPolygon, {{1100, 0}, {1100 + side, 0}, {1100, side}});
  }
  return emf.Finish();
}

// The system crashed or stalled on each of the far ones, whose outlines all lie off the sheet.
TEST(MetafileBudget, RefusesRecordsFarBeyondTheSheet) {
  const Point centre{500, 500};
  const Case kCases[] = {
      {"ellipse", Shape(kEmrEllipse, Around(centre, kFarOff), false), false},
      {"arc", Curve(kEmrArc, Around(centre, kFarOff)), false},
      {"chord", Curve(kEmrChord, Around(centre, kFarOff)), false},
      {"pie", Curve(kEmrPie, Around(centre, kFarOff)), false},
      {"angle arc", AngleArc(centre, kFarOff), false},
      {"wide pen", WideLine(kFarOff), false},
      {"filled ellipse", Shape(kEmrEllipse, Around(centre, kFarOff), true), false},
      {"round rectangle", RoundRect(Around(centre, kFarOff), 2 * kFarOff), false},
      {"Windows ellipse", WindowsEllipse(30'000), false},
      {"triangles", Triangles(kFarOff), false},
      // Corners larger than the box are legal, and cost no more than the box.
      {"round corners", RoundRect(Rect::Of(kSheet), 2 * kFarOff), true}};
  ExpectEachReads(kCases);
}

Bytes Ellipses(int radius, int count) {
  EmfWriter emf(kSheet);
  for (int i = 0; i < count; ++i) emf.Box(kEmrEllipse, Around({500, 500}, radius));
  return emf.Finish();
}

// Within the bound, the system still walks the whole outline of a curve or a wide pen's line.
TEST(MetafileBudget, ChargesCurvesAndWidePensByTheirWholeExtent) {
  const Point centre{500, 500};
  const Case kCases[] = {{"100 ellipses", Ellipses(60'000, 100), false},
                         {"an ellipse", Ellipses(60'000, 1), true},
                         {"a pie", Curve(kEmrPie, Around(centre, 60'000)), true},
                         {"an angle arc", AngleArc(centre, 60'000), true},
                         {"a wide pen", WideLine(60'000), true},
                         {"triangles", Triangles(60'000), true},
                         {"a Windows ellipse", WindowsEllipse(600), true}};
  ExpectEachReads(kCases);
}

// `points` alternately along the top and bottom of the sheet, each edge crossing every row.
std::vector<Point> Zigzag(int points) {
  std::vector<Point> zigzag;
  for (int i = 0; i < points; ++i) zigzag.push_back({i * 1000 / points, i % 2 * 1000});
  return zigzag;
}

Bytes ZigzagPath(int points) {
  EmfWriter emf(kSheet);
  emf.Plain(kEmrBeginPath).MoveTo({0, 0});
  for (const Point point : Zigzag(points)) emf.LineTo(point);
  return emf.Plain(kEmrEndPath).Box(kEmrStrokeAndFillPath, {}).Finish();
}

// The system sorts the edges that cross each row of a filled shape.
TEST(MetafileBudget, ChargesFillsByTheEdgesThatCrossEachRow) {
  const Case kCases[] = {
      {"1,500 points", EmfWriter(kSheet).Points(kEmrPolygon, Zigzag(1500)).Finish(), false},
      {"2,500 points", EmfWriter(kSheet).Points(kEmrPolygon, Zigzag(2500)).Finish(), false},
      {"25,000 points", EmfWriter(kSheet).Points(kEmrPolygon, Zigzag(25'000)).Finish(), false},
      {"a path of 5,000", ZigzagPath(5000), false},
      {"300 points", EmfWriter(kSheet).Points(kEmrPolygon, Zigzag(300)).Finish(), true},
      {"a path of 300", ZigzagPath(300), true}};
  ExpectEachReads(kCases);
}

// The system expands a compressed source whole, however small the area it is stretched onto.
Bytes Stretches(int side, int records) {
  constexpr uint32_t kRle8 = 1;
  constexpr uint32_t kSourceCopy = 0x00CC0020;
  constexpr int kHeader = 40, kPalette = 1024, kBitsAt = 80 + kHeader + kPalette;
  // A run of one pixel, then the end of the bitmap.
  constexpr uint8_t kBits[] = {1, 0, 0, 1};
  EmfWriter emf(kSheet);
  for (int i = 0; i < records; ++i) {
    emf.Record(kEmrStretchDIBits, [&](ByteWriter& out) {
      out.U32(0).U32(0).U32(1).U32(1);                      // Bounds.
      out.U32(0).U32(0).U32(0).U32(0).U32(side).U32(side);  // Destination and source corners.
      out.U32(80).U32(kHeader + kPalette).U32(kBitsAt).U32(sizeof kBits);
      out.U32(0).U32(kSourceCopy).U32(1).U32(1);  // Onto one pixel.
      out.U32(kHeader).U32(side).U32(side).U16(1).U16(8).U32(kRle8).U32(sizeof kBits);
      out.Zeros(8).U32(256).U32(0).Zeros(kPalette).Append(kBits);
    });
  }
  return emf.Finish();
}

TEST(MetafileBudget, ChargesStretchesByTheirSource) {
  const Case kCases[] = {{"50 of 8000 x 8000", Stretches(8000, 50), false},
                         {"50 of 500 x 500", Stretches(500, 50), true}};
  ExpectEachReads(kCases);
}

Bytes Text(int height, size_t characters, Point at) {
  return EmfWriter(kSheet)
      .Font(1, -height)
      .Select(1)
      .Text(at, std::u16string(characters, u'W'))
      .Finish();
}

// The system draws and keeps each glyph whole, wherever the text lies.
TEST(MetafileBudget, ChargesTextByItsGlyphs) {
  const Point beside{1100, 0};
  const Case kCases[] = {{"5 of 30,000 pixels", Text(30'000, 5, beside), false},
                         {"52 of 30,000 pixels", Text(30'000, 52, beside), false},
                         {"5 of 3000 pixels", Text(3000, 5, {0, 0}), true},
                         {"52 of 300 pixels", Text(300, 52, {0, 0}), true}};
  ExpectEachReads(kCases);
}

Bytes SavedStates(int count) {
  EmfWriter emf(kSheet);
  for (int i = 0; i < count; ++i) emf.Plain(kEmrSaveDC);
  return emf.Finish();
}

TEST(MetafileBudget, ChargesSavedStates) {
  const Case kCases[] = {{"2 million", SavedStates(2'000'000), false},
                         {"200,000", SavedStates(200'000), false},
                         {"1000", SavedStates(1000), true}};
  ExpectEachReads(kCases);
}

// `segments` from the top of the sheet to its bottom and back.
Bytes Polyline(int segments, Size sheet) {
  std::vector<Point> points;
  for (int i = 0; i <= segments; ++i) {
    points.push_back({static_cast<int>(int64_t{i} * sheet.width / segments), i % 2 * sheet.height});
  }
  return EmfWriter(sheet).Points(kEmrPolyline, points).Finish();
}

// The system walks every pixel of a line. A sheet of the longest side that the 32-bit build can
// hand out is legal.
TEST(MetafileBudget, ChargesLinesByTheirLength) {
  constexpr Size kLongSheet{16'000, 4000};
  const Case kCases[] = {
      {"250,000 segments", Polyline(250'000, kLargestSheet), false, kLargestSheet},
      {"2,500 segments", Polyline(2500, kLongSheet), true, kLongSheet}};
  ExpectEachReads(kCases);
}

}  // namespace
}  // namespace kovra
