#include "codecs/raster/metafile_cost.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

#include "model/byte_reader.h"
#include "platform/exceptions.h"

namespace kovra {
namespace {

// A record whose points lie further than this beyond any side of the sheet fails the read before
// the system sees it. That is four times the longest side of a sheet, so no real drawing's
// overhang comes near it; and a curve of radius 2^19 or 2^20, or a pen as wide, made the system's
// player crash, so what passes stays a quarter of that or less. The system's own 28-bit limit on
// coordinates is far too wide for its player.
constexpr double kFarBeyondSheet = 65'536;

// Costs, in units of about a nanosecond of the 64-bit build, from playing each kind of record
// under Wine and rounding up what it took:
// - any record, to hand it over and look it up;
constexpr WorkUnits kRecordWork = 200;
// - a row or a column of the unclipped box of a curve, or of a line drawn with a wide pen, which
//   the system walks whole wherever the sheet is (140 to 330 ns measured);
constexpr WorkUnits kShapeRow = 400;
// - a pixel along a line of a pen one pixel wide (0.8 ns), and one that a record painted (0.6 ns);
constexpr WorkUnits kLinePixel = 1;
constexpr WorkUnits kPaintedPixel = 1;
// - a row of a filled shape, for each pair of its edges that cross the row: the system sorts them
//   on every row (1.6 to 1.8 ns measured on zigzags of a thousand points);
constexpr WorkUnits kCrossingEdges = 2;
// - a point of a shape, which the system transforms and this sorts;
constexpr WorkUnits kPointWork = 30;
// - a pixel of a compressed source bitmap, which the system expands whole however small the area
//   it is stretched onto (17 ns), and of one that is not compressed (2 ns);
constexpr WorkUnits kExpandedSourcePixel = 20;
constexpr WorkUnits kSourcePixel = 2;
// - a pixel of the square of each glyph drawn (0.5 ns), where the system keeps the glyph's image
//   (0.13 bytes a pixel measured) for as long as the drawing lasts;
constexpr WorkUnits kGlyphPixel = 1;
constexpr int64_t kGlyphPixelsPerByte = 4;
// - a rectangle of a region;
constexpr WorkUnits kRegionRect = 100;
// - a saved state of the context: 5 us and 1.3 KB each measured, and more once thousands nest.
constexpr WorkUnits kSavedStateWork = 10'000;
constexpr int64_t kSavedStateBytes = 1536;
// Bytes that an expanded source holds while it is stretched: 3 a pixel measured.
constexpr int64_t kExpandedSourceBytes = 4;
// Bytes held for each edge of a path while it is built.
constexpr int64_t kPathEdgeBytes = 48;
// The height of the font that the system picks when a record asks for none.
constexpr double kDefaultFontHeight = 16;

using Edge = std::pair<SheetPoint, SheetPoint>;

WorkUnits Units(double cost) {
  return cost < static_cast<double>(kSaturatedCount) ? static_cast<WorkUnits>(cost) + 1
                                                     : kSaturatedCount;
}

// Rows that cross a filled shape, times the pairs of its edges that cross each of them.
WorkUnits CrossingCost(std::span<const Edge> edges) {
  CallBudget().Spend(static_cast<int64_t>(edges.size()), kPointWork);
  std::vector<std::pair<double, int>> changes;
  changes.reserve(2 * edges.size());
  for (const auto& [a, b] : edges) {
    const double top = std::floor(std::min(a.y, b.y)), bottom = std::floor(std::max(a.y, b.y));
    if (bottom <= top) continue;
    changes.emplace_back(top, 1);
    changes.emplace_back(bottom, -1);
  }
  std::ranges::sort(changes);
  double pairs = 0, last = 0;
  int64_t crossing = 0;
  for (const auto& [row, change] : changes) {
    pairs += static_cast<double>(crossing * crossing) * (row - last);
    crossing += change;
    last = row;
  }
  return Units(pairs * kCrossingEdges);
}

}  // namespace

// The sheet's view of one record: its points mapped, each required to lie near the sheet.
class RecordGeometry {
 public:
  RecordGeometry(const PlaybackState& state, Size sheet) : state_(state), sheet_(sheet) {}

