// Tells which format a stream or a file holds. Nothing here raises: a failure gives iifUnknown.
#pragma once

#include "model/image_format.h"
#include "platform/stream.h"
#include "platform/text.h"

namespace kovra {

// By the content from the stream's position on. The position stays as it is.
TKvImageFormat DetectStreamFormat(TStream& stream);

// By the content and the extension. With `verifyExtension` the two must agree.
TKvImageFormat DetectFileFormat(const WideString& fileName, bool verifyExtension);

bool DetectAVI(TStream& stream);

}  // namespace kovra
