// JPEG 2000 files and bare code streams, coded by OpenJPEG.
#pragma once

#include "model/params.h"
#include "model/progress.h"
#include "platform/stream.h"

namespace kovra {

enum class J2000Codec : uint8_t { kFile, kCodeStream };

bool DetectJP2(TStream& stream);
bool DetectJ2K(TStream& stream);

// Takes either form. Gives kv1g for one component of one bit, and kv24RGB otherwise.
void DecodeJ2000(TStream& stream, TKvBitmap& bitmap, TIOParamsVals& params,
                 TKvProgressRecord& progress, bool paramsOnly);

// A J2000Rate of 1 is lossless, and a lower one aims at that share of the raw size. A kv1g bitmap
// is stored as one bit of gray, which the parameters then say.
void EncodeJ2000(TStream& stream, const TKvBitmap& bitmap, TIOParamsVals& params,
                 TKvProgressRecord& progress, J2000Codec codec);

}  // namespace kovra