  SheetPoint Map(double x, double y) {
    const Affine& m = ToSheet();
    const SheetPoint point{m.xx * x + m.xy * y + m.dx, m.yx * x + m.yy * y + m.dy};
    Require(point.x >= -kFarBeyondSheet && point.x <= sheet_.width + kFarBeyondSheet &&
                point.y >= -kFarBeyondSheet && point.y <= sheet_.height + kFarBeyondSheet,
            "A record lies far beyond the sheet");
    return point;
  }

  // The longest that a unit of the record's coordinates becomes on the sheet.
  double Scale() {
    const Affine& m = ToSheet();
    return std::max(std::hypot(m.xx, m.yx), std::hypot(m.xy, m.yy));
  }

  // In pixels of the sheet; 0 for no pen.
  double Pen() {
    if (!pen_) {
      const double width = state_.PenWidth();
      pen_ = width <= 1 ? width : width * Scale();
      Require(*pen_ <= kFarBeyondSheet, "A pen is far wider than the sheet");
    }
    return *pen_;
  }

  double Glyph() {
    const double height = state_.FontHeight();
    const double pixels = (height > 0 ? height : kDefaultFontHeight) * Scale();
    Require(pixels <= kFarBeyondSheet, "A font is far taller than the sheet");
    return pixels;
  }

  SheetPoint Current() {
    const Point at = state_.CurrentPosition();
    return Map(at.x, at.y);
  }

 private:
  const Affine& ToSheet() {
    if (!toSheet_) toSheet_ = state_.ToSheet();
    return *toSheet_;
  }

  const PlaybackState& state_;
  Size sheet_;
  std::optional<Affine> toSheet_;
  std::optional<double> pen_;
};

namespace {

// What drawing a record's lines and shapes costs; the edges also go to the path being built.
class Drawing {
 public:
  Drawing(RecordGeometry& geometry, std::vector<Edge>* path) : geometry_(geometry), path_(path) {}

  void Line(SheetPoint a, SheetPoint b) {
    const double length = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)) + 1;
    if (path_ != nullptr) {
      path_->emplace_back(a, b);
    } else if (const double pen = geometry_.Pen(); pen > 1) {
      cost_ += (length + pen) * kShapeRow;
    } else if (pen > 0) {
      cost_ += length * kLinePixel;
    }
    cost_ += kPointWork;
  }

  // A shape whose outline runs through the points; a closed one is filled.
  void Outline(std::span<const SheetPoint> points, bool closed) {
    if (points.empty()) return;
    for (size_t i = 1; i < points.size(); ++i) Line(points[i - 1], points[i]);
    if (!closed) return;
    Line(points.back(), points.front());
    if (path_ != nullptr) return;
    fills_.emplace_back(points.back(), points.front());
    for (size_t i = 1; i < points.size(); ++i) fills_.emplace_back(points[i - 1], points[i]);
  }

  // A curve or a box inside these corners of the record's coordinates.
  void Box(int left, int top, int right, int bottom) {
    const SheetPoint corners[] = {geometry_.Map(left, top), geometry_.Map(right, top),
                                  geometry_.Map(right, bottom), geometry_.Map(left, bottom)};
    double minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const SheetPoint& corner : corners) {
      minX = std::min(minX, corner.x), maxX = std::max(maxX, corner.x);
      minY = std::min(minY, corner.y), maxY = std::max(maxY, corner.y);
    }
    if (path_ != nullptr) {
      for (int i = 0; i < 4; ++i) path_->emplace_back(corners[i], corners[(i + 1) % 4]);
      return;
    }
    cost_ += (maxX - minX + maxY - minY + 2 * geometry_.Pen() + 2) * kShapeRow;
  }

  WorkUnits Cost() const { return SaturatingAdd(Units(cost_), CrossingCost(fills_)); }

 private:
  RecordGeometry& geometry_;
  std::vector<Edge>* path_;
  double cost_ = 0;
  std::vector<Edge> fills_;
};

