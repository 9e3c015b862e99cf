/*
 * Converts colours through the Windows colour management library, which is loaded at run time.
 * Opening a profile first calls LoadColorManagement, so the entry points in service are set before
 * any profile or transform exists that needs them. A profile makes transforms to another profile,
 * and a transform converts colours in place. Failures come back as null or false and not as
 * exceptions.
 */
#include "platform/color_management.h"

#include <mutex>

#include "platform/win32/api.h"

// It needs the Windows headers first.
#include <icm.h>

namespace kovra {
namespace {

constexpr char kStandardProfileName[] = "sRGB Color Space Profile.icm";

struct Service {
  // Never freed, as a static destructor would free it under the loader's lock.
  HMODULE library;
  // decltype takes the signatures from the header without calling or linking to the functions.
  decltype(&OpenColorProfileA) openProfile;
  decltype(&CloseColorProfile) closeProfile;
  decltype(&CreateMultiProfileTransform) createTransform;
  decltype(&DeleteColorTransform) deleteTransform;
  decltype(&TranslateColors) translateColors;
};

// Filled by LoadColorManagement, and only read once that has succeeded.
constinit Service service{};

// Owned needs a function known at compile time, while the real entry point is found at run time;
// these two bridge the gap.
void CloseProfile(HPROFILE profile) { service.closeProfile(profile); }
void CloseTransform(HTRANSFORM transform) { service.deleteTransform(transform); }

using OwnedProfile = Owned<HPROFILE, CloseProfile>;
using OwnedTransform = Owned<HTRANSFORM, CloseTransform>;

COLORTYPE TypeOf(ColorModel model) {
  // The model's value is the index, so the entries must stay in the order of ColorModel.
  constexpr COLORTYPE kTypes[] = {COLOR_GRAY, COLOR_RGB, COLOR_Lab, COLOR_3_CHANNEL, COLOR_CMYK};
  return kTypes[static_cast<size_t>(model)];
}

class SystemTransform final : public ColorTransform {
 public:
  explicit SystemTransform(OwnedTransform handle) : handle_(std::move(handle)) {}

  // The service's record is twice as long as its four words in a 64-bit process.
  bool Translate(std::span<WideColor> colors, ColorModel from, ColorModel to) override {
    // The two arrays are members so that later calls can reuse their memory, which also means that
    // two threads must not share one transform.
    in_.resize(colors.size());
    out_.resize(colors.size());
    for (size_t i = 0; i < colors.size(); ++i) std::memcpy(&in_[i], &colors[i], sizeof(WideColor));
    // The results go to a separate array, so colors is unchanged when the service fails.
    if (!service.translateColors(handle_.get(), in_.data(), static_cast<DWORD>(in_.size()),
                                 TypeOf(from), out_.data(), TypeOf(to))) {
      return false;
    }
    for (size_t i = 0; i < colors.size(); ++i) std::memcpy(&colors[i], &out_[i], sizeof(WideColor));
    return true;
  }

 private:
  OwnedTransform handle_;
  std::vector<COLOR> in_;
  std::vector<COLOR> out_;
};

class SystemProfile final : public ColorProfile {
 public:
  explicit SystemProfile(OwnedProfile handle) : handle_(std::move(handle)) {}

  std::unique_ptr<ColorTransform> TransformTo(const ColorProfile& dest) const override {
    // The cast is unchecked: dest must be a SystemProfile, the class that both Open functions here
    // create.
    HPROFILE profiles[] = {handle_.get(), static_cast<const SystemProfile&>(dest).handle_.get()};
    // There is one intent for each of the two profiles.
    DWORD intents[] = {INTENT_PERCEPTUAL, INTENT_PERCEPTUAL};
    OwnedTransform transform(service.createTransform(
        profiles, 2, intents, 2, BEST_MODE | USE_RELATIVE_COLORIMETRIC, INDEX_DONT_CARE));
    return transform ? std::make_unique<SystemTransform>(std::move(transform)) : nullptr;
  }

 private:
  OwnedProfile handle_;
};

std::unique_ptr<ColorProfile> OpenSystemProfile(DWORD type, const void* data, size_t size) {
  if (!LoadColorManagement()) return nullptr;
  // PROFILE has no const pointer for its data, hence the cast; the profile is opened for reading.
  PROFILE source{type, const_cast<void*>(data), static_cast<DWORD>(size)};
  OwnedProfile profile(service.openProfile(&source, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING));
  return profile ? std::make_unique<SystemProfile>(std::move(profile)) : nullptr;
}

}  // namespace

bool LoadColorManagement() {
  static std::mutex loading;
  // The lock covers both the test and the filling, so that two first callers do not load the
  // library twice.
  const std::lock_guard lock(loading);
  // A failure is not remembered, so the next call tries again.
  if (service.library) return true;

  Owned<HMODULE, FreeLibrary> library = LoadSystemLibrary(L"mscms.dll");
  if (library && Bind(library.get(), "OpenColorProfileA", service.openProfile) &&
      Bind(library.get(), "CloseColorProfile", service.closeProfile) &&
      Bind(library.get(), "CreateMultiProfileTransform", service.createTransform) &&
      Bind(library.get(), "DeleteColorTransform", service.deleteTransform) &&
      Bind(library.get(), "TranslateColors", service.translateColors)) {
    // Set last, once all five entries are bound. If one is missing, the library is unloaded again
    // and the null here keeps the entries already found from being used.
    service.library = library.release();
  }
  return service.library != nullptr;
}

std::unique_ptr<ColorProfile> ColorProfile::Open(ConstByteSpan bytes) {
  return OpenSystemProfile(PROFILE_MEMBUFFER, bytes.data(), bytes.size());
}

std::unique_ptr<ColorProfile> ColorProfile::OpenStandardRGB() {
  // sizeof counts the terminating zero along with the name.
  return OpenSystemProfile(PROFILE_FILENAME, kStandardProfileName, sizeof kStandardProfileName);
}

}  // namespace kovra
