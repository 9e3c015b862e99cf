// Compresses the pixels of a TIFF image into strips.
#pragma once

#include "codecs/raster/tiff/directory_writer.h"
#include "codecs/raster/tiff/stored_image.h"

namespace kovra::tiff {

// Writes the data at the stream's position, and adds the tags that locate it.
void WriteImageData(DirectoryWriter& directory, StoredImage& image, const TIOParamsVals& params,
                    TKvProgressRecord& progress);

}  // namespace kovra::tiff
