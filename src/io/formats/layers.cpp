// How the engine loads layers files. It knows files of vector objects, but no view holds those.
#include "io/built_in_codec.h"
#include "io/image_holder.h"
#include "io/layers_file.h"

namespace kovra {
namespace {

template <TKvImageFormat Type>
void LoadLayersOrObjects(CodecCall& call) {
  call.engine.RunAndFinish([&] {
    auto* holder = dynamic_cast<TImageView*>(call.engine.AttachedView());
    if (Type != iifLYR || holder == nullptr || !holder->LoadLayersFromStream(call.stream)) {
      call.progress.Abort();
    }
    call.params.FileName = call.fileName;
    call.params.FileType = Type;
  });
}

}  // namespace

constexpr BuiltInCodec kKvvCodec{
    .type = iifKVV,
    .detect = DetectKVV,
    .load = LoadLayersOrObjects<iifKVV>,
};

constexpr BuiltInCodec kLyrCodec{
    .type = iifLYR,
    .detect = DetectLYR,
    .load = LoadLayersOrObjects<iifLYR>,
};

constexpr BuiltInCodec kAllCodec{
    .type = iifALL,
    .detect = DetectALL,
    .load = LoadLayersOrObjects<iifALL>,
};

}  // namespace kovra
