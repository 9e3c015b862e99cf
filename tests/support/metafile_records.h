// Metafiles written record by record, for records that no drawing program would write.
#pragma once

#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "model/byte_writer.h"
#include "platform/geometry.h"

namespace kovra {

// An enhanced metafile on a sheet of `sheet` pixels, at ten pixels a millimetre.
class EmfWriter {
 public:
  explicit EmfWriter(Size sheet);

  EmfWriter& Record(uint32_t type, const std::function<void(ByteWriter&)>& fields);
  EmfWriter& Box(uint32_t type, Rect box);
  EmfWriter& Points(uint32_t type, const std::vector<Point>& points);
  EmfWriter& Pen(uint32_t handle, int width);
  EmfWriter& Font(uint32_t handle, int height);
  EmfWriter& Select(uint32_t handle);
  EmfWriter& MoveTo(Point point);
  EmfWriter& LineTo(Point point);
  EmfWriter& Text(Point at, std::u16string_view text);
  EmfWriter& Plain(uint32_t type) {
    return Record(type, [](ByteWriter&) {});
  }
  Bytes Finish();

 private:
  ByteWriter file_;
  size_t records_ = 1;
};

// A Windows metafile, placeable when it is given a frame: `window` in its own units, shown at
// `unitsPerInch` of them.
class WmfWriter {
 public:
  WmfWriter();
  WmfWriter(Rect frame, int unitsPerInch);

  // The parameters in the order in which they are stored, which is the reverse of the call's.
  WmfWriter& Record(uint16_t function, std::initializer_list<int> parameters);
  Bytes Finish();
  // Where the records start, after the placeable header if there is one.
  size_t Start() const { return start_; }

 private:
  ByteWriter file_;
  size_t start_ = 0;
  size_t longest_ = 0;
};

inline constexpr uint16_t kWmfSetMapMode = 0x0103;
inline constexpr uint16_t kWmfSetWindowExt = 0x020C;
inline constexpr uint16_t kWmfEllipse = 0x0418;
inline constexpr uint16_t kWmfRectangle = 0x041B;
inline constexpr uint16_t kWmfSelectObject = 0x012D;
inline constexpr uint16_t kWmfPolygon = 0x0324;
inline constexpr uint16_t kWmfTextOut = 0x0521;
inline constexpr uint16_t kWmfDibCreatePatternBrush = 0x0142;

// The handle of a stock object, which a record may select without creating it.
constexpr uint32_t StockObject(uint32_t index) { return 0x80000000 | index; }

inline constexpr uint32_t kBlackBrush = 4;
inline constexpr uint32_t kNullBrush = 5;

inline constexpr uint32_t kEmrPolygon = 3;
inline constexpr uint32_t kEmrPolyPolygon16 = 91;
inline constexpr uint32_t kEmrPaintRgn = 74;
inline constexpr uint32_t kEmrPolyline = 4;
inline constexpr uint32_t kEmrSaveDC = 33;
inline constexpr uint32_t kEmrAngleArc = 41;
inline constexpr uint32_t kEmrEllipse = 42;
inline constexpr uint32_t kEmrRectangle = 43;
inline constexpr uint32_t kEmrRoundRect = 44;
inline constexpr uint32_t kEmrArc = 45;
inline constexpr uint32_t kEmrChord = 46;
inline constexpr uint32_t kEmrPie = 47;
inline constexpr uint32_t kEmrBeginPath = 59;
inline constexpr uint32_t kEmrEndPath = 60;
inline constexpr uint32_t kEmrStrokeAndFillPath = 63;
inline constexpr uint32_t kEmrStretchDIBits = 81;
inline constexpr uint32_t kEmrTextOutW = 84;

}  // namespace kovra
