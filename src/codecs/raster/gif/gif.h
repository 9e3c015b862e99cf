// GIF files, one frame at a time.
#pragma once

#include <functional>

#include "codecs/raster/gif/structure.h"
#include "model/params.h"
#include "model/progress.h"

namespace kovra {

// Reads the frame GifImageIndex as it is stored, and counts the frames into ImageCount. An index
// beyond them reads no frame. A file that ends among a frame's pixels gives those that it has.
void DecodeGIF(TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress, bool paramsOnly);

// The two steps of DecodeGIF, for a caller that walks the frames itself. They raise EBadData and
// EAbort. DescribeGIF takes the file's comments, once the walk has passed every frame.
void DescribeGIF(GifFile& file, TIOParamsVals& params);
void DecodeGIFFrame(TStream& stream, const GifFile& file, const GifFrame* frame, TKvBitmap& bitmap,
                    TIOParamsVals& params, TKvProgressRecord& progress, bool paramsOnly);

// As DecodeGIFFrame, but hands the frame's indexes, one byte a pixel in rows of its width, to `use`
// rather than making a bitmap of them; without `use` only the parameters are read. Without a
// frame, nothing is read.
using IndexesUser = std::function<void(ConstByteSpan indexes)>;
void DecodeGIFIndexes(TStream& stream, const GifFile& file, const GifFrame* frame,
                      TIOParamsVals& params, TKvProgressRecord& progress, const IndexesUser& use);

// The pixel format in which DecodeGIFFrame gives the frame that `params` describe; kv1g for a
// frame whose colours are black and white alone.
TKvPixelFormat GifFrameFormat(const TIOParamsVals& params);
bool IsBilevelGifFrame(const GifFile& file, const GifFrame& frame);

// Writes a file of one frame with BitsPerSample bits. Pixels that are not quite opaque become
// transparent; without an alpha channel, GifTransparent asks that for those of GifTransparentColor.
// Afterwards it tells whether there were any.
void EncodeGIF(TStream& stream, const TKvBitmap& bitmap, TIOParamsVals& params,
               TKvProgressRecord& progress);

// Returns the number of frames without the one at `index`; 0 for a file that is no GIF. With
// `save` the file loses that frame, unless it is cut short.
int GIFDeleteImage(const WideString& fileName, int index, bool save);

}  // namespace kovra
