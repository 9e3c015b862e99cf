// The EXIF maker note: a directory of the camera's own, whose offsets must move with it.
#pragma once

#include "codecs/raster/tiff/directory_writer.h"
#include "model/metadata/tags_handler.h"

namespace kovra::tiff {

// A note that is no plain directory leaves `note` empty.
void ReadMakerNote(const Directory& exif, TKvTagsHandler& note);
void WriteMakerNote(DirectoryWriter& exif, const TKvTagsHandler& note);

}  // namespace kovra::tiff