// The pixels of the bitmap whose header lies at this offset of a record, and whether the system
// must expand it first.
std::pair<int64_t, bool> SourcePixels(ConstByteSpan record, int64_t offset, int64_t length) {
  if (length == 0 || offset == 0) return {0, false};
  ByteReader header(record);
  header.SeekTo(offset);
  const uint32_t size = header.U32();
  if (size < 16) {
    const int64_t width = header.U16(), height = header.U16();
    return {width * height, false};
  }
  const int64_t width = std::abs(int64_t{header.I32()}), height = std::abs(int64_t{header.I32()});
  header.Skip(4);
  const uint32_t compression = header.U32();
  constexpr uint32_t kBitFields = 3;
  return {width * height, compression != 0 && compression != kBitFields};
}

}  // namespace

bool RecordCharges::Admit(ConstByteSpan record, const PlaybackState& state) {
  try {
    transient_.Release();
    CallBudget().Spend(kRecordWork);
    if (enhanced_) {
      ChargeEnhanced(record, state);
    } else {
      ChargeWindows(record, state);
    }
    return true;
  } catch (...) {
    failure_ = std::current_exception();
    return false;
  }
}

bool RecordCharges::Painted(int64_t pixels) {
  try {
    transient_.Release();
    CallBudget().Spend(pixels, kPaintedPixel);
    return true;
  } catch (...) {
    failure_ = std::current_exception();
    return false;
  }
}

void RecordCharges::Rethrow() const {
  if (failure_) std::rethrow_exception(failure_);
}

void RecordCharges::Save() {
  CallBudget().Spend(kSavedStateWork);
  saved_.push_back(CallBudget().Hold(kSavedStateBytes));
}

// A negative level counts back from the present one; a positive one is where the first is 1.
void RecordCharges::Restore(int64_t level) {
  const int64_t depth = static_cast<int64_t>(saved_.size());
  const int64_t kept = level < 0 ? depth + level : level - 1;
  if (kept >= 0 && kept < depth) saved_.resize(static_cast<size_t>(kept));
}

void RecordCharges::Source(ConstByteSpan record, int64_t offset, int64_t length) {
  const auto [pixels, expanded] = SourcePixels(record, offset, length);
  CallBudget().Spend(pixels, expanded ? kExpandedSourcePixel : kSourcePixel);
  if (expanded) transient_ = CallBudget().Hold(SaturatingMultiply(pixels, kExpandedSourceBytes));
}

void RecordCharges::Text(RecordGeometry& geometry, int64_t characters) {
  const double glyph = geometry.Glyph();
  const auto square = static_cast<int64_t>(glyph * glyph) + 1;
  CallBudget().Spend(SaturatingMultiply(characters, square), kGlyphPixel);
  glyphs_.push_back(
      CallBudget().Hold(SaturatingMultiply(characters, square) / kGlyphPixelsPerByte));
}

void RecordCharges::ChargePath(RecordGeometry& geometry, bool fills, bool strokes) {
  WorkUnits cost = fills ? CrossingCost(path_) : 0;
  if (strokes) {
    Drawing stroke(geometry, nullptr);
    for (const auto& [a, b] : path_) stroke.Line(a, b);
    cost = SaturatingAdd(cost, stroke.Cost());
  }
  CallBudget().Spend(cost);
}

void RecordCharges::GrowPath(size_t edgesBefore) {
  if (path_.size() == edgesBefore) return;
  pathHeld_.Release();
  pathHeld_ =
      CallBudget().Hold(SaturatingMultiply(static_cast<int64_t>(path_.size()), kPathEdgeBytes));
}

void RecordCharges::EndPathUse() {
  path_.clear();
  path_.shrink_to_fit();
  pathHeld_.Release();
}

}  // namespace kovra

