// How the engine reads DICOM files, which leave the resolution as it is.
#include "codecs/lib/dicom/dicom.h"

#include "io/built_in_codec.h"

namespace kovra {

constexpr BuiltInCodec kDicomCodec{
    .type = iifDICOM,
    .detect = DetectDICOM,
    .read = PlainRead<DecodeDICOM>,
    .countImages = DICOMFrameCount,
    .resolution = ResolutionSteps::kNone,
};

}  // namespace kovra
