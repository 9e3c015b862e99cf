// The block that the sibling file-dialog library takes, and the object that holds it.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/text.h"

namespace kovra {

enum class TLmOpenKind : int32_t {
  okGraphics = 1,
  okLabel,
  okForm,
  okDatabase,
  okDocument,
  okJob,
  okGraphicsBasic,
  okXml,
  okCsv,
  okText,
};
using enum TLmOpenKind;

// A zero-terminated text in an array of a fixed size.
template <size_t Capacity>
struct FixedText {
  WideString Get() const { return {chars.begin(), std::find(chars.begin(), chars.end(), u'\0')}; }

  // A longer text is cut.
  void Set(WideStringView text) {
    chars.fill(0);
    text.copy(chars.data(), Capacity - 1);
  }

  std::array<char16_t, Capacity> chars{};
};

inline constexpr size_t kLongestPath = 260;
using PathText = FixedText<kLongestPath + 1>;

struct TLmOpenParams {
  int32_t StructSize = sizeof(TLmOpenParams);
  int32_t OwnerWindow = 0;  // A window handle has 32 significant bits on every Windows.
  PathText Title;
  FixedText<32768> FileName;  // Several names: their folder, each name, and an empty text.
  FixedText<2048> Filter;
  PathText InitialDir;
  PathText ReservedText;
  PathText DefaultExt;  // With its dot.
  TLmOpenKind Kind{};
  int32_t ReservedValue = 0;
  int32_t FilterIndex = 0;  // From 1.
};

static_assert(sizeof(TLmOpenParams) == 71740 && offsetof(TLmOpenParams, Kind) == 71728);

class TLumoOpenSave {
 public:
  TLumoOpenSave() = default;
  static TLumoOpenSave CreateForOwner(int32_t ownerWindow);

  WideString GetTitle() const { return Params->Title.Get(); }
  WideString GetFileName() const { return Params->FileName.Get(); }
  WideString GetFilter() const { return Params->Filter.Get(); }
  WideString GetInitialDir() const { return Params->InitialDir.Get(); }
  WideString GetDefaultExt() const { return Params->DefaultExt.Get(); }
  TLmOpenKind GetKind() const { return Params->Kind; }
  int GetFilterIndex() const { return Params->FilterIndex; }
  int32_t GetOwnerWindow() const { return Params->OwnerWindow; }

  void SetTitle(WideStringView title) { Params->Title.Set(title); }
  void SetFileName(WideStringView name) { Params->FileName.Set(name); }
  void SetFilter(WideStringView filter) { Params->Filter.Set(filter); }
  void SetInitialDir(WideStringView folder) { Params->InitialDir.Set(folder); }
  void SetDefaultExt(WideStringView extension) { Params->DefaultExt.Set(extension); }
  void SetKind(TLmOpenKind kind) { Params->Kind = kind; }
  void SetFilterIndex(int index) { Params->FilterIndex = index; }

  WideString Translate(WideStringView text) const;

  // Appends the whole path of each name in the block to FileNames.
  void CollectFileNames();

  // Too large for the stack of a host's thread.
  std::unique_ptr<TLmOpenParams> Params = std::make_unique<TLmOpenParams>();
  std::vector<WideString> FileNames;
  std::function<std::string(const std::string&)> Dictionary;
  int EditionIndex = 0;
};

}  // namespace kovra