namespace kovra {
namespace {

// Enhanced records that the cost looks into.
enum Emr : uint32_t {
  kEmrPolyBezier = 2,
  kEmrPolygon = 3,
  kEmrPolyline = 4,
  kEmrPolyBezierTo = 5,
  kEmrPolylineTo = 6,
  kEmrPolyPolyline = 7,
  kEmrPolyPolygon = 8,
  kEmrMoveTo = 27,
  kEmrSaveDC = 33,
  kEmrRestoreDC = 34,
  kEmrAngleArc = 41,
  kEmrEllipse = 42,
  kEmrRectangle = 43,
  kEmrRoundRect = 44,
  kEmrArc = 45,
  kEmrChord = 46,
  kEmrPie = 47,
  kEmrExtFloodFill = 53,
  kEmrLineTo = 54,
  kEmrArcTo = 55,
  kEmrPolyDraw = 56,
  kEmrBeginPath = 59,
  kEmrEndPath = 60,
  kEmrFillPath = 62,
  kEmrStrokeAndFillPath = 63,
  kEmrStrokePath = 64,
  kEmrWidenPath = 66,
  kEmrSelectClipPath = 67,
  kEmrAbortPath = 68,
  kEmrFillRgn = 71,
  kEmrFrameRgn = 72,
  kEmrInvertRgn = 73,
  kEmrPaintRgn = 74,
  kEmrExtSelectClipRgn = 75,
  kEmrBitBlt = 76,
  kEmrStretchBlt = 77,
  kEmrMaskBlt = 78,
  kEmrPlgBlt = 79,
  kEmrSetDIBitsToDevice = 80,
  kEmrStretchDIBits = 81,
  kEmrExtTextOutA = 83,
  kEmrExtTextOutW = 84,
  kEmrPolyBezier16 = 85,
  kEmrPolygon16 = 86,
  kEmrPolyline16 = 87,
  kEmrPolyBezierTo16 = 88,
  kEmrPolylineTo16 = 89,
  kEmrPolyPolyline16 = 90,
  kEmrPolyPolygon16 = 91,
  kEmrPolyDraw16 = 92,
  kEmrCreateMonoBrush = 93,
  kEmrCreateDibPatternBrush = 94,
  kEmrPolyTextOutA = 96,
  kEmrPolyTextOutW = 97,
  kEmrSmallTextOut = 108,
  kEmrAlphaBlend = 114,
  kEmrTransparentBlt = 116,
};

constexpr int kEmrBoundsEnd = 24;

// `count` points of 16 or 32 bits each way, read from where the reader stands.
std::vector<SheetPoint> ReadPoints(ByteReader& reader, int64_t count, bool small,
                                   RecordGeometry& geometry) {
  Require(count <= reader.Remaining() / (small ? 4 : 8), "A record's points run past its end");
  CallBudget().Spend(count, kPointWork);
  std::vector<SheetPoint> points(static_cast<size_t>(count));
  for (SheetPoint& point : points) {
    const double x = small ? reader.I16() : reader.I32();
    const double y = small ? reader.I16() : reader.I32();
    point = geometry.Map(x, y);
  }
  return points;
}

// The counts of the shapes of a poly-poly record, which must add up to no more than its points.
std::vector<int64_t> ReadCounts(ByteReader& reader, int64_t shapes) {
  Require(shapes <= reader.Remaining() / 4, "A record's counts run past its end");
  std::vector<int64_t> counts(static_cast<size_t>(shapes));
  for (int64_t& count : counts) count = reader.U32();
  return counts;
}

void DrawShapes(Drawing& drawing, std::span<const SheetPoint> points,
                std::span<const int64_t> counts, bool closed) {
  size_t start = 0;
  for (const int64_t count : counts) {
    Require(count <= static_cast<int64_t>(points.size() - start), "A shape has too many points");
    drawing.Outline(points.subspan(start, static_cast<size_t>(count)), closed);
    start += static_cast<size_t>(count);
  }
}

bool IsPolyRecord(uint32_t type) {
  return (type >= kEmrPolyBezier && type <= kEmrPolylineTo) ||
         (type >= kEmrPolyBezier16 && type <= kEmrPolylineTo16) || type == kEmrPolyDraw ||
         type == kEmrPolyDraw16;
}

bool IsSmall(uint32_t type) { return type >= kEmrPolyBezier16 && type <= kEmrPolyDraw16; }

bool Closes(uint32_t type) {
  return type == kEmrPolygon || type == kEmrPolygon16 || type == kEmrPolyPolygon ||
         type == kEmrPolyPolygon16;
}

bool StartsAtCurrent(uint32_t type) {
  return type == kEmrPolyBezierTo || type == kEmrPolylineTo || type == kEmrPolyBezierTo16 ||
         type == kEmrPolylineTo16 || type == kEmrPolyDraw || type == kEmrPolyDraw16;
}

// Where a bitmap record keeps the offset and length of its source's header and of its mask's,
// and the size of the area that it fills, whose corner lies at the end of the record's bounds.
struct SourceFields {
  uint32_t type;
  int source;
  int mask;
  int extent;
};
constexpr SourceFields kSources[] = {{kEmrBitBlt, 84, 0, 32},
                                     {kEmrStretchBlt, 84, 0, 32},
                                     {kEmrAlphaBlend, 84, 0, 32},
                                     {kEmrTransparentBlt, 84, 0, 32},
                                     {kEmrMaskBlt, 84, 112, 32},
                                     {kEmrPlgBlt, 96, 124, 0},
                                     {kEmrSetDIBitsToDevice, 48, 0, 40},
                                     {kEmrStretchDIBits, 48, 0, 72},
                                     {kEmrCreateMonoBrush, 16, 0, 0},
                                     {kEmrCreateDibPatternBrush, 16, 0, 0}};

// The corners of the area that a bitmap record fills; a parallelogram's three for kEmrPlgBlt.
void MapArea(ByteReader& reader, const SourceFields& fields, RecordGeometry& geometry) {
  if (fields.type == kEmrCreateMonoBrush || fields.type == kEmrCreateDibPatternBrush) return;
  reader.SeekTo(kEmrBoundsEnd);
  const double x = reader.I32(), y = reader.I32();
  geometry.Map(x, y);
  if (fields.extent == 0) {
    const double x1 = reader.I32(), y1 = reader.I32(), x2 = reader.I32(), y2 = reader.I32();
    geometry.Map(x1, y1), geometry.Map(x2, y2);
    return;
  }
  reader.SeekTo(fields.extent);
  const double width = reader.I32(), height = reader.I32();
  geometry.Map(x + width, y), geometry.Map(x, y + height), geometry.Map(x + width, y + height);
}

bool IsPolyPolyRecord(uint32_t type) {
  return type == kEmrPolyPolyline || type == kEmrPolyPolygon || type == kEmrPolyPolyline16 ||
         type == kEmrPolyPolygon16;
}

// The shapes of a record of points, or of several shapes of points.
void DrawPoints(uint32_t type, ByteReader& reader, RecordGeometry& geometry, Drawing& drawing) {
  reader.SeekTo(kEmrBoundsEnd);
  const bool several = IsPolyPolyRecord(type);
  const int64_t shapes = several ? reader.U32() : 1;
  const int64_t count = reader.U32();
  std::vector<int64_t> counts = several ? ReadCounts(reader, shapes) : std::vector<int64_t>{count};
  std::vector<SheetPoint> points;
  if (StartsAtCurrent(type)) {
    points.push_back(geometry.Current());
    ++counts[0];
  }
  const std::vector<SheetPoint> read = ReadPoints(reader, count, IsSmall(type), geometry);
  points.insert(points.end(), read.begin(), read.end());
  DrawShapes(drawing, points, counts, Closes(type));
}

void DrawAngleArc(ByteReader& reader, RecordGeometry& geometry, Drawing& drawing) {
  const int64_t x = reader.I32(), y = reader.I32(), radius = reader.U32();
  const auto side = [](int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
  };
  drawing.Line(geometry.Current(), geometry.Map(static_cast<double>(x), static_cast<double>(y)));
  drawing.Box(side(x - radius), side(y - radius), side(x + radius), side(y + radius));
}

// What a record that draws lines and shapes costs; false for any other record.
bool DrawEnhanced(uint32_t type, ByteReader& reader, RecordGeometry& geometry, Drawing& drawing) {
  if (IsPolyRecord(type) || IsPolyPolyRecord(type)) {
    DrawPoints(type, reader, geometry, drawing);
  } else if (type >= kEmrEllipse && type <= kEmrPie) {
    const int left = reader.I32(), top = reader.I32(), right = reader.I32(), bottom = reader.I32();
    if (type == kEmrRectangle && geometry.Pen() <= 1) {
      geometry.Map(left, top), geometry.Map(right, top), geometry.Map(left, bottom),
          geometry.Map(right, bottom);
    } else {
      drawing.Box(left, top, right, bottom);
    }
  } else if (type == kEmrArcTo) {
    drawing.Line(geometry.Current(), geometry.Current());
    drawing.Box(reader.I32(), reader.I32(), reader.I32(), reader.I32());
  } else if (type == kEmrAngleArc) {
    DrawAngleArc(reader, geometry, drawing);
  } else if (type == kEmrLineTo) {
    const double x = reader.I32(), y = reader.I32();
    drawing.Line(geometry.Current(), geometry.Map(x, y));
  } else if (type == kEmrMoveTo || type == kEmrExtFloodFill) {
    const double x = reader.I32(), y = reader.I32();
    geometry.Map(x, y);
  } else {
    return false;
  }
  return true;
}

// A region's rectangles, which must lie within the record.
void ChargeRegion(uint32_t type, ByteReader& reader) {
  const int64_t header = type == kEmrExtSelectClipRgn
                             ? 16
                             : (type == kEmrFrameRgn ? 40 : (type == kEmrFillRgn ? 32 : 28));
  reader.SeekTo(type == kEmrExtSelectClipRgn ? 8 : kEmrBoundsEnd);
  if (reader.U32() == 0) return;
  reader.SeekTo(header + 8);
  const int64_t rectangles = reader.U32();
  Require(rectangles <= (reader.Remaining() - 20) / 16, "A region's rectangles run past its end");
  CallBudget().Spend(rectangles, kRegionRect);
}

bool IsTextRecord(uint32_t type) {
  return type == kEmrExtTextOutA || type == kEmrExtTextOutW || type == kEmrPolyTextOutA ||
         type == kEmrPolyTextOutW || type == kEmrSmallTextOut;
}

// The characters of a text record, whose strings and spacing must lie within it.
int64_t TextCharacters(uint32_t type, ConstByteSpan record, ByteReader& reader,
                       RecordGeometry& geometry) {
  if (type == kEmrSmallTextOut) {
    const double x = reader.I32(), y = reader.I32();
    geometry.Map(x, y);
    return reader.U32();
  }
  const bool several = type == kEmrPolyTextOutA || type == kEmrPolyTextOutW;
  const int64_t charSize = type == kEmrExtTextOutW || type == kEmrPolyTextOutW ? 2 : 1;
  reader.SeekTo(36);
  const int64_t strings = several ? reader.U32() : 1;
  Require(strings <= reader.Remaining() / 40, "A record's texts run past its end");
  const int64_t size = static_cast<int64_t>(record.size());
  int64_t characters = 0;
  for (int64_t i = 0; i < strings; ++i) {
    const double x = reader.I32(), y = reader.I32();
    geometry.Map(x, y);
    const int64_t count = reader.U32(), text = reader.U32();
    const uint32_t options = reader.U32();
    reader.Skip(16);
    const int64_t spacing = reader.U32();
    constexpr uint32_t kVerticalSpacing = 0x2000;
    Require(count == 0 || (text <= size && count <= (size - text) / charSize),
            "A text runs past its record");
    Require(
        count == 0 || spacing == 0 ||
            (spacing <= size && count <= (size - spacing) / ((options & kVerticalSpacing) ? 8 : 4)),
        "A text's spacing runs past its record");
    characters = SaturatingAdd(characters, count);
  }
  return characters;
}

}  // namespace

void RecordCharges::ChargeEnhanced(ConstByteSpan record, const PlaybackState& state) {
  ByteReader reader(record);
  const uint32_t type = reader.U32();
  reader.Skip(4);
  RecordGeometry geometry(state, sheet_);
  const size_t edgesBefore = path_.size();
  Drawing drawing(geometry, PathOrNull());

  if (DrawEnhanced(type, reader, geometry, drawing)) {
  } else if (type >= kEmrFillRgn && type <= kEmrExtSelectClipRgn) {
    ChargeRegion(type, reader);
  } else if (IsTextRecord(type)) {
    Text(geometry, TextCharacters(type, record, reader, geometry));
  } else if (!FollowEnhancedState(type, reader, geometry)) {
    ChargeEnhancedSources(type, record, reader, geometry);
  }
  CallBudget().Spend(drawing.Cost());
  GrowPath(edgesBefore);
}

// The saved states and the path.
bool RecordCharges::FollowEnhancedState(uint32_t type, ByteReader& reader,
                                        RecordGeometry& geometry) {
  if (type == kEmrSaveDC) {
    Save();
  } else if (type == kEmrRestoreDC) {
    Restore(reader.I32());
  } else if (type == kEmrBeginPath || type == kEmrAbortPath) {
    EndPathUse();
    inPath_ = type == kEmrBeginPath;
  } else if (type == kEmrEndPath) {
    inPath_ = false;
  } else if (type == kEmrFillPath || type == kEmrStrokeAndFillPath || type == kEmrStrokePath ||
             type == kEmrSelectClipPath || type == kEmrWidenPath) {
    ChargePath(geometry, type != kEmrStrokePath && type != kEmrWidenPath,
               type == kEmrStrokeAndFillPath || type == kEmrStrokePath || type == kEmrWidenPath);
    if (type != kEmrWidenPath) EndPathUse();
  } else {
    return false;
  }
  return true;
}

void RecordCharges::ChargeEnhancedSources(uint32_t type, ConstByteSpan record, ByteReader& reader,
                                          RecordGeometry& geometry) {
  for (const SourceFields& fields : kSources) {
    if (fields.type != type) continue;
    reader.SeekTo(fields.source);
    const int64_t offset = reader.U32(), length = reader.U32();
    Source(record, offset, length);
    if (fields.mask != 0) {
      reader.SeekTo(fields.mask);
      const int64_t maskOffset = reader.U32(), maskLength = reader.U32();
      CallBudget().Spend(SourcePixels(record, maskOffset, maskLength).first, kSourcePixel);
    }
    MapArea(reader, fields, geometry);
  }
}

}  // namespace kovra

