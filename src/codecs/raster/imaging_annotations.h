// The block in which TIFF tag 32932 stores a page's annotation marks.
#pragma once

#include "model/metadata/imaging_annot.h"

namespace kovra {

// Replaces the marks by those that come before any damage. An empty block changes nothing.
void LoadFromStandardBuffer(TKvImagingAnnot& annotations, ConstByteSpan block);

// Empty when there are no marks.
Bytes SaveToStandardBuffer(const TKvImagingAnnot& annotations);

}  // namespace kovra
