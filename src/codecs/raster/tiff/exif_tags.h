// The EXIF and GPS fields of the parameter record, as tags of a directory and its sub-directories.
#pragma once

#include "codecs/raster/tiff/directory_writer.h"
#include "model/params.h"

namespace kovra::tiff {

// Both leave out the description, orientation and resolution, which every image has.
void ReadExifTags(const Directory& main, TIOParamsVals& params);
void WriteExifTags(DirectoryWriter& main, const TIOParamsVals& params);

}  // namespace kovra::tiff
