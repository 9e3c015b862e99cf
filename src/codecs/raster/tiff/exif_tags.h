// The EXIF and GPS fields of the parameter record, as tags of a directory and its sub-directories.
#pragma once

#include "codecs/raster/tiff/directory_writer.h"
#include "model/params.h"

namespace kovra::tiff {

// Both leave out the description, orientation and resolution, which every image has. The writer
// writes the fields that the image has, and a sub-directory only for some of them.
void ReadExifTags(const Directory& main, TIOParamsVals& params);
void WriteExifTags(DirectoryWriter& main, const TIOParamsVals& params);

// The image has a field that an EXIF block holds, the description that a TIFF file gave too.
bool HasExifFields(const TIOParamsVals& params);

// Makes absent the field whose value takes the most bytes, the maker note and the description
// among them; false when none is left. Orientation and resolution, a few bytes each, stay.
bool DropLargestExifField(TIOParamsVals& params);

}  // namespace kovra::tiff
