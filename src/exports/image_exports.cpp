// The six exports that take or give an image.
#include "exports/call.h"
#include "kovra.h"

namespace kovra {
namespace {

// Stores the block that `make` gives in the host's variable.
template <class Make>
int HandOut(HGLOBAL* result, Make make) {
  if (result == nullptr) return KOVRA_FAILED;
  return Guarded(KOVRA_FAILED, [&] {
    *result = make().Release();
    return KOVRA_OK;
  });
}

}  // namespace

extern "C" {

int KOVRA_CALL kovra4Read(const char* fileName, HGLOBAL* dib) {
  return HandOut(dib, [&] { return HostImage(fileName).ToDIB(); });
}

int KOVRA_CALL kovra4Save(HGLOBAL image, const char* fileName) {
  if (fileName == nullptr) return KOVRA_FAILED;
  return Guarded(KOVRA_FAILED, [&] {
    HostImage(image).SaveToFile(Widen(fileName));
    return KOVRA_OK;
  });
}

int KOVRA_CALL kovra4AdjustBrightness(HGLOBAL image, HGLOBAL* dib, int /*unused*/) {
  return HandOut(dib, [&] {
    HostImage picture(image);
    picture.Proc().AdjustBrightnessContrastSaturation(0, -50, 0);
    picture.Proc().AdjustBrightnessContrastSaturation(95, 0, 0);
    return picture.ToDIB();
  });
}

int KOVRA_CALL kovra4Transform(HGLOBAL image, HGLOBAL* dib, int angle, int mirror, int flip) {
  return HandOut(dib, [&] {
    HostImage picture(image);
    picture.IO().KvBitmap()->RemoveAlphaChannel();  // It would be turned only to be dropped.
    if (angle != 0) picture.Proc().Rotate(angle);
    if (mirror != 0) picture.Proc().Flip(kvfdHorizontal);
    if (flip != 0) picture.Proc().Flip(kvfdVertical);
    return picture.ToDIB();
  });
}

int KOVRA_CALL kovra4Dib2PNG(HGLOBAL image, HGLOBAL* png) {
  return HandOut(png, [&] { return HostImage(image).ToPNG(); });
}

int KOVRA_CALL kovra4PNG2Dib(HGLOBAL png, HGLOBAL* dib) {
  return HandOut(dib, [&] { return HostImage(png, iifPNG).ToDIB(); });
}

}  // extern "C"
}  // namespace kovra