namespace kovra {
namespace {

// Windows records that the cost looks into; their parameters come last first.
enum Wmf : uint16_t {
  kWmfSaveDC = 0x001E,
  kWmfRestoreDC = 0x0127,
  kWmfDibCreatePatternBrush = 0x0142,
  kWmfLineTo = 0x0213,
  kWmfMoveTo = 0x0214,
  kWmfPolygon = 0x0324,
  kWmfPolyline = 0x0325,
  kWmfEllipse = 0x0418,
  kWmfFloodFill = 0x0419,
  kWmfRectangle = 0x041B,
  kWmfSetPixel = 0x041F,
  kWmfTextOut = 0x0521,
  kWmfPolyPolygon = 0x0538,
  kWmfExtFloodFill = 0x0548,
  kWmfRoundRect = 0x061C,
  kWmfArc = 0x0817,
  kWmfPie = 0x081A,
  kWmfChord = 0x0830,
  kWmfDibBitBlt = 0x0940,
  kWmfExtTextOut = 0x0A32,
  kWmfDibStretchBlt = 0x0B41,
  kWmfSetDibToDevice = 0x0D33,
  kWmfStretchDib = 0x0F43,
};

// Where a bitmap record keeps its bitmap's header, and the corner and size of the area it fills.
struct WindowsSource {
  uint16_t function;
  int bitmap;
  int area;
};
constexpr WindowsSource kWindowsSources[] = {{kWmfDibBitBlt, 22, 14},
                                             {kWmfDibStretchBlt, 26, 18},
                                             {kWmfSetDibToDevice, 24, 16},
                                             {kWmfStretchDib, 28, 20},
                                             {kWmfDibCreatePatternBrush, 10, 0}};

// Its parameters come last first.
SheetPoint ReadWindowsPoint(ByteReader& reader, RecordGeometry& geometry) {
  const double y = reader.I16(), x = reader.I16();
  return geometry.Map(x, y);
}

// A polygon or a polyline, or several polygons.
void DrawWindowsShapes(uint16_t function, ByteReader& reader, RecordGeometry& geometry,
                       Drawing& drawing) {
  const bool several = function == kWmfPolyPolygon;
  const int64_t shapes = several ? reader.U16() : 1;
  Require(shapes <= reader.Remaining() / 2, "A record's counts run past its end");
  std::vector<int64_t> counts(static_cast<size_t>(shapes));
  for (int64_t& count : counts) count = reader.U16();
  const int64_t total = std::accumulate(counts.begin(), counts.end(), int64_t{0});
  Require(total <= reader.Remaining() / 4, "A record's points run past its end");
  CallBudget().Spend(total, kPointWork);
  std::vector<SheetPoint> points;
  for (int64_t i = 0; i < total; ++i) {
    const double x = reader.I16(), y = reader.I16();
    points.push_back(geometry.Map(x, y));
  }
  DrawShapes(drawing, points, counts, function != kWmfPolyline);
}

// What a record that draws lines and shapes costs; false for any other record.
bool DrawWindows(uint16_t function, ByteReader& reader, RecordGeometry& geometry,
                 Drawing& drawing) {
  switch (function) {
    case kWmfLineTo: drawing.Line(geometry.Current(), ReadWindowsPoint(reader, geometry)); break;
    case kWmfMoveTo: ReadWindowsPoint(reader, geometry); break;
    case kWmfSetPixel:
    case kWmfFloodFill:
    case kWmfExtFloodFill:
      reader.Skip(function == kWmfExtFloodFill ? 6 : 4);
      ReadWindowsPoint(reader, geometry);
      break;
    case kWmfPolygon:
    case kWmfPolyline:
    case kWmfPolyPolygon: DrawWindowsShapes(function, reader, geometry, drawing); break;
    case kWmfRoundRect:
    case kWmfArc:
    case kWmfPie:
    case kWmfChord: reader.Skip(function == kWmfRoundRect ? 4 : 8); [[fallthrough]];
    case kWmfEllipse:
    case kWmfRectangle: {
      const int bottom = reader.I16(), right = reader.I16(), top = reader.I16(),
                left = reader.I16();
      drawing.Box(left, top, right, bottom);
      break;
    }
    default: return false;
  }
  return true;
}

// The characters of a text record, which must lie within it.
int64_t WindowsCharacters(uint16_t function, ByteReader& reader, RecordGeometry& geometry) {
  if (function == kWmfExtTextOut) {
    ReadWindowsPoint(reader, geometry);
    const int64_t count = reader.U16();
    Require(count <= reader.Remaining(), "A text runs past its record");
    return count;
  }
  const int64_t count = reader.U16();
  Require(count <= reader.Remaining() - 4, "A text runs past its record");
  reader.Skip((count + 1) / 2 * 2);
  ReadWindowsPoint(reader, geometry);
  return count;
}

// A pattern brush of the old style holds a device-dependent bitmap, whose header is shorter;
// false for one of the new style.
bool ChargeOldPattern(ByteReader& reader) {
  constexpr uint16_t kOldPattern = 3;
  if (reader.U16() != kOldPattern) return false;
  reader.Skip(4);
  const int64_t width = reader.I16(), height = reader.I16();
  CallBudget().Spend(SaturatingMultiply(std::abs(width), std::abs(height)), kSourcePixel);
  return true;
}

}  // namespace

void RecordCharges::ChargeWindows(ConstByteSpan record, const PlaybackState& state) {
  ByteReader reader(record);
  reader.SeekTo(4);
  const uint16_t function = reader.U16();
  RecordGeometry geometry(state, sheet_);
  Drawing drawing(geometry, nullptr);

  switch (function) {
    case kWmfSaveDC: Save(); break;
    case kWmfRestoreDC: Restore(reader.I16()); break;
    case kWmfTextOut:
    case kWmfExtTextOut: Text(geometry, WindowsCharacters(function, reader, geometry)); break;
    case kWmfDibCreatePatternBrush:
      if (ChargeOldPattern(reader)) break;
      [[fallthrough]];
    default:
      if (!DrawWindows(function, reader, geometry, drawing)) {
        ChargeWindowsSources(function, record, reader, geometry);
      }
  }
  CallBudget().Spend(drawing.Cost());
}

void RecordCharges::ChargeWindowsSources(uint16_t function, ConstByteSpan record,
                                         ByteReader& reader, RecordGeometry& geometry) {
  for (const WindowsSource& fields : kWindowsSources) {
    if (fields.function != function || static_cast<int64_t>(record.size()) < fields.bitmap + 16) {
      continue;
    }
    Source(record, fields.bitmap, 1);
    if (fields.area == 0) continue;
    reader.SeekTo(fields.area);
    const double height = reader.I16(), width = reader.I16(), y = reader.I16(), x = reader.I16();
    geometry.Map(x, y), geometry.Map(x + width, y + height);
    geometry.Map(x + width, y), geometry.Map(x, y + height);
  }
}

}  // namespace kovra
