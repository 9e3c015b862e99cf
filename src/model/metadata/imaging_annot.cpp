/*
 * Copies a mark member by member, and its image through the bitmap's own Assign.
 */
#include "model/metadata/imaging_annot.h"

namespace kovra {

TKvImagingObject::TKvImagingObject(const TKvImagingObject& source)
    : Attributes(source.Attributes), Points(source.Points), Text(source.Text) {
  if (source.Image) Image.emplace().Assign(*source.Image);
}

}  // namespace kovra
