/*
 * Saves a selection with its polygon, state and mask, and restores it for an image that may have
 * changed since. The reader takes the fields in exactly the order in which the writer puts them,
 * with the mask's bits last. Depending on `fit`, the restored mask and polygon are then shifted
 * and the mask is brought to the image's size.
 */
#include "io/selection_stream.h"

#include "model/byte_reader.h"
#include "model/byte_writer.h"
#include "platform/exceptions.h"

namespace kovra {
namespace {

// Braces evaluate from left to right, so x is read before y.
Point ReadPoint(ByteReader& reader) { return {reader.I32(), reader.I32()}; }

// The fields ahead of the bits are read even for an empty mask, since the writer always stores
// them.
TKvMask ReadMask(ByteReader& reader, Size size) {
  const int bits = reader.I32();
  const Point first = ReadPoint(reader);
  const Point last = ReadPoint(reader);
  const bool full = reader.U8() != 0;

  TKvMask mask;
  if (size.IsEmpty()) return mask;
  // Checked before anything is allocated, and by division, so that no product of row length and
  // height can overflow.
  Require(CalcRowLen(size.width, bits) <= reader.Remaining() / size.height,
          "The mask is cut short");
  mask.Allocate(size.width, size.height, bits);
  reader.Read(mask.Bits());
  mask.Full = full;
  // Bounds with a corner outside the mask are not taken over.
  if (size.Contains(first.x, first.y) && size.Contains(last.x, last.y)) {
    mask.X1 = first.x;
    mask.Y1 = first.y;
    mask.X2 = last.x;
    mask.Y2 = last.y;
  }
  return mask;
}

// Moves the mask and the polygon together, and gives the mask the image's size.
void Place(TKvSelection& selection, Point shift, Size imageSize) {
  TKvMask& mask = selection.Mask;
  const bool empty = mask.IsEmpty();
  // Grows before the move and cuts after it. With a shift of -30 into an image 80 wide, column 90
  // of a mask 100 wide lands on 60; cutting first would lose it.
  mask.Resize(std::max(mask.Width(), imageSize.width), std::max(mask.Height(), imageSize.height));
  if (!empty) mask.MoveContent(shift.x, shift.y, true);
  mask.Resize(imageSize.width, imageSize.height);
  if (empty) return;

  // The move and the cut can drop selected pixels, so the stored bounds and the full flag no
  // longer hold.
  mask.RecalcBounds();
  mask.RecalcFull();
  for (Point& point : selection.Points) {
    // A break between polygons is a marker and not a position, so it must keep its value.
    if (point.x != TKvMask::kPolygonBreak) point = {point.x + shift.x, point.y + shift.y};
  }
}

}  // namespace

// Negative coordinates pass through U32 as their bits and come back unchanged through I32.
void WriteSelection(TStream& stream, const TKvSelection& selection, Point layerPosition) {
  const TKvMask& mask = selection.Mask;
  ByteWriter out;
  out.U32(mask.Width()).U32(mask.Height()).U32(std::ssize(selection.Points));
  for (const Point point : selection.Points) out.U32(point.x).U32(point.y);
  for (const int32_t value : selection.State) out.U32(value);
  out.U8(selection.Present).U32(layerPosition.x).U32(layerPosition.y);
  out.U32(mask.BitsPerPixel()).U32(mask.X1).U32(mask.Y1).U32(mask.X2).U32(mask.Y2).U8(mask.Full);
  out.WriteTo(stream);
  stream.WriteBuffer(mask.Bits());
}

TKvSelection ReadSelection(TStream& stream, SelectionFit fit, Size imageSize, Point layerPosition) {
  ByteReader reader(stream);
  const Size size{reader.I32(), reader.I32()};
  TKvSelection selection;
  for (int left = reader.I32(); left > 0; --left) selection.Points.push_back(ReadPoint(reader));
  for (int32_t& value : selection.State) value = reader.I32();
  reader.Skip(1);  // Whether a selection is present follows from its mask.
  const Point savedPosition = ReadPoint(reader);
  selection.Mask = ReadMask(reader, size);

  if (fit == SelectionFit::kFollowLayer) {
    // Keeps the selection in place while the layer moves: saved at 50 and now at 20, it shifts by
    // 30 within the layer.
    Place(selection, {savedPosition.x - layerPosition.x, savedPosition.y - layerPosition.y},
          imageSize);
  } else if (fit == SelectionFit::kMoveInside && size != imageSize) {
    // Shifts only left or up. With a width of 100 and X2 at 119 the shift is 99 - 119 = -20, which
    // puts the right edge on the last column.
    Place(selection,
          {std::min(imageSize.width - 1 - selection.Mask.X2, 0),
           std::min(imageSize.height - 1 - selection.Mask.Y2, 0)},
          imageSize);
  }

  selection.Present = !selection.Mask.IsEmpty();
  if (!selection.Present) selection.Points.clear();
  return selection;
}

}  // namespace kovra
