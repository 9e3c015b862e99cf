// The form in which a holder's selection is kept for undo and redo.
#pragma once

#include "model/view.h"
#include "platform/stream.h"

namespace kovra {

void WriteSelection(TStream& stream, const TKvSelection& selection, Point layerPosition);

// The selection as it falls on an image of this size and position. Raises EBadData.
TKvSelection ReadSelection(TStream& stream, SelectionFit fit, Size imageSize, Point layerPosition);

}  // namespace kovra
